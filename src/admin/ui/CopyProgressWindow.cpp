/*
 * Turns CopyProgress reports into a progress bar in which every table gets the same 100 steps. The
 * bar is restarted with a new caption when the reported table changes. Between table changes, it
 * redraws at most once every kRedrawMs milliseconds.
 */
#include "admin/ui/CopyProgressWindow.h"

#include "common/ui/uBar.h"

namespace admin {

namespace {
constexpr int kStepsPerTable = 100;
constexpr qint64 kRedrawMs = 200;
} // namespace

CopyProgressWindow::CopyProgressWindow(QString title, QWidget *parent)
    : m_title(std::move(title))
    , m_bar(std::make_unique<common::TfrmBar>(parent))
{
    // A one-step bar puts the window up before the first report arrives.
    m_bar->start(m_title, 1);
    m_bar->show();
}

CopyProgressWindow::~CopyProgressWindow() = default;

ProgressFunction CopyProgressWindow::progress()
{
    // The callback captures `this`, so it must not be called after the window is destroyed.
    return [this](const CopyProgress &where) { show(where); };
}

void CopyProgressWindow::show(const CopyProgress &where)
{
    const bool newTable = where.table != m_table;
    // Reports within the same table that arrive less than 200 ms after the last redraw are
    // dropped; a new table always redraws.
    if (!newTable && m_shown.isValid() && m_shown.elapsed() < kRedrawMs)
        return;
    m_shown.start();
    const int tables = qMax(where.tables, 1);
    if (newTable) {
        m_table = where.table;
        // The steps after the copy (adoption, verification) are one last stretch.
        const QString stage = where.tableIndex < where.tables
                                  ? QStringLiteral("Таблица %1 от %2: %3").arg(where.tableIndex + 1).arg(where.tables).arg(where.table)
                                  : QStringLiteral("Проверка на внесените данни...");
        m_bar->start(m_title + u'\n' + stage, tables * kStepsPerTable);
    }
    // For example, with 4 tables, tableIndex 1 and 500 of 2000 rows done, withinTable is 25, so
    // the bar shows step 125 of 400. Zero rows gives 0, and rowsDone is capped at rows.
    const int withinTable = where.rows > 0 ? int(kStepsPerTable * qMin(where.rowsDone, where.rows) / where.rows) : 0;
    m_bar->step(qMin(where.tableIndex, tables) * kStepsPerTable + withinTable);
}

} // namespace admin
