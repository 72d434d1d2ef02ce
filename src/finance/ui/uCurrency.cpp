/*
 * Dialog that records one day's USD and EUR rates in leva. ratesOfDay first asks the services'
 * rates for that day and opens the dialog only when none are stored. The dialog fills both fields
 * from the rates' proposal, and OK parses the two fields and records them for the day. What record
 * returns is kept as the result the caller gets.
 */
#include "finance/ui/uCurrency.h"

#include "core/DateText.h"
#include "finance/Services.h"
#include "report/Grid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace finance {

namespace {
// Text that is not a number counts as no rate at all, and is refused as such.
core::Rate typedRate(const QLineEdit *edit)
{
    // Surrounding spaces are trimmed before parsing.
    return core::Rate::parse(edit->text().trimmed()).value_or(core::Rate());
}
} // namespace

TsrCurrency::TsrCurrency(Services &services, common::ui::ScreenKit &kit, const QDate &day, QWidget *parent)
    : Screen(kit, parent)
    , m_rates(services.rates)
    , m_day(day)
    , m_stDate(new QLabel(core::dateText(day), this))
    , m_usd(new QLineEdit(this))
    , m_eur(new QLineEdit(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
    , m_cancel(new QPushButton(QStringLiteral("Отказ"), this))
{
    setObjectName(QStringLiteral("srCurrency"));
    setWindowTitle(QStringLiteral("Валутни курсове"));
    m_stDate->setObjectName(QStringLiteral("stDate"));
    m_usd->setObjectName(QStringLiteral("DBEdit1"));
    m_eur->setObjectName(QStringLiteral("DBEdit2"));
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));
    m_ok->setDefault(true);
    setFields({{QStringLiteral("usd"), m_usd}, {QStringLiteral("eur"), m_eur}});

    // If no proposal can be read the fields start empty. In both cases markInputSaved makes the
    // filled-in text count as unchanged.
    if (const auto proposed = attempt([this] { return m_rates.proposal(); })) {
        m_usd->setText(report::rateText(proposed->usd));
        m_eur->setText(report::rateText(proposed->eur));
    }
    markInputSaved();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Дата:"), m_stDate);
    form->addRow(QStringLiteral("USD (лв.):"), m_usd);
    form->addRow(QStringLiteral("EUR (лв.):"), m_eur);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TsrCurrency::BitBtn1Click);
    connect(m_cancel, &QPushButton::clicked, this, &TsrCurrency::BitBtn2Click);
}

// known is an optional of an optional. An empty outer value means the lookup failed, so the result
// is empty. A stored day returns its rates without a dialog. Otherwise the dialog decides: the
// recorded rates on OK, empty on cancel.
std::optional<store::DayRates> TsrCurrency::ratesOfDay(Services &services, common::ui::ScreenKit &kit,
                                                       const QDate &day, QWidget *parent)
{
    const auto known = kit.attempt([&] { return services.rates.ofDay(day); });
    if (!known)
        return std::nullopt;
    if (*known)
        return *known;
    TsrCurrency dialog(services, kit, day, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.recorded();
}

// Focus and selection wait for the show, so typing replaces the proposed USD rate.
void TsrCurrency::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    m_usd->setFocus();
    m_usd->selectAll();
}

// m_recorded is set on every try, so a failed one leaves it empty and the dialog open.
void TsrCurrency::BitBtn1Click()
{
    // On a failure nothing was written; the user may try again or cancel.
    m_recorded = attempt([this] { return m_rates.record(m_day, {typedRate(m_usd), typedRate(m_eur)}); });
    if (m_recorded)
        accept();
}

void TsrCurrency::BitBtn2Click()
{
    reject();
}

} // namespace finance
