#pragma once

#include "common/ui/Screen.h"
#include "desk/OutsideRepairs.h"

#include <QList>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

namespace common::ui {
class MoneyEdit;
class OptionalDate;
} // namespace common::ui

namespace desk {

class OutsideRepairModel;
class Services;

// What the register needs besides the desk: how the program keeps currencies, and the
// exchange rates of the day, asked for when the day has none (empty when the user gives
// none: nothing is paid then).
struct ExternalsOptions
{
    std::optional<qint64> order; // opened from the order list on this order: its sendings at once
    bool severalCurrencies = false;
    std::function<std::optional<store::DayRates>(const QDate &day, QWidget *parent)> ratesOfDay;
};

// The register of devices sent to outside workshops: its lists, the return of a device
// and the payment of the workshop, each in a panel over the list.
class TfrmExt : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmExt(Services &services, common::ui::ScreenKit &kit, ExternalsOptions options = {}, QWidget *parent = nullptr);
    ~TfrmExt() override;

    // The orders whose devices were taken back while the register was open.
    const QList<qint64> &returnedOrders() const { return m_returned; }
    const OutsideRepair *currentSending() const;

public Q_SLOTS:
    void BitBtn3Click();   // run the checked list
    void btnBackClick();   // the device is back
    void btnYesClick();
    void btnNoClick();
    void cmbBackOkChange();
    void btnTransactClick(); // pay the workshop
    void btnPayClick();
    void CorelButton1Click();
    void BitBtn1Click(); // print
    void BitBtn2Click(); // export

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void run(const OutsideQuery &query);
    void setButtons();
    void openPanel(QFrame *panel, QWidget *focus);
    void closePanel();
    void placePanels();

    OutsideRepairs &m_repairs;
    ExternalsOptions m_options;
    OutsideRepairModel *m_model;
    QList<qint64> m_returned;
    QList<store::Currency> m_currencies;
    bool m_shown = false;

    QWidget *m_main;
    QToolButton *m_filterToggle;
    QFrame *m_filter;
    QRadioButton *rb1, *rb2, *rb3, *rb4;
    QButtonGroup *m_reports;
    common::ui::OptionalDate *date1, *date2;
    QPushButton *BitBtn3;
    QLabel *lbFilt;
    QTableView *grid;
    QPushButton *btnBack, *btnTransact, *BitBtn1, *BitBtn2, *btnExit;
    QFrame *pGetBack;
    QComboBox *cmbBackOk;
    QDateEdit *dateBack;
    QCheckBox *chkPayNow;
    common::ui::MoneyEdit *ePrice1;
    QComboBox *eVal1;
    QPushButton *btnYes, *btnNo;
    QFrame *pPay;
    common::ui::MoneyEdit *eSuma;
    QComboBox *eVal;
    QPushButton *btnPay, *CorelButton1;
};

} // namespace desk
