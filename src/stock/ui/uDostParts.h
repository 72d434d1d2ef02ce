#pragma once

#include "stock/ui/SearchSwitchBoxes.h"

#include "common/ui/Screen.h"
#include "stock/Delivery.h"
#include "stock/PartSearch.h"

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
class QTableWidget;

namespace common::ui { class MoneyEdit; }

namespace stock {

class PartListModel;
class Services;

// A delivery from a supplier (opened with one) or the stock view (opened without).
// Delivery: the catalogue panel to pick articles from or make new ones, the delivery
// list, and Record. Stock view: the catalogue with its stock, the price change, an
// article's delivery history and the return to a supplier.
class TsrDostParts : public common::ui::Screen
{
    Q_OBJECT

public:
    // The day's rates, asked for when the day has none; empty when the user gives none.
    using RatesOfDay = std::function<std::optional<store::DayRates>(const QDate &)>;

    TsrDostParts(Services &services, common::ui::ScreenKit &kit, std::optional<Delivery> delivery,
                 RatesOfDay ratesOfDay, QWidget *parent = nullptr);
    ~TsrDostParts() override;

    bool isDelivery() const { return m_delivery.has_value(); }
    const Delivery *delivery() const { return m_delivery ? &*m_delivery : nullptr; }
    bool editing() const;
    bool changingPrices() const;
    void scannerCode(const QString &code);

    static QString stockTitle() { return QStringLiteral("Справка наличност резервни части"); }

public Q_SLOTS:
    void btnAddClick();
    void btnNewClick();
    void btnRecNewPartClick();
    void btnCancelClick();
    void Button1Click();
    void btnAddMarkaClick();
    void tbNomClick();
    void btnHideClick();
    void btnDelClick();
    void btnRecClick();
    void prnDostClick();
    void mnNalClick();
    void mnChPriceClick();
    void btnEditPriceClick();
    void btnRecChangesClick();
    void btnCancelChangesClick();
    void N8Click();
    void mnBackClick();
    void TBItem1Click();
    void mnPrnClick();
    void mnSearchClick();
    void btnSprClick();
    void BitBtn1Click();
    void reject() override;

protected:

private:
    void buildForm();
    void fillLists();
    void showCatalogue(const PartFilter &filter);
    void showSearch(bool shown);
    void showLines();
    void updateCommands();
    void followHistory();
    void selectArticle(qint64 id);
    void addArticle(qint64 id);
    qint64 currentId() const;
    std::optional<Article> currentArticle() const;
    static void choose(QComboBox *box, qint64 id);

    Services &m_services;
    std::optional<Delivery> m_delivery;
    RatesOfDay m_ratesOfDay;
    PartListModel *m_model;
    std::optional<Article> m_priced; // the article whose prices are being changed, as read
    bool m_wholeList = true;        // the whole or in-stock catalogue is shown, not a search

    QFrame *pNom;
    QTableView *grdParts;
    QFrame *pSearch;
    QLineEdit *searchStr;
    SearchSwitchBoxes chk;
    QPushButton *btnSpr;
    QPushButton *BitBtn1;
    QFrame *pEdit;
    QLineEdit *dbPart;
    QComboBox *LookType;
    QComboBox *lookMarka;
    QLineEdit *dbPartNo;
    QLineEdit *dbOpis;
    QLineEdit *dbBarcode;
    QPushButton *Button1;
    QPushButton *btnAddMarka;
    QPushButton *btnRecNewPart;
    QPushButton *btnCancel;
    QFrame *pPrice;
    common::ui::MoneyEdit *eOutPrice;
    common::ui::MoneyEdit *eSalePrice;
    QComboBox *eOpVal;
    QSpinBox *eAmnt;
    QPushButton *btnEditPrice;
    QPushButton *btnRecChanges;
    QPushButton *btnCancelChanges;
    QTableWidget *grdDost;
    QLabel *lbTotal;
    QPushButton *tbNom;
    QPushButton *btnAdd;
    QPushButton *btnNew;
    QPushButton *btnHide;
    QPushButton *btnDel;
    QPushButton *btnRec;
    QPushButton *prnDost;
    QPushButton *mnNal;
    QPushButton *mnChPrice;
    QPushButton *N8;
    QPushButton *mnBack;
    QPushButton *TBItem1;
    QPushButton *mnPrn;
    QPushButton *mnSearch;
    QPushButton *btnExit;
    QWidget *m_history = nullptr;
    QTableWidget *m_historyGrid = nullptr;
};

} // namespace stock
