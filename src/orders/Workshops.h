#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace store { class Database; }

namespace orders {

// A workshop of the catalogue.
struct Workshop
{
    qint64 id = 0; // 0: not stored yet
    QString name;
    QString address;

    bool operator==(const Workshop &) const = default;
};

// The catalogue of outside workshops (`OtherServices`): the names a device is sent to,
// offered wherever an order is sent out, and the one check of a workshop's name and
// address that every writer of the catalogue makes. Refusals name the fields "name"
// and "address".
class Workshops
{
public:
    static constexpr int kNameLength = 20;
    static constexpr int kAddressLength = 50;

    explicit Workshops(store::Database &db);

    // The names, in the order they were entered.
    QStringList names();
    // Every workshop, in the order they were entered.
    QList<Workshop> all();
    // The address of a workshop of the catalogue, found regardless of case; empty when
    // it is not there.
    QString address(const QString &name);

    // Refuses a name or an address (both as they will be stored, trimmed) the catalogue
    // cannot hold. A blank name is refused without a message: the field only gets the focus.
    static core::Result<void> check(const QString &name, const QString &address);

    // Stores a new workshop (id 0) or the changes of one, trimmed. A name the catalogue
    // has already, regardless of case, is refused. Gives the workshop's id.
    core::Result<qint64> save(const Workshop &workshop);

private:
    store::Database &m_db;
};

} // namespace orders
