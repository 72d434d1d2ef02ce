#pragma once

#include "core/Result.h"
#include "printing/PrinterKind.h"
#include "printing/TemplateJob.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store { class Database; }

namespace desk {

// An air-conditioner order is an installation at the client's site, or a maintenance
// visit planned with one.
enum class ClimaKind { Installation, Maintenance };

// What the air-conditioner form collects.
struct ClimaForm
{
    ClimaKind kind = ClimaKind::Installation;
    qint64 number = 0; // the number shown; 0: the next free one
    QString brand;
    QString model;
    QString serial;
    QString clientName;
    QString clientAddress;
    QString clientPhone;
    qint64 technicianId = 0; // 0: none to choose
    QString technician;
    QDate visitDay;          // the installation's day; the order's deadline
    // The ticked maintenance visits of an installation, in order; an empty date is one
    // not filled in.
    QList<QDate> maintenance;
    qint64 visitId = 0; // maintenance: the planned visit the order is made for
};

// The values of an air-conditioner work card ("conditioners.rtf" / ".txt").
struct ClimaCard
{
    QString serviceName, serviceAddress, servicePhone;
    QString clientName, clientAddress, clientPhone;
    QString number, date, visitDay, device, serial, type, maintenance, price, technician;
};

// Air-conditioner installations and the maintenance orders of their planned visits:
// repair orders of the article "КЛИМАТИК" with their visits in the schedule. Refusals
// name the fields "clientName", "clientAddress", "clientPhone", "brand", "model",
// "serial", "maintenance", "technician", "number".
class AirConditioners
{
public:
    AirConditioners(store::Database &db, const core::Clock &clock, const staff::Session &session);

    static QString kindText(ClimaKind kind); // the order's note, and the form's caption
    static const QString &article();

    // The dates of the four maintenance visits: each `interval` months after the one
    // before, the first after the installation.
    static QList<QDate> maintenanceDates(const QDate &visitDay, int intervalMonths);

    // The form of a maintenance order for a planned maintenance visit: the device and the
    // client of its installation. Refused for a visit done, or that has its order.
    core::Result<ClimaForm> maintenanceForm(qint64 visitId);

    // The question before a make the catalogue does not know joins it (brandKey()); none
    // when it is known.
    std::optional<core::DomainError> brandQuestion(const QString &brand);
    static QString brandKey();

    // Stores the order with its visits in one event: an installation plans its visit and
    // the ticked maintenance visits; a maintenance order is linked to its visit. Checks
    // first, in the form's order. Gives the order's number: the one shown, or the next
    // free one when it was taken meanwhile.
    core::Result<qint64> save(const ClimaForm &form, const core::Answers &answers = {});

    // The work card of a stored air-conditioner order; empty when there is no such order,
    // or it is not an air conditioner's.
    std::optional<ClimaCard> card(qint64 number);
    // The card as the form has just stored it.
    ClimaCard card(const ClimaForm &form, qint64 number);

    static QString cardTemplateName(printing::PrinterKind printer);
    static printing::TemplateJob cardJob(const ClimaCard &card, printing::PrinterKind printer);

private:
    ClimaCard withCompany(ClimaCard card);

    store::Database &m_db;
    const core::Clock &m_clock;
    const staff::Session &m_session;
};

} // namespace desk
