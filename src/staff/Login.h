#pragma once

#include "core/Result.h"

#include <QString>
#include <optional>

namespace store { class Database; }

namespace staff {

struct LoggedIn
{
    qint64 clerkId = 0;
    QString name;
    QString nick;
    QString rights;
};

// Checks who may work with the program.
class Login
{
public:
    // `workstation`: this workstation's identity, as the activity log names it.
    explicit Login(store::Database &db, QString workstation = {});

    // Trims both texts, then looks among the active clerks whose nick is exactly the
    // name (case counts) for one whose password matches; when several match, the last
    // one (by number) wins. A clerk of an older database whose password is still kept as
    // typed is let in once and the password is stored hashed from then on.
    std::optional<LoggedIn> authenticate(const QString &nick, const QString &password);

    // The administrator of a new database has no password until the first user sets it.
    bool administratorNeedsPassword();
    // Sets it: both entries alike and not blank. Only while it is still unset.
    core::Result<void> setAdministratorPassword(const QString &password, const QString &repeated);

    // The clerk who was working, as this database knows him now (his name and rights),
    // while he is there under the same number and nick and still active: work goes on
    // under his login after the program opened another database, or this one again.
    std::optional<LoggedIn> stillThere(const LoggedIn &clerk);

    // The current rights string of a clerk (empty for an unknown one).
    QString rightsOf(qint64 clerkId);

private:
    store::Database &m_db;
    QString m_workstation;
};

} // namespace staff
