#include "staff/OlderDatabase.h"

#include "staff/PasswordHash.h"
#include "staff/RightsLevel.h"

namespace staff {

store::StaffRules olderDatabaseRules()
{
    store::StaffRules rules;
    rules.isPasswordHash = &PasswordHash::isHash;
    rules.hashPassword = &PasswordHash::hash;
    rules.presetRights = [](qint64 id, const QVariant &level) {
        if (id == 1)
            return rightsPreset(RightsLevel::Level0);
        const auto known = level.isNull() ? std::nullopt : rightsLevelFromCode(level.toLongLong());
        return rightsPreset(known.value_or(kNewClerkLevel));
    };
    return rules;
}

QString rightsCreatedMessage()
{
    // The second sentence begins with two Latin letters, as users of the older releases saw it.
    return QStringLiteral("ВНИМЕНИЕ: Създадена е нова система за права на потребителите на програмата!\n\n"
                          "Moжете да задавате индивидуални права за всеки потребител!");
}

} // namespace staff
