/*
 * Shows the quick-service catalogue and works either as its editor or, when given a QuickPicker,
 * as a picker for the sale screen. reload fetches the catalogue into m_shown and rebuilds the grid
 * from it. An edit panel, pAdd, opens over the list; while it is visible editing() is true and the
 * list and commands are disabled, and btnRecClick saves the edited service and reloads with it
 * selected. In picker mode cbOkClick turns the selected services into lines for the technician
 * chosen in cbClerks, keeps them in m_picked and accepts. The right to edit is read from the quick
 * service both when the buttons are set up and again in each editing command.
 */
#include "desk/ui/uShortServ.h"

#include "common/ui/MoneyEdit.h"
#include "desk/Services.h"
#include "report/Grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace desk {

// m_picker is fixed by whether a picker was passed and decides what Enter, a double click and the
// OK button do.
TfrmShortServ::TfrmShortServ(Services &services, common::ui::ScreenKit &kit, std::optional<QuickPicker> picker,
                             QWidget *parent)
    : Screen(kit, parent)
    , m_quick(services.quick)
    , m_picker(picker.has_value())
    , grid(new QTableWidget(0, 3))
    , pAdd(new QFrame)
    , pBottom(new QFrame)
    , eShort(new QLineEdit)
    , ePr1(new common::ui::MoneyEdit)
    , ePr2(new common::ui::MoneyEdit)
    , cbClerks(new QComboBox)
    , opNew(common::ui::commandButton("opNew", QStringLiteral("&Нова")))
    , opEdit(common::ui::commandButton("opEdit", QStringLiteral("&Редакция")))
    , opDelete(common::ui::commandButton("opDelete", QStringLiteral("Из&триване")))
    , btnRec(common::ui::commandButton("btnRec", QStringLiteral("&Запис (Ctrl+S)")))
    , btnNo(common::ui::commandButton("btnNo", QStringLiteral("О&тказ")))
    , cbOk(common::ui::commandButton("cbOk", QStringLiteral("&Избор")))
    , cbNo(common::ui::commandButton("cbNo", QStringLiteral("&Отказ")))
    , mnExit(common::ui::commandButton("mnExit", QStringLiteral("Изхо&д")))
{
    setObjectName(QStringLiteral("frmShortServ"));
    setWindowTitle(QStringLiteral("Номенклатура услуги"));
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Услуга"), QStringLiteral("Цена към клиент"),
                                     QStringLiteral("Цена към техник")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows may be selected, so one pick can give several lines and one delete can remove
    // several services.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    pAdd->setObjectName(QStringLiteral("pAdd"));
    pAdd->setFrameShape(QFrame::StyledPanel);
    pBottom->setObjectName(QStringLiteral("pBottom"));
    eShort->setObjectName(QStringLiteral("eShort"));
    ePr1->setObjectName(QStringLiteral("ePr1"));
    ePr2->setObjectName(QStringLiteral("ePr2"));
    cbClerks->setObjectName(QStringLiteral("cbClerks"));
    setFields({{QStringLiteral("name"), eShort},
               {QStringLiteral("clientPrice"), ePr1},
               {QStringLiteral("technicianShare"), ePr2},
               {QStringLiteral("technician"), cbClerks}});

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Услуга:"), eShort);
    form->addRow(QStringLiteral("Цена към &клиент:"), ePr1);
    form->addRow(QStringLiteral("Цена към &техник:"), ePr2);
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(btnRec);
    editButtons->addWidget(btnNo);
    auto *edit = new QVBoxLayout(pAdd);
    edit->addLayout(form);
    edit->addLayout(editButtons);
    auto *commands = new QHBoxLayout;
    commands->addWidget(opNew);
    commands->addWidget(opEdit);
    commands->addWidget(opDelete);
    commands->addStretch();
    commands->addWidget(mnExit);
    auto *technician = new QLabel(QStringLiteral("Т&ехник:"));
    technician->setBuddy(cbClerks);
    auto *bottom = new QHBoxLayout(pBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(technician);
    bottom->addWidget(cbClerks, 1);
    bottom->addWidget(cbOk);
    bottom->addWidget(cbNo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(pAdd);
    layout->addWidget(grid, 1);
    layout->addWidget(pBottom);
    // The edit panel starts hidden; editing() reads exactly this state.
    pAdd->hide();

    // Each technician's id is stored as item data and read back in cbOkClick. If no id matches the
    // preset, the combo box keeps the first technician, which Qt makes current when the first item
    // is added.
    if (picker) {
        m_technicians = picker->technicians;
        for (const orders::Technician &t : m_technicians) {
            cbClerks->addItem(t.name, t.id);
            if (t.id == picker->preset)
                cbClerks->setCurrentIndex(cbClerks->count() - 1);
        }
        mnExit->hide();
        cbOk->setDefault(true);
    } else {
        // As an editor the screen has no technician row or pick buttons.
        pBottom->hide();
    }
    // Clerks without the right see the commands disabled; the handlers check again, because the
    // Insert and Delete shortcuts reach them anyway.
    const bool mayEdit = m_quick.mayEdit();
    for (QPushButton *b : {opNew, opEdit, opDelete})
        b->setEnabled(mayEdit);

    connect(opNew, &QPushButton::clicked, this, &TfrmShortServ::opNewClick);
    connect(opEdit, &QPushButton::clicked, this, &TfrmShortServ::opEditClick);
    connect(opDelete, &QPushButton::clicked, this, &TfrmShortServ::opDeleteClick);
    connect(btnRec, &QPushButton::clicked, this, &TfrmShortServ::btnRecClick);
    connect(btnNo, &QPushButton::clicked, this, &TfrmShortServ::btnNoClick);
    connect(cbOk, &QPushButton::clicked, this, &TfrmShortServ::cbOkClick);
    connect(cbNo, &QPushButton::clicked, this, &TfrmShortServ::cbNoClick);
    connect(mnExit, &QPushButton::clicked, this, &TfrmShortServ::reject);
    // In the picker a row is taken by Enter or a double click; in the editor it is opened.
    connect(grid, &QTableWidget::itemActivated, this, [this] { m_picker ? cbOkClick() : opEditClick(); });
    // The save keys only act while the edit panel is open.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F2), QKeySequence(QKeySequence::Save)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] {
            if (editing())
                btnRecClick();
        });
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), grid), &QShortcut::activated, this, &TfrmShortServ::opNewClick);
    connect(new QShortcut(QKeySequence(QKeySequence::Delete), grid), &QShortcut::activated, this,
            &TfrmShortServ::opDeleteClick);

    // A failed load leaves the list empty, but the screen still opens.
    attempt([this] { reload(0); });
    setPreferredSize(QSize(640, 460));
    markInputSaved();
}

void TfrmShortServ::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    if (!editing())
        grid->setFocus();
}

// isHidden reports the explicit hide() and show() calls, so the answer holds even before the
// window itself is shown.
bool TfrmShortServ::editing() const
{
    return !pAdd->isHidden();
}

// The row whose service id equals current is selected, otherwise the first row, and with an empty
// catalogue none: after saving service 17, found in row 4, row 4 is selected.
void TfrmShortServ::reload(qint64 current)
{
    m_shown = m_quick.catalogue();
    // The old selection is dropped so that it does not stay on whatever services now sit in those
    // rows.
    grid->clearSelection();
    grid->setRowCount(int(m_shown.size()));
    int currentRow = m_shown.isEmpty() ? -1 : 0;
    for (int row = 0; row < m_shown.size(); ++row) {
        const QuickService &s = m_shown[row];
        grid->setItem(row, 0, new QTableWidgetItem(s.name));
        for (const auto &[column, amount] : {std::pair{1, s.clientPrice}, std::pair{2, s.technicianShare}}) {
            auto *item = new QTableWidgetItem(report::amountText(amount));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(row, column, item);
        }
        if (s.id == current)
            currentRow = row;
    }
    if (currentRow >= 0)
        grid->selectRow(currentRow);
    grid->resizeColumnToContents(1);
    grid->resizeColumnToContents(2);
}

// Rows beyond m_shown are skipped. Sorting makes the result follow the list: rows selected as 5
// then 2 give the services of rows 2 and 5.
QList<QuickService> TfrmShortServ::selected() const
{
    // In the order of the list, however they were selected.
    QList<int> rows;
    for (const QModelIndex &index : grid->selectionModel()->selectedRows())
        if (index.row() < m_shown.size())
            rows << index.row();
    std::sort(rows.begin(), rows.end());
    QList<QuickService> out;
    for (const int row : rows)
        out << m_shown[row];
    return out;
}

// m_edited keeps the service's id and any fields the panel does not show, for btnRecClick. A new
// service, with id 0, starts with an empty client price and a technician share of zero.
void TfrmShortServ::openEditor(const QuickService &service)
{
    m_edited = service;
    eShort->setText(service.name);
    if (service.id) {
        ePr1->setAmount(service.clientPrice);
        ePr2->setAmount(service.technicianShare);
    } else {
        ePr1->clear();
        ePr2->setAmount(core::Money());
    }
    pAdd->show();
    // Everything outside the panel is disabled, so the list cannot change under the service being
    // edited.
    for (QWidget *w : std::initializer_list<QWidget *>{grid, opNew, opEdit, opDelete, pBottom, mnExit})
        w->setEnabled(false);
    // The values just filled in become the baseline against which btnNoClick asks about dropping
    // input.
    markInputSaved();
    eShort->setFocus();
    eShort->selectAll();
}

void TfrmShortServ::closeEditor()
{
    pAdd->hide();
    const bool mayEdit = m_quick.mayEdit();
    // The grid, the pick row and exit are always enabled again, while the commands follow the
    // right to edit.
    for (QWidget *w : std::initializer_list<QWidget *>{grid, pBottom, mnExit})
        w->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{opNew, opEdit, opDelete})
        w->setEnabled(mayEdit);
    markInputSaved();
    grid->setFocus();
}

void TfrmShortServ::opNewClick()
{
    if (!editing() && m_quick.mayEdit())
        openEditor({});
}

void TfrmShortServ::opEditClick()
{
    const int row = grid->currentRow();
    // The current row must lie in m_shown; it is -1 when there is none.
    if (!editing() && m_quick.mayEdit() && row >= 0 && row < m_shown.size())
        openEditor(m_shown[row]);
}

void TfrmShortServ::opDeleteClick()
{
    if (editing() || !m_quick.mayEdit())
        return;
    // All selected services are removed together; with none selected nothing is asked.
    QList<qint64> ids;
    for (const QuickService &s : selected())
        ids << s.id;
    if (ids.isEmpty())
        return;
    core::Answers answers;
    if (attemptAsking(answers, [&](const core::Answers &given) { return m_quick.remove(ids, given); }))
        attempt([this] { reload(0); });
}

void TfrmShortServ::btnRecClick()
{
    if (!editing())
        return;
    // Empty price fields are saved as zero.
    QuickService service = m_edited;
    service.name = eShort->text();
    service.clientPrice = ePr1->amount().value_or(core::Money());
    service.technicianShare = ePr2->amount().value_or(core::Money());
    // The result of save is the stored service's id, which reload uses to select it; if saving
    // fails, the panel stays open with what was typed.
    const auto stored = attempt([&] { return m_quick.save(service); });
    if (!stored)
        return;
    attempt([&] { reload(*stored); });
    closeEditor();
}

void TfrmShortServ::btnNoClick()
{
    // inputMayBeDropped decides whether typed input may be lost, so the panel stays open when it
    // is not.
    if (inputMayBeDropped())
        closeEditor();
}

void TfrmShortServ::cbOkClick()
{
    if (!m_picker || editing())
        return;
    const QList<QuickService> services = selected();
    // With nothing selected the focus goes back to the list and the screen stays open.
    if (services.isEmpty()) {
        grid->setFocus();
        return;
    }
    const int chosen = cbClerks->currentIndex();
    // Index -1, when there are no technicians, gives technician 0.
    const qint64 technician = chosen >= 0 ? cbClerks->itemData(chosen).toLongLong() : 0;
    // If pick does not succeed the screen stays open; otherwise its lines are kept for picked()
    // and the dialog is accepted.
    const auto lines = attempt([&] { return QuickServices::pick(technician, cbClerks->currentText(), services); });
    if (!lines)
        return;
    m_picked = *lines;
    accept();
}

// m_picked stays empty, so the sale screen adds nothing.
void TfrmShortServ::cbNoClick()
{
    closeDiscarding();
}

void TfrmShortServ::reject()
{
    // Not while a service is edited: its panel is cancelled first.
    if (editing())
        btnNoClick();
    else
        closeDiscarding();
}

} // namespace desk
