#pragma once

#include "stock/ui/SearchSwitchBoxes.h"

#include "common/ui/Screen.h"
#include "orders/SonyEricssonChoice.h"
#include "stock/Article.h"

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace stock { class PartListModel; }

namespace orders {

class Services;

// What the parts picker hands over: the article, how many pieces, and the serial number
// of a serialised piece (then one piece).
struct PartChoice
{
    stock::Article article;
    qint64 pieces = 1;
    QString serial;

    ChosenPart chosenPart() const { return {article.id, article.partNo, article.brand, serial}; }
};

// Finds an article in stock and says how many pieces, or which numbered piece, go into
// an order. It only chooses: the caller moves the stock. Its caption says what for.
class TfrmPorParts : public common::ui::Screen
{
    Q_OBJECT

public:
    static const QString kAddingCaption;   // a part issued to an order: with a quantity
    static const QString kCleaningCaption; // a part cleaned or re-soldered: the row alone

    // `brandOnly` keeps the list to the brand's parts (the operations picker's brand
    // panel is open): then one piece is taken.
    TfrmPorParts(Services &services, common::ui::ScreenKit &kit, const QString &caption,
                 const QString &brandOnly = {}, QWidget *parent = nullptr);
    ~TfrmPorParts() override;

    const std::optional<PartChoice> &chosen() const { return m_chosen; }

    // Shows the picker; the choice, or none when it was closed without one.
    static std::optional<PartChoice> pick(Services &services, common::ui::ScreenKit &kit, const QString &caption,
                                          const QString &brandOnly = {}, QWidget *parent = nullptr);

public Q_SLOTS:
    void reject() override;
    void Button1Click(); // choose the current article
    void btnRecClick();  // confirm the quantity
    void btnNoClick();   // leave the quantity
    void btnSprClick();  // search
    void mnSearchClick();
    void BitBtn1Click(); // close the search panel
    void btnBestFitClick();
    void mnExitClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void showList(const QString &text);
    const stock::Article *currentArticle() const;
    void setQuantityShown(bool shown);

    Services &m_services;
    bool m_adding;
    bool m_brandOnly;
    qint64 m_brandId = 0;
    stock::PartListModel *m_model;
    std::optional<stock::Article> m_picked;
    std::optional<PartChoice> m_chosen;

    QFrame *pSearch;
    QLineEdit *searchStr;
    stock::SearchSwitchBoxes chk;
    QPushButton *btnSpr, *BitBtn1;
    QTableView *gridParts;
    QPushButton *Button1, *mnSearch, *btnBestFit, *mnExit;
    QFrame *pAmnt;
    QLabel *lbPart;
    QLineEdit *eAmnt;
    QComboBox *listSN;
    QPushButton *btnRec, *btnNo;
};

} // namespace orders
