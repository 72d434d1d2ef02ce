/*
 * Builds the dialog that corrects an order's firm, serial, external order number and client email.
 * The constructor reads the order's current values through the order actions, fills the firm list
 * with the current firm selected, and only then records the input as saved. OK sends the four
 * entries to the actions' edit and closes only when that call succeeds. The new-firm button runs
 * the supplied callback and, when it returns a name, reloads the firm list with that name
 * selected.
 */
#include "desk/ui/uEditPor.h"

#include "desk/Services.h"
#include "staff/Session.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

TfrmEditPor::TfrmEditPor(Services &services, common::ui::ScreenKit &kit, const FoundOrder &order, NewFirm newFirm,
                         QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_order(order)
    , m_newFirm(std::move(newFirm))
    , listFirms(new QComboBox)
    , eSN(new QLineEdit)
    , eOutPor(new QLineEdit)
    , eEmail(new QLineEdit)
    , BitBtn5(new QPushButton(QStringLiteral("&Нова фирма...")))
    , btnOK(new QPushButton(QStringLiteral("&Запис")))
    , btnCancel(new QPushButton(QStringLiteral("&Отказ")))
{
    setObjectName(QStringLiteral("frmEditPor"));
    setWindowTitle(QStringLiteral("Редакция на поръчка № %1").arg(order.number()));
    listFirms->setObjectName(QStringLiteral("listFirms"));
    eSN->setObjectName(QStringLiteral("eSN"));
    eOutPor->setObjectName(QStringLiteral("eOutPor"));
    eEmail->setObjectName(QStringLiteral("eEmail"));
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    setFields({{QStringLiteral("firm"), listFirms}, {QStringLiteral("external"), eOutPor}, {QStringLiteral("serial"), eSN},
               {QStringLiteral("email"), eEmail}});
    // The firms are many: typing finds one.
    listFirms->setEditable(true);
    // Typed text that matches no firm is not added as a list entry, but currentText still returns
    // whatever was typed, and that text is what OK sends.
    listFirms->setInsertPolicy(QComboBox::NoInsert);
    // The client register opens only for a clerk who may use it.
    BitBtn5->setVisible(bool(m_newFirm) && kit.session.allows(staff::Right::ClientRegister));

    // When reading the values yields nothing, every field stays blank and the dialog still opens.
    if (const auto values = attempt([this] { return m_services.actions.editValues(m_order); })) {
        fillFirms(values->firm);
        eSN->setText(values->serial);
        eOutPor->setText(values->external);
        eEmail->setText(values->email);
    }
    // Called after the fill, so the state recorded as saved is the loaded one.
    markInputSaved();

    auto *firm = new QHBoxLayout;
    firm->addWidget(listFirms, 1);
    firm->addWidget(BitBtn5);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Фирма:"), firm);
    form->addRow(QStringLiteral("&Сериен номер:"), eSN);
    form->addRow(QStringLiteral("&Външна поръчка:"), eOutPor);
    form->addRow(QStringLiteral("&E-mail на клиента:"), eEmail);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setPreferredSize(QSize(520, 0));

    connect(btnOK, &QPushButton::clicked, this, &TfrmEditPor::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmEditPor::reject);
    connect(BitBtn5, &QPushButton::clicked, this, &TfrmEditPor::BitBtn5Click);
}

void TfrmEditPor::fillFirms(const QString &current)
{
    const auto firms = attempt([this] { return m_services.search.firms(); });
    listFirms->clear();
    listFirms->addItem(QString()); // blank: the client stays as it is
    if (firms)
        listFirms->addItems(*firms);
    // findText gives -1 for a firm that is not listed, and std::max turns that into 0, the blank
    // entry. For example, a current firm of "X" that is missing from the list leaves the blank
    // selected. MatchFixedString compares without regard to case.
    listFirms->setCurrentIndex(std::max(0, listFirms->findText(current, Qt::MatchFixedString)));
}

void TfrmEditPor::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    listFirms->setFocus();
}

void TfrmEditPor::btnOKClick()
{
    const OrderEdit changes{listFirms->currentText(), eOutPor->text(), eSN->text(), eEmail->text()};
    // When edit fails, attempt yields false and the dialog stays open with the entries as typed.
    if (attempt([&] { return m_services.actions.edit(m_order, changes); }))
        accept();
}

void TfrmEditPor::BitBtn5Click()
{
    // With no callback there is nothing to open; the button is hidden in that case anyway.
    if (!m_newFirm)
        return;
    // When the register closes without a firm, the list and the selection stay as they are.
    if (const auto firm = m_newFirm())
        fillFirms(*firm);
}

} // namespace desk
