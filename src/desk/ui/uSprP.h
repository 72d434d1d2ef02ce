#pragma once

#include "common/ui/Screen.h"
#include "desk/OrderSearch.h"
#include "desk/ui/uEditPor.h"

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeView;

namespace report { class GroupedRows; }

namespace desk {

class OrderListModel;
class Services;

// The screens of other areas the order list opens on its current order. Each is given
// by the shell once that screen is part of the program; until then its command is not
// shown. After one returns, the list reads that order again.
struct OrderListHooks
{
    std::function<void(qint64 order)> report; // the work and parts of the order
    std::function<void(qint64 order)> pay;
    std::function<void(qint64 order)> parts;
    // The register of sendings to outside workshops, on the current order's sendings when
    // there is one; it gives the orders whose devices it took back.
    std::function<QList<qint64>(std::optional<qint64> order)> outsideServices;
    TfrmEditPor::NewFirm newFirm;             // the client register, from the order-edit dialog
};

// The order list: finds orders by criteria or by a ready-made list, shows them in a grid
// that can be grouped, with their totals, and runs the commands of the current order.
class TfrmSprPor : public common::ui::Screen
{
    Q_OBJECT

public:
    TfrmSprPor(Services &services, common::ui::ScreenKit &kit, OrderListHooks hooks = {}, QWidget *parent = nullptr);
    ~TfrmSprPor() override;

    // The order of the current row; none on a group row or in an empty list.
    const FoundOrder *currentOrder() const;
    // Finds the order by its number, as if it had been typed and searched for.
    void showOrder(qint64 number);
    // Opens on a ready-made list (the day's figures open the orders behind them).
    void showList(const PresetRequest &request);

public Q_SLOTS:
    void BitBtn2Click(); // search by the criteria
    void BitBtn1Click(); // the chosen ready-made list
    void btnDeffClick(); // Enter: the search or the list the focus belongs to
    void initControlsClick();
    void ePorNoChange(const QString &text);
    void btnOtchetClick();
    void btnPayClick();
    void btnPartsClick();
    void btnEditPorClick();
    void mnWaitPartClick();
    void btnExportClick();
    void bRecExpClick();
    void bCancelClick();
    void mnCancelClick();
    void prnPorClick();
    void popPrnCardClick();
    void prnGridClick();
    void popExcelClick();
    void mnCopyImeiClick();
    void mnInfoClick(bool checked);
    void TBItem2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void fillLists();
    void run(const OrderQuery &query);
    void rowChanged();
    void setCommands();
    void keepNote();
    void reloadOrder(qint64 number);
    void selectOrder(qint64 number);
    void showDetails();
    void showSendings();
    void placePanels();
    void groupBy(int column);
    void openGroups();
    void chooseColumns(const QPoint &at);
    void setSendOutOpen(bool open);
    void runHook(const std::function<void(qint64)> &hook);

    Services &m_services;
    OrderListHooks m_hooks;
    std::unique_ptr<OrderListModel> m_list;
    std::unique_ptr<report::GroupedRows> m_rows;
    qint64 m_noteOrder = 0; // the order whose note the memo shows
    bool m_shown = false;

    QToolBar *m_toolbar;
    QToolButton *m_filterToggle;
    QFrame *m_filter;
    QLineEdit *ePorNo, *eAdres, *ePhone, *eModel, *eSN, *eOuter;
    QComboBox *eNames, *eArt, *eMarka, *eClerk, *eWarr, *m_grouping;
    QDateEdit *fdate1, *fdate2, *date1, *date2;
    QRadioButton *rb1, *rb2, *rb3, *rb4, *rb5, *rb6;
    QButtonGroup *m_presets;
    QPushButton *BitBtn1, *BitBtn2, *initControls;
    QLabel *lbFilter, *lbStatus, *lbTotals;
    QTreeView *grid;
    QPlainTextEdit *memoNote;
    QFrame *pInfo;
    QTableWidget *porParts, *porTrud;
    QFrame *panExt;
    QTableWidget *tExt;
    QGroupBox *pExport;
    QComboBox *eServName;
    QLineEdit *eServAdres;
    QPushButton *bRecExp, *bCancel;
    QAction *btnOtchet, *btnPay, *btnParts, *btnEditPor, *mnWaitPart, *btnExport, *mnCancel, *prnPor, *popPrnCard,
        *mnCopyImei, *mnInfo, *prnGrid, *popExcel, *mnExpand, *mnCollapse, *mnBestFit, *mnSaveLayout, *TBItem2;
};

} // namespace desk
