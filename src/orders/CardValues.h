#pragma once

#include "printing/ServiceCard.h"

#include <QDate>

namespace company { struct CompanyData; }
namespace store { class Database; }

namespace orders {

struct ReceptionForm;

// The service card's texts of an order just received, as the reception screen holds it.
printing::CardValues cardValuesOfReception(const ReceptionForm &form, qint64 number, const QDate &today,
                                           const company::CompanyData &company, const QString &clerkName);

// The service card's texts of a stored order; empty when there is no such order.
std::optional<printing::CardValues> cardValuesOfOrder(store::Database &db, qint64 number,
                                                      const company::CompanyData &company);

} // namespace orders
