#include "shell/Commands.h"

#include "common/ui/uHelp.h"
#include "company/ui/uMyInfo.h"
#include "core/Prompt.h"
#include "finance/ExchangeRates.h"
#include "finance/ui/uCourse.h"
#include "shell/CommandMap.h"
#include "shell/uAbout.h"
#include "shell/uMain.h"
#include "store/SettingsStore.h"
#include "store/WorkstationSettings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace shell {

void addCommands(CommandMap &map, ShellContext &c)
{
    using staff::Right;

    map.add({QStringLiteral("mnMyInfoClick"), QStringLiteral("Информация за фирмата"), QStringLiteral("mnSys"),
             Right::CompanyInformation, {}, [&c] {
                 company::TfrmMyInfo dialog(c.company, c.prompt, company::TfrmMyInfo::Mode::Edit, &c.window);
                 dialog.exec();
             }});
    map.add({QStringLiteral("mnExitClick"), QStringLiteral("Изход"), QStringLiteral("mnSys"), std::nullopt, {},
             [&c] { c.window.close(); }});

    map.add({QStringLiteral("mnValClick"), QStringLiteral("Валутни курсове"), QStringLiteral("mnNom"), std::nullopt, {},
             [&c] {
                 finance::ExchangeRates rates(c.db);
                 finance::TsrCourse history(rates, &c.window);
                 history.exec();
             },
             [&c] { return c.settings.integer(QStringLiteral("Currency")) == 1; }});

    map.add({QStringLiteral("N11Click"), QStringLiteral("Помощ"), QStringLiteral("mnHelp"), std::nullopt, {},
             [&c] { common::openHelp(QStringLiteral("Предназначение_и_функции_на_програмата"), &c.window); },
             {}, QKeySequence(Qt::Key_F1)});
    map.add({QStringLiteral("TBItem4Click"), QStringLiteral("Представяне на програмата"), QStringLiteral("mnHelp"),
             std::nullopt, {},
             [] {
                 const QString document = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("presentation.doc"));
                 if (QFileInfo::exists(document))
                     QDesktopServices::openUrl(QUrl::fromLocalFile(document));
             },
             [] { return QFileInfo::exists(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("presentation.doc"))); }});
    map.add({QStringLiteral("N13Click"), QStringLiteral("За програмата"), QStringLiteral("mnHelp"), std::nullopt, {},
             [&c] {
                 TsrAbout about(&c.window);
                 about.exec();
             }});

    map.add({QStringLiteral("Action1Execute"), QStringLiteral("Поддръжка"), QString(), std::nullopt, {},
             [&c] { c.window.Action1Execute(c.workstation.accessCode()); }, {},
             QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F12)});
}

} // namespace shell
