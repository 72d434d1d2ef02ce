/*
 * Holds a counter sale of quick services on screen until it is recorded. The picked lines live
 * only in m_lines, and showLines rebuilds the grid from them after every change. btnAddClick loads
 * the technicians, opens the catalogue as a picker preset to the technician of the current line,
 * and passes what it returns to addLines. Adding a line raises the total in eSuma and deleting one
 * lowers it, while the clerk may still type over the total. btnRecClick hands lines and total to
 * the quick service to record, and reject asks before unrecorded lines are dropped.
 */
#include "desk/ui/uShort.h"

#include "common/ui/MoneyEdit.h"
#include "desk/Services.h"
#include "desk/ui/uShortServ.h"
#include "orders/Services.h"
#include "report/Grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace desk {

// The total field is built to accept negative amounts.
TfrmShort::TfrmShort(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , grid(new QTableWidget(0, 4))
    , eSuma(new common::ui::MoneyEdit(common::ui::MoneyEdit::Sign::MayBeNegative))
    , btnAdd(common::ui::commandButton("btnAdd", QStringLiteral("&Добави (Ins)")))
    , btnDel(common::ui::commandButton("btnDel", QStringLiteral("&Изтрий")))
    , btnRec(common::ui::commandButton("btnRec", QStringLiteral("&Запис (Ctrl+S)")))
    , btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("&Отказ")))
{
    setObjectName(QStringLiteral("frmShort"));
    setWindowTitle(QStringLiteral("Услуги"));
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Техник"), QStringLiteral("Услуга"), QStringLiteral("Цена"),
                                     QStringLiteral("Към техник")});
    // The grid is read-only: lines change only through the add and delete commands.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    eSuma->setObjectName(QStringLiteral("eSuma"));
    // The lines have no input widget of their own, so the field name "lines" is paired with the
    // add button.
    setFields({{QStringLiteral("total"), eSuma}, {QStringLiteral("lines"), btnAdd}});

    auto *total = new QLabel(QStringLiteral("&Обща сума:"));
    total->setBuddy(eSuma);
    auto *sum = new QHBoxLayout;
    sum->addStretch();
    sum->addWidget(total);
    sum->addWidget(eSuma);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDel);
    buttons->addStretch();
    buttons->addWidget(btnRec);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(sum);
    layout->addLayout(buttons);
    setTabOrder(btnAdd, btnDel);
    setTabOrder(btnDel, eSuma);
    setTabOrder(eSuma, btnRec);
    setTabOrder(btnRec, btnCancel);
    setTabOrder(btnCancel, grid);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmShort::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmShort::btnDelClick);
    connect(btnRec, &QPushButton::clicked, this, &TfrmShort::btnRecClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmShort::btnCancelClick);
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), this), &QShortcut::activated, this, &TfrmShort::btnAddClick);
    connect(new QShortcut(QKeySequence(QKeySequence::Delete), grid), &QShortcut::activated, this,
            &TfrmShort::btnDelClick);
    // F2 and Ctrl+S both record, as the record button's caption announces.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F2), QKeySequence(QKeySequence::Save)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &TfrmShort::btnRecClick);

    // With no lines yet, showLines leaves record and delete disabled, and the starting values are
    // then marked as saved.
    eSuma->setAmount(core::Money());
    showLines();
    setPreferredSize(QSize(640, 420));
    btnAdd->setFocus();
    markInputSaved();
}

// Each call rebuilds every row from m_lines, so it must follow any change to the list. Columns 2
// and 3 hold amounts and are right-aligned.
void TfrmShort::showLines()
{
    grid->setRowCount(int(m_lines.size()));
    for (int row = 0; row < m_lines.size(); ++row) {
        const QuickLine &l = m_lines[row];
        grid->setItem(row, 0, new QTableWidgetItem(l.technicianName));
        grid->setItem(row, 1, new QTableWidgetItem(l.service));
        for (const auto &[column, amount] : {std::pair{2, l.clientPrice}, std::pair{3, l.technicianShare}}) {
            auto *item = new QTableWidgetItem(report::amountText(amount));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(row, column, item);
        }
    }
    // Column 1, the service, stretches, so only the other three fit their contents.
    grid->resizeColumnToContents(0);
    grid->resizeColumnToContents(2);
    grid->resizeColumnToContents(3);
    // Recording and deleting need at least one line.
    btnRec->setEnabled(!m_lines.isEmpty());
    btnDel->setEnabled(!m_lines.isEmpty());
}

// An empty list, as from a cancelled picker, changes nothing. An absent total counts as zero: a
// typed total of 50.00 plus new lines worth 30.00 gives 80.00. The last row, the last line added,
// is then selected.
void TfrmShort::addLines(const QList<QuickLine> &lines)
{
    if (lines.isEmpty())
        return;
    // The total follows the lines: what the clerk typed over it is raised by theirs.
    eSuma->setAmount(eSuma->amount().value_or(core::Money()) + QuickServices::total(lines));
    m_lines += lines;
    showLines();
    grid->selectRow(int(m_lines.size()) - 1);
}

void TfrmShort::btnAddClick()
{
    QuickPicker picker;
    // If the technicians cannot be loaded, the catalogue is not opened.
    if (!attempt([&] { picker.technicians = m_services.orders.reception.technicians(); }))
        return;
    // The technician of the line in hand, or the first for the first line.
    const int row = grid->currentRow();
    // currentRow is -1 with no current row, so the bounds are checked. With no technicians at all
    // the preset stays 0.
    if (row >= 0 && row < m_lines.size())
        picker.preset = m_lines[row].technician;
    else if (!picker.technicians.isEmpty())
        picker.preset = picker.technicians.first().id;
    QList<QuickLine> picked;
    // picked stays empty unless the catalogue is accepted, so a cancelled pick reaches addLines as
    // an empty list.
    kit().guard([&] {
        TfrmShortServ catalogue(m_services, kit(), std::move(picker), this);
        if (catalogue.exec() == QDialog::Accepted)
            picked = catalogue.picked();
    });
    addLines(picked);
}

void TfrmShort::btnDelClick()
{
    const int row = grid->currentRow();
    if (row < 0 || row >= m_lines.size())
        return;
    // Only the client price is taken off the total; the technician's share is not part of it. A
    // total of 80.00 less a 30.00 line gives 50.00.
    eSuma->setAmount(eSuma->amount().value_or(core::Money()) - m_lines[row].clientPrice);
    m_lines.removeAt(row);
    showLines();
    // The same row stays selected, or the new last row when the last was deleted: deleting row 2
    // of 3 selects row 1.
    if (!m_lines.isEmpty())
        grid->selectRow(std::min(row, int(m_lines.size()) - 1));
}

void TfrmShort::btnRecClick()
{
    core::Answers answers;
    // The total goes into the sale as the field holds it, which may be absent.
    const QuickSale sale{m_lines, eSuma->amount()};
    // attemptAsking hands the answers gathered so far to record; if recording does not succeed,
    // the screen stays open with its lines.
    if (!attemptAsking(answers, [&](const core::Answers &given) { return m_services.quick.record(sale, given); }))
        return;
    // Emptied after recording, so lines() returns nothing once the screen has closed this way.
    m_lines.clear();
    markInputSaved();
    accept();
}

void TfrmShort::btnCancelClick()
{
    reject();
}

// Asked only when lines exist, with No as the default answer.
void TfrmShort::reject()
{
    // The lines live only here until they are recorded.
    if (!m_lines.isEmpty()
        && !prompt().question(QStringLiteral("Изход"), QStringLiteral("Желаете ли изход без запис?"),
                              core::PromptIcon::Question, core::DefaultAnswer::No))
        return;
    closeDiscarding();
}

} // namespace desk
