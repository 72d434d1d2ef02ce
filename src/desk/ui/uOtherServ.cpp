/*
 * Keeps the catalogue of outside workshops in a two-column grid and edits one workshop at a time
 * in a panel above it. m_shown mirrors the grid rows, so a row number picks its workshop.
 * openEditor copies that workshop into m_edited and disables the list, and bRecClick writes the
 * typed name and address over the copy, saves it through m_workshops and reloads the grid on the
 * saved id. closeEditor is the way back to the list, reached after a save or after a cancel that
 * the input check allows.
 */
#include "desk/ui/uOtherServ.h"

#include "desk/Services.h"
#include "orders/Services.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace desk {

TfrmOtherServ::TfrmOtherServ(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_workshops(services.orders.workshops)
    , grid(new QTableWidget(0, 2))
    , pAdd(new QFrame)
    , eName(new QLineEdit)
    , eAdres(new QLineEdit)
    , btnIns(common::ui::commandButton("btnIns", QStringLiteral("&Нов")))
    , btnEdit(common::ui::commandButton("btnEdit", QStringLiteral("&Редакция")))
    , bRec(common::ui::commandButton("bRec", QStringLiteral("&Запис (Ctrl+S)")))
    , bCancel(common::ui::commandButton("bCancel", QStringLiteral("&Отказ")))
    , btnExit(common::ui::commandButton("btnExit", QStringLiteral("Изхо&д")))
{
    setObjectName(QStringLiteral("frmOtherServ"));
    setWindowTitle(QStringLiteral("Външни сервизи"));
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Име"), QStringLiteral("Адрес")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    pAdd->setObjectName(QStringLiteral("pAdd"));
    pAdd->setFrameShape(QFrame::StyledPanel);
    eName->setObjectName(QStringLiteral("eName"));
    eAdres->setObjectName(QStringLiteral("eAdres"));
    setFields({{QStringLiteral("name"), eName}, {QStringLiteral("address"), eAdres}});

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Име:"), eName);
    form->addRow(QStringLiteral("&Адрес:"), eAdres);
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(bRec);
    editButtons->addWidget(bCancel);
    auto *edit = new QVBoxLayout(pAdd);
    edit->addLayout(form);
    edit->addLayout(editButtons);
    auto *commands = new QHBoxLayout;
    commands->addWidget(btnIns);
    commands->addWidget(btnEdit);
    commands->addStretch();
    commands->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pAdd);
    layout->addWidget(grid, 1);
    layout->addLayout(commands);
    // The panel starts hidden, and editing() reads exactly that, so the screen opens in list mode.
    pAdd->hide();

    connect(btnIns, &QPushButton::clicked, this, &TfrmOtherServ::btnInsClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmOtherServ::btnEditClick);
    connect(bRec, &QPushButton::clicked, this, &TfrmOtherServ::bRecClick);
    connect(bCancel, &QPushButton::clicked, this, &TfrmOtherServ::bCancelClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmOtherServ::reject);
    connect(grid, &QTableWidget::itemActivated, this, &TfrmOtherServ::btnEditClick);
    // F2 and the standard Save key both record, but only while the panel is open; in list mode
    // they do nothing.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F2), QKeySequence(QKeySequence::Save)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] {
            if (editing())
                bRecClick();
        });
    // Insert is bound on the grid, and btnInsClick itself refuses while editing, so a stray press
    // during an edit opens nothing.
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), grid), &QShortcut::activated, this, &TfrmOtherServ::btnInsClick);

    // Current id 0 makes reload select the first workshop, if there is one.
    attempt([this] { reload(0); });
    setPreferredSize(QSize(620, 440));
    markInputSaved();
}

void TfrmOtherServ::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    if (!editing())
        grid->setFocus();
}

bool TfrmOtherServ::editing() const
{
    // The mode is derived purely from the panel's visibility, so showing or hiding pAdd is what
    // switches between list and edit.
    return !pAdd->isHidden();
}

// Refills the grid and replaces m_shown with the same list, so grid row i is always m_shown[i].
// The row whose id equals current becomes current; with current 0 the first row does. After saving
// workshop id 7, listed third, row 2 is selected; a nonzero id that is no longer listed sets no
// row here.
void TfrmOtherServ::reload(qint64 current)
{
    const QList<orders::Workshop> workshops = m_workshops.all();
    m_shown = workshops;
    grid->setRowCount(int(workshops.size()));
    for (int row = 0; row < workshops.size(); ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(workshops[row].name));
        grid->setItem(row, 1, new QTableWidgetItem(workshops[row].address));
        if (workshops[row].id == current)
            grid->setCurrentCell(row, 0);
    }
    if (!current && !workshops.isEmpty())
        grid->setCurrentCell(0, 0);
    grid->resizeColumnToContents(0);
}

void TfrmOtherServ::openEditor(const orders::Workshop &workshop)
{
    // m_edited keeps the whole workshop, id included, so recording updates that workshop; the
    // empty workshop passed by btnInsClick is stored as a new one.
    m_edited = workshop;
    eName->setText(workshop.name);
    eAdres->setText(workshop.address);
    pAdd->show();
    // While the panel is open the list, the add and edit buttons and exit are disabled, so only
    // recording or cancelling ends the edit.
    for (QWidget *w : std::initializer_list<QWidget *>{grid, btnIns, btnEdit, btnExit})
        w->setEnabled(false);
    // Marks the freshly loaded fields as saved, so only what the user types afterwards counts for
    // bCancelClick's check.
    markInputSaved();
    eName->setFocus();
    eName->selectAll();
}

void TfrmOtherServ::closeEditor()
{
    pAdd->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{grid, btnIns, btnEdit, btnExit})
        w->setEnabled(true);
    markInputSaved();
    grid->setFocus();
}

void TfrmOtherServ::btnInsClick()
{
    if (!editing())
        openEditor({});
}

void TfrmOtherServ::btnEditClick()
{
    // Also reached by activating a grid row; row is -1 when nothing is current, and the bound
    // against m_shown keeps the lookup inside the list.
    const int row = grid->currentRow();
    if (!editing() && row >= 0 && row < m_shown.size())
        openEditor(m_shown[row]);
}

void TfrmOtherServ::bRecClick()
{
    if (!editing())
        return;
    // Starting from m_edited keeps the id and any fields the panel does not show.
    orders::Workshop workshop = m_edited;
    workshop.name = eName->text();
    workshop.address = eAdres->text();
    // On failure stored is empty and the panel stays open with the typed text, so the user can try
    // again or cancel.
    const auto stored = attempt([&] { return m_workshops.save(workshop); });
    if (!stored)
        return;
    // The grid is reloaded on the id that save returned, selecting the recorded workshop, before
    // the panel closes.
    attempt([&] { reload(*stored); });
    closeEditor();
}

void TfrmOtherServ::bCancelClick()
{
    // The panel closes only when inputMayBeDropped allows it; otherwise editing simply continues.
    if (inputMayBeDropped())
        closeEditor();
}

void TfrmOtherServ::reject()
{
    // Not while a workshop is edited: its panel is cancelled first.
    if (editing())
        bCancelClick();
    else
        closeDiscarding();
}

} // namespace desk
