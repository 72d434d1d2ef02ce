#pragma once

#include "common/ui/Screen.h"
#include "desk/AirConditioners.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace common::ui { class OptionalDate; }

namespace desk {

class Services;

// What the air-conditioner form reaches outside its area.
struct ClimaHooks
{
    // The firm register, starting at the name typed; the name chosen.
    std::function<std::optional<QString>(const QString &typed)> pickFirm;
    // The visit schedule; the button is hidden without it (the form opened from there).
    std::function<void()> openSchedule;
};

// An air-conditioner order: an installation (the tall form, with its maintenance
// visits) or the maintenance order of a planned visit (the short form, the device and
// client as the installation has them). Stores the order and prints its work card.
class TfrmClima : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmClima(Services &services, common::ui::ScreenKit &kit, const ClimaForm &start, ClimaHooks hooks,
              QWidget *parent = nullptr);

    // Proposes the number (asking for the first one); false when the form cannot open.
    bool prepare();
    qint64 savedNumber() const { return m_saved; }
    ClimaForm form() const;

public Q_SLOTS:
    void BitBtn1Click();
    void btnFirmClick();
    void btnSheduleClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void recomputeDates();
    void chainBoxes();
    void brandLeft();
    void clientNameLeft();
    int interval() const;

    Services &m_services;
    ClimaHooks m_hooks;
    ClimaForm m_start;
    core::Answers m_answers;
    qint64 m_saved = 0;
    QLineEdit *eType, *eNomer, *eDate, *eArt, *eModel, *eSerial, *eClientName, *eClientAdres, *eClientPhone;
    QComboBox *eMarka, *cmbClerk;
    QDateEdit *backDate;
    QRadioButton *rd1, *rd2, *rd3;
    QCheckBox *chk[4];
    common::ui::OptionalDate *dates[4];
    QGroupBox *pnMaintenance;
    QPushButton *btnFirm, *btnShedule, *BitBtn1, *BitBtn2;
};

} // namespace desk
