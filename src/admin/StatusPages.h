#pragma once

#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace store { class Database; }

namespace admin {

// What a client's status page shows of an order, and nothing more: no name, phone,
// address, serial number or protection code ever reaches a public folder.
struct StatusPage
{
    QString token;
    QString state;         // the state in the client's words
    QDate received;
    QDate promised;
    QDate ready;           // invalid until the order is ready
    std::optional<core::Money> due; // what is left to pay, once the device is ready
};

// What one writing of the status pages did.
struct StatusPagesWritten
{
    int written = 0;   // pages new or changed
    int unchanged = 0;
    int removed = 0;
};

// The per-order status pages of the web export: one small static HTML page per order in
// a "status" folder beside the export, named by the order's token ("<token>.html"). An
// order paid or annulled more than kKeptDays ago has no page any more: its file is
// removed. A page is written only when its text changed, so that a folder copied to a
// web server by date changes only where an order did.
class StatusPages
{
public:
    explicit StatusPages(store::Database &db);

    static QString folderName(); // "status"
    static constexpr int kKeptDays = 30;

    // The orders that have a page on `today`: those not paid, and those paid or annulled
    // at most kKeptDays ago.
    QList<StatusPage> pages(const QDate &today);

    // The page as its file holds it: UTF-8 HTML in Bulgarian, readable on a phone, no
    // script and nothing fetched from elsewhere.
    static QByteArray html(const StatusPage &page);

    // Writes the pages into `folder` (made when missing) and removes the files of orders
    // that no longer have one. Only files named like a page are ever removed. Throws
    // core::DomainError when a file cannot be written or removed.
    StatusPagesWritten write(const QString &folder, const QDate &today);

private:
    store::Database &m_db;
};

} // namespace admin
