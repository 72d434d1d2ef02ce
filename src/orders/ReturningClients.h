#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace store { class Database; }

namespace orders {

// A client seen at reception before, as the newest of their orders names them.
struct KnownClient
{
    QString name;
    QString address;
    QString phones;
    qint64 lastOrder = 0;
    QDate lastVisit;
};

// The clients of earlier orders found by their phone number, private persons and firms
// alike: each order keeps the key of its client's first phone (core::firstPhoneKey()) in `phoneKey`,
// written with the order row and indexed, so that a look-up reads only the orders of
// numbers that begin as the typed one does.
class ReturningClients
{
public:
    explicit ReturningClients(store::Database &db);

    // At least this many digits of a number are typed before clients are offered.
    static constexpr int kShortestTyped = 6;
    // The orders read at most for one look-up: a number shared by a whole office still
    // answers at once.
    static constexpr int kOrdersRead = 200;

    // The clients whose number begins with the typed one (any form: spaces, dashes,
    // +359 or 0), newest first, each name, address and phones once, at most `limit` of
    // them; none while fewer than kShortestTyped digits are typed.
    QList<KnownClient> find(const QString &typedPhone, int limit = 10);

    // The statement of a look-up, for the checks that it reads its index alone.
    static QString lookUpStatement();

private:
    store::Database &m_db;
};

} // namespace orders
