#pragma once

#include "common/ui/FailureLog.h"
#include "common/ui/ScreenKit.h"
#include "core/Clock.h"
#include "staff/Session.h"
#include "FakeDialogHost.h"
#include "FakePrompt.h"

#include <QFile>
#include <QTemporaryDir>

namespace testing {

// What a screen under test is given around its services: a scripted prompt and dialogs,
// a fixed day, a clerk with every right, and a failure log in a temporary folder.
struct TestKit
{
    FakePrompt prompt;
    FakeDialogHost dialogs;
    core::FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
    staff::Session session{.clerkId = 1, .clerkName = QStringLiteral("Администратор"), .rights = QString(42, u'1')};
    QTemporaryDir logFolder;
    common::ui::FailureLog log{logFolder.filePath(QStringLiteral("vedrina.log"))};
    common::ui::ScreenKit kit{prompt, dialogs, clock, session, printSettings(), log};

    static printing::PrintSettings printSettings()
    {
        printing::PrintSettings print;
        print.footer = [] { return QStringLiteral("Сервиз"); };
        return print;
    }

    QString logText() const
    {
        QFile file(log.path());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

} // namespace testing
