/*
 * Reads and writes the supplier register delivers. all, any and byId share one column list and one
 * row reader. record checks and stores a new or edited supplier in a transaction, in this order: a
 * non-empty trimmed name; for an edit, whether warranty orders (porychka.WarName) still use the
 * old name; a name match with another row; and only then the insert or update. A unique violation
 * raised by the write becomes the same repeated-name refusal as the lookup check.
 */
#include "stock/Suppliers.h"

#include "store/DbError.h"
#include "store/Query.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

namespace stock {

using core::DomainError;
using store::Query;

namespace {

// Column order readSupplier relies on: id, name, info, guarantor mark.
const QString kColumns = QStringLiteral("select id, Name, Info, Garant from delivers ");

Supplier readSupplier(const Query &q)
{
    return {q.integer(0), q.text(1), q.text(2), q.boolean(3)};
}

DomainError repeated()
{
    // Refusal pointed at the name field; it is returned both by the lookup before the write and
    // for a unique violation during it.
    return {QStringLiteral("Такъв доставчик вече е въведен!"), QStringLiteral("Грешка"), QStringLiteral("name")};
}

} // namespace

Suppliers::Suppliers(store::Database &db)
    : m_db(db)
{
}

QList<Supplier> Suppliers::all()
{
    Query q(m_db, kColumns + QStringLiteral("order by id"));
    q.exec();
    QList<Supplier> out;
    while (q.next())
        out.append(readSupplier(q));
    return out;
}

bool Suppliers::any()
{
    Query q(m_db, QStringLiteral("select id from delivers limit 1"));
    q.exec();
    return q.next();
}

std::optional<Supplier> Suppliers::byId(qint64 id)
{
    Query q(m_db, kColumns + QStringLiteral("where id = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return readSupplier(q);
}

core::Result<Supplier> Suppliers::record(const Supplier &form)
{
    Supplier stored = form;
    stored.name = form.name.trimmed();
    if (stored.name.isEmpty())
        return DomainError{{}, QStringLiteral("Грешка"), QStringLiteral("name")};

    store::Transaction tx(m_db);
    if (form.id != 0) {
        const auto before = byId(form.id);
        // Only a rename or clearing the guarantor mark is checked; setting the mark or changing
        // info alone goes through. When byId finds no row, the check is skipped.
        if (before && (before->name != stored.name || (before->guarantor && !stored.guarantor))) {
            // Warranty orders name their guarantor: the name and the mark they rely on stay.
            Query q(m_db, QStringLiteral("select idPor from porychka where ")
                              + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("WarName"),
                                                                  QStringLiteral(":name"))
                              + QStringLiteral(" limit 1"));
            // The old name is matched, because the orders hold the name they were written with.
            q.bind(QStringLiteral(":name"), before->name).exec();
            if (q.next())
                return DomainError{QStringLiteral("Не може да редактирате името или статуса на гарант,\n"
                                                  "тъй като на този доставчик има гаранционни поръчки!"),
                                   QStringLiteral("Съобщение"), QStringLiteral("name"), core::PromptIcon::Warning};
        }
    }
    {
        Query q(m_db, QStringLiteral("select id from delivers where ")
                          + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Name"), QStringLiteral(":name"))
                          + QStringLiteral(" and id <> :id"));
        // The row's own id is excluded, so saving an edit under its unchanged name is not a clash;
        // for a new supplier, :id is 0.
        q.bind(QStringLiteral(":name"), stored.name).bind(QStringLiteral(":id"), form.id).exec();
        if (q.next())
            return repeated();
    }
    // Another workstation can write the same name between the check and this write; the store then
    // reports a unique violation. Any other store error is rethrown.
    try {
        if (form.id == 0) {
            Query q(m_db, QStringLiteral("insert into delivers (Name, Info, Garant) values (:name, :info, :garant) "
                                         "returning id"));
            q.bind(QStringLiteral(":name"), stored.name)
                .bind(QStringLiteral(":info"), stored.info)
                .bind(QStringLiteral(":garant"), stored.guarantor)
                .exec();
            // "returning id" gives one row holding the new key, which becomes the id of the
            // supplier returned.
            q.next();
            stored.id = q.integer(0);
        } else {
            Query(m_db, QStringLiteral("update delivers set Name = :name, Info = :info, Garant = :garant where id = :id"))
                .bind(QStringLiteral(":name"), stored.name)
                .bind(QStringLiteral(":info"), stored.info)
                .bind(QStringLiteral(":garant"), stored.guarantor)
                .bind(QStringLiteral(":id"), form.id)
                .exec();
        }
    } catch (const store::DbError &e) {
        if (!e.isUniqueViolation())
            throw;
        return repeated();
    }
    tx.commit();
    return stored;
}

} // namespace stock
