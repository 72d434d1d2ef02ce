/*
 * Adds the system menu's administrative commands and carries out both kinds of restore. With a
 * database open, the archive screen reads and proves the archive, and the replacement is handed to
 * the main window's reopen so that it runs once the database is closed. At a start that failed,
 * the database is replaced at once and the user is told to start again. The settings screen may
 * ask for the same database or another one to be reopened afterwards.
 */
#include "admin/Services.h"
#include "admin/ui/uActivity.h"
#include "admin/ui/uArhiv.h"
#include "admin/ui/uExpNet.h"
#include "admin/ui/uNastr.h"
#include "admin/ui/uOutbox.h"
#include "common/ui/DialogHost.h"
#include "shell/CommandMap.h"
#include "shell/MenuLocks.h"
#include "shell/commands/Commands.h"
#include "staff/Session.h"
#include "store/Location.h"
#include "store/WorkstationSettings.h"

#include <QFileInfo>

namespace shell {

// What the replacement needs is copied: the services go with this database.
void restoreAndReopen(ShellContext &c)
{
    // A shared pointer, so the closure given to reopen keeps the proven archive after this
    // function returns.
    std::shared_ptr<admin::ProvenArchive> proven;
    c.kit.guard([&] {
        admin::TsrArhiv strip(c.admin, c.kit, &c.window);
        strip.setWindowTitle(admin::TsrArhiv::restoreCaption());
        c.window.setEnabled(false);
        proven = strip.btnRestoreClick();
        c.window.setEnabled(true);
    });
    // Enabled again outside the guard as well: if the screen throws, the guard is left before the
    // first setEnabled(true).
    c.window.setEnabled(true);
    // A null result leaves the open database untouched.
    if (!proven)
        return;
    core::Prompt &prompt = c.kit.prompt; // the program's own, which outlives this database
    const admin::Services &services = c.admin;
    // Copied, together with where, because the services belong to the database that reopen closes.
    admin::Restore restore = services.restore;
    restore.setActor({c.session.clerkId, c.session.clerkName, c.workstation.identity(), nullptr});
    // beforeOpening runs inside reopen, after the close and before the open. The closure reaches
    // only what it captured by value, plus the prompt.
    c.window.reopen({.location = services.location(), .readOnly = false, .beforeOpening = [proven, &prompt,
        restore, where = services.where()] {
        core::Result<void> done;
        try {
            // A returned error and an exception both end in prompt.show. An exception is reported
            // only as the database being unchanged.
            done = restore.replace(*proven, where);
        } catch (const std::exception &) {
            // A server's refill is one transaction: a failure leaves the database as it was.
            done = admin::Restore::failed(QStringLiteral("Базата данни не е променена."));
        }
        if (done)
            prompt.information(QStringLiteral("Възстановяване"), QStringLiteral("Възстановяването от архива е успешно"));
        else
            prompt.show(done.error());
    }});
}

void openSettings(ShellContext &c)
{
    // Stays empty unless the settings screen asked for a reopen, and also if the guard stopped the
    // screen.
    std::optional<admin::TsrNastr::Reopen> reopen;
    c.kit.guard([&] {
        // Runs while the screen is still open, so a change to web export shows in the commands at
        // once.
        admin::TsrNastr screen(c.admin, c.kit, [&c] {
            c.admin.webExport.initialise();
            c.window.refreshCommands();
        }, &c.window);
        screen.exec();
        reopen = screen.reopenRequest();
    });
    // The exchange rates show in multi-currency mode only.
    c.window.refreshCommands();
    if (!reopen)
        return;
    // Another database becomes this workstation's once it opened; else this one opens again.
    if (reopen->switched)
        c.window.reopen({.location = reopen->location, .fallback = c.admin.location(), .remember = true});
    else
        c.window.reopen({.location = reopen->location});
}

void addAdminCommands(CommandMap &map, ShellContext &c)
{
    // Closed while a screen that works on the stock or the payroll is open.
    const auto unlocked = [&c] { return !lockedMenus(c.kit.openScreens).contains(QStringLiteral("mnArchiv")); };
    map.add({.handler = QStringLiteral("mnPrefsClick"),
             .caption = QStringLiteral("Настройки"),
             .menu = QStringLiteral("mnSys"),
             .right = staff::Right::Settings,
             .open = [&c] { openSettings(c); }});
    map.add({.handler = QStringLiteral("mnActivityClick"),
             .caption = QStringLiteral("Действия на служителите"),
             .menu = QStringLiteral("mnSys"),
             .right = staff::Right::Settings,
             .open = [&c] { openScreen<admin::TsrActivity>(c, c.admin.activity); }});
    map.add({.handler = QStringLiteral("N6Click"),
             .caption = QStringLiteral("Архивиране на базите данни"),
             .menu = QStringLiteral("mnSys"),
             .open = [&c] {
                 // The same disable-while-working pattern as restoreAndReopen, with the window
                 // enabled again after the guard.
                 c.kit.guard([&] {
                     admin::TsrArhiv strip(c.admin, c.kit, &c.window);
                     strip.setWindowTitle(admin::TsrArhiv::archiveCaption());
                     c.window.setEnabled(false);
                     strip.btnSaveClick();
                 });
                 c.window.setEnabled(true);
             },
             .enabled = unlocked});
    map.add({.handler = QStringLiteral("mnPublishClick"),
             .caption = QStringLiteral("Публикуване на поръчките"),
             .menu = QStringLiteral("mnSys"),
             .open = [&c] { openScreen<admin::TfrmExpNet>(c, c.admin); },
             .visible = [&c] { return c.admin.webExport.publishing(); }});
    // The mail server's settings are on it: the settings' right.
    map.add({.handler = QStringLiteral("mnOutboxClick"),
             .caption = QStringLiteral("Съобщения до клиенти"),
             .menu = QStringLiteral("mnSys"),
             .right = staff::Right::Settings,
             .open = [&c] { openScreen<admin::TfrmOutbox>(c, c.admin); }});
    map.add({.handler = QStringLiteral("mnRestoreClick"),
             .caption = QStringLiteral("Възстановяване от архив"),
             .menu = QStringLiteral("mnSys"),
             .right = staff::Right::RestoreArchive,
             .checks = [&c] { return c.kit.confirm(admin::Restore::question()); },
             .open = [&c] { restoreAndReopen(c); },
             .enabled = unlocked});
}

void restoreAtFailedStart(core::Prompt &prompt, common::ui::DialogHost &dialogs, const QString &location,
                          const QString &templatesFolder, const std::function<void(const QString &)> &log)
{
    // An empty name means the user cancelled.
    const QString archive = dialogs.openFileName(nullptr, admin::TsrArhiv::restoreCaption(), admin::TsrArhiv::fileFilter());
    if (archive.isEmpty())
        return;
    // A location that cannot be parsed ends the restore without a message.
    const auto where = store::Location::parse(location);
    if (!where)
        return;
    // For SQLite the database folder is the folder of its file; other engines get an empty folder.
    const QString databaseFolder =
        where->engine == store::Engine::SQLite ? QFileInfo(where->filePath).absolutePath() : QString();
    core::Result<void> done;
    try {
        done = admin::Restore(databaseFolder, templatesFolder).run(archive, *where);
    } catch (const std::exception &e) {
        // log is optional; when given, it receives the exception text before the generic message.
        if (log)
            log(QString::fromUtf8(e.what()));
        done = admin::Restore::failed(QStringLiteral("Базата данни не е променена."));
    }
    // A warning rather than information, because nothing is reopened here and the user must
    // restart.
    if (done)
        prompt.warning(QStringLiteral("Съобщение"),
                       QStringLiteral("Възстановяването от архива е успешно!\nСтартирайте програмата отново!"));
    else
        prompt.show(done.error());
}

} // namespace shell
