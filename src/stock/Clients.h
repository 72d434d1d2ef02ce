#pragma once

#include "core/Rate.h"
#include "core/Result.h"

#include <QList>
#include <QString>
#include <optional>

namespace store { class Database; }

namespace stock {

// A registered client: a firm or a regular customer.
struct Firm
{
    qint64 id = 0; // 0: not stored yet
    QString name;
    QString taxNumber;          // DN: 10 digits, or empty
    QString registrationNumber; // BStat: 9 or 13 digits, or empty
    QString mol;
    QString address;
    QString contact;
    QString phones;
    QString email;
    QString web;
    QString moreInfo;
    core::Rate reduction;     // percent off parts
    core::Rate jobsReduction; // percent off labour

    bool operator==(const Firm &) const = default;
};

// The register of client firms (`firms`), and the list of client names (`clients`) that
// every recorded firm joins. Names are unique without regard to case.
class Clients
{
public:
    // The confirm key of the question before a firm is deleted.
    static inline const QString kDelete = QStringLiteral("deleteClient");

    explicit Clients(store::Database &db);

    bool any();
    std::optional<Firm> byId(qint64 id);
    // A page of firms in the order they were entered, after the firm `afterId` (0: from
    // the first); with `prefix`, only those whose name begins with it, in any case.
    QList<Firm> page(const QString &prefix, qint64 afterId, int count);
    // The names of all firms, in the order they were entered, with their ids.
    QList<std::pair<qint64, QString>> names();
    // The last firm whose name is exactly `name` (untrimmed, case as typed).
    std::optional<qint64> exactly(const QString &name);

    // A new firm (id 0) or a changed one. Name, MOL and address are trimmed; the tax and
    // registration numbers are checked, then the name (field "name", "dn", "bstat").
    // A new name also joins `clients` when not there yet. Returns the firm as stored.
    core::Result<Firm> record(const Firm &form);

    // Refused while anything names the firm (its account, sales, a pending sale, values
    // left for invoicing, protocols, contracts); otherwise asks first.
    core::Result<void> remove(qint64 id, const core::Answers &answers);

private:
    // Whether another firm than `exceptId` has the name, in any case.
    bool named(const QString &name, qint64 exceptId);

    store::Database &m_db;
};

} // namespace stock
