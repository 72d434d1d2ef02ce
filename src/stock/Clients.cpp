/*
 * Keeps the client firms in the `firms` table. It offers lookups by id, exact name or page, a
 * record step that validates and writes a firm, and a remove step that refuses referenced firms
 * and asks before deleting. Every read goes through kColumns and readFirm, which must stay in the
 * same column order. record and remove run their check-and-write steps in one store::Transaction
 * inside store::retryOnConflict, and report problems as core::DomainError values that name the
 * field to point at.
 */
#include "stock/Clients.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

namespace stock {

using core::DomainError;
using store::Query;

namespace {

// Column order here is the order readFirm reads by index, 0 to 12; the trailing space lets a
// where-clause follow.
const QString kColumns = QStringLiteral("select ID, Name, DN, BStat, MOL, Adres, Contact, phones, email, web, MoreInfo, "
                                        "Reduction, ReductJobs from firms ");

core::Rate rateOf(const Query &q, int column)
{
    // A null discount becomes a default Rate instead of being read as a value.
    return q.isNull(column) ? core::Rate() : q.rate(column);
}

Firm readFirm(const Query &q)
{
    return {q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6), q.text(7), q.text(8),
            q.text(9), q.text(10), rateOf(q, 11), rateOf(q, 12)};
}

DomainError warning(const QString &text, const QString &field)
{
    // Warnings share one title and icon, and name the form field to focus.
    return {text, QStringLiteral("Внимание"), field, core::PromptIcon::Warning};
}

DomainError repeatedName()
{
    return warning(QStringLiteral("Вече е въведено такова име!"), QStringLiteral("name"));
}

} // namespace

Clients::Clients(store::Database &db)
    : m_db(db)
{
}

bool Clients::any()
{
    // An existence test only: the first row, if any, answers.
    Query q(m_db, QStringLiteral("select ID from firms limit 1"));
    q.exec();
    return q.next();
}

std::optional<Firm> Clients::byId(qint64 id)
{
    Query q(m_db, kColumns + QStringLiteral("where ID = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return readFirm(q);
}

QList<Firm> Clients::page(const QString &prefix, qint64 afterId, int count)
{
    // Keyset paging: ids above afterId, in id order, at most count rows.
    QString sql = kColumns + QStringLiteral("where ID > :after ");
    if (!prefix.isEmpty())
        sql += QStringLiteral("and ") + store::textmatch::likeCondition(m_db.engine(), QStringLiteral("Name"),
                                                                        QStringLiteral(":prefix"));
    sql += QStringLiteral(" order by ID limit :count");
    Query q(m_db, sql);
    q.bind(QStringLiteral(":after"), afterId).bind(QStringLiteral(":count"), qint64(count));
    if (!prefix.isEmpty())
        q.bind(QStringLiteral(":prefix"), store::textmatch::wildcardPattern(prefix) + u'%');
    q.exec();
    QList<Firm> out;
    while (q.next())
        out.append(readFirm(q));
    return out;
}

QList<std::pair<qint64, QString>> Clients::names()
{
    Query q(m_db, QStringLiteral("select ID, Name from firms order by ID"));
    q.exec();
    QList<std::pair<qint64, QString>> out;
    while (q.next())
        out.append({q.integer(0), q.text(1)});
    return out;
}

std::optional<qint64> Clients::exactly(const QString &name)
{
    // When several firms have exactly this text, the highest id wins.
    Query q(m_db, QStringLiteral("select ID from firms where Name = :name order by ID desc limit 1"));
    q.bind(QStringLiteral(":name"), name).exec();
    if (!q.next())
        return std::nullopt;
    return q.integer(0);
}

bool Clients::named(const QString &name, qint64 exceptId)
{
    Query q(m_db, QStringLiteral("select ID from firms where ")
                      + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Name"), QStringLiteral(":name"))
                      + QStringLiteral(" and ID <> :id limit 1"));
    // exceptId lets an edited firm keep its own name; a new firm passes 0, so any firm with the
    // name counts.
    q.bind(QStringLiteral(":name"), name).bind(QStringLiteral(":id"), exceptId).exec();
    return q.next();
}

core::Result<Firm> Clients::record(const Firm &form)
{
    Firm stored = form;
    // Only name, MOL and address are trimmed; the numbers are checked as typed, so surrounding
    // spaces count toward their length.
    stored.name = form.name.trimmed();
    stored.mol = form.mol.trimmed();
    stored.address = form.address.trimmed();
    // Checks run in this order and stop at the first failure: tax number, registration number,
    // empty name, then the duplicate name inside the transaction.
    if (!stored.taxNumber.isEmpty() && stored.taxNumber.size() != 10)
        return warning(QStringLiteral("Данъчният номер трябва да е с дължина 10 символа"), QStringLiteral("dn"));
    if (!stored.registrationNumber.isEmpty() && stored.registrationNumber.size() != 9
        && stored.registrationNumber.size() != 13)
        return warning(QStringLiteral("БУЛСТАТ трябва да е с дължина 9 или 13 символа"), QStringLiteral("bstat"));
    // An empty name gives no message text, only the field to focus.
    if (stored.name.isEmpty())
        return DomainError{{}, QStringLiteral("Внимание"), QStringLiteral("name")};

    return store::retryOnConflict(m_db, [&]() -> core::Result<Firm> {
        store::Transaction tx(m_db);
        // The duplicate check runs inside the same transaction as the write that follows it.
        if (named(stored.name, stored.id))
            return repeatedName();
        try {
            // Id 0 inserts and reads the new id back through `returning ID`; any other id updates
            // that row, and only then is :id bound.
            Query q(m_db, stored.id == 0
                              ? QStringLiteral("insert into firms (Name, DN, BStat, MOL, Adres, Contact, phones, email, "
                                               "web, MoreInfo, Reduction, ReductJobs) values (:name, :dn, :bstat, :mol, "
                                               ":adres, :contact, :phones, :email, :web, :info, :red, :jobs) returning ID")
                              : QStringLiteral("update firms set Name = :name, DN = :dn, BStat = :bstat, MOL = :mol, "
                                               "Adres = :adres, Contact = :contact, phones = :phones, email = :email, "
                                               "web = :web, MoreInfo = :info, Reduction = :red, ReductJobs = :jobs "
                                               "where ID = :id"));
            q.bind(QStringLiteral(":name"), stored.name)
                .bind(QStringLiteral(":dn"), stored.taxNumber)
                .bind(QStringLiteral(":bstat"), stored.registrationNumber)
                .bind(QStringLiteral(":mol"), stored.mol)
                .bind(QStringLiteral(":adres"), stored.address)
                .bind(QStringLiteral(":contact"), stored.contact)
                .bind(QStringLiteral(":phones"), stored.phones)
                .bind(QStringLiteral(":email"), stored.email)
                .bind(QStringLiteral(":web"), stored.web)
                .bind(QStringLiteral(":info"), stored.moreInfo)
                .bind(QStringLiteral(":red"), stored.reduction)
                .bind(QStringLiteral(":jobs"), stored.jobsReduction);
            if (stored.id != 0)
                q.bind(QStringLiteral(":id"), stored.id);
            q.exec();
            if (stored.id == 0) {
                q.next();
                stored.id = q.integer(0);
            }
        } catch (const store::DbError &e) {
            // Only a unique-key violation becomes the repeated-name warning; any other database
            // error propagates.
            if (!e.isUniqueViolation())
                throw;
            return repeatedName(); // another workstation recorded the name meanwhile
        }
        // Every firm's name is offered once to the list of client names; a name already
        // there is all that may keep it out.
        Query(m_db, QStringLiteral("insert into clients (Name) values (:name) on conflict do nothing"))
            .bind(QStringLiteral(":name"), stored.name)
            .exec();
        tx.commit();
        // The returned firm carries the trimmed fields and, for a new one, its new id.
        return stored;
    });
}

core::Result<void> Clients::remove(qint64 id, const core::Answers &answers)
{
    static const char *const kReferences[] = {
        "select id from payClient where idName = :id limit 1",
        "select id from sprSales where idClient = :id limit 1",
        "select id from tmpSales where idClient = :id limit 1",
        "select id from payNoFact where idClient = :id limit 1",
        "select id from Protocols where idClient = :id limit 1",
        "select id from contracts where idClient = :id limit 1",
    };
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction tx(m_db);
        // A row referencing the firm in any of these six tables refuses the deletion before the
        // user is asked.
        for (const char *sql : kReferences) {
            if (Query(m_db, QString::fromLatin1(sql)).bind(QStringLiteral(":id"), id).exec().next())
                return DomainError{QStringLiteral("Не можете да изтриете този клиент,\nзащото има данни за него в справките!"),
                                   QStringLiteral(" Изтриване"), {}, core::PromptIcon::Warning};
        }
        // Without the kDelete answer it returns a question carrying that key; the caller calls
        // again with the answer to delete.
        if (!answers.contains(kDelete))
            return DomainError{QStringLiteral("Наистина ли желаете да изтриете избрания клиент?"), QStringLiteral("Изтриване"),
                               {}, core::PromptIcon::Question, kDelete};
        Query(m_db, QStringLiteral("delete from firms where ID = :id")).bind(QStringLiteral(":id"), id).exec();
        tx.commit();
        return {};
    });
}

} // namespace stock
