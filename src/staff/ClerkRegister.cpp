/*
 * Reads and writes the `clerks` table for the staff register screens. list and load turn rows into
 * ClerkListRow and ClerkForm. save trims and validates a form, then checks its name and nick
 * against other clerks. It then inserts or updates inside one transaction, together with an
 * activity-log entry of what changed. save calls load itself, both to keep the administrator's
 * protected fields and to find the old values for the log, so those reads happen inside the save's
 * transaction.
 */
#include "staff/ClerkRegister.h"

#include "core/CleanText.h"
#include "staff/PasswordHash.h"
#include "staff/Right.h"
#include "staff/Session.h"
#include "store/Audit.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

namespace staff {

namespace {

using core::DomainError;

// Used both by the check before writing and for a unique-index violation during the write, so both
// cases show the same message on the name field.
DomainError duplicateName()
{
    return {QStringLiteral("Служител с такова име вече е въведен!"), QStringLiteral("Грешка"), QStringLiteral("name")};
}

} // namespace

ClerkRegister::ClerkRegister(store::Database &db, const Session &session)
    : m_db(db)
    , m_session(session)
{
}

bool ClerkRegister::mayOpen() const
{
    // Only the staff-register right decides; nothing else about the session is read here.
    return m_session.allows(Right::StaffRegister);
}

QList<ClerkListRow> ClerkRegister::list()
{
    // Sorted by name and then by number, so clerks with equal names keep a stable order.
    store::Query q(m_db, QStringLiteral("select id, Name, Pay, Percent, worker, Active from clerks order by Name, id"));
    q.exec();
    QList<ClerkListRow> rows;
    // Column 4 keeps null apart from 0: clerkKindText shows nothing for null but "Техник" for 0.
    while (q.next())
        rows.append({q.integer(0), q.text(1), q.money(2), q.integer(3),
                     q.isNull(4) ? std::nullopt : std::optional<qint64>(q.integer(4)), q.boolean(5)});
    return rows;
}

std::optional<ClerkForm> ClerkRegister::load(qint64 id)
{
    // The reads below go by column index, so this select list and the indexes must change
    // together.
    store::Query q(m_db, QStringLiteral("select Name, Info, Nick, Pay, Percent, worker, Active, Nivo, preferences "
                                        "from clerks where id = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    // An unknown id gives no form rather than an empty one.
    if (!q.next())
        return std::nullopt;
    ClerkForm form;
    form.id = id;
    form.name = q.text(0);
    form.info = q.text(1);
    form.nick = q.text(2);
    form.pay = q.money(3);
    form.percent = q.integer(4);
    // A worker code outside the table loads as Technician, and an unknown level code loads as the
    // new clerk's level, so any stored row gives a usable form.
    form.kind = kClerkKindCodes.fromCode(q.integer(5)).value_or(ClerkKind::Technician);
    form.active = q.boolean(6);
    form.level = rightsLevelFromCode(q.integer(7)).value_or(kNewClerkLevel);
    form.rights = q.text(8);
    return form;
}

core::Result<qint64> ClerkRegister::save(const ClerkForm &typed)
{
    // The caller's form is copied, so the trimming and the forced fields below never change what
    // the dialog holds.
    ClerkForm form = typed;
    form.name = typed.name.trimmed();
    form.nick = typed.nick.trimmed();
    form.password = typed.password.trimmed();
    if (form.name.isEmpty())
        return DomainError{QStringLiteral("Въведете име на служителя!"), QStringLiteral("Внимание"),
                           QStringLiteral("name"), core::PromptIcon::Warning};
    // The field key points at the first field that fails: name when the name fails, otherwise
    // nick.
    if (!core::isCleanText(form.name) || !core::isCleanText(form.nick))
        return DomainError{QStringLiteral("Текстът съдържа непозволен знак!"), QStringLiteral("Грешка"),
                           core::isCleanText(form.name) ? QStringLiteral("nick") : QStringLiteral("name")};
    // Employees earn no percentage, so whatever the dialog holds is dropped.
    if (form.kind == ClerkKind::Employee)
        form.percent = 0;

    // Hashing takes a while: it is done before the event holds the database.
    const QString hash = form.password.isEmpty() ? QString() : PasswordHash::hash(form.password);
    // Opened before the duplicate checks so that checks and writes share one transaction; every
    // early return below leaves before commit.
    store::Transaction event(m_db);
    // The administrator is recognised by number only, not by name or level.
    const bool administrator = form.id == kAdministratorId;
    if (administrator) {
        // What the administrator may do stays as it is.
        const auto stored = load(kAdministratorId);
        // The form names the administrator, but no such row exists.
        if (!stored)
            return DomainError{QStringLiteral("Служителят не е намерен."), QStringLiteral("Грешка")};
        form.active = stored->active;
        form.kind = stored->kind;
        form.level = stored->level;
        form.rights = stored->rights;
        // Applied again because the stored kind replaced the typed one and may be Employee.
        if (form.kind == ClerkKind::Employee)
            form.percent = 0;
    }
    // A new clerk uses 0 here, so the checks below compare against every stored clerk whose id is
    // not 0, and an edited clerk is left out of his own check.
    const qint64 self = form.id.value_or(0);
    {
        // Names must differ among all clerks, working or left; how two texts compare is left to
        // the engine's match condition.
        store::Query same(m_db, QStringLiteral("select count(*) from clerks where id <> :id and ")
                                    + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Name"),
                                                                        QStringLiteral(":name")));
        same.bind(QStringLiteral(":id"), self).bind(QStringLiteral(":name"), form.name).exec();
        if (same.next() && same.integer(0) > 0)
            return duplicateName();
    }
    // An empty nick means no login, and may repeat; a working clerk's nick may not.
    if (form.active && !form.nick.isEmpty()) {
        // Only active clerks are compared, so a nick kept by a clerk who left does not block a
        // working clerk with the same nick.
        store::Query same(m_db, QStringLiteral("select count(*) from clerks where id <> :id and Active = :active and ")
                                    + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Nick"),
                                                                        QStringLiteral(":nick")));
        same.bind(QStringLiteral(":id"), self)
            .bind(QStringLiteral(":active"), true)
            .bind(QStringLiteral(":nick"), form.nick)
            .exec();
        if (same.next() && same.integer(0) > 0)
            return DomainError{QStringLiteral("Вече има работещ служител с такова потребителско име!"),
                               QStringLiteral("Грешка"), QStringLiteral("nick")};
    }

    // Binds the fields shared by insert and update; the password is bound apart because an empty
    // one means no login on insert but keeps the stored hash on update.
    const auto bindCommon = [&](store::Query &q) {
        q.bind(QStringLiteral(":name"), form.name)
            .bind(QStringLiteral(":info"), form.info)
            .bind(QStringLiteral(":nick"), form.nick)
            .bind(QStringLiteral(":pay"), form.pay)
            .bind(QStringLiteral(":percent"), form.percent)
            .bind(QStringLiteral(":active"), form.active)
            .bind(QStringLiteral(":level"), code(form.level))
            .bind(QStringLiteral(":worker"), code(form.kind))
            .bind(QStringLiteral(":rights"), form.rights);
    };
    // Stays 0 for a new clerk until the id is read back after the insert.
    qint64 id = self;
    // What the save changes, for the activity log: never the password itself.
    const std::optional<ClerkForm> before = form.id ? load(self) : std::nullopt;
    // For a new clerk this is a default form that compare never logs, since with no earlier row
    // only the new values are recorded.
    const ClerkForm was = before.value_or(ClerkForm{});
    store::AuditChanges changes;
    // With an earlier row, each field is logged with its old and new value; for a new clerk, only
    // as added.
    const auto compare = [&](const QString &field, const QJsonValue &old, const QJsonValue &now) {
        if (before)
            changes.changed(field, old, now);
        else
            changes.added(field, now);
    };
    compare(QStringLiteral("Name"), was.name, form.name);
    compare(QStringLiteral("Info"), was.info, form.info);
    compare(QStringLiteral("Nick"), was.nick, form.nick);
    // Money is passed through AuditChanges::json because compare takes JSON values.
    compare(QStringLiteral("Pay"), store::AuditChanges::json(was.pay), store::AuditChanges::json(form.pay));
    compare(QStringLiteral("Percent"), was.percent, form.percent);
    compare(QStringLiteral("Active"), was.active, form.active);
    // Level and kind are logged by the same codes that are written to Nivo and worker.
    compare(QStringLiteral("Nivo"), code(was.level), code(form.level));
    compare(QStringLiteral("worker"), code(was.kind), code(form.kind));
    compare(QStringLiteral("preferences"), was.rights, form.rights);
    // Only the fact that a password was set is logged, under a fixed mask.
    if (!hash.isEmpty())
        changes.added(QStringLiteral("Password"), QStringLiteral("***"));
    try {
        if (!form.id) {
            store::Query insert(m_db, QStringLiteral(
                "insert into clerks (Name, Info, Nick, Password, Pay, Percent, Active, Nivo, worker, preferences) "
                "values (:name, :info, :nick, :password, :pay, :percent, :active, :level, :worker, :rights)"));
            bindCommon(insert);
            // No password typed: the clerk cannot log in.
            if (hash.isEmpty())
                insert.bindNull(QStringLiteral(":password"));
            else
                insert.bind(QStringLiteral(":password"), hash);
            insert.exec();
            // The new row is found again by its name, which the duplicate check above keeps
            // unique; if no row comes back, id stays 0 for the log entry and the result.
            store::Query last(m_db, QStringLiteral("select id from clerks where ")
                                        + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Name"),
                                                                            QStringLiteral(":name")));
            last.bind(QStringLiteral(":name"), form.name).exec();
            if (last.next())
                id = last.integer(0);
        } else {
            store::Query update(m_db, QStringLiteral(
                "update clerks set Name = :name, Info = :info, Nick = :nick, Pay = :pay, Percent = :percent, "
                "Active = :active, Nivo = :level, worker = :worker, preferences = :rights where id = :id"));
            bindCommon(update);
            update.bind(QStringLiteral(":id"), self).exec();
            // Zero rows means the clerk's row is gone since the form was loaded; the return leaves
            // before commit.
            if (update.rowsAffected() != 1)
                return DomainError{QStringLiteral("Служителят не е намерен."), QStringLiteral("Грешка")};
            // The update above leaves Password out, so an empty password field keeps the stored
            // hash.
            if (!hash.isEmpty())
                store::Query(m_db, QStringLiteral("update clerks set Password = :hash where id = :id"))
                    .bind(QStringLiteral(":hash"), hash)
                    .bind(QStringLiteral(":id"), self)
                    .exec();
        }
        // Written inside the same transaction, so the log entry exists only if the save commits.
        store::recordAudit(m_db, store::AuditEvent::ClerkChange, id, changes);
        event.commit();
        // The clerk at work renamed himself: the log names him anew from now on.
        if (m_db.auditActor().clerkId == id && id != 0) {
            store::AuditActor actor = m_db.auditActor();
            actor.clerkName = form.name;
            m_db.setAuditActor(actor);
        }
    } catch (const store::DbError &e) {
        // Another workstation saved the same name a moment earlier.
        if (!e.isUniqueViolation())
            throw;
        return duplicateName();
    }
    return id;
}

} // namespace staff
