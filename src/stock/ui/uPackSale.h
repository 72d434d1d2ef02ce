#pragma once

#include "stock/ui/SearchSwitchBoxes.h"

#include "common/ui/Screen.h"
#include "stock/CounterSale.h"
#include "stock/PackageSale.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace common::ui { class MoneyEdit; }

namespace stock {

class PartListModel;
class ReceiptLinesModel;
class SaleFields;
class Services;

// The closing dialog of a sale to a client: to whom, paid now or on credit, printed or not.
class TendPackSale : public common::ui::Screen
{
    Q_OBJECT

public:
    // Picks another client firm (the client register); its id, or none when cancelled.
    using PickFirm = std::function<std::optional<qint64>()>;

    TendPackSale(Services &services, common::ui::ScreenKit &kit, const ReceiptClient &client, PickFirm pickFirm,
                 QWidget *parent = nullptr);

    ReceiptForm form() const;
    bool print() const;
    const ReceiptClient &client() const { return m_client; }

public Q_SLOTS:
    void btnFirmsClick();
    void btnOkClick();

private:
    void showInfo();

    Services &m_services;
    PickFirm m_pickFirm;
    ReceiptClient m_client;
    QLabel *listFirms;
    QPushButton *btnFirms;
    QCheckBox *chkPayNow;
    QCheckBox *chkPrint;
    QLabel *lbInfo;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

// A sale of several articles to a client firm on one goods receipt: the articles in
// stock above, the receipt's lines below; the sale window (`pSale`) adds a line. Lines
// stay in the database until the receipt is recorded or the screen is closed without it.
class TfrmPackSale : public common::ui::Screen
{
    Q_OBJECT

public:
    using RatesOfDay = std::function<std::optional<store::DayRates>(const QDate &)>;

    struct Hooks
    {
        RatesOfDay ratesOfDay;
        TendPackSale::PickFirm pickFirm; // another client, in the closing dialog
        QString issuer;                  // the company, as the receipt names its issuer
    };

    TfrmPackSale(Services &services, common::ui::ScreenKit &kit, bool multiCurrency, const ReceiptClient &client,
                 Hooks hooks, QWidget *parent = nullptr);
    ~TfrmPackSale() override;

    bool selling() const;
    void scannerCode(const QString &code);
    // The receipt's printout: the lines under its number, issuer and recipient.
    void printReceipt(const Receipt &receipt, QTableView &grid);

public Q_SLOTS:
    void btnAddClick();
    void CorelButton1Click();
    void btnCancelClick();
    void btnDelClick();
    void btnRecClick();
    void mnPrintClick();
    void btnCloseClick();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void loadLines();
    void updateCommands();
    qint64 currentId() const;
    void selectArticle(qint64 id);
    void openSale(qint64 id);
    void closeSale();
    void repriced();
    bool mayLeave();
    void find();

    Services &m_services;
    bool m_multiCurrency;
    ReceiptClient m_client;
    Hooks m_hooks;
    PartListModel *m_model;
    ReceiptLinesModel *m_lines;
    std::optional<SaleStart> m_start;
    std::optional<store::DayRates> m_rates;

    QLabel *lbClient;
    QLabel *eProc;
    QLineEdit *searchStr;
    SearchSwitchBoxes chk;
    QTableView *grdParts;
    QTableView *grdSales;
    QLabel *lbTotal;
    QFrame *pSale;
    SaleFields *m_saleFields;
    QLabel *lbPart;
    QSpinBox *eAmnt;
    common::ui::MoneyEdit *ePrice;
    QComboBox *eVal;
    QLineEdit *eProc1;
    QComboBox *listSN;
    QPushButton *CorelButton1;
    QPushButton *btnCancel;
    QPushButton *btnAdd;
    QPushButton *btnDel;
    QPushButton *btnRec;
    QPushButton *mnPrint;
    QPushButton *btnClose;
};

} // namespace stock
