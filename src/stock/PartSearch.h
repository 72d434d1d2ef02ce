#pragma once

#include "core/Result.h"
#include "stock/Article.h"

#include <QList>
#include <array>
#include <optional>

namespace store {
class Database;
class WorkstationSettings;
} // namespace store

namespace stock {

// The columns a text search looks in, as the four switches "chk1" … "chk4" choose them:
// designation, part number, catalogue words, barcode.
using SearchSwitches = std::array<bool, 4>;

// Which articles a list shows.
struct PartFilter
{
    enum class Kind {
        All,     // the whole catalogue
        InStock, // the articles in stock (a search with no text)
        Text,    // a search: the text in any of the switched columns
        Single,  // one article, found by its barcode
    };
    Kind kind = Kind::All;
    QString text;
    SearchSwitches columns{};
    bool inStockOnly = false; // a text search kept to articles in stock
    qint64 brandId = 0;       // kept to one brand; 0: every brand
    qint64 id = 0;            // of Single

    static PartFilter all() { return {}; }
    static PartFilter single(qint64 id) { return {Kind::Single, {}, {}, false, 0, id}; }
};

// Where a page of a list ends: lists run by designation (case aside), then id.
struct PartKey
{
    QString part;
    qint64 id = 0;
};

// What a scanned barcode leads to on a list of articles.
struct ScanOutcome
{
    enum class Kind {
        Select,    // the article is in the list: make it current
        ShowAlone, // the list does not show it: show the article alone
        OfferNew,  // no article has it: ask whether to make one with it
    };
    Kind kind;
    qint64 id = 0;
    QString code; // as cut
};

// The one search for articles of every stock screen and of the order's parts picker.
// The user's "*" is the only wildcard: the rest of the text ("?", "%", "_", quotes)
// matches literally, and a text without "*" matches a whole value. Case does not count,
// in Cyrillic as in Latin.
class PartSearch
{
public:
    PartSearch(store::Database &db, store::WorkstationSettings &workstation);

    // The switches the workstation keeps, each over `current` only where one was stored.
    SearchSwitches switches(SearchSwitches current) const;

    // The filter of a search. The switches are kept for the workstation first; with none
    // on, the search is refused pointing at the first ("chk1"), without a message. An
    // empty text lists the articles in stock.
    core::Result<PartFilter> filter(const QString &text, const SearchSwitches &columns, bool inStockOnly = false,
                                    qint64 brandId = 0);

    // Up to `count` articles of the filter after `after` (from the first when empty).
    QList<Article> page(const PartFilter &filter, const std::optional<PartKey> &after, int count);
    // Whether the filter's list holds the article.
    bool lists(const PartFilter &filter, qint64 id);

    // The article with this barcode, when there is one (and, if asked, it is in stock).
    std::optional<qint64> byBarcode(const QString &code, bool inStockOnly = false);

    // A scanner's code as the catalogue keeps barcodes: its first 13 characters.
    static QString barcodeOf(const QString &scanned);
    // What the catalogue does with a scanned code while it shows `shown`: the article
    // when the list has it; otherwise, after a search or for a single article, the
    // article looked up in the whole catalogue; else the offer of a new article.
    ScanOutcome scanned(const PartFilter &shown, const QString &scannedCode);
    // The question before a new article is made with a code no article has.
    static core::DomainError newArticleQuestion();

private:
    store::Database &m_db;
    store::WorkstationSettings &m_workstation;
};

} // namespace stock
