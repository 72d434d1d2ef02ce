#pragma once

#include "common/ui/Screen.h"

#include <memory>

class QLabel;
class QProgressBar;

namespace admin {
class ProvenArchive;
class Services;

// The strip that shows an archive being written or read: the file at hand and how far
// it is. The main window gives it a caption and runs one of its operations.
class TsrArhiv : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrArhiv(Services &services, common::ui::ScreenKit &kit, QWidget *parent);

    static QString archiveCaption();  // "Архивиране на базите данни"
    static QString restoreCaption();  // "Възстановяване на базите данни от архив"
    static QString fileFilter();      // the archives' files in the file dialogs

    // A manual archive where the user chooses; true when one was written.
    bool btnSaveClick();
    // Reads and proves the archive the user chooses; null when cancelled or refused. The
    // caller replaces the database with it once its own connection is closed.
    std::shared_ptr<ProvenArchive> btnRestoreClick();
    // The automatic archive of the program's closing.
    bool btnAutoArchiveClick();

private:
    void progress(const QString &name, int percent);

    Services &m_services;
    QLabel *m_label;
    QProgressBar *m_bar;
};

} // namespace admin
