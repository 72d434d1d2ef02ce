/*
 * A date dialog limited to the ten days up to today, taken from the kit's clock. The range is
 * reset on every setDate, each show proposes today again, and OK runs the optional rates check
 * before accepting.
 */
#include "common/ui/uDate.h"

#include "core/Clock.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace common {

TsrDate::TsrDate(ui::ScreenKit &kit, RatesCheck ensureRates, QWidget *parent)
    : Screen(kit, parent)
    , m_ensureRates(std::move(ensureRates))
    , m_date(new QDateEdit)
{
    setObjectName(QStringLiteral("srDate"));
    setWindowTitle(QStringLiteral("Дата"));
    m_date->setObjectName(QStringLiteral("DateEdit1"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отказ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(ok, &QPushButton::clicked, this, &TsrDate::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Изберете дата:")));
    layout->addWidget(m_date);
    layout->addWidget(buttons);
    setDate(kit.clock.today());
}

QDate TsrDate::date() const
{
    return m_date->date();
}

void TsrDate::setDate(const QDate &day)
{
    const QDate today = kit().clock.today();
    // Recomputed on each call, so a dialog shown again on a later day gets that day's window; e.g.
    // today 15.03.2024 allows 05.03.2024 to 15.03.2024.
    m_date->setDateRange(today.addDays(-10), today);
    m_date->setDate(day); // QDateEdit keeps it within the range
}

void TsrDate::showEvent(QShowEvent *event)
{
    ui::Screen::showEvent(event);
    setDate(kit().clock.today());
    m_date->setFocus();
}

void TsrDate::BitBtn1Click()
{
    // With no check given, OK accepts at once; a check that returns false ends the dialog as a
    // Cancel.
    if (m_ensureRates && !m_ensureRates(date())) {
        reject();
        return;
    }
    accept();
}

} // namespace common
