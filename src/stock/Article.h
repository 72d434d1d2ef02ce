#pragma once

#include "core/Money.h"
#include "core/Rate.h"

#include <QString>

namespace stock {

// One stocked article of the catalogue, with the names of its type and brand.
struct Article
{
    qint64 id = 0;
    QString part; // the designation
    qint64 typeId = 0;
    qint64 brandId = 0; // 0: none
    QString type;
    QString brand;
    QString partNo;
    QString description;
    QString barcode;
    QString catalogs;
    qint64 amount = 0; // pieces in stock
    core::Money inPrice;
    int inCurrency = 1;
    core::Money outPrice;  // when built into an order
    core::Money salePrice; // at the counter
    int saleCurrency = 1;
};

// What the article editor sends to be recorded: id 0 for a new article. Stock and prices
// are not part of it; deliveries and sales keep them.
struct ArticleForm
{
    qint64 id = 0;
    QString part;
    qint64 typeId = 0;  // 0: none chosen
    qint64 brandId = 0; // 0: none chosen
    QString partNo;
    QString description;
    QString barcode;
    QString catalogs;
};

// An entry of a short list: a part type or a brand.
struct NamedEntry
{
    qint64 id = 0;
    QString name;

    bool operator==(const NamedEntry &) const = default;
};

// The discount percentages of one brand and part type.
struct Discount
{
    qint64 id = 0; // 0: not stored yet
    qint64 brandId = 0;
    qint64 typeId = 0;
    core::Rate delivery; // the supplier's discount on the sale price
    core::Rate sale;     // granted to a client firm on the sale price
    QString brand;
    QString type;
};

} // namespace stock
