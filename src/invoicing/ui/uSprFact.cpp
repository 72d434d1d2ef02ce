/*
 * Shows the invoices registered in a date range as a tree, with one top-level item per invoice and
 * its printed lines as children. The user can reprint or annul the current invoice, or print the
 * whole list. btnRefreshClick loads m_invoices for the range and rebuilds the tree, storing on
 * each top-level item its index into m_invoices. current() climbs from any selected row to that
 * item to find the invoice. Changing a date only re-enables Refresh, so the tree keeps the
 * previous range until Refresh is pressed. After a reprint or an annulment the list is reloaded
 * and the same invoice number is selected again.
 */
#include "invoicing/ui/uSprFact.h"

#include "core/DateText.h"
#include "core/Clock.h"
#include "invoicing/Services.h"
#include "invoicing/ui/InvoiceFlow.h"
#include "report/ui/GridReport.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace invoicing {

using common::ui::commandButton;
using common::ui::named;

namespace {

// A missing amount shows as an empty cell instead of zero.
QString optionalMoney(const std::optional<core::Money> &amount)
{
    return amount ? amount->toString() : QString();
}

} // namespace

TfmSprFact::TfmSprFact(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , frDate(common::ui::dateField("frDate"))
    , toDate(common::ui::dateField("toDate"))
    , btnRefresh(commandButton("btnRefresh", QStringLiteral("&Обнови"), this))
    , mView(named(new QTreeWidget(this), "mView"))
    , Button1(commandButton("Button1", QStringLiteral("&Препечатване"), this))
    , BitBtn3(commandButton("BitBtn3", QStringLiteral("&Анулиране"), this))
    , btnPrn(commandButton("btnPrn", QStringLiteral("П&ечат"), this))
    , btnExpand(commandButton("btnExpand", QStringLiteral("Разгъни всички"), this))
    , btnCollapse(commandButton("btnCollapse", QStringLiteral("Свий всички"), this))
    , BitBtn1(commandButton("BitBtn1", QStringLiteral("Из&ход"), this))
{
    setObjectName(QStringLiteral("fmSprFact"));
    setWindowTitle(QStringLiteral("Справка за издадени фактури"));
    mView->setHeaderLabels({QStringLiteral("Фактура №"), QStringLiteral("Получател / стока"), QStringLiteral("Адрес"),
                            QStringLiteral("МОЛ"), QStringLiteral("Данъчен №"), QStringLiteral("Булстат"),
                            QStringLiteral("Дата"), QStringLiteral("Сума"), QStringLiteral("Без ДДС"),
                            QStringLiteral("ДДС"), QStringLiteral("Анулиране")});
    mView->setAlternatingRowColors(true);
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("От:")));
    period->addWidget(frDate);
    period->addWidget(new QLabel(QStringLiteral("До:")));
    period->addWidget(toDate);
    period->addWidget(btnRefresh);
    period->addStretch();
    period->addWidget(btnExpand);
    period->addWidget(btnCollapse);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(btnPrn);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addWidget(mView, 1);
    layout->addLayout(buttons);
    setPreferredSize(QSize(1000, 560));

    // The range opens on the first day of today's month and ends today.
    const QDate today = kit.clock.today();
    frDate->setDate(QDate(today.year(), today.month(), 1));
    toDate->setDate(today);
    // The flag tells datesChanged which of the two edits moved, so only that edit is corrected.
    connect(frDate, &QDateEdit::dateChanged, this, [this] { datesChanged(false); });
    connect(toDate, &QDateEdit::dateChanged, this, [this] { datesChanged(true); });
    connect(btnRefresh, &QPushButton::clicked, this, &TfmSprFact::btnRefreshClick);
    connect(Button1, &QPushButton::clicked, this, &TfmSprFact::Button1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfmSprFact::BitBtn3Click);
    connect(btnPrn, &QPushButton::clicked, this, &TfmSprFact::btnPrnClick);
    connect(btnExpand, &QPushButton::clicked, mView, &QTreeWidget::expandAll);
    connect(btnCollapse, &QPushButton::clicked, mView, &QTreeWidget::collapseAll);
    connect(BitBtn1, &QPushButton::clicked, this, &TfmSprFact::reject);
    connect(mView, &QTreeWidget::currentItemChanged, this, &TfmSprFact::currentChanged);
    // The first load also sets the action buttons through currentChanged.
    btnRefreshClick();
    markInputSaved();
}

void TfmSprFact::datesChanged(bool untilChanged)
{
    const QDate today = kit().clock.today();
    // Signals are blocked so the corrective setDate calls below do not re-enter this method.
    // Moving From past To pulls From back to To. Moving To past today clamps it to today, and
    // moving it before From raises it to From. With From on the 10th and To on the 20th, setting
    // From to the 25th gives the 20th.
    const QSignalBlocker a(frDate), b(toDate);
    if (!untilChanged && frDate->date() > toDate->date())
        frDate->setDate(toDate->date());
    if (untilChanged && toDate->date() > today)
        toDate->setDate(today);
    if (untilChanged && toDate->date() < frDate->date())
        toDate->setDate(frDate->date());
    // Only marks the list as out of date; the tree is reloaded when Refresh is pressed.
    btnRefresh->setEnabled(true);
}

void TfmSprFact::btnRefreshClick()
{
    const auto invoices = attempt([this] { return m_services.invoices.period(frDate->date(), toDate->date()); });
    // On a failed load the old tree and m_invoices stay, and Refresh stays enabled for another
    // try.
    if (!invoices)
        return;
    m_invoices = *invoices;
    mView->clear();
    for (int i = 0; i < m_invoices.size(); ++i) {
        const RegisteredInvoice &r = m_invoices[i];
        auto *item = new QTreeWidgetItem(mView, {r.number, r.clientName, r.address, r.mol, r.taxNumber,
                                                 r.registrationNumber, core::dateText(r.date), r.total.toString(),
                                                 optionalMoney(r.net), optionalMoney(r.vat), r.annulled});
        // Only top-level items carry this index, which is why current() walks up to the parent.
        item->setData(0, Qt::UserRole, i);
        // Child cells line up under the header: description under recipient, quantity with unit
        // under address, price under МОЛ, and the line sum under Сума (column 7).
        for (const PrintedLine &l : r.lines)
            new QTreeWidgetItem(item, {QString(), l.description, l.quantity.toString() + u' ' + l.unit,
                                       l.price.toString(), QString(), QString(), QString(), l.sum.toString()});
    }
    const bool any = !m_invoices.isEmpty();
    btnExpand->setEnabled(any);
    btnCollapse->setEnabled(any);
    // The tree is expanded before the columns are sized, so the line rows' texts count in the
    // widths.
    mView->expandAll();
    for (int c = 0; c < mView->columnCount(); ++c)
        mView->resizeColumnToContents(c);
    if (any)
        mView->setCurrentItem(mView->topLevelItem(0));
    // Refresh stays disabled until a date changes again.
    btnRefresh->setEnabled(false);
    // Called directly so the buttons are also updated when the list is empty and no current-item
    // signal fires.
    currentChanged();
}

const RegisteredInvoice *TfmSprFact::current() const
{
    QTreeWidgetItem *item = mView->currentItem();
    while (item && item->parent())
        item = item->parent();
    if (!item)
        return nullptr;
    // The range check returns null rather than indexing past m_invoices.
    const int index = item->data(0, Qt::UserRole).toInt();
    return index >= 0 && index < m_invoices.size() ? &m_invoices[index] : nullptr;
}

void TfmSprFact::currentChanged()
{
    const RegisteredInvoice *invoice = current();
    Button1->setEnabled(invoice && invoice->canReprint());
    BitBtn3->setEnabled(invoice && m_services.invoices.canAnnul(*invoice));
    btnPrn->setEnabled(!m_invoices.isEmpty());
}

void TfmSprFact::focusNumber(const QString &number)
{
    // Matches on the number text in column 0; the last match wins. With no match, the first
    // invoice selected by the refresh stays current.
    for (int i = 0; i < mView->topLevelItemCount(); ++i)
        if (mView->topLevelItem(i)->text(0) == number)
            mView->setCurrentItem(mView->topLevelItem(i));
}

void TfmSprFact::Button1Click()
{
    const RegisteredInvoice *invoice = current();
    if (!invoice)
        return;
    if (!invoice->canReprint()) {
        prompt().warning(QStringLiteral("Съобщение"), QStringLiteral("Не може да отпечатате анулирана фактура!"));
        return;
    }
    // The number is copied because btnRefreshClick replaces m_invoices, and the invoice pointer
    // would then point into the old list.
    const QString number = invoice->number;
    reprintInvoice(m_services, kit(), invoice->id, this);
    btnRefreshClick();
    focusNumber(number);
}

void TfmSprFact::BitBtn3Click()
{
    const RegisteredInvoice *invoice = current();
    if (!invoice || !prompt().question(QStringLiteral("Анулиране"),
                                       QStringLiteral("Моля потвърдете анулирането на фактурата!")))
        return;
    const QString number = invoice->number;
    // The annulment's result is not checked; the list is reloaded either way and shows the stored
    // state.
    attempt([&] { return m_services.invoices.annul(invoice->id); });
    btnRefreshClick();
    focusNumber(number);
}

void TfmSprFact::btnPrnClick()
{
    // The range goes into the printed title.
    report::ui::GridReport(*mView, kit().dialogs, prompt())
        .print(QStringLiteral("Фактури от %1 до %2").arg(core::dateText(frDate->date()), core::dateText(toDate->date())),
               kit().print.footer());
}

} // namespace invoicing
