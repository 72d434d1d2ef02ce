#pragma once

#include <QString>
#include <array>
#include <optional>

namespace store {

// `pech.idNote`: where accrued profit comes from. The numbers are stored; 5 is not used.
enum class ProfitSource {
    PartsSale = 0,      // counter sales and sales to clients
    PartsInOrder = 1,   // parts built into a paid order
    LabourInOrder = 2,  // labour of a paid order less the technicians' share
    FeeInOrder = 3,     // the fee of a paid order
    WarrantyOrders = 4, // what a guarantor settled above the costs
    Contracts = 6,      // maintenance contract payments
};

inline constexpr std::array<ProfitSource, 6> kProfitSources = {
    ProfitSource::PartsSale, ProfitSource::PartsInOrder, ProfitSource::LabourInOrder,
    ProfitSource::FeeInOrder, ProfitSource::WarrantyOrders, ProfitSource::Contracts};

// Empty for a null column or a number that is not a source (5 included).
std::optional<ProfitSource> profitSourceFromCode(qint64 value);
constexpr int code(ProfitSource source) { return static_cast<int>(source); }

// The name the profit report shows for a source.
QString profitSourceName(ProfitSource source);

// The line name of the financial summary, which words most sources as profit.
QString profitSourceSummaryName(ProfitSource source);

// Lets QCOMPARE print sources by name.
char *toString(ProfitSource source);

} // namespace store
