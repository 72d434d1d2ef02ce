/*
 * Receives a batch of devices for one client firm, working through orders::Reception. add() checks
 * each device as a single reception would, and also against the inventory kept so far.
 * readOrderFile() turns an order file into a form for the batch client. record() saves the devices
 * not stored yet, one by one, and writes each order number back into the inventory. ofClient()
 * stamps the client's details on a form both when the device is added and again when it is saved.
 * The database and the clock serve only the heading of the printed inventory, and both may be
 * absent.
 */
#include "desk/BatchReception.h"

#include "company/CompanyInfo.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "orders/ServiceOrderFile.h"
#include "staff/Session.h"

namespace desk {

namespace {

// The warnings here carry the "Съобщение" caption and a warning icon. `field` names the form field
// concerned, or is empty for none.
core::DomainError warning(const QString &text, const QString &field = {})
{
    return core::DomainError{text, QStringLiteral("Съобщение"), field, core::PromptIcon::Warning};
}

} // namespace

BatchReception::BatchReception(orders::Reception &reception, const staff::Session &session)
    : m_reception(reception)
    , m_session(session)
{
}

BatchReception::BatchReception(orders::Reception &reception, const staff::Session &session, store::Database &db,
                               const core::Clock &clock)
    : m_reception(reception)
    , m_session(session)
    , m_db(&db)
    , m_clock(&clock)
{
}

bool BatchReception::allStored(const QList<BatchDevice> &inventory)
{
    for (const BatchDevice &d : inventory)
        if (!d.stored())
            return false;
    return true;
}

InventoryHeading BatchReception::inventoryHeading(const BatchClient &client)
{
    // Without a database the company's fields are empty, so the centre's company line reads "; ;
    // ". Without a clock the day is empty.
    const company::CompanyData company =
        m_db ? company::CompanyInfo(*m_db).load().value_or(company::CompanyData{}) : company::CompanyData{};
    const QString blank = QStringLiteral(" ");
    const QString today = m_clock ? core::dateText(m_clock->today()) : QString();
    // The left column holds four single-space lines and then the client. The centre holds the
    // title, the day, the company and two single-space lines.
    return {{blank, blank, blank, blank,
             QStringLiteral("Клиент: ") + client.name + QStringLiteral("; ") + client.address + QStringLiteral("; ")
                 + client.phones},
            {QStringLiteral("Опис на приети за ремонт апарати"), today,
             company.serviceName + QStringLiteral("; ") + company.serviceAddress + QStringLiteral("; ")
                 + company.servicePhones,
             blank, blank}};
}

bool BatchReception::allowed() const
{
    return m_session.allows(staff::Right::NewOrders);
}

orders::ReceptionForm BatchReception::ofClient(const BatchClient &client, orders::ReceptionForm form)
{
    // Number 0 lets reception take the next free number when it saves. Sending out is always
    // cleared for a batch device.
    form.number = 0;
    form.clientName = client.name;
    form.clientAddress = client.address;
    form.clientPhones = client.phones;
    form.sendOut = false;
    return form;
}

core::Result<BatchDevice> BatchReception::add(const BatchClient &client, orders::ReceptionForm form,
                                              const QList<BatchDevice> &inventory, const core::Answers &answers)
{
    if (!allowed())
        return warning(QStringLiteral("Нямате право на това действие!"));
    form = ofClient(client, std::move(form));
    // These fields are trimmed before the checks, so the reference comparison and the stored
    // values carry no surrounding spaces.
    form.serial = form.serial.trimmed();
    form.fiscal = form.fiscal.trimmed();
    form.defectMore = form.defectMore.trimmed();
    if (auto checked = m_reception.check(form, answers); !checked)
        return checked.error();
    // The duplicate-reference check runs only after reception's own checks pass, and only when a
    // reference is given.
    if (!form.fiscal.isEmpty() && referenceTaken(form.fiscal, inventory))
        return warning(QStringLiteral("Поръчка с този външен номер вече е въведена"), QStringLiteral("fiscal"));
    m_reception.learnImeiPrefix(form);
    form.lookUpByImei = false; // learned here, not again with the order
    return BatchDevice{form, answers, 0};
}

bool BatchReception::referenceTaken(const QString &fiscal, const QList<BatchDevice> &inventory)
{
    for (const BatchDevice &d : inventory)
        if (d.form.fiscal.compare(fiscal.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return m_reception.externalNumberExists(fiscal);
}

core::Result<orders::ReceptionForm> BatchReception::readOrderFile(const BatchClient &client, const QString &path,
                                                                  const QList<BatchDevice> &inventory)
{
    const auto file = orders::ServiceOrderFile::load(path);
    if (!file)
        return file.error();
    if (!file->externalNumber.isEmpty() && referenceTaken(file->externalNumber, inventory))
        return warning(QStringLiteral("Тази поръчка вече е въведена!"));
    // The names must be equal exactly, case and spaces included.
    if (file->clientName != client.name)
        return warning(QStringLiteral("Тази поръчка вече е от друг клиент!"));
    orders::ReceptionForm form;
    form.fiscal = file->externalNumber;
    form.promised = file->promised;
    form.brand = file->brand;
    form.model = file->model;
    form.serial = file->serial;
    form.accessories = file->accessories;
    // The file's defect goes into defectMore, and symptom lines stay empty. Fields the file lacks
    // keep the form's defaults.
    form.defectMore = file->defect;
    return ofClient(client, form);
}

core::Result<void> BatchReception::record(const BatchClient &client, QList<BatchDevice> &inventory)
{
    if (!allowed())
        return warning(QStringLiteral("Нямате право на това действие!"));
    for (BatchDevice &device : inventory) {
        // Stored devices are skipped, so running record() again after a failure stores only the
        // rest.
        if (device.stored())
            continue;
        // The client is stamped again from the batch as it is now. The answers given at add time
        // go with the save, so the same questions need no new answer.
        const auto stored = m_reception.save(ofClient(client, device.form), device.answers);
        if (!stored)
            return stored.error();
        // The number is set as soon as its save succeeds, so a later failure leaves this device
        // marked stored.
        device.order = *stored;
    }
    return {};
}

} // namespace desk
