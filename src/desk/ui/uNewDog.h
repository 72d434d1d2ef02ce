#pragma once

#include "common/ui/Screen.h"
#include "desk/Contracts.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace common::ui { class MoneyEdit; }

namespace desk {

class Services;

// The contract dialog: a new contract, or the change of one from today (its number and
// firm fixed). Stores it with its plan on OK.
class TfrmNewDog : public common::ui::Screen
{
    Q_OBJECT

public:
    // The firm register, opened from the dialog; the name of the firm it shows.
    using OpenFirms = std::function<std::optional<QString>()>;

    // A new contract (`change` empty) or the change of one, filled from its plan.
    TfrmNewDog(Services &services, common::ui::ScreenKit &kit, std::optional<std::pair<qint64, ContractForm>> change,
               OpenFirms openFirms, QWidget *parent = nullptr);

    ContractForm form() const;

public Q_SLOTS:
    void BitBtn1Click();
    void btnFirmClick();
    void btnAddDateClick();
    void btnDelDateClick();

private:
    void frequencyChosen();
    void keepSecondDay();
    void keepEndDate();
    void fillFirms(const QString &select);

    Services &m_services;
    std::optional<qint64> m_changing;
    OpenFirms m_openFirms;
    QLineEdit *eNomer, *eOpis;
    QComboBox *eClients, *pick1, *pick2, *pickPay;
    QPushButton *btnFirm, *btnAddDate, *btnDelDate, *BitBtn1, *BitBtn2;
    QRadioButton *rbWeek, *rbMonth, *rbDates;
    QStackedWidget *pnFreq;
    QCheckBox *days[5];
    QDateEdit *dateBegin, *dateEnd, *eDate;
    QListWidget *memDates;
    common::ui::MoneyEdit *eTaksa;
};

} // namespace desk
