/*
 * Records and reads the catalogue's articles, their types and brands, and the discounts of brand
 * and type pairs. Each record method first validates its input, returning a DomainError that names
 * the field to point at. It then opens a Transaction, looks for a repeat with a query and only
 * then writes. During the write, refusingRepeats turns a unique-index violation into the same kind
 * of refusal. The commit is reached only when every step passed, so each earlier return leaves the
 * transaction uncommitted.
 */
#include "stock/PartsCatalogue.h"

#include "stock/ArticleRows.h"
#include "store/Ddl.h"
#include "store/DbError.h"
#include "store/Query.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

namespace stock {

using core::DomainError;
using core::PromptIcon;
using store::Query;

namespace {

const QString kWarning = QStringLiteral("Внимание");
const QString kError = QStringLiteral("Грешка");

// Every warning carries the title kWarning and the Warning icon; field names the input the message
// is about.
DomainError warning(const QString &text, const QString &field)
{
    return {text, kWarning, field, PromptIcon::Warning};
}

// Runs a write; a unique index refusing it becomes `refusal`, any other failure is one.
template<typename Write>
std::optional<DomainError> refusingRepeats(Write &&write, const DomainError &refusal)
{
    // The write runs once; a DbError that is not a unique violation is rethrown unchanged, other
    // exceptions pass straight through, and nullopt means the write went through.
    try {
        write();
    } catch (const store::DbError &e) {
        if (!e.isUniqueViolation())
            throw;
        return refusal;
    }
    return std::nullopt;
}

QString nameOf(store::Database &db, const QString &sql, qint64 id)
{
    Query q(db, sql);
    q.bind(QStringLiteral(":id"), id).exec();
    // An id with no row gives an empty name.
    return q.next() ? q.text(0) : QString();
}

QList<NamedEntry> entries(store::Database &db, const QString &sql)
{
    Query q(db, sql);
    q.exec();
    QList<NamedEntry> out;
    // The query must select the id first and the name second.
    while (q.next())
        out.append({q.integer(0), q.text(1)});
    return out;
}

// Left joins keep a discount whose brand or type row is gone, with that name empty; the trailing
// space lets a where or order clause follow directly.
const QString kDiscountColumns = QStringLiteral(
    "select d.id, d.idMarka, d.idType, d.discDlvr, d.discSale, m.Marka, t.Type from discounts d "
    "left join partMarka m on m.id = d.idMarka left join typeparts t on t.id = d.idType ");

Discount readDiscount(const Query &q)
{
    // Reads the columns in the order kDiscountColumns selects them.
    return {q.integer(0), q.integer(1), q.integer(2), q.rate(3), q.rate(4), q.text(5), q.text(6)};
}

bool isPercentage(core::Rate rate)
{
    // Both ends are allowed: 0 and 100 pass, while a negative rate or one above 100 is refused.
    return rate >= core::Rate() && rate <= core::Rate::fromWhole(100);
}

} // namespace

PartsCatalogue::PartsCatalogue(store::Database &db)
    : m_db(db)
{
}

core::Result<qint64> PartsCatalogue::record(const ArticleForm &form)
{
    // Designation and barcode are trimmed before both the checks and the write; part number and
    // catalogue words are trimmed only when bound, and the description is written as given.
    const QString part = form.part.trimmed();
    const QString barcode = form.barcode.trimmed();
    // Checks run in this order, so only the first missing field is reported: designation, then
    // type, then brand.
    if (part.isEmpty())
        return warning(QStringLiteral("Моля въведете обозначение за частта!"), QStringLiteral("part"));
    if (form.typeId == 0)
        return warning(QStringLiteral("Моля въведете тип за частта!"), QStringLiteral("type"));
    if (form.brandId == 0)
        return warning(QStringLiteral("Моля въведете марка (производител) за частта!"), QStringLiteral("brand"));

    store::Transaction tx(m_db);
    // An empty barcode is never checked, so any number of articles may have none; "id <> :id"
    // keeps an edited article from clashing with itself.
    if (!barcode.isEmpty()) {
        Query q(m_db, QStringLiteral("select id from parts where barcode = :code and barcode <> '' and id <> :id"));
        q.bind(QStringLiteral(":code"), barcode).bind(QStringLiteral(":id"), form.id).exec();
        if (q.next())
            return warning(QStringLiteral("Такъв баркод вече е въведен!"), QStringLiteral("barcode"));
    }
    {
        // A repeat is the same designation, as equalsCondition compares it, under the same brand
        // and type; the same designation under another brand or type is allowed.
        Query q(m_db, QStringLiteral("select id from parts where ")
                          + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Part"), QStringLiteral(":part"))
                          + QStringLiteral(" and idMarka = :brand and TypeID = :type and id <> :id"));
        q.bind(QStringLiteral(":part"), part)
            .bind(QStringLiteral(":brand"), form.brandId)
            .bind(QStringLiteral(":type"), form.typeId)
            .bind(QStringLiteral(":id"), form.id)
            .exec();
        if (q.next()) {
            // The brand and type names are read only to build the message; a missing one reads
            // empty.
            const QString brand = nameOf(m_db, QStringLiteral("select Marka from partMarka where id = :id"), form.brandId);
            const QString type = nameOf(m_db, QStringLiteral("select Type from typeparts where id = :id"), form.typeId);
            return warning(brand + u' ' + type + u' ' + part + QStringLiteral(" вече е въведен!"), QStringLiteral("part"));
        }
    }

    // For an edit the id stays form.id; for a new article the insert's returned row sets it
    // through the lambda's reference capture.
    qint64 id = form.id;
    const auto refused = refusingRepeats(
        [&] {
            const bool isNew = form.id == 0;
            // A form.id of 0 means a new article; any other value is the row to update.
            Query q(m_db, isNew ? QStringLiteral("insert into parts (Part, TypeID, idMarka, PartNo, Opis, barcode, catalogs) "
                                                 "values (:part, :type, :brand, :partNo, :opis, :barcode, :catalogs) "
                                                 "returning id")
                                : QStringLiteral("update parts set Part = :part, TypeID = :type, idMarka = :brand, "
                                                 "PartNo = :partNo, Opis = :opis, barcode = :barcode, "
                                                 "catalogs = :catalogs where id = :id"));
            q.bind(QStringLiteral(":part"), part)
                .bind(QStringLiteral(":type"), form.typeId)
                .bind(QStringLiteral(":brand"), form.brandId)
                .bind(QStringLiteral(":partNo"), form.partNo.trimmed())
                .bind(QStringLiteral(":opis"), form.description)
                .bind(QStringLiteral(":barcode"), barcode)
                .bind(QStringLiteral(":catalogs"), form.catalogs.trimmed());
            if (!isNew)
                q.bind(QStringLiteral(":id"), form.id);
            q.exec();
            if (isNew && q.next())
                id = q.integer(0);
        },
        DomainError{QStringLiteral("Такава част вече е въведена!"), kError, QStringLiteral("part")});
    // A repeat that the checks above did not see ends here without commit, with an error titled
    // kError rather than a warning.
    if (refused)
        return *refused;
    tx.commit();
    return id;
}

std::optional<Article> PartsCatalogue::article(qint64 id)
{
    Query q(m_db, articleColumns() + QStringLiteral("where p.id = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        return std::nullopt;
    return readArticle(q);
}

QList<NamedEntry> PartsCatalogue::types()
{
    // Sorted by the folded name, with the id ordering names that fold alike.
    return entries(m_db, QStringLiteral("select id, Type from typeparts order by ")
                             + store::foldFunction(m_db.engine()) + QStringLiteral("(Type)") + QStringLiteral(", id"));
}

QList<NamedEntry> PartsCatalogue::brands()
{
    return entries(m_db, QStringLiteral("select id, Marka from partMarka order by ")
                             + store::foldFunction(m_db.engine()) + QStringLiteral("(Marka)") + QStringLiteral(", id"));
}

core::Result<NamedEntry> PartsCatalogue::recordType(const NamedEntry &entry)
{
    return recordName(QStringLiteral("typeparts"), QStringLiteral("Type"), entry);
}

core::Result<NamedEntry> PartsCatalogue::recordBrand(const NamedEntry &entry)
{
    return recordName(QStringLiteral("partMarka"), QStringLiteral("Marka"), entry);
}

// Serves both typeparts and partMarka; the table and column are pasted into the SQL text, not
// bound.
core::Result<NamedEntry> PartsCatalogue::recordName(const QString &table, const QString &column, const NamedEntry &entry)
{
    const QString name = entry.name.trimmed();
    // A blank name is refused with no text, only the field "name" to point at.
    if (name.isEmpty())
        return DomainError{{}, kError, QStringLiteral("name")};
    // Both lists answer a repeat with the same words.
    const DomainError repeated{QStringLiteral("Такъв вид вече е въведен!"), kError, QStringLiteral("name")};
    store::Transaction tx(m_db);
    // Found first, so that a repeat is told alike on both engines; the index catches the
    // one another workstation records meanwhile.
    Query found(m_db, QStringLiteral("select id from ") + table + QStringLiteral(" where ")
                          + store::textmatch::equalsCondition(m_db.engine(), column, QStringLiteral(":name"))
                          + QStringLiteral(" and id <> :id"));
    found.bind(QStringLiteral(":name"), name).bind(QStringLiteral(":id"), entry.id).exec();
    if (found.next())
        return repeated;
    qint64 id = entry.id;
    const auto refused = refusingRepeats(
        [&] {
            // An entry id of 0 inserts and takes the new id from the returned row; any other id
            // renames that row in place.
            if (entry.id == 0) {
                Query q(m_db, QStringLiteral("insert into ") + table + QStringLiteral(" (") + column
                                  + QStringLiteral(") values (:name) returning id"));
                q.bind(QStringLiteral(":name"), name).exec();
                q.next();
                id = q.integer(0);
            } else {
                Query(m_db, QStringLiteral("update ") + table + QStringLiteral(" set ") + column
                                + QStringLiteral(" = :name where id = :id"))
                    .bind(QStringLiteral(":name"), name)
                    .bind(QStringLiteral(":id"), entry.id)
                    .exec();
            }
        },
        repeated);
    if (refused)
        return *refused;
    tx.commit();
    // The name returned is the trimmed one that was written.
    return NamedEntry{id, name};
}

std::optional<qint64> PartsCatalogue::brandId(const QString &name)
{
    // The name is used as given, not trimmed; the id of the first matching brand is returned.
    Query q(m_db, QStringLiteral("select id from partMarka where ")
                      + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Marka"), QStringLiteral(":name")));
    q.bind(QStringLiteral(":name"), name).exec();
    if (!q.next())
        return std::nullopt;
    return q.integer(0);
}

QList<Discount> PartsCatalogue::discounts()
{
    Query q(m_db, kDiscountColumns + QStringLiteral("order by d.id"));
    q.exec();
    QList<Discount> rows;
    while (q.next())
        rows.append(readDiscount(q));
    return rows;
}

std::optional<Discount> PartsCatalogue::discountOf(qint64 brandId, qint64 typeId)
{
    // Reads at most one discount for the brand and type pair, and nothing when the pair has no
    // row.
    Query q(m_db, kDiscountColumns + QStringLiteral("where d.idMarka = :brand and d.idType = :type"));
    q.bind(QStringLiteral(":brand"), brandId).bind(QStringLiteral(":type"), typeId).exec();
    if (!q.next())
        return std::nullopt;
    return readDiscount(q);
}

core::Result<Discount> PartsCatalogue::recordDiscount(const Discount &row)
{
    // Brand and type are checked before the rates, each refused with no text; then both rates must
    // pass isPercentage, delivery first.
    if (row.brandId == 0)
        return DomainError{{}, kError, QStringLiteral("brand")};
    if (row.typeId == 0)
        return DomainError{{}, kError, QStringLiteral("type")};
    const QString range = QStringLiteral("Отстъпката трябва да е между 0 и 100 %!");
    if (!isPercentage(row.delivery))
        return DomainError{range, QStringLiteral("Съобщение"), QStringLiteral("delivery"), PromptIcon::Warning};
    if (!isPercentage(row.sale))
        return DomainError{range, QStringLiteral("Съобщение"), QStringLiteral("sale"), PromptIcon::Warning};
    const DomainError repeated{QStringLiteral("Тази комбинация вече е въведена!"), QStringLiteral("Съобщение"),
                               QStringLiteral("brand"), PromptIcon::Warning};
    store::Transaction tx(m_db);
    // A pair already held by another discount row is refused before writing; a unique violation
    // during the write gives the same refusal.
    Query found(m_db, QStringLiteral("select id from discounts where idMarka = :brand and idType = :type and id <> :id"));
    found.bind(QStringLiteral(":brand"), row.brandId)
        .bind(QStringLiteral(":type"), row.typeId)
        .bind(QStringLiteral(":id"), row.id)
        .exec();
    if (found.next())
        return repeated;
    qint64 id = row.id;
    const auto refused = refusingRepeats(
        [&] {
            Query q(m_db, row.id == 0 ? QStringLiteral("insert into discounts (idMarka, idType, discDlvr, discSale) "
                                                       "values (:brand, :type, :delivery, :sale) returning id")
                                      : QStringLiteral("update discounts set idMarka = :brand, idType = :type, "
                                                       "discDlvr = :delivery, discSale = :sale where id = :id"));
            // :id is bound only for an update, since only that statement names it.
            q.bind(QStringLiteral(":brand"), row.brandId)
                .bind(QStringLiteral(":type"), row.typeId)
                .bind(QStringLiteral(":delivery"), row.delivery)
                .bind(QStringLiteral(":sale"), row.sale);
            if (row.id != 0)
                q.bind(QStringLiteral(":id"), row.id);
            q.exec();
            if (row.id == 0 && q.next())
                id = q.integer(0);
        },
        repeated);
    if (refused)
        return *refused;
    tx.commit();
    // The returned row is the input with the stored id and with the brand and type names read back
    // after commit, each empty when its row is missing.
    Discount stored = row;
    stored.id = id;
    stored.brand = nameOf(m_db, QStringLiteral("select Marka from partMarka where id = :id"), row.brandId);
    stored.type = nameOf(m_db, QStringLiteral("select Type from typeparts where id = :id"), row.typeId);
    return stored;
}

} // namespace stock
