#pragma once

#include "common/ui/ScreenKit.h"
#include "desk/DayFigures.h"
#include "desk/OrderSearch.h"

#include <QWidget>
#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;

namespace desk {

class Services;

// What the figures of the day open: the orders behind an order figure, the cash book,
// the profit report.
struct DayPageHooks
{
    std::function<void(const PresetRequest &)> orders;
    std::function<void()> cashBook;
    std::function<void()> profit;
};

// The main window's first page: the day at a glance. Read again whenever the window
// comes back to the front (each screen of this workstation closes over it, each event
// with it) and, whole, every minute.
class TfrmDay : public QWidget
{
    Q_OBJECT

public:
    TfrmDay(Services &services, common::ui::ScreenKit &kit, DayPageHooks hooks, QWidget *parent = nullptr);

    const DayFigures &figures() const { return m_figures; }

public Q_SLOTS:
    // Every figure read again (each minute).
    void refresh();
    // The day's figures read again, the balances moved by the day's change (as the window
    // comes back to the front after an event).
    void refreshQuickly();

protected:
    void changeEvent(QEvent *event) override;

private:
    QPushButton *figure(const char *name, const QString &caption, std::function<void()> open, int row, int column);
    void showFigures(const DayFigures &figures);
    void showFigure(QPushButton *button, const QString &caption, const QString &value);

    Services &m_services;
    common::ui::ScreenKit &m_kit;
    DayPageHooks m_hooks;
    DayFigures m_figures;
    QTimer *m_minute;
    QGridLayout *m_grid = nullptr;
    QLabel *lbDay;
    QPushButton *bReceived, *bReady, *bPaid, *bOverdue, *bWaiting, *bCash, *bProfit;
};

} // namespace desk
