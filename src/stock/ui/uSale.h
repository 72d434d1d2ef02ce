#pragma once

#include "stock/ui/SearchSwitchBoxes.h"

#include "common/ui/Screen.h"
#include "stock/CounterSale.h"
#include "stock/PartSearch.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;

namespace common::ui { class MoneyEdit; }

namespace stock {

class PartListModel;
class SaleFields;
class Services;

// The counter sale: the articles in stock, the search panel and the scanner; the sale
// window (`pSale`) for the chosen article records one sale and closes the screen. The
// window gives up, closing the screen, when no key is pressed in it for a while.
class TsrSale : public common::ui::Screen
{
    Q_OBJECT

public:
    using RatesOfDay = std::function<std::optional<store::DayRates>(const QDate &)>;
    static constexpr std::chrono::milliseconds kAutoCancel = std::chrono::minutes(3);

    TsrSale(Services &services, common::ui::ScreenKit &kit, bool multiCurrency, RatesOfDay ratesOfDay,
            std::chrono::milliseconds autoCancelAfter = kAutoCancel, QWidget *parent = nullptr);
    ~TsrSale() override;

    bool selling() const;
    bool searching() const;
    void scannerCode(const QString &code);

public Q_SLOTS:
    void btnSaleClick();
    void btnRecClick();
    void btnCancelClick();
    void autoCancelTimer();
    void mnSearchClick();
    void btnSprClick();
    void BitBtn1Click();
    void mnInfoClick();
    void btnExitClick();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void showSearch(bool shown);
    void updateCommands();
    void selectArticle(qint64 id);
    qint64 currentId() const;
    void openSale(qint64 id);
    void closeSale();
    void currencyChanged();

    Services &m_services;
    bool m_multiCurrency;
    RatesOfDay m_ratesOfDay;
    PartListModel *m_model;
    std::optional<SaleStart> m_start; // the article of the open sale window
    std::optional<store::DayRates> m_rates;

    QTableView *grdParts;
    QFrame *pSearch;
    QLineEdit *searchStr;
    SearchSwitchBoxes chk;
    QPushButton *btnSpr;
    QPushButton *BitBtn1;
    QFrame *pSale;
    SaleFields *m_saleFields;
    QLabel *lbPart;
    QSpinBox *eAmnt;
    common::ui::MoneyEdit *ePrice;
    QComboBox *eVal;
    QComboBox *listSN;
    QPushButton *btnRec;
    QPushButton *btnCancel;
    QPushButton *btnSale;
    QPushButton *mnSearch;
    QPushButton *mnInfo;
    QPushButton *btnExit;
    QTimer *autoCancel;
};

} // namespace stock
