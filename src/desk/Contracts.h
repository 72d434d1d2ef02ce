#pragma once

#include "core/Money.h"
#include "core/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store { class Database; }

namespace desk {

// How often a contract's visits come (`contracts.FreqVisit`).
enum class VisitFrequency { Weekly = 0, Monthly = 1, Typed = 2 };

// A maintenance contract with a firm of the register.
struct Contract
{
    qint64 id = 0;
    qint64 number = 0; // `DogNo`
    QDate signedOn;    // `DateDog`, the first day
    qint64 clientId = 0;
    QString client; // the firm's name
    QString devices;
    VisitFrequency frequency = VisitFrequency::Monthly;
    QDate end;
    core::Money fee;
};

// A visit at a client's site: of a contract, or of an air-conditioner order.
struct Visit
{
    qint64 id = 0;
    QDate day;
    QString notes;
    QString clientName;
    QString clientAddress;
    qint64 contract = 0; // 0: an order's visit
    bool done = false;
    qint64 technicianId = 0;
    QString technician;
    QString order;    // `field1`: the order's number, as text
    QString recorded; // `field2`: the day it was recorded, or a planned maintenance's installation
};

struct Instalment
{
    qint64 id = 0;
    QDate day;
    core::Money amount;
    bool paid = false;
};

// What the contract dialog collects. A new contract takes its number and firm from the
// form; a change keeps the contract's own.
struct ContractForm
{
    QString number; // digits, as typed
    QString client; // the firm's name
    QString devices;
    VisitFrequency frequency = VisitFrequency::Monthly;
    QList<int> weekdays;   // weekly: 1 = Monday … 5 = Friday
    int firstDay = 1;      // monthly: 1 … 31
    int secondDay = 0;     // monthly: 0 (none) or a later day
    QList<QDate> dates;    // typed
    QDate begin;
    QDate end;
    std::optional<core::Money> fee; // empty when nothing readable was typed
    int payDay = 1;        // 1 … 31
};

struct Person
{
    qint64 id = 0;
    QString name;
};

// The contracts desk: maintenance contracts with firms, their visits and their monthly
// instalments. Refusals name the fields "number", "fee", "dates", "weekdays", "client",
// "technician".
class Contracts
{
public:
    Contracts(store::Database &db, const core::Clock &clock, const staff::Session &session);

    // The contracts still running (ending today or later), or all, by number.
    QList<Contract> list(bool currentOnly);
    std::optional<Contract> contract(qint64 number);
    QList<Visit> visits(qint64 number);
    QList<Instalment> instalments(qint64 number);
    // The firms of the register, by name; and the clerks who may record a visit.
    QStringList firms();
    QList<Person> activeClerks();

    // The earliest end a contract may have: one month after its start (today for one
    // that began in the past).
    QDate earliestEnd(const QDate &begin) const;
    // A typed visit day after the contract's end is refused (field "dates").
    core::Result<void> checkTypedDate(const QDate &day, const QDate &end) const;

    // Stores a new contract with its visits and instalments; one transaction. Gives its number.
    core::Result<qint64> create(const ContractForm &form);

    // The dialog's form for changing a contract, filled from its plan as it stands from
    // today; refused while an instalment after today is paid, or when it has ended.
    core::Result<ContractForm> changeForm(qint64 number);
    // Changes the fee, the end, the devices and the plan from today: planned visits and
    // unpaid instalments from today on are made again; done visits and paid
    // instalments stay, and no day gets a second one. One transaction.
    core::Result<void> change(qint64 number, const ContractForm &form);

    // Ends the contract today, after asking (annulKey(), No by default): its planned
    // visits and unpaid instalments after today go. Refused while an instalment after
    // today is paid. One transaction.
    core::Result<void> annul(qint64 number, const core::Answers &answers = {});
    static QString annulKey();

    // Records a visit as done today by the clerk, with the note. Refused for a visit more
    // than seven days ahead, or recorded already.
    core::Result<void> visitDone(qint64 visitId, qint64 clerkId, const QString &note);

    // Pays the contract's first unpaid instalment, after asking (payKey(instalment)):
    // marks it paid and books it as an income, into the cash book, the day's profit and
    // the client's payments not invoiced yet; one event. Gives the instalment paid,
    // empty when every one is paid already.
    core::Result<std::optional<Instalment>> payNext(qint64 number, const core::Answers &answers = {});
    static QString payKey(qint64 instalmentId);

    // The month of a payment as the grounds name it: "януари 2027".
    static QString period(const QDate &day);

private:
    // The contract while it may be changed or annulled: not ended, and no instalment after
    // today paid (refused with `paidText`).
    core::Result<Contract> alterable(qint64 number, const QString &paidText);
    void writePlan(const Contract &c, const ContractForm &form, const QString &address);

    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
};

} // namespace desk
