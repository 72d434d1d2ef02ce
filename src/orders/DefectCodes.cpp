/*
 * Reads and writes one of two code tables, chosen by the Kind given at construction, through SQL
 * with named placeholders that statements builds for the database's engine. all and ofBrand both
 * go through read, which maps each result row to a DefectCode and keeps null columns as null
 * QStrings. save trims the three texts and refuses an empty description. It then inserts a row
 * with id 0, with Value fixed at 0 and the new id read back, or updates the row by id. remove
 * deletes by id. bindText writes null texts as SQL nulls, so they round-trip unchanged.
 */
#include "orders/DefectCodes.h"

#include "store/Query.h"
#include "store/TextMatch.h"

namespace orders {

namespace {

// Table names are fixed here, never taken from input.
struct Statements
{
    // One statement per operation, all over the same table.
    QString all;
    QString ofBrand;
    QString insert;
    QString update;
    QString remove;
};

// Rebuilt on each call from kind and engine; the brand filter comes from
// textmatch::equalsCondition, so its matching follows the engine.
Statements statements(DefectCodes::Kind kind, store::Engine engine)
{
    const QString table = kind == DefectCodes::Kind::Symptom ? QStringLiteral("Sympt_Codes") : QStringLiteral("Fault_Codes");
    const QString columns = QStringLiteral("select id, Description, Marka, Code_Add, Value from ") + table;
    return Statements{
        columns + QStringLiteral(" order by id"),
        columns + QStringLiteral(" where ")
            + store::textmatch::equalsCondition(engine, QStringLiteral("Marka"), QStringLiteral(":brand"))
            + QStringLiteral(" order by id"),
        QStringLiteral("insert into ") + table
            + QStringLiteral(" (Description, Marka, Code_Add, Value) values (:description, :marka, :code, 0) "
                             "returning id"),
        QStringLiteral("update ") + table
            + QStringLiteral(" set Description = :description, Marka = :marka, Code_Add = :code where id = :id"),
        QStringLiteral("delete from ") + table + QStringLiteral(" where id = :id"),
    };
}

// A null stays null; any other text loses its surrounding blanks.
QString trimmedOrNull(const QString &text) { return text.isNull() ? QString() : text.trimmed(); }

// A null text is bound as SQL null, so a null column is not stored as an empty string.
void bindText(store::Query &q, const QString &placeholder, const QString &text)
{
    if (text.isNull())
        q.bindNull(placeholder);
    else
        q.bind(placeholder, text);
}

// The reading counterpart of bindText: a null column gives a null QString.
QString textOrNull(const store::Query &q, int column) { return q.isNull(column) ? QString() : q.text(column); }

} // namespace

DefectCodes::DefectCodes(store::Database &db, Kind kind)
    : m_db(db)
    , m_kind(kind)
{
}

QList<DefectCode> DefectCodes::read(const QString &sql, const QString &brand)
{
    store::Query q(m_db, sql);
    // all passes a null brand, so no placeholder is bound for its statement, which has none.
    if (!brand.isNull())
        q.bind(QStringLiteral(":brand"), brand);
    q.exec();
    QList<DefectCode> rows;
    while (q.next())
        rows.append({q.integer(0), textOrNull(q, 1), textOrNull(q, 2), textOrNull(q, 3), q.value(4).toDouble()});
    return rows;
}

QList<DefectCode> DefectCodes::all()
{
    return read(statements(m_kind, m_db.engine()).all, QString());
}

QList<DefectCode> DefectCodes::ofBrand(const QString &brand)
{
    // A null brand is turned into an empty string so that read still binds :brand, which this
    // statement requires.
    return read(statements(m_kind, m_db.engine()).ofBrand, brand.isNull() ? QStringLiteral("") : brand);
}

core::Result<DefectCode> DefectCodes::save(const DefectCode &row)
{
    DefectCode stored = row;
    stored.description = trimmedOrNull(row.description);
    stored.marka = trimmedOrNull(row.marka);
    stored.code = trimmedOrNull(row.code);
    // True both for a null and for a description of blanks, since "   " trims to "".
    if (stored.description.isEmpty())
        return core::DomainError{QStringLiteral("Полето за описание на симптома не може да бъде празно!"),
                                 QStringLiteral("Грешка"), QStringLiteral("description")};
    const Statements sql = statements(m_kind, m_db.engine());
    // Id 0 selects the insert; any other id selects the update.
    store::Query q(m_db, stored.id == 0 ? sql.insert : sql.update);
    bindText(q, QStringLiteral(":description"), stored.description);
    bindText(q, QStringLiteral(":marka"), stored.marka);
    bindText(q, QStringLiteral(":code"), stored.code);
    if (stored.id != 0)
        q.bind(QStringLiteral(":id"), stored.id);
    q.exec();
    if (stored.id == 0) {
        // The insert's returning clause yields one row holding the new id; value is set to 0 to
        // match the literal 0 in the insert.
        q.next();
        stored.id = q.integer(0);
        stored.value = 0;
    }
    return stored;
}

void DefectCodes::remove(qint64 id)
{
    // The temporary Query is built, bound and run in one expression.
    store::Query(m_db, statements(m_kind, m_db.engine()).remove).bind(QStringLiteral(":id"), id).exec();
}

} // namespace orders
