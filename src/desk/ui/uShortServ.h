#pragma once

#include "common/ui/Screen.h"
#include "desk/QuickServices.h"
#include "orders/Reception.h"

#include <optional>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace common::ui { class MoneyEdit; }

namespace desk {

class Services;

// What the sale screen gives the catalogue when it picks from it: the technicians to
// choose from and the one chosen first.
struct QuickPicker
{
    QList<orders::Technician> technicians;
    qint64 preset = 0;
};

// The catalogue of quick services. A clerk who may edit the catalogues adds, changes and
// removes services in a panel over the list; the others only read it. Opened from the
// sale screen it is also the picker: the services selected become lines of the
// technician chosen below the list.
class TfrmShortServ : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmShortServ(Services &services, common::ui::ScreenKit &kit, std::optional<QuickPicker> picker = std::nullopt,
                  QWidget *parent = nullptr);

    bool editing() const;
    // The lines picked, once the screen closed with OK.
    const QList<QuickLine> &picked() const { return m_picked; }

public Q_SLOTS:
    void opNewClick();
    void opEditClick();
    void opDeleteClick();
    void btnRecClick();
    void btnNoClick();
    void cbOkClick();
    void cbNoClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload(qint64 current);
    void openEditor(const QuickService &service);
    void closeEditor();
    QList<QuickService> selected() const;

    QuickServices &m_quick;
    const bool m_picker;
    QList<QuickService> m_shown;
    QuickService m_edited;
    QList<QuickLine> m_picked;
    QList<orders::Technician> m_technicians;
    QTableWidget *grid;
    QFrame *pAdd, *pBottom;
    QLineEdit *eShort;
    common::ui::MoneyEdit *ePr1, *ePr2;
    QComboBox *cbClerks;
    QPushButton *opNew, *opEdit, *opDelete, *btnRec, *btnNo, *cbOk, *cbNo, *mnExit;
};

} // namespace desk
