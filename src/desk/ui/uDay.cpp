/*
 * Builds the day page: a grid of buttons showing the day's order counts, cash and profit, each
 * opening its list through a hook. A quick refresh, without balances, runs at construction and
 * whenever the window becomes active again. A full refresh, with balances, runs once after
 * construction and then every minute. Every figure shown is kept in m_figures, which the order
 * buttons read when clicked.
 */
#include "desk/ui/uDay.h"

#include "core/DateText.h"
#include "desk/Services.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace desk {

namespace {

// The timer interval, in milliseconds.
constexpr int kMinute = 60 * 1000;

QString money(const core::Money &amount, store::Currency currency)
{
    // Formats an amount as the amount text, a space and the currency sign.
    return amount.toString() + u' ' + store::currencySign(currency);
}

} // namespace

TfrmDay::TfrmDay(Services &services, common::ui::ScreenKit &kit, DayPageHooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_kit(kit)
    , m_hooks(std::move(hooks))
    , m_minute(new QTimer(this))
{
    setObjectName(QStringLiteral("frmDay"));
    lbDay = new QLabel;
    lbDay->setObjectName(QStringLiteral("lbDay"));
    QFont big = lbDay->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    lbDay->setFont(big);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbDay);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    layout->addStretch();
    m_grid = grid;
    // For presets tied to the day, the request spans m_figures.day at click time, so it matches
    // the day shown; the other presets send the preset alone.
    const auto orders = [this](Preset preset, bool ofTheDay) {
        return [this, preset, ofTheDay] {
            if (m_hooks.orders)
                m_hooks.orders(ofTheDay ? PresetRequest{preset, m_figures.day, m_figures.day} : PresetRequest{preset});
        };
    };
    bReceived = figure("bReceived", QStringLiteral("Приети днес"), orders(Preset::Received, true), 0, 0);
    bReady = figure("bReady", QStringLiteral("Отчетени днес"), orders(Preset::Repaired, true), 0, 1);
    bPaid = figure("bPaid", QStringLiteral("Платени днес"), orders(Preset::Paid, true), 0, 2);
    bOverdue = figure("bOverdue", QStringLiteral("С изтекъл срок"), orders(Preset::Overdue, false), 1, 0);
    bWaiting = figure("bWaiting", QStringLiteral("Чакат за части"), orders(Preset::WaitingForParts, false), 1, 1);
    bCash = figure("bCash", QStringLiteral("Каса днес"), [this] { if (m_hooks.cashBook) m_hooks.cashBook(); }, 2, 0);
    // bCash is placed again with a span of two columns, so it covers columns 0 and 1 of row 2
    // while bProfit takes column 2.
    m_grid->addWidget(bCash, 2, 0, 1, 2); // its lines are long: two columns
    bProfit = figure("bProfit", QStringLiteral("Печалба днес"), [this] { if (m_hooks.profit) m_hooks.profit(); }, 2, 2);
    connect(m_minute, &QTimer::timeout, this, &TfrmDay::refresh);
    m_minute->start(kMinute);
    // The page opens with the day's own figures; the balances, which read the whole cash
    // book, follow once it is shown.
    refreshQuickly();
    QTimer::singleShot(0, this, &TfrmDay::refresh);
}

QPushButton *TfrmDay::figure(const char *name, const QString &caption, std::function<void()> open, int row, int column)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(200, 90);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With this as the context object, a button's action runs only while the page exists.
    connect(button, &QPushButton::clicked, this, std::move(open));
    m_grid->addWidget(button, row, column);
    return button;
}

void TfrmDay::showFigure(QPushButton *button, const QString &caption, const QString &value)
{
    // The caption goes on the first line and the value on the lines below it.
    button->setText(caption + u'\n' + value);
}

void TfrmDay::refresh()
{
    // If the call fails, the figures already on screen stay as they are.
    const auto figures = m_kit.attempt([this] { return m_services.day.today(); });
    if (figures)
        showFigures(*figures);
}

void TfrmDay::refreshQuickly()
{
    const auto figures = m_kit.attempt([this] {
        DayFigures now = m_services.day.todayWithoutBalances();
        // DayDashboard::carryBalances receives the new figures and those last shown; at
        // construction, m_figures still holds its default values.
        DayDashboard::carryBalances(now, m_figures);
        return now;
    });
    if (figures)
        showFigures(*figures);
}

void TfrmDay::showFigures(const DayFigures &figures)
{
    // Stored before anything is displayed, so the button handlers and the next quick refresh use
    // these figures.
    m_figures = figures;
    const DayFigures &f = m_figures;
    lbDay->setText(QStringLiteral("Денят: ") + core::dateText(f.day));
    showFigure(bReceived, QStringLiteral("Приети днес"), QString::number(f.received));
    showFigure(bReady, QStringLiteral("Отчетени днес"), QString::number(f.reportedReady));
    showFigure(bPaid, QStringLiteral("Платени днес"), QString::number(f.paid));
    showFigure(bOverdue, QStringLiteral("С изтекъл срок"), QString::number(f.overdue));
    showFigure(bWaiting, QStringLiteral("Чакат за части"), QString::number(f.waitingForParts));
    QStringList cash;
    for (const DayFigures::Cash &c : f.cash)
        cash << QStringLiteral("приход %1, разход %2, салдо %3")
                    .arg(money(c.in, c.currency), money(c.out, c.currency),
                         c.balance ? money(*c.balance, c.currency) : QStringLiteral("..."));
    showFigure(bCash, QStringLiteral("Каса днес"), cash.join(u'\n'));
    // The profit button is shown only when the figures carry profit, and an empty profit list
    // reads "няма".
    bProfit->setVisible(f.profit.has_value());
    if (f.profit) {
        QStringList lines;
        for (const finance::PeriodSums::Profit &p : *f.profit)
            lines << store::profitSourceName(p.source) + QStringLiteral(": ") + money(p.amount, p.currency);
        showFigure(bProfit, QStringLiteral("Печалба днес"), lines.isEmpty() ? QStringLiteral("няма") : lines.join(u'\n'));
    }
}

void TfrmDay::changeEvent(QEvent *event)
{
    // Back to the front: a screen of this workstation has closed, or the user came back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        refreshQuickly();
    QWidget::changeEvent(event);
}

} // namespace desk
