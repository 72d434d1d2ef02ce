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
namespace staff { struct Session; }
namespace store {
class Database;
class SettingsStore;
} // namespace store

namespace orders {

// Everything the reception screen collects for one new order.
struct ReceptionForm
{
    qint64 number = 0;
    QString clientName;
    QString clientAddress = QStringLiteral("-");
    QString clientPhones = QStringLiteral("-");
    QString clientEmail; // optional: where the client hears that the device is ready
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
    bool lookUpByImei = false; // the clerk keeps the look-up by serial on
    bool sendOut = false;      // the device goes straight to an outside workshop
    qint64 visitId = 0;        // a planned visit at the client's the order is made for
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

// The device catalogue entries a reception form names.
enum class CatalogueEntry { Article, Brand, Model };

// Receiving a device for repair: the checks, the new order row, and the look-ups
// that help the counter clerk (the send-out that may follow is SendOut's). Refusals name the
// fields by the names of ReceptionForm's members ("clientName", "serial", ...).
class Reception
{
public:
    Reception(store::Database &db, const core::Clock &clock, store::SettingsStore &settings,
              const staff::Session &session);

    // The next order number; empty while there is no order at all (the user gives the first).
    std::optional<qint64> proposedNumber();
    // A typed starting number: a whole number in the range of order numbers.
    static core::Result<qint64> parseStartNumber(const QString &text);

    // What the form offers, as the clerk types.
    // The serial must be a number of 15 digits ("Check IMEI").
    bool serialIsImei() const;
    // Fifteen digits whose last one is not their Luhn check digit: most likely an IMEI
    // mistyped. Only a hint: such serials exist and are saved as typed.
    static bool imeiCheckDigitWrong(const QString &serial);
    // The look-up of brand and model by the serial's first digits is for mobile phones.
    static bool imeiLookUpApplies(const QString &article);
    // The delivery and reception-code lists belong to one brand at one firm.
    bool showsBrandLists(const QString &brand) const;
    // The reception code that follows the chosen warranty while those lists are shown.
    static QString receptionCodeFor(WarrantyType warranty);
    static const QStringList &receptionCodes();
    static const QStringList &deliveryWays();
    // Only a clerk who may use outside services sends a device out at reception.
    bool maySendOut() const;

    // What must be there, in the form's order, and no text with a control character;
    // the error names the field to focus.
    core::Result<void> checkRequired(const ReceptionForm &form) const;
    core::Result<void> checkDefect(const ReceptionForm &form) const;
    // The question before a name the device catalogue does not know joins it, or none
    // when it is known (or empty). The key of the user's yes carries the name.
    std::optional<core::DomainError> catalogueQuestion(const ReceptionForm &form, CatalogueEntry entry);

    // The confirm key of the question about a serial that is not 15 characters long.
    static QString serialLengthKey();

    // The checks of saving, in the screen's order: the fields that must be there, the
    // serial's length (a question), the defect, then the names the catalogue does not know
    // yet (a question each). Gives the names the user agreed to add.
    core::Result<QList<CatalogueEntry>> check(const ReceptionForm &form, const core::Answers &answers = {});
    // Stores the order in state 1, received by the session's clerk, and returns its
    // number: the one asked for (0: the next free one), or the next free one when it was
    // taken meanwhile (also by another workstation); refused (field "number") outside
    // the range of order numbers. Checks first, in the screen's order: the fields that must
    // be there, the serial's length (a question), the defect, then the names the
    // catalogue does not know yet (a question each; they join it with the order). Learns
    // the serial's IMEI prefix while the look-up is on. One transaction.
    core::Result<qint64> save(const ReceptionForm &form, const core::Answers &answers = {});

    // The brand and model of the form learned for its serial's first six characters, while
    // the look-up is on and the article is a phone; a prefix known already stays as it is.
    // Saving does it for the order it stores.
    void learnImeiPrefix(const ReceptionForm &form);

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

private:
    void insertOrder(const ReceptionForm &form, qint64 number);
    store::Database &m_db;
    const core::Clock &m_clock;
    store::SettingsStore &m_settings;
    const staff::Session &m_session;
};

} // namespace orders
