#pragma once

#include "core/Result.h"
#include "orders/Priority.h"
#include "orders/WarrantyType.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace core { class Clock; }
namespace store { class Database; }

namespace orders {

// Everything the reception screen collects for one new order.
struct ReceptionForm
{
    qint64 number = 0;
    QString clientName;
    QString clientAddress = QStringLiteral("-");
    QString clientPhones = QStringLiteral("-");
    QString article = QStringLiteral("GSM");
    QString brand;
    QString model;
    QString serial;
    QString yearMade;
    QString saveCode;
    QString hardwareId;
    QString softVersion;
    QString hardVersion;
    QString accessories = QStringLiteral("Батерия; ");
    QStringList symptomLines;
    QString defectMore;
    QString fiscal;
    QString note;
    qint64 technicianId = 0;
    WarrantyType warranty = WarrantyType::NonWarranty;
    QString guarantor; // for a guarantor's warranty
    Priority priority = Priority::Normal;
    QDate promised;
    QString delivery; // the brand-specific lists
    QString codeGet;
    bool learnImeiPrefix = false; // the look-up by serial is on for this device
    bool sendOut = false;         // the device goes straight to an outside workshop
};

struct Technician
{
    qint64 id;
    QString name;
};

struct FirmContact
{
    QString address;
    QString phones;
};

struct DeviceModel
{
    QString brand;
    QString model;
};

// Receiving a device for repair: the checks, the new order row, the send-out to an
// outside workshop, and the look-ups that help the counter clerk.
class Reception
{
public:
    Reception(store::Database &db, const core::Clock &clock);

    // The next order number; empty while there is no order at all (the user gives the first).
    std::optional<qint64> proposedNumber();
    // A typed starting number: a whole number from 1 up.
    static core::Result<qint64> parseStartNumber(const QString &text);

    // Trims the texts and checks what must be there, in the form's order; the error names
    // the field to focus.
    core::Result<void> checkRequired(ReceptionForm &form) const;
    // With the IMEI check on, a serial of other than 15 characters needs the user's yes.
    static bool serialNeedsConfirmation(const ReceptionForm &form, bool checkImei);
    static QString serialQuestion();
    core::Result<void> checkDefect(const ReceptionForm &form) const;

    // Stores the order in state 1 and returns its number: the one asked for, or the next
    // free one when it was taken meanwhile (also by another workstation). Learns the
    // serial's IMEI prefix when asked. One transaction.
    core::Result<qint64> save(ReceptionForm form, qint64 receivingClerkId);

    // Sends a saved order's device to an outside workshop: a workshop typed for the first
    // time joins the catalogue, the sending is logged and the order goes to state 5.
    core::Result<void> sendOut(qint64 orderNumber, const QString &workshop, const QString &address,
                               bool addToCatalogue);

    // The look-ups.
    bool externalNumberExists(const QString &fiscal);
    // The text of the device's earlier repairs and serial replacements; empty when none.
    QString previousRepairs(const QString &article, const QString &brand, const QString &model, const QString &serial);
    // The brand and model known for a serial's first six characters (exactly six typed);
    // the catalogues learn them when missing.
    std::optional<DeviceModel> lookUpImeiPrefix(const QString &serial);
    std::optional<FirmContact> findFirm(const QString &name);

    QList<Technician> technicians();
    QStringList guarantors();
    QString guarantorInfo(const QString &name);
    QStringList workshops();
    QString workshopAddress(const QString &name);

private:
    qint64 insertOrder(const ReceptionForm &form, qint64 number, qint64 receivingClerkId);
    store::Database &m_db;
    const core::Clock &m_clock;
};

} // namespace orders
