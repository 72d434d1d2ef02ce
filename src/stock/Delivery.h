#pragma once

#include "core/Money.h"
#include "core/Rate.h"
#include "core/Result.h"
#include "stock/Article.h"
#include "stock/PartsCatalogue.h"
#include "stock/Suppliers.h"
#include "store/Postings.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QTime>
#include <optional>

namespace store { class Database; }

namespace stock {

// How the program is set up for deliveries.
struct DeliveryOptions
{
    bool multiCurrency = false;     // "Currency" 1: prices in leva, dollars and euros
    bool serialNumbers = false;     // "UseSN": serialised pieces carry their numbers
    bool separateSalePrice = true;  // "Prices" 0: a counter price apart from the order price
};

// One article of a delivery, with the prices it brings.
struct DeliveryLine
{
    qint64 partId = 0;
    QString part, type, description, brand, barcode; // as the list shows the article
    qint64 count = 1;
    core::Money inPrice; // one piece, as typed (the log keeps it rounded)
    store::Currency inCurrency = store::Currency::Leva;
    core::Money outPrice;  // in an order
    core::Money salePrice; // at the counter
    store::Currency outCurrency = store::Currency::Leva;
    QStringList serials;

    core::Money sum() const { return inPrice * count; }
    core::Money saleSum() const { return outPrice * count; }
};

// What the line dialog sends back; an empty amount is one not (yet) typed as a number.
struct DeliveryLineForm
{
    qint64 partId = 0;
    std::optional<core::Money> inPrice;
    store::Currency inCurrency = store::Currency::Leva;
    std::optional<core::Money> outPrice;
    std::optional<core::Money> salePrice;
    store::Currency outCurrency = store::Currency::Leva;
    std::optional<qint64> count;
    QStringList serials;
};

// A line as the dialog opens on it, with the supplier's discount for its brand and type.
struct LineProposal
{
    DeliveryLine line;
    core::Rate discount;
};

// One delivery from one supplier on one day, put together in memory and recorded at once:
// the stock and prices of every article, the delivery log, the serial numbers and the
// supplier's account (or the cash paid) in one transaction. A refusal or failure while
// recording writes nothing and keeps the list for another try.
class Delivery
{
public:
    Delivery(store::Database &db, const DeliveryOptions &options, const Supplier &supplier, const QDate &day,
             std::optional<store::DayRates> rates);

    const Supplier &supplier() const { return m_supplier; }
    const QDate &day() const { return m_day; }
    const DeliveryOptions &options() const { return m_options; }
    const QList<DeliveryLine> &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    // "Доставка от " + supplier + " на " + day.
    QString title() const;

    // What a new line of the article starts from: one piece at the last price from this
    // supplier, the article's own selling prices. Refused for an article already listed.
    core::Result<LineProposal> propose(qint64 partId);
    // The line of an article already listed, for editing it again.
    std::optional<DeliveryLine> line(qint64 partId) const;

    // The selling prices turned into another currency, rounded.
    core::Result<std::pair<core::Money, core::Money>> convertSalePrices(core::Money outPrice, core::Money salePrice,
                                                                         store::Currency from, store::Currency to) const;
    // The selling price a markup gives, in the delivery currency first, then in `outCurrency`.
    core::Result<core::Money> markedUp(core::Money inPrice, store::Currency inCurrency, core::Rate markup,
                                       store::Currency outCurrency) const;
    // The delivery price the supplier's discount gives on a sale price, rounded.
    static core::Money discounted(core::Money salePrice, core::Rate discount);

    // A serial number typed for an article: refused when empty, repeated in this
    // delivery (`typedHere`: those of the line being edited), or already on the shelf.
    core::Result<QString> checkSerial(qint64 partId, const QString &serial, const QStringList &typedHere) const;

    // The line dialog's OK: the checks in the dialog's order, then the line is put in the
    // list (replacing the article's line). Refusals name "inPrice", "count", "outPrice",
    // "salePrice".
    core::Result<DeliveryLine> putLine(const DeliveryLineForm &form);
    void removeLine(qint64 partId);

    // A new article made while the delivery is typed: as the catalogue records one (the
    // brand too is required), with the delivery screen's own word for a missing designation.
    static core::Result<qint64> recordArticle(PartsCatalogue &catalogue, const ArticleForm &form);

    // Whether recording needs rates it does not have: an article still costed in another
    // currency than its line's.
    bool needsRates();
    void setRates(const std::optional<store::DayRates> &rates) { m_rates = rates; }

    // Records the delivery, paid now from the cash book or taken on the supplier's
    // account. The list is emptied only when everything was written.
    core::Result<void> record(bool paidNow, const QDate &today, const QTime &now, qint64 clerkId);

    // The pieces' total per currency, unrounded (what the account gets, rounded once).
    QList<std::pair<store::Currency, core::Money>> totals() const;

    static core::DomainError alreadyListed();
    // Asked when a scanned code belongs to no article.
    static core::DomainError newArticleQuestion();
    // Before recording, and on leaving with lines not recorded.
    static core::DomainError closeQuestion();
    static core::DomainError paidNowQuestion();
    static core::DomainError leaveQuestion();

private:
    std::optional<core::Money> toLeva(core::Money amount, store::Currency currency) const;
    core::DomainError missingRates() const;

    store::Database &m_db;
    DeliveryOptions m_options;
    Supplier m_supplier;
    QDate m_day;
    std::optional<store::DayRates> m_rates;
    QList<DeliveryLine> m_lines;
};

} // namespace stock
