/*
 * Registers the help menu: the help topic on F1, the program's presentation document and the about
 * dialog. The presentation entry depends on a file beside the executable.
 */
#include "common/ui/uHelp.h"
#include "shell/CommandMap.h"
#include "shell/commands/Commands.h"
#include "shell/uAbout.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace shell {

namespace {
// The presentation of the program, when it was installed beside it.
QString presentationPath()
{
    // The path is rebuilt from the executable's folder on each call, so the visibility test and
    // the open always look at the same file.
    return QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("presentation.doc"));
}
} // namespace

void addHelpCommands(CommandMap &map, ShellContext &c)
{
    map.add({.handler = QStringLiteral("N11Click"),
             .caption = QStringLiteral("Помощ"),
             .menu = QStringLiteral("mnHelp"),
             .open = [&c] { common::openHelp(QStringLiteral("Предназначение_и_функции_на_програмата"), &c.window); },
             .shortcut = QKeySequence(Qt::Key_F1)});
    // Shown only while the file exists, and opened by handing it to the desktop's default
    // application for that file type.
    map.add({.handler = QStringLiteral("TBItem4Click"),
             .caption = QStringLiteral("Представяне на програмата"),
             .menu = QStringLiteral("mnHelp"),
             .open = [] { QDesktopServices::openUrl(QUrl::fromLocalFile(presentationPath())); },
             .visible = [] { return QFileInfo::exists(presentationPath()); }});
    map.add({.handler = QStringLiteral("N13Click"),
             .caption = QStringLiteral("За програмата"),
             .menu = QStringLiteral("mnHelp"),
             .open = [&c] {
                 // The about dialog lives on the stack and is modal, so it is destroyed as soon as
                 // exec returns.
                 TsrAbout about(&c.window);
                 about.exec();
             }});
}

} // namespace shell
