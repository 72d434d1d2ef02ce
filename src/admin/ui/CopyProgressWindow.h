#pragma once

#include "admin/JetImport.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QWidget;

namespace common { class TfrmBar; }

namespace admin {

// Shows where an import or a copy of a whole database stands: the table being copied and
// how far it has come, redrawn a few times a second while the work runs on this thread.
// The window is up from construction to destruction.
class CopyProgressWindow
{
public:
    CopyProgressWindow(QString title, QWidget *parent = nullptr);
    ~CopyProgressWindow();
    CopyProgressWindow(const CopyProgressWindow &) = delete;
    CopyProgressWindow &operator=(const CopyProgressWindow &) = delete;

    // What the import or the copy calls as it goes; valid while this window lives.
    ProgressFunction progress();

private:
    void show(const CopyProgress &where);

    QString m_title;
    std::unique_ptr<common::TfrmBar> m_bar;
    QElapsedTimer m_shown;
    QString m_table;
};

} // namespace admin
