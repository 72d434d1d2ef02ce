/*
 * Keeps a discount row for each brand and part type pair: a read-only table lists the rows, and a
 * panel above it edits one row at a time. The panel's visibility is the editing state. openEditor
 * and closeEditor switch it, and while it is open they disable the table and every command except
 * Record and Cancel. Record builds a Discount from the row as it was opened plus the typed values,
 * and stores it through the catalogue. Only when that succeeds does it reload the table with the
 * stored row current and close the panel; a refusal leaves the panel and its text as they were.
 * After the types or brands list closes, both combo boxes and the table are filled again.
 */
#include "stock/ui/uDiscounts.h"

#include "report/Grid.h"
#include "stock/Services.h"
#include "stock/ui/uType.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stock {

namespace {

// A percentage as typed; what is not a number reads as an impossible one, which the
// catalogue refuses with the range.
core::Rate typedPercent(const QLineEdit *edit)
{
    // A blank field gives a default Rate, kept apart from the -1 used for unreadable text.
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return core::Rate();
    // Whatever Rate::parse rejects becomes -1 whole, so recordDiscount sees an out-of-range value
    // instead of a silent default. Text the validator lets through can still fail here, for
    // example a lone separator.
    return core::Rate::parse(text).value_or(core::Rate::fromWhole(-1));
}

// Picks the entry whose data is the id. An unknown id, such as one no longer in the list, falls
// back to index 0, which fillLists always fills with the blank entry whose id is 0.
void select(QComboBox *box, qint64 id)
{
    const int index = box->findData(id);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace

TfrmDiscounts::TfrmDiscounts(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_grid(new QTableWidget(0, 4))
    , m_editPanel(new QFrame)
    , m_brand(new QComboBox)
    , m_type(new QComboBox)
    , m_delivery(new QLineEdit)
    , m_sale(new QLineEdit)
    , m_btnIns(common::ui::commandButton("btnIns", QStringLiteral("&Нов (Ins)")))
    , m_btnEdit(common::ui::commandButton("btnEdit", QStringLiteral("&Редакция")))
    , m_btnRec(common::ui::commandButton("btnRec", QStringLiteral("&Запис (Ctrl+S)")))
    , m_btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("&Отказ")))
    , m_btnTypes(common::ui::commandButton("btnTypes", QStringLiteral("&Видове...")))
    , m_btnMarki(common::ui::commandButton("btnMarki", QStringLiteral("&Марки...")))
    , m_btnExit(common::ui::commandButton("btnExit", QStringLiteral("Изхо&д")))
{
    setObjectName(QStringLiteral("frmDiscounts"));
    setWindowTitle(QStringLiteral("Отстъпки по марки и видове части"));
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Марка"), QStringLiteral("Вид"),
                                       QStringLiteral("Отстъпка от доставчика %"), QStringLiteral("Отстъпка при продажба %")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_editPanel->setObjectName(QStringLiteral("pEdit"));
    m_editPanel->setFrameShape(QFrame::StyledPanel);
    m_brand->setObjectName(QStringLiteral("gridMarka"));
    m_type->setObjectName(QStringLiteral("gridType"));
    m_delivery->setObjectName(QStringLiteral("discDlvr"));
    m_sale->setObjectName(QStringLiteral("discSale"));
    // No "-": a discount is never negative.
    for (QLineEdit *edit : {m_delivery, m_sale})
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}([.,][0-9]{0,6})?")), edit));
    // Registers the four editors with the Screen base under these names.
    setFields({{QStringLiteral("brand"), m_brand},
               {QStringLiteral("type"), m_type},
               {QStringLiteral("delivery"), m_delivery},
               {QStringLiteral("sale"), m_sale}});

    // The buddy makes the & mnemonic in each caption move focus to its field.
    const auto label = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    auto *editGrid = new QGridLayout(m_editPanel);
    editGrid->addWidget(label(QStringLiteral("М&арка:"), m_brand), 0, 0);
    editGrid->addWidget(m_brand, 0, 1);
    editGrid->addWidget(label(QStringLiteral("В&ид:"), m_type), 0, 2);
    editGrid->addWidget(m_type, 0, 3);
    editGrid->addWidget(label(QStringLiteral("От &доставчика %:"), m_delivery), 1, 0);
    editGrid->addWidget(m_delivery, 1, 1);
    editGrid->addWidget(label(QStringLiteral("При &продажба %:"), m_sale), 1, 2);
    editGrid->addWidget(m_sale, 1, 3);
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(m_btnRec);
    editButtons->addWidget(m_btnCancel);
    // Record and Cancel sit on one row under the fields, spanning all four grid columns.
    editGrid->addLayout(editButtons, 2, 0, 1, 4);
    editGrid->setColumnStretch(1, 1);
    editGrid->setColumnStretch(3, 1);
    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {m_btnIns, m_btnEdit, m_btnTypes, m_btnMarki})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(m_btnExit);
    // From top to bottom: commands, edit panel, table. The table alone gets stretch 1, so it takes
    // the extra height.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(m_editPanel);
    layout->addWidget(m_grid, 1);

    connect(m_btnIns, &QPushButton::clicked, this, &TfrmDiscounts::btnInsClick);
    connect(m_btnEdit, &QPushButton::clicked, this, &TfrmDiscounts::btnEditClick);
    connect(m_btnRec, &QPushButton::clicked, this, &TfrmDiscounts::btnRecClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmDiscounts::btnCancelClick);
    connect(m_btnTypes, &QPushButton::clicked, this, &TfrmDiscounts::btnTypesClick);
    connect(m_btnMarki, &QPushButton::clicked, this, &TfrmDiscounts::btnMarkiClick);
    connect(m_btnExit, &QPushButton::clicked, this, &TfrmDiscounts::btnExitClick);
    // A double-click goes through btnEditClick and is therefore ignored while a row is edited.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TfrmDiscounts::btnEditClick);
    // btnInsClick refuses while editing, so Insert cannot replace a row that is being edited.
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), m_grid), &QShortcut::activated, this, &TfrmDiscounts::btnInsClick);
    // Ctrl+S records only while the panel is open.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this, [this] {
        if (editing())
            btnRecClick();
    });
    // Enter in either percentage field records the row, just as the Record button does.
    for (QLineEdit *edit : {m_delivery, m_sale})
        connect(edit, &QLineEdit::returnPressed, this, &TfrmDiscounts::btnRecClick);

    // Loading runs inside attempt, so a failing catalogue call is handled there and the
    // constructor goes on to set up the browse state.
    attempt([this] {
        fillLists();
        reload(0);
    });
    // The screen opens with the panel hidden, that is, in browse mode.
    closeEditor();
    setPreferredSize(QSize(760, 460));
}

// isHidden rather than isVisible, so the answer is already right before the window is shown. The
// constructor's closeEditor hides the panel before then.
bool TfrmDiscounts::editing() const
{
    return !m_editPanel->isHidden();
}

// Each list starts with a blank entry whose id is 0. select falls back to it, and recording with
// it chosen sends id 0.
void TfrmDiscounts::fillLists()
{
    m_brand->clear();
    m_type->clear();
    m_brand->addItem(QString(), qint64(0));
    m_type->addItem(QString(), qint64(0));
    for (const NamedEntry &b : m_services.catalogue.brands())
        m_brand->addItem(b.name, b.id);
    for (const NamedEntry &t : m_services.catalogue.types())
        m_type->addItem(t.name, t.id);
}

void TfrmDiscounts::reload(qint64 current)
{
    // m_rows is kept in step with the table row by row; btnEditClick reads m_rows by the table's
    // current row.
    m_rows = m_services.catalogue.discounts();
    m_grid->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row) {
        const Discount &d = m_rows[row];
        const QStringList cells{d.brand, d.type, report::rateText(d.delivery), report::rateText(d.sale)};
        for (int column = 0; column < 4; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            if (column >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(row, column, item);
        }
        // The row whose id matches becomes current. With 0, or an id that is no longer listed, no
        // row matches here.
        if (d.id == current)
            m_grid->setCurrentCell(row, 0);
    }
    // Falls back to the first row. Example: reload(0) over 5 rows makes row 0 current. An empty
    // list leaves no current row, so Edit does nothing.
    if (m_grid->currentRow() < 0 && !m_rows.isEmpty())
        m_grid->setCurrentCell(0, 0);
}

void TfrmDiscounts::openEditor(const Discount &row)
{
    // The row is kept as it was opened, so Record keeps its id and every field the panel does not
    // show.
    m_edited = row;
    select(m_brand, row.brandId);
    select(m_type, row.typeId);
    m_delivery->setText(report::rateText(row.delivery));
    m_sale->setText(report::rateText(row.sale));
    m_editPanel->show();
    // Exit is disabled too, and reject refuses while editing, so the panel can only be left
    // through Record or Cancel.
    for (QPushButton *b : {m_btnIns, m_btnEdit, m_btnTypes, m_btnMarki, m_btnExit})
        b->setEnabled(false);
    m_grid->setEnabled(false);
    m_brand->setFocus();
}

void TfrmDiscounts::closeEditor()
{
    m_editPanel->hide();
    for (QPushButton *b : {m_btnIns, m_btnEdit, m_btnTypes, m_btnMarki, m_btnExit})
        b->setEnabled(true);
    m_grid->setEnabled(true);
    m_grid->setFocus();
    markInputSaved();
}

void TfrmDiscounts::btnInsClick()
{
    // A new row comes from PartsCatalogue::newDiscount and goes into the same editor as an
    // existing one.
    if (!editing())
        openEditor(PartsCatalogue::newDiscount());
}

void TfrmDiscounts::btnEditClick()
{
    const int row = m_grid->currentRow();
    // The bounds check covers no current row (-1) and a table that is out of step with m_rows.
    if (!editing() && row >= 0 && row < m_rows.size())
        openEditor(m_rows[row]);
}

void TfrmDiscounts::btnRecClick()
{
    if (!editing())
        return;
    // Starts from the opened row and overwrites only the four values shown in the panel.
    Discount row = m_edited;
    row.brandId = m_brand->currentData().toLongLong();
    row.typeId = m_type->currentData().toLongLong();
    row.delivery = typedPercent(m_delivery);
    row.sale = typedPercent(m_sale);
    // If the catalogue refuses, the panel stays open with what was typed, for the clerk to mend or
    // cancel.
    const auto stored = attempt([&] { return m_services.catalogue.recordDiscount(row); });
    if (!stored)
        return;
    // Reloads with the stored id, so a new row, whose id is known only after storing, becomes
    // current.
    attempt([&] { reload(stored->id); });
    closeEditor();
}

void TfrmDiscounts::btnCancelClick()
{
    closeEditor();
}

void TfrmDiscounts::btnTypesClick()
{
    // The types list may add or rename entries, so the combo boxes and the table are refilled
    // afterwards. reload(0) moves the current row back to the first.
    TsrType list(m_services, kit(), this);
    list.exec();
    attempt([this] {
        fillLists();
        reload(0);
    });
}

void TfrmDiscounts::btnMarkiClick()
{
    TsrPartMarka list(m_services, kit(), this);
    list.exec();
    attempt([this] {
        fillLists();
        reload(0);
    });
}

void TfrmDiscounts::btnExitClick()
{
    // Exit goes through reject, so the same editing guard applies to it.
    reject();
}

// Every path that calls reject, Exit included, is blocked while the panel is open.
void TfrmDiscounts::reject()
{
    // Not while a row is edited: Record or Cancel first.
    if (!editing())
        Screen::reject();
}

} // namespace stock
