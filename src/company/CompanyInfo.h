#pragma once

#include "core/Result.h"

#include <QString>
#include <optional>

namespace store { class Database; }

namespace company {

// The service firm's own data, printed on cards, protocols, receipts and invoices.
struct CompanyData
{
    QString name;           // legal name
    QString ndr;            // tax number, ten characters
    QString bulstat;        // registration number, nine or thirteen characters
    QString adres;          // registered address
    QString mol;            // the person legally responsible
    QString serviceName;    // the trading name of the service centre
    QString serviceAddress;
    QString servicePhones;

    bool operator==(const CompanyData &) const = default;
};

// The one row of the company table.
class CompanyInfo
{
public:
    explicit CompanyInfo(store::Database &db);

    // Empty until the first user has entered the firm's data.
    std::optional<CompanyData> load();

    // Checks the fields in the order the form shows them (the first failure is returned,
    // naming its field) and stores the row; names and addresses are kept trimmed.
    core::Result<CompanyData> save(const CompanyData &data);

    // The brand-specific mode of one customer, known by its name.
    static bool isZorvina(const QString &companyName);

private:
    store::Database &m_db;
};

} // namespace company
