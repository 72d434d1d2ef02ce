#pragma once

#include "core/CodeTable.h"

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

// The texts: the profit report's name of a source, then the financial summary's line
// name, which words most sources as profit.
inline constexpr auto kProfitSourceCodes = core::codeTable<ProfitSource, 2>({
    {ProfitSource::PartsSale, 0, "PartsSale", {u"От продажба части", u"Печалба от продажба части"}},
    {ProfitSource::PartsInOrder, 1, "PartsInOrder", {u"От части в поръчка", u"Печалба от части в поръчки"}},
    {ProfitSource::LabourInOrder, 2, "LabourInOrder", {u"От труд в поръчка", u"Печалба от труд в поръчки"}},
    {ProfitSource::FeeInOrder, 3, "FeeInOrder", {u"От такса в поръчка", u"Печалба от такса в поръчки"}},
    {ProfitSource::WarrantyOrders, 4, "WarrantyOrders", {u"От гаранционни поръчки", u"Печалба от гаранционни поръчки"}},
    {ProfitSource::Contracts, 6, "Contracts", {u"От абонаментни договори", u"От абонаментни договори"}},
});

// In code order, as the financial summary walks them.
inline constexpr std::array<ProfitSource, 6> kProfitSources = kProfitSourceCodes.values();

// Empty for a null column or a number that is not a source (5 included).
inline std::optional<ProfitSource> profitSourceFromCode(qint64 value) { return kProfitSourceCodes.fromCode(value); }
constexpr int code(ProfitSource source) { return int(kProfitSourceCodes.codeOf(source)); }

inline QString profitSourceName(ProfitSource source) { return kProfitSourceCodes.textOf<0>(source); }
inline QString profitSourceSummaryName(ProfitSource source) { return kProfitSourceCodes.textOf<1>(source); }

// Lets QCOMPARE print sources by name.
inline char *toString(ProfitSource source) { return kProfitSourceCodes.toString(source); }

} // namespace store
