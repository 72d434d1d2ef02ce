/*
 * Two start-up gates, each of which talks to the user through core::Prompt. refusedFromNetwork
 * refuses a program folder that lies on a network path. versionAccepted compares the running
 * version with the version the workstation recorded last.
 */
#include "shell/StartupChecks.h"

#include "core/Prompt.h"
#include "store/DatabaseFile.h"
#include "store/WorkstationSettings.h"

namespace shell::startup {

bool refusedFromNetwork(core::Prompt &prompt, const QString &programDir)
{
    if (!store::databasefile::isNetworkPath(programDir))
        return false;
    prompt.error(QStringLiteral("Грешка"),
                 QStringLiteral("Не можете да стартирате тази програма през мрежата!\n\n"
                                "За да я стартирате, трябва да бъде инсталирана локално на Вашия\n"
                                "компютър, а после в меню \"Система -> Настройки\" можете да укажете\n"
                                "програмата да използва база данни в мрежата"));
    return true;
}

bool versionAccepted(core::Prompt &prompt, store::WorkstationSettings &workstation, double version)
{
    const auto last = workstation.version();
    // The question is asked only when a version was recorded and the running one is lower. For
    // example, last 1.01 and running 1.00 asks; a first start or an equal version does not.
    if (last && version < *last
        && !prompt.question(QStringLiteral("Внимание"),
                            QStringLiteral("В момента стартирате по-стара версия на програмата\n"
                                           "в сравнение с последното стартиране.\n\n"
                                           "Желаете ли да продължите?")))
        return false;
    // An older version that the user accepted becomes the new reference for the next start.
    workstation.setVersion(version);
    return true;
}

} // namespace shell::startup
