/*
 * Maintains three pick-list tables for reception and for the catalogue editor: art, marka, and
 * models, which links to marka through idMarka. Lists and existence checks compare names exactly
 * as stored. The helper column runs a one-column select and collects its text. addModel and
 * recordEntry each run inside a store::Transaction and commit only once every write is done: for
 * addModel, a brand it creates together with the model; for recordEntry, its duplicate check
 * together with the write. recordArticle and recordBrand share recordEntry, passing table, key and
 * column names as fixed literals. The static question methods only build the caption and text of a
 * confirmation asked before an unknown name is added.
 */
#include "orders/DeviceCatalogue.h"

#include "store/Query.h"
#include "store/Transaction.h"

namespace orders {

namespace {
// Binds each (placeholder, value) pair, runs the query and returns column 0 of every row; by
// default nothing is bound.
QStringList column(store::Database &db, const QString &sql, const QList<std::pair<QString, QString>> &values = {})
{
    store::Query q(db, sql);
    for (const auto &[name, value] : values)
        q.bind(name, value);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

// The text is the lead-in, the quoted name, a blank line, then a question whose verb form depends
// on feminine, which only brands pass as true.
DeviceCatalogue::AddQuestion question(const QString &caption, const QString &leadIn, const QString &name, bool feminine)
{
    return {caption, leadIn + u'"' + name + u'"' + QStringLiteral("\n\n")
                         + (feminine ? QStringLiteral("Желаете ли да бъде добавена в базата данни?")
                                     : QStringLiteral("Желаете ли да бъде добавен в базата данни?"))};
}
} // namespace

DeviceCatalogue::DeviceCatalogue(store::Database &db)
    : m_db(db)
{
}

QStringList DeviceCatalogue::articles() { return column(m_db, QStringLiteral("select Art from art order by idArt")); }
QStringList DeviceCatalogue::brands() { return column(m_db, QStringLiteral("select Marka from marka order by idMarka")); }

// The brand is matched by name through the join, so a brand missing from marka yields an empty
// list.
QStringList DeviceCatalogue::models(const QString &brand)
{
    return column(m_db,
                  QStringLiteral("select m.Model from models m join marka b on b.idMarka = m.idMarka "
                                 "where b.Marka = :brand order by m.id"),
                  {{QStringLiteral(":brand"), brand}});
}

bool DeviceCatalogue::hasArticle(const QString &name)
{
    // Any row at all means the name is present; the comparison is plain equality.
    return !column(m_db, QStringLiteral("select Art from art where Art = :n"), {{QStringLiteral(":n"), name}}).isEmpty();
}

bool DeviceCatalogue::hasBrand(const QString &name)
{
    // brandId returns 0 when no row matched.
    return brandId(name) != 0;
}

bool DeviceCatalogue::hasModel(const QString &brand, const QString &model)
{
    // One look-up through the brand's index, not the brand's whole list: reception asks
    // this with every order.
    const qint64 brandKey = brandId(brand);
    // An unknown brand returns at once, without the second query.
    if (brandKey == 0)
        return false;
    store::Query q(m_db, QStringLiteral("select 1 from models where idMarka = :brand and Model = :model"));
    q.bind(QStringLiteral(":brand"), brandKey).bind(QStringLiteral(":model"), model).exec();
    // True as soon as one row exists.
    return q.next();
}

qint64 DeviceCatalogue::brandId(const QString &name)
{
    // With repeated brand names, the order by makes the lowest idMarka win.
    store::Query q(m_db, QStringLiteral("select idMarka from marka where Marka = :n order by idMarka"));
    q.bind(QStringLiteral(":n"), name).exec();
    return q.next() ? q.integer(0) : 0;
}

void DeviceCatalogue::addArticle(const QString &name)
{
    // Inserts without looking for an existing name.
    store::Query(m_db, QStringLiteral("insert into art (Art) values (:n)")).bind(QStringLiteral(":n"), name).exec();
}

void DeviceCatalogue::addBrand(const QString &name)
{
    store::Query(m_db, QStringLiteral("insert into marka (Marka) values (:n)")).bind(QStringLiteral(":n"), name).exec();
}

void DeviceCatalogue::addModel(const QString &brand, const QString &model)
{
    // The brand and the model are written in one transaction, committed only after the model
    // insert.
    store::Transaction t(m_db);
    if (!hasBrand(brand))
        addBrand(brand);
    // brandId is read again after a possible addBrand, so a brand created just now supplies its
    // new key.
    store::Query(m_db, QStringLiteral("insert into models (idMarka, Model) values (:brand, :model)"))
        .bind(QStringLiteral(":brand"), brandId(brand))
        .bind(QStringLiteral(":model"), model)
        .exec();
    t.commit();
}

QList<DeviceCatalogue::Entry> DeviceCatalogue::articleEntries()
{
    store::Query q(m_db, QStringLiteral("select idArt, Art from art order by idArt"));
    q.exec();
    QList<Entry> out;
    while (q.next())
        out.append({q.integer(0), q.text(1)});
    return out;
}

QList<DeviceCatalogue::Entry> DeviceCatalogue::brandEntries()
{
    store::Query q(m_db, QStringLiteral("select idMarka, Marka from marka order by idMarka"));
    q.exec();
    QList<Entry> out;
    while (q.next())
        out.append({q.integer(0), q.text(1)});
    return out;
}

core::Result<DeviceCatalogue::Entry> DeviceCatalogue::recordArticle(const Entry &entry)
{
    return recordEntry(QStringLiteral("art"), QStringLiteral("idArt"), QStringLiteral("Art"), entry);
}

core::Result<DeviceCatalogue::Entry> DeviceCatalogue::recordBrand(const Entry &entry)
{
    return recordEntry(QStringLiteral("marka"), QStringLiteral("idMarka"), QStringLiteral("Marka"), entry);
}

core::Result<DeviceCatalogue::Entry> DeviceCatalogue::recordEntry(const QString &table, const QString &key,
                                                                 const QString &column, const Entry &entry)
{
    // The name is trimmed before both the check and the write, so "  X " is checked and stored as
    // "X".
    const QString name = entry.name.trimmed();
    if (name.isEmpty())
        return core::DomainError{{}, QStringLiteral("Грешка"), QStringLiteral("name")};
    // The duplicate check and the write share this transaction.
    store::Transaction t(m_db);
    // A second entry of the same name would split the orders' look-ups between two keys.
    store::Query found(m_db, QStringLiteral("select 1 from ") + table + QStringLiteral(" where ") + column
                                 + QStringLiteral(" = :name and ") + key + QStringLiteral(" <> :id"));
    // "key <> :id" leaves out the entry itself, so keeping a name on rename is no duplicate; a new
    // entry passes id 0 and is compared against all rows.
    found.bind(QStringLiteral(":name"), name).bind(QStringLiteral(":id"), entry.id).exec();
    if (found.next())
        return core::DomainError{QStringLiteral("Такъв вид вече е въведен!"), QStringLiteral("Грешка"),
                                 QStringLiteral("name")};
    // The result carries the trimmed name, not the one passed in.
    Entry stored{entry.id, name};
    if (entry.id == 0) {
        store::Query q(m_db, QStringLiteral("insert into ") + table + QStringLiteral(" (") + column
                                 + QStringLiteral(") values (:name) returning ") + key);
        q.bind(QStringLiteral(":name"), name).exec();
        // The returning clause gives one row with the new key.
        q.next();
        stored.id = q.integer(0);
    } else {
        store::Query(m_db, QStringLiteral("update ") + table + QStringLiteral(" set ") + column
                               + QStringLiteral(" = :name where ") + key + QStringLiteral(" = :id"))
            .bind(QStringLiteral(":name"), name)
            .bind(QStringLiteral(":id"), entry.id)
            .exec();
    }
    t.commit();
    return stored;
}

DeviceCatalogue::AddQuestion DeviceCatalogue::articleQuestion(const QString &name)
{
    return question(QStringLiteral("Добавяне на артикул"), QStringLiteral("Не е намерен артикул "), name, false);
}

DeviceCatalogue::AddQuestion DeviceCatalogue::brandQuestion(const QString &name)
{
    return question(QStringLiteral("Добавяне на марка"), QStringLiteral("Не е намерена марка "), name, true);
}

DeviceCatalogue::AddQuestion DeviceCatalogue::modelQuestion(const QString &brand, const QString &model)
{
    // Brand and model are joined by a space, so brand "X" with model "Y" is asked about as "X Y".
    return question(QStringLiteral("Добавяне на модел"), QStringLiteral("Не е намерен модел "), brand + u' ' + model,
                    false);
}

} // namespace orders
