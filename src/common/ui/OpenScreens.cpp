/*
 * Tracks open modeless screens as pairs of kind and guarded pointer; add watches each screen, and
 * its hiding or destruction drops the entry and emits changed.
 */
#include "common/ui/OpenScreens.h"

#include <QEvent>
#include <QWidget>

namespace common::ui {

void OpenScreens::add(ModelessScreen kind, QWidget *screen)
{
    m_open.append({kind, screen});
    screen->installEventFilter(this);
    connect(screen, &QObject::destroyed, this, [this](QObject *gone) { drop(gone); });
    Q_EMIT changed();
}

bool OpenScreens::isOpen(ModelessScreen kind) const
{
    for (const auto &[open, screen] : m_open)
        if (open == kind && screen)
            return true;
    return false;
}

bool OpenScreens::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide)
        drop(watched);
    return QObject::eventFilter(watched, event);
}

void OpenScreens::drop(const QObject *screen)
{
    // Entries whose pointer is already null go too; changed fires only when something was removed,
    // so a hide followed by destruction is told once.
    const auto removed = m_open.removeIf([screen](const auto &entry) { return !entry.second || entry.second == screen; });
    if (removed > 0)
        Q_EMIT changed();
}

} // namespace common::ui
