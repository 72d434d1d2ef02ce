#pragma once

#include "core/Result.h"
#include "orders/Reception.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store { class Database; }

namespace desk {

// The client firm a batch of devices comes from, as its register gives it.
struct BatchClient
{
    QString name;
    QString address;
    QString phones;
};

// A device of the inventory: its form as added, the questions the clerk said yes to when
// adding it, and its order number once stored (0 before).
struct BatchDevice
{
    orders::ReceptionForm form;
    core::Answers answers;
    qint64 order = 0;

    bool stored() const { return order != 0; }
};

// The heading of the printed inventory: the client at the left, the title, the day and
// the service centre in the middle; a line of one blank keeps its place in the heading.
struct InventoryHeading
{
    QStringList left;
    QStringList centre;
};

// Receiving several devices of one client firm at once: an inventory kept in memory,
// each device checked as reception checks it when it is added, then recorded as one
// order per device, each in its own transaction. A device counts as stored only once its
// order is committed, so recording again after a failure stores only the others.
class BatchReception
{
public:
    BatchReception(orders::Reception &reception, const staff::Session &session);
    // With the company's data and the day for the printed inventory.
    BatchReception(orders::Reception &reception, const staff::Session &session, store::Database &db,
                   const core::Clock &clock);

    // Only a clerk who may take new orders receives a batch.
    bool allowed() const;

    // Checks a device for the inventory as reception checks its form, then refuses a
    // reference number stored already or in the inventory. Learns the serial's IMEI
    // prefix while the look-up is on. Gives the device as the inventory keeps it.
    core::Result<BatchDevice> add(const BatchClient &client, orders::ReceptionForm form,
                                  const QList<BatchDevice> &inventory, const core::Answers &answers = {});

    // The device of an order file (ServiceOrderFile) as the device form takes it: the
    // file must be the batch client's (its name exactly as the register has it), and its
    // reference neither stored nor in the inventory already.
    core::Result<orders::ReceptionForm> readOrderFile(const BatchClient &client, const QString &path,
                                                      const QList<BatchDevice> &inventory);

    // Stores the devices not stored yet, in the inventory's order, each under the next
    // free order number, and marks each stored as soon as its order is committed. A
    // failure stops there: the devices before it stay stored and marked.
    core::Result<void> record(const BatchClient &client, QList<BatchDevice> &inventory);

    // Whether every device of the inventory is stored (an empty one has nothing to store).
    static bool allStored(const QList<BatchDevice> &inventory);

    InventoryHeading inventoryHeading(const BatchClient &client);

private:
    bool referenceTaken(const QString &fiscal, const QList<BatchDevice> &inventory);
    static orders::ReceptionForm ofClient(const BatchClient &client, orders::ReceptionForm form);

    orders::Reception &m_reception;
    const staff::Session &m_session;
    store::Database *m_db = nullptr;
    const core::Clock *m_clock = nullptr;
};

} // namespace desk
