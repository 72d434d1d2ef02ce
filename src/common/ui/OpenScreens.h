#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <utility>

class QWidget;

namespace common::ui {

// The screens that stay open beside the main window while the user works elsewhere, and
// lock some of its menus meanwhile (one counter sale, one payroll screen at a time).
enum class ModelessScreen { Delivery, CounterSale, PayrollEntry, Salaries, PaidSalaries };

// Which of them are open. A screen adds itself as it opens; it counts as open until it
// is hidden or destroyed. Nothing else keeps such state.
class OpenScreens : public QObject
{
    Q_OBJECT

public:
    void add(ModelessScreen kind, QWidget *screen);
    bool isOpen(ModelessScreen kind) const;

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drop(const QObject *screen);

    QList<std::pair<ModelessScreen, QPointer<QWidget>>> m_open;
};

} // namespace common::ui
