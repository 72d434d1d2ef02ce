/*
 * A grid screen over one table of defect codes: the symptoms, or another table of the same kind
 * through the protected constructor. A stored row is saved the moment a cell edit changes it. A
 * row made by "Нов" lives only in the model until postNew stores it, which Enter, "Запис", tabbing
 * out of the grid or moving to another row all trigger. While that row exists the screen is not
 * browsing: updateCommands disables print, export, pick and exit, and reject refuses to close. In
 * Picker mode, OK or Enter keeps the current code in m_chosen and accepts.
 */
#include "orders/ui/uSymp.h"

#include "common/ui/uHelp.h"
#include "orders/DefectCodeModel.h"
#include "orders/Services.h"
#include "common/ui/EditCommitDelegate.h"
#include "report/ui/GridReport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace orders {

// Uses the symptoms table of the services; the protected constructor takes any other table.
TfrmSymp::TfrmSymp(Services &services, common::ui::ScreenKit &kit, Mode mode, QWidget *parent)
    : TfrmSymp(services.symptoms, services, kit, mode, parent)
{
}

TfrmSymp::TfrmSymp(DefectCodes &codes, Services &services, common::ui::ScreenKit &kit, Mode mode, QWidget *parent)
    : Screen(kit, parent)
    , m_codes(codes)
    , m_model(new DefectCodeModel(codes, this))
    , m_mode(mode)
{
    // Only the title depends on the table's kind; the rest of the screen is the same for both.
    const bool symptoms = codes.kind() == DefectCodes::Kind::Symptom;
    setObjectName(QStringLiteral("frmSymp"));
    setWindowTitle(symptoms ? QStringLiteral("Кодове на симптоми") : QStringLiteral("Кодове на повреди"));
    setSizeGripEnabled(true);

    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // Tab leaves the grid for the buttons; Enter chooses (or stores the new row).
    m_grid->setTabKeyNavigation(false);
    // Enter, and leaving the grid by Tab, are handled in eventFilter below.
    m_grid->installEventFilter(this);
    m_delegate = new common::ui::EditCommitDelegate(m_grid);
    // The brand column (`gridMarka`) picks from the brands; empty leaves it without one.
    m_delegate->setChoices(DefectCodeModel::MarkaColumn, QStringList{QString()} + services.devices.brands());
    m_grid->setItemDelegate(m_delegate);
    setFields({{QStringLiteral("description"), m_grid}});
    // closeEditor fires after each cell edit; gridEdited then reads what the delegate committed.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, &TfrmSymp::gridEdited);
    // Needed to store the new row when the user moves off it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmSymp::currentRowChanged);
    m_grid->resizeColumnsToContents();
    // At least 140 and 80 pixels even when the contents are narrower; the description stretches
    // over the rest.
    m_grid->setColumnWidth(DefectCodeModel::MarkaColumn, std::max(m_grid->columnWidth(DefectCodeModel::MarkaColumn), 140));
    m_grid->setColumnWidth(DefectCodeModel::CodeColumn, std::max(m_grid->columnWidth(DefectCodeModel::CodeColumn), 80));
    m_grid->horizontalHeader()->setSectionResizeMode(DefectCodeModel::DescriptionColumn, QHeaderView::Stretch);

    auto *insert = common::ui::commandButton("btnInsert", QStringLiteral("&Нов"));
    m_btnPost = common::ui::commandButton("btnPost", QStringLiteral("&Запис"));
    m_btnCancel = common::ui::commandButton("btnCancel", QStringLiteral("От&каз"));
    auto *remove = common::ui::commandButton("btnDelete", QStringLiteral("&Изтриване"));
    m_btnPrn = common::ui::commandButton("btnPrn", QStringLiteral("&Печат"));
    m_btnExp = common::ui::commandButton("btnExp", QStringLiteral("&Експорт"));
    auto *help = common::ui::commandButton("btnHelp", QStringLiteral("Помо&щ"));
    m_btnOk = common::ui::commandButton("btnOk", QStringLiteral("Из&бор"));
    m_btnExit = common::ui::commandButton("btnExit", QStringLiteral("Изхо&д"));
    // Picking exists only in Picker mode.
    m_btnOk->setVisible(mode == Mode::Picker);
    connect(insert, &QPushButton::clicked, this, &TfrmSymp::btnInsertClick);
    connect(m_btnPost, &QPushButton::clicked, this, &TfrmSymp::btnPostClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmSymp::btnCancelClick);
    connect(remove, &QPushButton::clicked, this, &TfrmSymp::btnDeleteClick);
    connect(m_btnPrn, &QPushButton::clicked, this, &TfrmSymp::btnPrnClick);
    connect(m_btnExp, &QPushButton::clicked, this, &TfrmSymp::btnExpClick);
    connect(help, &QPushButton::clicked, this, &TfrmSymp::Action2Execute);
    connect(m_btnOk, &QPushButton::clicked, this, &TfrmSymp::btnOkClick);
    connect(m_btnExit, &QPushButton::clicked, this, &TfrmSymp::btnExitClick);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &TfrmSymp::Action2Execute);
    // Insert adds a row and Ctrl+Delete removes one, as the buttons do.
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), m_grid), &QShortcut::activated, this, &TfrmSymp::btnInsertClick);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), m_grid), &QShortcut::activated, this,
            &TfrmSymp::btnDeleteClick);

    auto *edits = new QHBoxLayout;
    for (QPushButton *b : {insert, m_btnPost, m_btnCancel, remove})
        edits->addWidget(b);
    edits->addStretch();
    for (QPushButton *b : {m_btnPrn, m_btnExp, help})
        edits->addWidget(b);
    auto *closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(m_btnOk);
    closing->addWidget(m_btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(edits);
    layout->addWidget(m_grid, 1);
    layout->addLayout(closing);

    // The first row starts current, so OK and delete have a target; an empty table starts with
    // none.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, DefectCodeModel::DescriptionColumn));
    updateCommands();
    resize(760, 480);
}

TfrmSymp::~TfrmSymp() = default;

bool TfrmSymp::browsing() const
{
    // newRow is negative when the model holds no unstored row; this is the only test of browsing.
    return m_model->newRow() < 0;
}

void TfrmSymp::updateCommands()
{
    const bool browse = browsing();
    // Print, export, OK and exit work only while browsing; "Запис" and "Отказ" work only while a
    // row is in entry.
    for (QPushButton *b : {m_btnPrn, m_btnExp, m_btnOk, m_btnExit})
        b->setEnabled(browse);
    m_btnPost->setEnabled(!browse);
    m_btnCancel->setEnabled(!browse);
    // Typing searches the column while browsing, and fills the new row while one is entered.
    const QAbstractItemView::EditTriggers edit = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed;
    m_grid->setEditTriggers(browse ? edit : edit | QAbstractItemView::AnyKeyPressed);
}

void TfrmSymp::btnInsertClick()
{
    // The model adds the unstored row and says where it is; its description cell opens for typing
    // at once.
    const int row = m_model->insertNew();
    const QModelIndex description = m_model->index(row, DefectCodeModel::DescriptionColumn);
    m_grid->setCurrentIndex(description);
    m_grid->setFocus();
    m_grid->edit(description);
    updateCommands();
}

bool TfrmSymp::postNew()
{
    // No row in entry counts as success, so callers may call postNew at any time.
    const int row = m_model->newRow();
    if (row < 0)
        return true;
    // A refused row stays in entry for the user to put right.
    const auto stored = attempt([&] { return m_codes.save(m_model->code(row)); });
    if (!stored)
        return false;
    // The code as the table returned it replaces the row and ends entry.
    m_model->newStored(*stored);
    updateCommands();
    return true;
}

bool TfrmSymp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_grid)
        return Screen::eventFilter(watched, event);
    // Keys the grid gets while a cell is edited come from the editor, which commits
    // by itself.
    if (event->type() == QEvent::KeyPress && QApplication::focusWidget() == m_grid) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter stores a row in entry. In Picker mode it then picks, and btnOkClick acts only
            // once the screen is browsing again. The key is consumed either way.
            if (postNew() && m_mode == Mode::Picker)
                btnOkClick();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Tabbing out of the grid stores the row being entered, as leaving the row does (a
        // click goes to the button clicked, which does what it says).
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const QWidget *next = QApplication::focusWidget();
        // Focus moving inside the grid, such as to its cell editor, stores nothing.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !(next && m_grid->isAncestorOf(next)))
            postNew();
    }
    return Screen::eventFilter(watched, event);
}

void TfrmSymp::btnPostClick()
{
    postNew();
}

void TfrmSymp::btnCancelClick()
{
    m_model->dropNew();
    updateCommands();
}

void TfrmSymp::gridEdited()
{
    const auto committed = m_delegate->takeCommitted();
    // Nothing was committed, or the index is no longer valid: there is nothing to apply.
    if (!committed || !committed->index.isValid())
        return;
    const int row = committed->index.row();
    const DefectCode edited = DefectCodeModel::edited(m_model->code(row), committed->index.column(), committed->text);
    // An edit that leaves the code as it was saves nothing.
    if (edited == m_model->code(row))
        return;
    // The row in entry changes only in the model; postNew stores it later.
    if (row == m_model->newRow()) {
        m_model->setCode(row, edited);
        return;
    }
    // A stored row is saved at once and takes the saved code; when attempt yields nothing, the row
    // keeps its old values.
    if (const auto stored = attempt([&] { return m_codes.save(edited); }))
        m_model->setCode(row, *stored);
}

void TfrmSymp::currentRowChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Leaving the new row stores it, as a grid over the table does.
    const int entered = m_model->newRow();
    // Only a move from the entered row to another row stores it; moving between cells of that row
    // does not.
    if (entered >= 0 && previous.row() == entered && current.row() != entered)
        postNew();
}

void TfrmSymp::btnDeleteClick()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    // Deleting the row in entry only drops it, without asking.
    if (row == m_model->newRow()) {
        btnCancelClick();
        return;
    }
    if (!prompt().question(QStringLiteral("Изтриване"), QStringLiteral("Изтриване на селекцията?")))
        return;
    // The row stays in the grid when removing it from the table fails.
    if (!attempt([&] { m_codes.remove(m_model->code(row).id); }))
        return;
    m_model->removeCode(row);
    // The grid goes to the row that followed the deleted one.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(std::min(row, m_model->rowCount() - 1), current.column()));
}

void TfrmSymp::btnPrnClick()
{
    // Printing runs only while browsing, so an unstored row is never printed.
    if (browsing())
        report::ui::GridReport(*m_grid, kit().dialogs, prompt()).print(windowTitle(), kit().print.footer());
}

void TfrmSymp::btnExpClick()
{
    if (browsing() && m_model->rowCount() > 0)
        report::ui::GridReport(*m_grid, kit().dialogs, prompt()).exportXlsx(report::ExportName::SymptomCodes);
}

void TfrmSymp::btnOkClick()
{
    const QModelIndex current = m_grid->currentIndex();
    // OK does nothing while a row is in entry or when no row is current.
    if (!browsing() || !current.isValid())
        return;
    m_chosen = m_model->code(current.row());
    accept();
}

void TfrmSymp::btnExitClick()
{
    // Exit goes through reject and its check.
    reject();
}

void TfrmSymp::reject()
{
    // A cell still being edited is committed first; closing is then refused while a row is in
    // entry.
    commitOpenCellEditor();
    if (browsing())
        Screen::reject();
}

void TfrmSymp::Action2Execute()
{
    // Opens the help topic for the code lists; F1 reaches it too.
    common::openHelp(QStringLiteral("SymptomCodes"), this);
}

} // namespace orders
