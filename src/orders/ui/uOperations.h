#pragma once

#include "common/ui/Screen.h"
#include "orders/DefectCodes.h"
#include "orders/OperationCatalogue.h"
#include "orders/SonyEricssonChoice.h"

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QSplitter;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeView;

namespace common::ui { class EditCommitDelegate; }

namespace orders {

class OperationListModel;
class OperationTreeModel;
class Services;

// What the picker returns: the operation and, from the SONY ERICSSON panel, the symptom
// code, the fault code and the part used.
struct ChosenOperation
{
    Operation operation;
    std::optional<DefectCode> symptom;
    std::optional<DefectCode> fault;
    std::optional<ChosenPart> part;
};

// The parts picker of a part operation, captioned as given; empty when cancelled.
using PartPicker = std::function<std::optional<ChosenPart>(const QString &caption)>;

// The price list of repair work: the tree of groups on the left, the operations of the
// current group and the groups below it on the right. Changing anything needs the right
// to edit catalogues. The order report opens it as a picker of one operation.
class TfrmWorkOp : public common::ui::Screen
{
    Q_OBJECT

public:
    enum class Mode {
        Catalogue,
        Picker,           // OK and Cancel return the operation
        SonyEricssonPicker // the operation comes with its codes from the brand's panel
    };

    TfrmWorkOp(Services &services, common::ui::ScreenKit &kit, Mode mode = Mode::Catalogue, QWidget *parent = nullptr);
    ~TfrmWorkOp() override;

    // The choice, once the picker has ended with OK.
    const std::optional<ChosenOperation> &chosen() const { return m_chosen; }

    // The parts picker belongs to the screen that gives parts to orders; without one the panel's
    // part button does nothing, and an operation that needs a part cannot be picked.
    void setPartPicker(PartPicker picker) { m_partPicker = std::move(picker); }

public Q_SLOTS:
    void reject() override;
    void chnNodeClick();
    void btnAddClick();
    void btnAddChildClick();
    void bRecExpClick();
    void bCancelClick();
    void eMarkaExit();
    void btnDeleteClick();
    void btnFullExpandClick();
    void btnFullCollapseClick();
    void mnDragClick();
    void mnEditPricesClick();
    void opNewClick();
    void opEditClick();
    void opDeleteClick();
    void btnRecOpClick();
    void btnCancelOpClick();
    void btnGoClick();
    void Action1Execute();
    void Action2Execute();
    void opPrintClick();
    void TBItem1Click();
    void TBItem2Click();
    void TBItem3Click();
    void gridOpDblClick();
    void btnOkClick();
    void ePartNoButtonClick();
    void CorelButton1Click();
    void CorelButton2Click();
    void lbSympClick();
    void lbFaultClick();

private:
    QAction *addAction(const QString &objectName, const QString &text, void (TfrmWorkOp::*slot)(),
                       const QKeySequence &shortcut = {});
    void buildPanels();
    void applyRights();
    void reloadTree(qint64 selectId);
    // Runs a change of the tree: a refusal or a database failure is shown, and after
    // success the tree is read again with the node `selectAfter` names selected.
    template<typename Change, typename Select>
    void changeTree(Change change, Select selectAfter);
    void startNaming(const QModelIndex &parent);
    void DBTreeListEdited();
    void gridOpEdited();
    void nodeDropped(qint64 nodeId, qint64 targetId);
    void operationsDropped(const QList<qint64> &ids, qint64 targetId);
    void showPanel(QFrame *panel, const QPoint &at);
    void hidePanel(QFrame *panel);
    void fillOperationPanel(const OperationFields &fields);
    std::optional<OperationFields> operationPanelFields();
    void showSonyPanel(const Operation &operation);
    void fillCodes(QListWidget *list, QList<DefectCode> &rows, DefectCodes &codes);
    void openCodes(DefectCodes &codes);
    void selectOperation(qint64 id);
    std::optional<Operation> currentOperation() const;
    void withList(const OperationFilter &filter, const std::function<void()> &work);
    void updateNodeCommands();

    Services &m_services;
    Mode m_mode;
    bool m_canEdit;
    PartPicker m_partPicker;
    std::optional<ChosenOperation> m_chosen;

    OperationTreeModel *m_treeModel;
    OperationListModel *m_opModel;
    QString m_path; // of the current node

    QMenuBar *m_menu;
    QToolBar *m_toolbar;
    QSplitter *m_splitter;
    QWidget *m_panTree;
    QWidget *m_panOp;
    QTreeView *m_tree;
    common::ui::EditCommitDelegate *m_treeDelegate;
    QTableView *m_grid;
    common::ui::EditCommitDelegate *m_gridDelegate;
    QLineEdit *m_eSearch;
    QLabel *m_lbPath;
    QWidget *m_panButtons;

    QAction *m_btnAdd;
    QAction *m_btnAddChild;
    QAction *m_btnDelete;
    QAction *m_mnDrag;
    QAction *m_mnEditPrices;
    QAction *m_opNew;
    QAction *m_opEdit;
    QAction *m_opDelete;

    QFrame *m_addRoot;
    QComboBox *m_eMarka;

    QFrame *m_addOp;
    qint64 m_editedId = 0; // the operation the panel edits; 0 for a new one
    QString m_editedCode;
    QLineEdit *m_eCode;
    QComboBox *m_cmbNivo;
    QLineEdit *m_eOperation;
    QLineEdit *m_eClientPrice;
    QLineEdit *m_eWarrantyPrice;
    QLineEdit *m_eWorkerPrice;
    QLineEdit *m_eFromGarant;

    QFrame *m_panSony;
    Operation m_sonyOperation;
    QLineEdit *m_eACode;
    QListWidget *m_listSymp;
    QListWidget *m_listFault;
    QList<DefectCode> m_sympRows;
    QList<DefectCode> m_faultRows;
    QLineEdit *m_ePartNo;
    QToolButton *m_ePartNoButton;
    QLineEdit *m_eSN;
    std::optional<ChosenPart> m_part;
};

} // namespace orders
