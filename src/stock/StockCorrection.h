#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "stock/Article.h"

#include <optional>

namespace store { class Database; }

namespace stock {

// What the stock view's price change sends: the article as the list read it, and the
// values now in the editors.
struct StockCorrectionForm
{
    std::optional<core::Money> outPrice;
    std::optional<core::Money> salePrice;
    int saleCurrency = 1;
    std::optional<qint64> amount;
};

// A clerk's correction of an article's selling prices and pieces from the stock view.
// Only what the clerk changed is written, and only while the article still holds what
// the list showed: a change another workstation made meanwhile is never overwritten.
class StockCorrection
{
public:
    explicit StockCorrection(store::Database &db);

    // Prices and pieces above 0, else "Грешно въведени данни!" (field "outPrice",
    // "salePrice" or "amount").
    core::Result<void> correct(const Article &read, const StockCorrectionForm &form);

    static core::DomainError changedMeanwhile();

private:
    store::Database &m_db;
};

} // namespace stock
