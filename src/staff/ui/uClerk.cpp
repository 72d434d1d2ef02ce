/*
 * Two dialogs of the staff register: the list of clerks, and the dialog that enters a new clerk or
 * edits one. The list takes its rows from the clerk register, keeps each clerk's id on the row's
 * name cell, and opens the edit dialog with either a blank form or a loaded one. After a save the
 * list reloads and selects the saved id. The edit dialog copies its form into the widgets and into
 * a RightsTree, shows the tree in a checkable tree view, and on OK gathers everything back into a
 * form for the register to save.
 */
#include "staff/ui/uClerk.h"

#include "common/ui/MoneyEdit.h"
#include "common/ui/uHelp.h"
#include "staff/Services.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace staff {

namespace {

// The help topic opened by F1 on both dialogs.
const QString kClerkHelp = QStringLiteral("Въвеждане_редакция_на_служители");

// The column order must match the header labels set in the register's constructor.
enum ClerkColumn { NameColumn, PayColumn, PercentColumn, KindColumn, StatusColumn };

// Every grid cell is read-only; editing happens only in the edit dialog.
QStandardItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setTextAlignment(alignment);
    return item;
}

// A refused character, and any other unknown character, shows as an unchecked box.
Qt::CheckState checkState(QChar state)
{
    if (state == QChar(RightsTree::Granted))
        return Qt::Checked;
    if (state == QChar(RightsTree::Mixed))
        return Qt::PartiallyChecked;
    return Qt::Unchecked;
}

} // namespace

// ---- the register ----

TsrClerks::TsrClerks(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_model(new QStandardItemModel(0, 5, this))
    , m_grid(new QTableView(this))
    , m_insert(common::ui::commandButton("btnIns", QStringLiteral("&Нов (Ins)")))
    , m_edit(common::ui::commandButton("btnEdit", QStringLiteral("&Редакция (F2)")))
    , m_exit(common::ui::commandButton("btnExit", QStringLiteral("&Изход")))
{
    setObjectName(QStringLiteral("srClerks"));
    setWindowTitle(QStringLiteral("Служители"));
    m_model->setHorizontalHeaderLabels({QStringLiteral("Име"), QStringLiteral("Заплата"), QStringLiteral("Процент"),
                                        QStringLiteral("Вид"), QStringLiteral("Статус")});
    m_grid->setObjectName(QStringLiteral("grClerks"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    // Enter or a double click on a row edits that row, the same as the F2 button.
    connect(m_grid, &QTableView::activated, this, &TsrClerks::btnEditClick);

    connect(m_insert, &QPushButton::clicked, this, &TsrClerks::btnInsClick);
    connect(m_edit, &QPushButton::clicked, this, &TsrClerks::btnEditClick);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_Insert), this), &QShortcut::activated, m_insert, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_F2), this), &QShortcut::activated, m_edit, &QPushButton::click);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { common::openHelp(kClerkHelp, this); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_insert);
    buttons->addWidget(m_edit);
    buttons->addStretch();
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
    setTabOrder(m_grid, m_insert);
    setTabOrder(m_insert, m_edit);
    setTabOrder(m_edit, m_exit);
    setPreferredSize(QSize(640, 420));
    // Fills the grid before the dialog is shown, so showEvent can choose its focus from the row
    // count.
    reload();
}

// Returns false without showing anything when the current session may not open the register;
// otherwise it runs the dialog modally and returns true.
bool TsrClerks::open(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
{
    // Whoever opens it, the register is for those who hold its right.
    if (!services.clerks.mayOpen())
        return false;
    TsrClerks screen(services, kit, parent);
    screen.exec();
    return true;
}

void TsrClerks::reload(std::optional<qint64> select)
{
    // A failed load leaves the grid empty and the method returns early.
    const auto rows = attempt([this] { return m_services.clerks.list(); });
    m_model->removeRows(0, m_model->rowCount());
    if (!rows)
        return;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    for (const ClerkListRow &row : *rows) {
        QList<QStandardItem *> items{cell(row.name), cell(row.pay.toString(u','), right),
                                     cell(QString::number(row.percent), right), cell(clerkKindText(row.worker)),
                                     cell(clerkStatusText(row.active))};
        // The clerk's id is stored on the name cell, where currentClerk reads it back.
        items[0]->setData(row.id, Qt::UserRole);
        m_model->appendRow(items);
        // After a save, the saved clerk's row is selected wherever its new sort position puts it.
        if (select == row.id)
            m_grid->selectRow(m_model->rowCount() - 1);
    }
    // With no clerk to select, the first row is selected.
    if (!select && m_model->rowCount() > 0)
        m_grid->selectRow(0);
    // With no rows there is nothing to edit.
    m_edit->setEnabled(m_model->rowCount() > 0);
}

std::optional<qint64> TsrClerks::currentClerk() const
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    // Reads the id from the name cell of the current row, whichever column holds the focus.
    return m_model->item(current.row(), NameColumn)->data(Qt::UserRole).toLongLong();
}

void TsrClerks::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    if (m_model->rowCount() == 0)
        m_insert->setFocus();
    else
        m_grid->setFocus();
}

void TsrClerks::edit(const ClerkForm &form)
{
    // The dialog runs modally. The grid is reloaded only when it saved, and the saved id then
    // becomes the selected row.
    TsrAddClerk dialog(m_services, kit(), form, this);
    dialog.exec();
    if (dialog.saved())
        reload(dialog.saved());
}

void TsrClerks::btnInsClick()
{
    edit(ClerkRegister::blank());
}

void TsrClerks::btnEditClick()
{
    const auto id = currentClerk();
    if (!id)
        return;
    // The outer result is empty when loading fails and the inner one is empty when no form comes
    // back; either way no dialog opens.
    const auto form = attempt([&] { return m_services.clerks.load(*id); });
    if (form && *form)
        edit(**form);
}

// ---- the edit dialog ----

TsrAddClerk::TsrAddClerk(Services &services, common::ui::ScreenKit &kit, ClerkForm form, QWidget *parent)
    : Screen(kit, parent)
    , m_clerks(services.clerks)
    , m_form(std::move(form))
    , m_rights(m_form.rights)
    , m_name(new QLineEdit(this))
    , m_percent(new QSpinBox(this))
    , m_pay(new common::ui::MoneyEdit(common::ui::MoneyEdit::Sign::PositiveOnly, this))
    , m_nick(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_info(new QPlainTextEdit(this))
    , m_worker(new QComboBox(this))
    , m_status(new QComboBox(this))
    , m_level(new QComboBox(this))
    , m_tree(new QTreeWidget(this))
    , m_ok(common::ui::commandButton("btnRec", QStringLiteral("&OK (F2)")))
    , m_cancel(common::ui::commandButton("btnCancel", QStringLiteral("О&тказ")))
{
    setObjectName(QStringLiteral("srAddClerk"));
    // A form without an id is a new clerk.
    setWindowTitle(m_form.id ? QStringLiteral("Редакция на служител") : QStringLiteral("Нов служител"));
    m_name->setObjectName(QStringLiteral("eName"));
    m_percent->setObjectName(QStringLiteral("ePerc"));
    m_percent->setRange(0, 100);
    m_percent->setSuffix(QStringLiteral(" %"));
    m_pay->setObjectName(QStringLiteral("ePay"));
    m_nick->setObjectName(QStringLiteral("eNick"));
    m_password->setObjectName(QStringLiteral("ePass"));
    m_password->setEchoMode(QLineEdit::Password);
    // The stored password is never shown: a typed one replaces it.
    if (m_form.id)
        m_password->setPlaceholderText(QStringLiteral("празно – паролата остава"));
    m_info->setObjectName(QStringLiteral("mmInfo"));
    m_info->setTabChangesFocus(true);
    m_info->setMaximumHeight(70);
    m_worker->setObjectName(QStringLiteral("cmbWorker"));
    // The combo's index is read as the kind's code throughout this dialog, so the items must stay
    // in code order.
    m_worker->addItems({clerkKindText(code(ClerkKind::Technician)), clerkKindText(code(ClerkKind::Employee))});
    m_status->setObjectName(QStringLiteral("cmbStatus"));
    // Index 0 means active and 1 inactive; the dialog reads and writes the status this way.
    m_status->addItems({clerkStatusText(true), clerkStatusText(false)});
    m_level->setObjectName(QStringLiteral("cmbPrefs"));
    // The index is the level's code, 0 to 2, which is how it is set from the form and read back on
    // save and on a change.
    m_level->addItems({QStringLiteral("Ниво 0 – всички права"), QStringLiteral("Ниво 1"), QStringLiteral("Ниво 2")});
    m_tree->setObjectName(QStringLiteral("chkTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setMinimumWidth(320);

    // The nodes in the order of the rights, each right beneath its heading.
    for (int p = 1; p <= kRightsLength; ++p) {
        const int heading = RightsTree::headingOf(p);
        auto *node = heading ? new QTreeWidgetItem(m_nodes[heading - 1]) : new QTreeWidgetItem(m_tree);
        node->setText(0, RightsTree::caption(p));
        node->setData(0, Qt::UserRole, p);
        // Our own spreading of a click, not the view's: a stored string shows as stored.
        node->setFlags((node->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
        m_nodes.append(node);
    }
    m_tree->expandAll();

    m_name->setText(m_form.name);
    m_percent->setValue(int(m_form.percent));
    m_pay->setAmount(m_form.pay);
    m_nick->setText(m_form.nick);
    m_info->setPlainText(m_form.info);
    m_status->setCurrentIndex(m_form.active ? 0 : 1);
    m_level->setCurrentIndex(code(m_form.level));
    m_worker->setCurrentIndex(code(m_form.kind));
    // The administrator's status, kind, level and rights stay as they are.
    const bool administrator = m_form.id == ClerkRegister::kAdministratorId;
    for (QWidget *w : std::initializer_list<QWidget *>{m_status, m_level, m_worker, m_tree})
        w->setEnabled(!administrator);
    // Employees get no percent field. cmbWorkerChange also sets the percent to 0 when an employee
    // is chosen.
    m_percent->setEnabled(m_form.kind != ClerkKind::Employee);
    showRights();
    // The snapshot of the rights as loaded. reject compares against it to tell whether the tree
    // was changed.
    m_loadedRights = m_rights.text();

    setFields({{QStringLiteral("name"), m_name}, {QStringLiteral("nick"), m_nick}});
    // activated is emitted only on a user's choice, so setting indexes in this constructor
    // triggers no handler.
    connect(m_worker, &QComboBox::activated, this, &TsrAddClerk::cmbWorkerChange);
    connect(m_level, &QComboBox::activated, this, &TsrAddClerk::cmbPrefsChange);
    // itemChanged also fires for setCheckState calls in showRights; the m_showing flag keeps those
    // from counting as clicks.
    connect(m_tree, &QTreeWidget::itemChanged, this, &TsrAddClerk::chkTreeClick);
    connect(m_ok, &QPushButton::clicked, this, &TsrAddClerk::btnRecClick);
    connect(m_cancel, &QPushButton::clicked, this, &TsrAddClerk::btnCancelClick);
    m_ok->setToolTip(QStringLiteral("F2 или Ctrl+S"));
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F2), QKeySequence(QKeySequence::Save)})
        connect(new QShortcut(keys, this), &QShortcut::activated, m_ok, &QPushButton::click);
    auto *help = common::ui::commandButton("btnHelp", QStringLiteral("Помощ (F1)"));
    connect(help, &QPushButton::clicked, this, [this] { common::openHelp(kClerkHelp, this); });
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, help, &QPushButton::click);

    auto *grid = new QFormLayout;
    grid->addRow(QStringLiteral("&Име:"), m_name);
    grid->addRow(QStringLiteral("&Вид:"), m_worker);
    grid->addRow(QStringLiteral("&Процент:"), m_percent);
    grid->addRow(QStringLiteral("&Заплата:"), m_pay);
    grid->addRow(QStringLiteral("П&отребител:"), m_nick);
    grid->addRow(QStringLiteral("П&арола:"), m_password);
    grid->addRow(QStringLiteral("&Статус:"), m_status);
    grid->addRow(QStringLiteral("&Бележки:"), m_info);
    grid->addRow(QStringLiteral("Ни&во права:"), m_level);
    // Each label becomes its field's buddy, so the label's mnemonic moves the focus to that field.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (auto *label = qobject_cast<QLabel *>(grid->itemAt(row, QFormLayout::LabelRole)->widget()))
            label->setBuddy(grid->itemAt(row, QFormLayout::FieldRole)->widget());
    auto *left = new QWidget;
    left->setLayout(grid);
    auto *rights = new QVBoxLayout;
    auto *rightsLabel = new QLabel(QStringLiteral("Пра&ва за достъп:"));
    rightsLabel->setBuddy(m_tree);
    rights->addWidget(rightsLabel);
    rights->addWidget(m_tree, 1);
    auto *columns = new QHBoxLayout;
    columns->addWidget(common::ui::scrolling(left), 1);
    columns->addLayout(rights, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    setTabOrder(m_name, m_worker);
    setTabOrder(m_worker, m_percent);
    setTabOrder(m_percent, m_pay);
    setTabOrder(m_pay, m_nick);
    setTabOrder(m_nick, m_password);
    setTabOrder(m_password, m_status);
    setTabOrder(m_status, m_info);
    setTabOrder(m_info, m_level);
    setTabOrder(m_level, m_tree);
    setTabOrder(m_tree, m_ok);
    setTabOrder(m_ok, m_cancel);
    setTabOrder(m_cancel, help);
    setPreferredSize(QSize(820, 540));
    // Called last, after every field is filled, so the loaded values count as unchanged input.
    markInputSaved();
}

void TsrAddClerk::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    m_name->setFocus();
}

void TsrAddClerk::showRights()
{
    // Guards chkTreeClick against the itemChanged signals this loop emits.
    m_showing = true;
    for (int p = 1; p <= kRightsLength; ++p)
        m_nodes[p - 1]->setCheckState(0, checkState(m_rights.state(p)));
    m_showing = false;
}

// Reads the clicked node's position from UserRole and lets RightsTree decide what the click means.
// showRights then redraws every box. For example, clicking a mixed heading 14 grants it and
// positions 15..21.
void TsrAddClerk::chkTreeClick(QTreeWidgetItem *item)
{
    if (m_showing)
        return;
    // The view has ticked the box by itself; the tree decides what the click means.
    m_rights.click(item->data(0, Qt::UserRole).toInt());
    showRights();
}

void TsrAddClerk::cmbWorkerChange()
{
    // An employee's percent is forced to 0 as well as disabled.
    const bool employee = m_worker->currentIndex() == code(ClerkKind::Employee);
    if (employee)
        m_percent->setValue(0);
    m_percent->setEnabled(!employee);
}

void TsrAddClerk::cmbPrefsChange()
{
    // Applying a preset replaces every right with the level's string. value_or covers an index
    // that is not a level, such as -1.
    m_rights.applyPreset(rightsLevelFromCode(m_level->currentIndex()).value_or(kNewClerkLevel));
    showRights();
}

// The text fields are trimmed, and the trimmed text is written back into the widgets, so a failed
// save shows what was sent. An empty pay becomes zero. An empty password is passed on as empty,
// which for an existing clerk keeps the stored password, as the placeholder text says. The dialog
// closes only when the save succeeds, and m_saved then holds what the register returned for
// TsrClerks to select.
void TsrAddClerk::btnRecClick()
{
    ClerkForm form = m_form;
    form.name = m_name->text().trimmed();
    form.nick = m_nick->text().trimmed();
    form.password = m_password->text().trimmed();
    m_name->setText(form.name);
    m_nick->setText(form.nick);
    m_password->setText(form.password);
    form.info = m_info->toPlainText();
    form.pay = m_pay->amount().value_or(core::Money());
    form.percent = m_percent->value();
    form.kind = m_worker->currentIndex() == code(ClerkKind::Employee) ? ClerkKind::Employee : ClerkKind::Technician;
    form.active = m_status->currentIndex() == 0;
    form.level = rightsLevelFromCode(m_level->currentIndex()).value_or(kNewClerkLevel);
    form.rights = m_rights.text();
    m_saved = attempt([&] { return m_clerks.save(form); });
    if (m_saved)
        accept();
}

void TsrAddClerk::reject()
{
    // Screen::reject handles every case but one: the rights changed in the tree while no field
    // input is unsaved. In that case this dialog asks the question itself and closes only on yes.
    if (m_rights.text() == m_loadedRights || hasUnsavedInput()) {
        Screen::reject();
        return;
    }
    // Rights clicked in the tree are typed input as much as the fields are.
    if (prompt().question(QStringLiteral("Отказ"), QStringLiteral("Да се откажа ли от въведените данни?"),
                          core::PromptIcon::Question, core::DefaultAnswer::No))
        closeDiscarding();
}

void TsrAddClerk::btnCancelClick()
{
    // Focus moves to the cancel button before reject decides whether to close.
    m_cancel->setFocus();
    reject();
}

} // namespace staff
