/*
 * Maps each profit source to its stored code and its texts. profitSourceFromCode scans
 * kProfitSources for a matching code. The two name functions give the profit report's text and the
 * financial summary's line text. toString builds a label for test output.
 */
#include "store/ProfitSource.h"

#include <QByteArray>

namespace store {

std::optional<ProfitSource> profitSourceFromCode(qint64 value)
{
    for (ProfitSource source : kProfitSources)
        if (code(source) == value)
            return source;
    // The unused 5, and any other unknown number, give empty.
    return std::nullopt;
}

QString profitSourceName(ProfitSource source)
{
    switch (source) {
    case ProfitSource::PartsSale: return QStringLiteral("От продажба части");
    case ProfitSource::PartsInOrder: return QStringLiteral("От части в поръчка");
    case ProfitSource::LabourInOrder: return QStringLiteral("От труд в поръчка");
    case ProfitSource::FeeInOrder: return QStringLiteral("От такса в поръчка");
    case ProfitSource::WarrantyOrders: return QStringLiteral("От гаранционни поръчки");
    case ProfitSource::Contracts: return QStringLiteral("От абонаментни договори");
    }
    // A value outside the enumerators falls past the switch and gets an empty text.
    return {};
}

QString profitSourceSummaryName(ProfitSource source)
{
    switch (source) {
    case ProfitSource::PartsSale: return QStringLiteral("Печалба от продажба части");
    case ProfitSource::PartsInOrder: return QStringLiteral("Печалба от части в поръчки");
    case ProfitSource::LabourInOrder: return QStringLiteral("Печалба от труд в поръчки");
    case ProfitSource::FeeInOrder: return QStringLiteral("Печалба от такса в поръчки");
    case ProfitSource::WarrantyOrders: return QStringLiteral("Печалба от гаранционни поръчки");
    // Contracts keep their report text here, the one summary line not worded as profit.
    case ProfitSource::Contracts: return QStringLiteral("От абонаментни договори");
    }
    return {};
}

char *toString(ProfitSource source)
{
    const char *name = "?";
    switch (source) {
    case ProfitSource::PartsSale: name = "PartsSale"; break;
    case ProfitSource::PartsInOrder: name = "PartsInOrder"; break;
    case ProfitSource::LabourInOrder: name = "LabourInOrder"; break;
    case ProfitSource::FeeInOrder: name = "FeeInOrder"; break;
    case ProfitSource::WarrantyOrders: name = "WarrantyOrders"; break;
    case ProfitSource::Contracts: name = "Contracts"; break;
    }
    // Builds a label such as "Contracts(6)"; QTest frees the copy made by qstrdup.
    const QByteArray text = QByteArray(name) + '(' + QByteArray::number(code(source)) + ')';
    return qstrdup(text.constData());
}

} // namespace store
