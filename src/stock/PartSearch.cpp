/*
 * Turns the user's search into a PartFilter, then the filter into an SQL condition with its bound
 * values, and reads the matching articles in pages ordered by folded designation and then id. page
 * and lists both build their condition with conditionOf, so a page and the membership test agree
 * on what a filter holds. The four search switches are stored per workstation as options 1 to 4.
 * scanned combines byBarcode and lists to decide what a scanned code leads to.
 */
#include "stock/PartSearch.h"

#include "stock/ArticleRows.h"
#include "store/Ddl.h"
#include "store/Query.h"
#include "store/TextMatch.h"
#include "store/WorkstationSettings.h"

namespace stock {

using store::Query;

namespace {

// Scanned codes are cut to this many characters before any lookup.
constexpr int kBarcodeLength = 13;

// Indexed like SearchSwitches: entry i is the column that switch i turns on.
const std::array<QString, 4> kSearchedColumns{QStringLiteral("p.Part"), QStringLiteral("p.PartNo"),
                                               QStringLiteral("p.catalogs"), QStringLiteral("p.barcode")};

// The where-clause of a filter and the values it binds.
struct Condition
{
    QString sql;
    QList<std::pair<QString, QString>> texts;
    QList<std::pair<QString, qint64>> numbers;

    void bindTo(Query &q) const
    {
        for (const auto &[name, value] : texts)
            q.bind(name, value);
        for (const auto &[name, value] : numbers)
            q.bind(name, value);
    }
};

Condition conditionOf(store::Engine engine, const PartFilter &filter)
{
    Condition c;
    switch (filter.kind) {
    case PartFilter::Kind::All:
        // An always-true condition lets the brand clause below be appended with " and " whatever
        // the kind.
        c.sql = QStringLiteral("1 = 1");
        break;
    case PartFilter::Kind::InStock:
        c.sql = QStringLiteral("p.amnt > 0");
        break;
    case PartFilter::Kind::Single:
        c.sql = QStringLiteral("p.id = :single");
        c.numbers.append({QStringLiteral(":single"), filter.id});
        break;
    case PartFilter::Kind::Text: {
        // Each switched column gets its own placeholder, numbered from its index. Switches {true,
        // false, true, false} give the conditions for :pattern1 and :pattern3 joined by "or", both
        // bound to the same pattern. The parentheses keep that "or" apart from the "and" clauses
        // that follow.
        QStringList any;
        const QString pattern = store::textmatch::wildcardPattern(filter.text);
        for (int i = 0; i < 4; ++i) {
            if (!filter.columns[size_t(i)])
                continue;
            const QString name = QStringLiteral(":pattern%1").arg(i + 1);
            any << store::textmatch::likeCondition(engine, kSearchedColumns[size_t(i)], name);
            c.texts.append({name, pattern});
        }
        c.sql = u'(' + any.join(QStringLiteral(" or ")) + u')';
        // Only a text search uses inStockOnly; the InStock kind already holds that condition.
        if (filter.inStockOnly)
            c.sql += QStringLiteral(" and p.amnt > 0");
        break;
    }
    }
    // The brand applies to every kind, Single included.
    if (filter.brandId != 0) {
        c.sql += QStringLiteral(" and p.idMarka = :brand");
        c.numbers.append({QStringLiteral(":brand"), filter.brandId});
    }
    return c;
}

} // namespace

PartSearch::PartSearch(store::Database &db, store::WorkstationSettings &workstation)
    : m_db(db)
    , m_workstation(workstation)
{
}

SearchSwitches PartSearch::switches(SearchSwitches current) const
{
    // Options are numbered from 1; a switch with no stored option keeps its value from current.
    for (int i = 0; i < 4; ++i)
        if (const auto stored = m_workstation.searchOption(i + 1))
            current[size_t(i)] = *stored;
    return current;
}

core::Result<PartFilter> PartSearch::filter(const QString &text, const SearchSwitches &columns, bool inStockOnly,
                                            qint64 brandId)
{
    // The switches are stored before the check below, so even a refused search keeps them.
    for (int i = 0; i < 4; ++i)
        m_workstation.setSearchOption(i + 1, columns[size_t(i)]);
    if (std::find(columns.begin(), columns.end(), true) == columns.end())
        return core::DomainError{{}, QStringLiteral("Съобщение"), QStringLiteral("chk1")};
    const QString trimmed = text.trimmed();
    PartFilter f;
    f.brandId = brandId;
    // An empty or blank text gives InStock, which drops the columns and inStockOnly but keeps the
    // brand.
    if (trimmed.isEmpty()) {
        f.kind = PartFilter::Kind::InStock;
        return f;
    }
    f.kind = PartFilter::Kind::Text;
    f.text = trimmed;
    f.columns = columns;
    f.inStockOnly = inStockOnly;
    return f;
}

QList<Article> PartSearch::page(const PartFilter &filter, const std::optional<PartKey> &after, int count)
{
    const store::Engine engine = m_db.engine();
    const QString folded = store::foldFunction(engine) + QStringLiteral("(p.Part)");
    const Condition c = conditionOf(engine, filter);
    QString sql = articleColumns() + QStringLiteral("where ") + c.sql;
    // The row comparison matches the order below. The previous designation is folded by the same
    // function, so the page starts just after the (folded part, id) of the last row, and the key's
    // part is passed unfolded.
    if (after)
        sql += QStringLiteral(" and (") + folded + QStringLiteral(", p.id) > (") + store::foldFunction(engine)
               + QStringLiteral("(:afterPart), :afterId)");
    sql += QStringLiteral(" order by ") + folded + QStringLiteral(", p.id limit :count");
    Query q(m_db, sql);
    c.bindTo(q);
    if (after)
        q.bind(QStringLiteral(":afterPart"), after->part).bind(QStringLiteral(":afterId"), after->id);
    q.bind(QStringLiteral(":count"), count).exec();
    QList<Article> rows;
    while (q.next())
        rows.append(readArticle(q));
    return rows;
}

bool PartSearch::lists(const PartFilter &filter, qint64 id)
{
    const Condition c = conditionOf(m_db.engine(), filter);
    Query q(m_db, QStringLiteral("select 1 from parts p where p.id = :id and ") + c.sql);
    c.bindTo(q);
    q.bind(QStringLiteral(":id"), id).exec();
    // True when some row has both the article's id and the filter's condition.
    return q.next();
}

std::optional<qint64> PartSearch::byBarcode(const QString &code, bool inStockOnly)
{
    // An empty code returns nothing without a query, so an empty scan never matches an article
    // whose barcode is empty.
    if (code.isEmpty())
        return std::nullopt;
    // "barcode <> ''" lets both engines use the index of the barcodes, which holds only
    // those that are set.
    Query q(m_db, inStockOnly ? QStringLiteral("select id from parts where barcode = :code and barcode <> '' and amnt > 0")
                              : QStringLiteral("select id from parts where barcode = :code and barcode <> ''"));
    q.bind(QStringLiteral(":code"), code).exec();
    if (!q.next())
        return std::nullopt;
    // When several articles share the code, the first row the query returns is taken.
    return q.integer(0);
}

QString PartSearch::barcodeOf(const QString &scanned)
{
    return scanned.left(kBarcodeLength);
}

ScanOutcome PartSearch::scanned(const PartFilter &shown, const QString &scannedCode)
{
    const QString code = barcodeOf(scannedCode);
    // The lookup covers the whole catalogue, in stock or not.
    const std::optional<qint64> id = byBarcode(code);
    if (id && lists(shown, *id))
        return {ScanOutcome::Kind::Select, *id, code};
    // The whole catalogue, or all that is in stock, was in sight: the code is new to it.
    if (shown.kind == PartFilter::Kind::All || shown.kind == PartFilter::Kind::InStock || !id)
        return {ScanOutcome::Kind::OfferNew, 0, code};
    return {ScanOutcome::Kind::ShowAlone, *id, code};
}

core::DomainError PartSearch::newArticleQuestion()
{
    // A question rather than a refusal: it carries the Question icon and the key "newArticle",
    // with no field to point at.
    return {QStringLiteral("Този баркод не е намерен, желаете ли\nда създадете нов артикул с този баркод?"),
            QStringLiteral("Съобщение"), {}, core::PromptIcon::Question, QStringLiteral("newArticle")};
}

} // namespace stock
