/*
 * Checks clerks against `clerks` at login and keeps a working session in step with the database.
 * authenticate reads every active clerk with the given nick, checks each password, and hashes any
 * password still kept as typed. It then logs the attempt. The administrator-password pair serves a
 * new database whose clerk 1 has no password yet. stillThere and rightsOf read a known clerk
 * again, so name and rights always come from the current database.
 */
#include "staff/Login.h"

#include "staff/PasswordHash.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Query.h"

namespace staff {

namespace {
// The same number as ClerkRegister::kAdministratorId.
constexpr qint64 kAdministratorId = 1;

// A clerk found by nick, with his stored Password column, which never leaves this file.
struct Candidate
{
    LoggedIn clerk;
    QString stored;
};
} // namespace

Login::Login(store::Database &db, QString workstation)
    : m_db(db)
    , m_workstation(std::move(workstation))
{
}

std::optional<LoggedIn> Login::authenticate(const QString &nick, const QString &password)
{
    const QString name = nick.trimmed();
    const QString typed = password.trimmed();
    // A blank nick or password is refused before any query or log entry.
    if (name.isEmpty() || typed.isEmpty())
        return std::nullopt;

    QList<Candidate> candidates;
    {
        store::Query q(m_db, QStringLiteral("select id, Name, Nick, preferences, Password from clerks "
                                            "where Nick = :nick and Active = :active order by id"));
        q.bind(QStringLiteral(":nick"), name).bind(QStringLiteral(":active"), true).exec();
        while (q.next())
            candidates.append({{q.integer(0), q.text(1), q.text(2), q.text(3)}, q.text(4)});
    }

    std::optional<LoggedIn> match;
    // Every candidate is checked, not only up to the first match, so a later match replaces an
    // earlier one.
    for (const Candidate &c : candidates) {
        if (PasswordHash::isHash(c.stored)) {
            if (PasswordHash::verify(c.stored, typed))
                match = c.clerk;
        } else if (!c.stored.isEmpty() && c.stored.trimmed() == typed) {
            // The `Password = :old` condition leaves the row alone if the password changed after
            // it was read.
            store::Query(m_db, QStringLiteral("update clerks set Password = :hash where id = :id and Password = :old"))
                .bind(QStringLiteral(":hash"), PasswordHash::hash(typed))
                .bind(QStringLiteral(":id"), c.clerk.clerkId)
                .bind(QStringLiteral(":old"), c.stored)
                .exec();
            match = c.clerk;
        }
    }
    // Who came in, or which name was tried in vain; never what was typed as password.
    if (!m_db.isReadOnly()) {
        if (match)
            store::recordAudit(m_db, {match->clerkId, match->name, m_workstation, nullptr}, store::AuditEvent::Login, 0);
        else
            store::recordAudit(m_db, {0, name, m_workstation, nullptr}, store::AuditEvent::FailedLogin, 0,
                               store::AuditChanges().added(QStringLiteral("Nick"), name));
    }
    return match;
}

bool Login::administratorNeedsPassword()
{
    store::Query q(m_db, QStringLiteral("select Password from clerks where id = :id"));
    q.bind(QStringLiteral(":id"), kAdministratorId).exec();
    // True only when clerk 1 exists and his password is blank after trimming; a missing
    // administrator row gives false.
    return q.next() && q.text(0).trimmed().isEmpty();
}

core::Result<void> Login::setAdministratorPassword(const QString &password, const QString &repeated)
{
    const QString typed = password.trimmed();
    if (typed.isEmpty())
        return core::DomainError{QStringLiteral("Въведете парола."), QStringLiteral("Парола"), QStringLiteral("ePass1")};
    if (typed != repeated.trimmed())
        return core::DomainError{QStringLiteral("Двете пароли се различават. Въведете ги отново."),
                                 QStringLiteral("Парола"), QStringLiteral("ePass2")};
    store::Query set(m_db, QStringLiteral("update clerks set Password = :hash "
                                          "where id = :id and (Password is null or trim(Password) = '')"));
    set.bind(QStringLiteral(":hash"), PasswordHash::hash(typed)).bind(QStringLiteral(":id"), kAdministratorId).exec();
    if (set.rowsAffected() != 1)
        return core::DomainError{QStringLiteral("Паролата на администратора вече е зададена."), QStringLiteral("Парола")};
    return {};
}

std::optional<LoggedIn> Login::stillThere(const LoggedIn &clerk)
{
    store::Query q(m_db, QStringLiteral("select id, Name, Nick, preferences from clerks "
                                        "where id = :id and Nick = :nick and Active = :active"));
    // All three must still hold: a clerk who left or whose nick changed is not taken back.
    q.bind(QStringLiteral(":id"), clerk.clerkId)
        .bind(QStringLiteral(":nick"), clerk.nick)
        .bind(QStringLiteral(":active"), true)
        .exec();
    if (!q.next())
        return std::nullopt;
    return LoggedIn{q.integer(0), q.text(1), q.text(2), q.text(3)};
}

QString Login::rightsOf(qint64 clerkId)
{
    store::Query q(m_db, QStringLiteral("select preferences from clerks where id = :id"));
    q.bind(QStringLiteral(":id"), clerkId).exec();
    // An unknown clerk and a clerk with an empty rights string give the same result.
    return q.next() ? q.text(0) : QString();
}

} // namespace staff
