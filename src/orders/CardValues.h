#pragma once

#include "printing/ServiceCard.h"

#include <QDate>

namespace company { struct CompanyData; }
namespace store { class Database; }

namespace orders {

// The service card's texts of a stored order; empty when there is no such order.
// `statusFolderAddress`: the public address of the status pages; empty prints none.
std::optional<printing::CardValues> cardValuesOfOrder(store::Database &db, qint64 number,
                                                      const company::CompanyData &company,
                                                      const QString &statusFolderAddress = {});

} // namespace orders
