/*
 * Lets the user list, add and edit the company's bank accounts. The grid shows the accounts loaded
 * from the banks service. New clears the edit panel, Edit loads the grid's current row into it,
 * and Record saves through the service and reloads. While the panel is open, the grid and the New,
 * Edit and Exit buttons are disabled, so m_editedId (0 after New) stays with the account whose
 * texts are in the panel.
 */
#include "invoicing/ui/uBank.h"

#include "invoicing/Services.h"
#include "invoicing/ui/uIzbSmetka.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace invoicing {

using common::ui::commandButton;
using common::ui::named;

TfmBank::TfmBank(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , grid(named(new QTableWidget(this), "grid"))
    , grEdit(named(new QGroupBox(QStringLiteral("Банкова сметка"), this), "grEdit"))
    , eName(named(new QLineEdit, "eName"))
    , eKod(named(new QLineEdit, "eKod"))
    , eSmetka(named(new QLineEdit, "eSmetka"))
    , eDdsSmetka(named(new QLineEdit, "eDdsSmetka"))
    , btnRec(commandButton("btnRec", QStringLiteral("&Запис"), this))
    , BtnCancel(commandButton("BtnCancel", QStringLiteral("&Отказ"), this))
    , btnNew(commandButton("btnNew", QStringLiteral("&Нова"), this))
    , btnEdit(commandButton("btnEdit", QStringLiteral("&Редакция"), this))
    , btnExit(commandButton("btnExit", QStringLiteral("Из&ход"), this))
{
    setObjectName(QStringLiteral("fmBank"));
    setWindowTitle(QStringLiteral("Банкови сметки"));
    // Only digits are typed in the code and the account.
    for (QLineEdit *e : {eKod, eSmetka})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    eKod->setMaxLength(8);
    eSmetka->setMaxLength(10);
    setFields({{QStringLiteral("name"), eName}, {QStringLiteral("code"), eKod}, {QStringLiteral("account"), eSmetka}});
    auto *form = new QFormLayout(grEdit);
    form->addRow(QStringLiteral("Банка:"), eName);
    form->addRow(QStringLiteral("Код:"), eKod);
    form->addRow(QStringLiteral("Сметка:"), eSmetka);
    form->addRow(QStringLiteral("Сметка по ДДС:"), eDdsSmetka);
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(btnRec);
    editButtons->addWidget(BtnCancel);
    form->addRow(editButtons);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNew);
    buttons->addWidget(btnEdit);
    buttons->addStretch();
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addWidget(grEdit);
    layout->addLayout(buttons);
    setPreferredSize(QSize(680, 420));
    connect(btnNew, &QPushButton::clicked, this, &TfmBank::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfmBank::btnEditClick);
    connect(btnRec, &QPushButton::clicked, this, &TfmBank::btnRecClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfmBank::BtnCancelClick);
    connect(btnExit, &QPushButton::clicked, this, &TfmBank::reject);
    load();
    editing(false);
}

void TfmBank::load()
{
    // When loading fails, the previous list and grid stay as they were; Edit is offered only when
    // there is a row to edit.
    if (const auto accounts = attempt([this] { return m_services.banks.all(); })) {
        m_accounts = *accounts;
        showAccounts(grid, m_accounts);
    }
    btnEdit->setEnabled(!m_accounts.isEmpty());
}

void TfmBank::editing(bool on)
{
    grEdit->setVisible(on);
    // This loop also enables btnEdit when leaving edit mode; the else branch below checks it again
    // against the list.
    for (QPushButton *b : {btnNew, btnEdit, btnExit})
        b->setEnabled(!on);
    grid->setEnabled(!on);
    if (on) {
        eName->setFocus();
        eName->selectAll();
    } else {
        btnEdit->setEnabled(!m_accounts.isEmpty());
        markInputSaved();
        btnNew->setFocus();
    }
}

void TfmBank::btnNewClick()
{
    m_editedId = 0;
    for (QLineEdit *e : {eName, eKod, eSmetka, eDdsSmetka})
        e->clear();
    markInputSaved();
    editing(true);
}

void TfmBank::btnEditClick()
{
    const int row = grid->currentRow();
    // No current row (-1), or a row beyond the loaded list, means there is nothing to edit.
    if (row < 0 || row >= m_accounts.size())
        return;
    const BankAccount &a = m_accounts[row];
    m_editedId = a.id;
    eName->setText(a.name);
    eKod->setText(a.code);
    eSmetka->setText(a.account);
    eDdsSmetka->setText(a.vatAccount);
    markInputSaved();
    editing(true);
}

void TfmBank::btnRecClick()
{
    // Moving focus to the button takes it off whichever edit had it, before the texts are read.
    btnRec->setFocus();
    const BankAccount form{m_editedId, eName->text(), eKod->text(), eSmetka->text(), eDdsSmetka->text()};
    // Only a successful save reloads the grid and closes the panel; on failure the panel stays
    // open with what was typed.
    if (attempt([&] { return m_services.banks.save(form); })) {
        load();
        editing(false);
    }
}

void TfmBank::BtnCancelClick()
{
    // When inputMayBeDropped refuses, the panel stays open with its texts.
    if (!inputMayBeDropped())
        return;
    editing(false);
}

} // namespace invoicing
