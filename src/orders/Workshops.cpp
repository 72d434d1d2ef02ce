/*
 * Reads and writes the catalogue of outside workshops in the OtherServices table. Every save runs
 * the static check first, trimming the name and address exactly as they will be stored. A
 * duplicate name found by the database becomes a refusal naming the field. Listing and address
 * look-up run a query each, with no cached state.
 */
#include "orders/Workshops.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "store/TextMatch.h"

namespace orders {

namespace {

// Every refusal here shares the caption "Съобщение" and a warning icon; only the text and the
// field differ.
core::DomainError refusal(const QString &text, const QString &field)
{
    return core::DomainError{text, QStringLiteral("Съобщение"), field, core::PromptIcon::Warning};
}

} // namespace

Workshops::Workshops(store::Database &db)
    : m_db(db)
{
}

QStringList Workshops::names()
{
    // Ordering by id gives the order of entry, since ids are assigned on insert.
    store::Query q(m_db, QStringLiteral("select Name from OtherServices order by id"));
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

QList<Workshop> Workshops::all()
{
    store::Query q(m_db, QStringLiteral("select id, Name, Address from OtherServices order by id"));
    q.exec();
    QList<Workshop> out;
    while (q.next())
        out.append({q.integer(0), q.text(1), q.text(2)});
    return out;
}

QString Workshops::address(const QString &name)
{
    // The name comparison is built for the database engine in use, so that the match is made
    // regardless of case.
    store::Query q(m_db, QStringLiteral("select Address from OtherServices where ")
                             + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Name"), QStringLiteral(":name")));
    // The name is trimmed, as save stores it, so " Name " finds "Name".
    q.bind(QStringLiteral(":name"), name.trimmed()).exec();
    // No row gives an empty address, the same as a workshop whose stored address is empty.
    return q.next() ? q.text(0) : QString();
}

core::Result<void> Workshops::check(const QString &name, const QString &address)
{
    const QString n = name.trimmed();
    // A blank name, spaces only included, is refused with no text, so the screen only moves the
    // focus.
    if (n.isEmpty())
        return core::DomainError{QString(), QStringLiteral("Съобщение"), QStringLiteral("name")};
    // Lengths are counted after trimming. A 21-character name is refused against kNameLength 20,
    // while 20 letters with surrounding spaces pass.
    if (n.size() > kNameLength)
        return refusal(QStringLiteral("Името на сервиза може да е най-много %1 знака!").arg(kNameLength),
                       QStringLiteral("name"));
    // The address may be blank; only its trimmed length is limited, to 50.
    if (address.trimmed().size() > kAddressLength)
        return refusal(QStringLiteral("Адресът на сервиза може да е най-много %1 знака!").arg(kAddressLength),
                       QStringLiteral("address"));
    return {};
}

core::Result<qint64> Workshops::save(const Workshop &workshop)
{
    // The check runs before any query, so nothing reaches the database unless both values fit.
    if (auto checked = check(workshop.name, workshop.address); !checked)
        return checked.error();
    const QString name = workshop.name.trimmed();
    const QString address = workshop.address.trimmed();
    try {
        // A non-zero id updates the row in place and gives the same id back.
        if (workshop.id) {
            store::Query(m_db, QStringLiteral("update OtherServices set Name = :name, Address = :address where id = :id"))
                .bind(QStringLiteral(":name"), name)
                .bind(QStringLiteral(":address"), address)
                .bind(QStringLiteral(":id"), workshop.id)
                .exec();
            return workshop.id;
        }
        // The insert asks the database for the new id with "returning id", avoiding a second
        // query.
        store::Query insert(m_db, QStringLiteral("insert into OtherServices (Name, Address) values (:name, :address) "
                                                 "returning id"));
        insert.bind(QStringLiteral(":name"), name).bind(QStringLiteral(":address"), address).exec();
        insert.next();
        return insert.integer(0);
    } catch (const store::DbError &failure) {
        // Only a unique violation becomes a refusal. Any other database failure is rethrown to the
        // caller.
        if (failure.isUniqueViolation())
            return refusal(QStringLiteral("Това име вече е въведено!"), QStringLiteral("name"));
        throw;
    }
}

} // namespace orders
