/*
 * Reads the serial numbers on the shelf (PartSN), each with its article's type, name and
 * description, one page at a time in order of id. When a search text is given, a LIKE on the
 * serial always filters the rows. On SQLite a trigram match is added in front of it to narrow the
 * rows first. SerialStockModel turns the typed text into that search text with serialSearchText()
 * and hands it to its paged base model through show(). The base model supplies the rows that
 * data() reads.
 */
#include "stock/SerialStock.h"

#include "stock/SerialSearch.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/TextMatch.h"

namespace stock {

using store::Query;

SerialStock::SerialStock(store::Database &db)
    : m_db(db)
{
}

// `after` is the last row of the previous page, or null for the first page. With ordering by s.id,
// the condition "s.id > after" continues exactly where that page ended. No text means every
// serial.
QList<SerialInStock> SerialStock::page(const std::optional<QString> &text, const SerialInStock *after, int count)
{
    QStringList where;
    // On SQLite the trigram index names the few serials that hold the text's pieces; on
    // PostgreSQL the LIKE is served by the column's trigram index.
    const QString term = text && m_db.engine() == store::Engine::SQLite
        ? store::textmatch::trigramTerm(*text, {QStringLiteral("SN")})
        : QString();
    if (!term.isEmpty())
        where << QStringLiteral("s.id in (select rowid from partsn_text where partsn_text match :term)");
    if (text)
        where << store::textmatch::likeCondition(m_db.engine(), QStringLiteral("s.SN"), QStringLiteral(":sn"));
    if (after)
        where << QStringLiteral("s.id > :after");
    QString sql = QStringLiteral("select s.id, s.idPart, s.SN, s.SN2, t.Type, p.Part, p.Opis from PartSN s "
                                 "left join parts p on p.id = s.idPart left join typeparts t on t.id = p.TypeID ");
    if (!where.isEmpty())
        sql += QStringLiteral("where ") + where.join(QStringLiteral(" and ")) + u' ';
    sql += QStringLiteral("order by s.id limit :count");
    Query q(m_db, sql);
    if (!term.isEmpty())
        q.bind(QStringLiteral(":term"), term);
    // wildcardPattern turns the user's '*' into the engine's wildcard and keeps every other
    // character literal.
    if (text)
        q.bind(QStringLiteral(":sn"), store::textmatch::wildcardPattern(*text));
    if (after)
        q.bind(QStringLiteral(":after"), after->id);
    q.bind(QStringLiteral(":count"), qint64(count)).exec();
    QList<SerialInStock> rows;
    while (q.next())
        rows.append({q.integer(0), q.integer(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6)});
    return rows;
}

SerialStockModel::SerialStockModel(SerialStock &stock, QObject *parent)
    : FilteredPagedModel(stock, ColumnCount, parent)
{
}

void SerialStockModel::search(const QString &typed)
{
    // A text of two characters or fewer gives none, so the grid shows every serial.
    show(serialSearchText(typed));
}

QVariant SerialStockModel::data(const QModelIndex &index, int role) const
{
    // Only the display role gives a value; out-of-range rows give none.
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const SerialInStock &r = rowAt(index.row());
    switch (index.column()) {
    case SerialColumn: return r.serial;
    case Serial2Column: return r.serial2;
    case TypeColumn: return r.type;
    case PartColumn: return r.part;
    case MoreInfoColumn: return r.moreInfo;
    }
    return {};
}

QVariant SerialStockModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case SerialColumn: return QStringLiteral("Сериен №");
    case Serial2Column: return QStringLiteral("Втори сериен №");
    case TypeColumn: return QStringLiteral("Тип");
    case PartColumn: return QStringLiteral("Наименование");
    case MoreInfoColumn: return QStringLiteral("Описание");
    }
    return {};
}

} // namespace stock
