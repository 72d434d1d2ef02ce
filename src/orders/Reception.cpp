/*
 * Turns a filled reception form into a new repair order and serves the lookups the reception
 * screen needs. check validates in a fixed order and stops at the first problem. Questions come
 * back as DomainError values carrying a confirm key, and the caller repeats the call with that key
 * in answers until none remain. save reruns check, then passes a write step to
 * OrderNumbers::store, which calls it with the order's number. The write step adds the confirmed
 * catalogue entries, inserts the order, records an audit entry and links a home visit.
 * lookUpImeiPrefix also adds a found brand or model that the catalogue lacks.
 */
#include "orders/Reception.h"

#include "core/CleanText.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "core/PhoneNumber.h"
#include "orders/ClientMessages.h"
#include "orders/DeviceCatalogue.h"
#include "orders/OrderNumber.h"
#include "orders/OrderNumbers.h"
#include "orders/OrderRow.h"
#include "orders/OrderState.h"
#include "orders/ReceptionText.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/DbError.h"
#include "staff/Session.h"
#include "store/Query.h"
#include "store/SettingsStore.h"
#include "store/StatusToken.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

namespace orders {

namespace {

// Builds a warning-level error with the shared message caption. field ties the message to a form
// field and is empty when no field applies.
core::DomainError warning(const QString &text, const QString &field = {})
{
    return core::DomainError{text, QStringLiteral("Съобщение"), field, core::PromptIcon::Warning};
}

QString line(const QString &text) { return text + u'\n'; }

// One order's block of the previous-repairs text.
QString repairBlock(const OrderRow &order, const QString &clientLabel, const QString &extra, const QString &rule)
{
    // A missing defect prints a fixed "not described" line, and a missing warranty is printed as
    // non-warranty. The status line is left out for annulled orders and for orders with no state.
    // extra goes in just before the closing rule.
    QString block;
    block += line(QStringLiteral("Поръчка №: ") + QString::number(order.number));
    block += line(order.device() + QStringLiteral("; сер. номер ") + order.serial);
    block += line(QStringLiteral("Приета: ") + core::dateText(order.received) + QStringLiteral("; Готова: ")
                  + core::dateText(order.ready) + QStringLiteral("; Издадена: ") + core::dateText(order.paid));
    block += line(order.defect ? QStringLiteral("Дефект: ") + *order.defect : QStringLiteral("Дефект: не е описан"));
    block += line(clientLabel + order.clientName);
    block += line(warrantyDocumentText(order.warranty.value_or(WarrantyType::NonWarranty), order.guarantor));
    if (order.state && *order.state != OrderState::Annulled)
        block += line(QStringLiteral("Статус: ") + orderStateText(*order.state));
    block += extra;
    block += line(rule);
    return block;
}

} // namespace

// Only references are kept, so the database, clock, settings and session must outlive this object.
Reception::Reception(store::Database &db, const core::Clock &clock, store::SettingsStore &settings,
                     const staff::Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_settings(settings)
    , m_session(session)
{
}

std::optional<qint64> Reception::proposedNumber()
{
    return OrderNumbers(m_db).proposed();
}

// Surrounding spaces are ignored. Anything that does not parse as a whole number, or lies outside
// isOrderNumber's range, gives an error quoting kLastOrderNumber. Example: " 12 " gives 12, while
// "12a" gives the error.
core::Result<qint64> Reception::parseStartNumber(const QString &text)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok || !isOrderNumber(number))
        return core::DomainError{QStringLiteral("Въведете цяло число от 1 до %1 за номер на първата поръчка.")
                                     .arg(kLastOrderNumber),
                                 QStringLiteral("Грешка")};
    return number;
}

bool Reception::serialIsImei() const
{
    // Only the value 1 turns IMEI handling on; any other stored value leaves it off.
    return m_settings.integer(QStringLiteral("Check IMEI")) == 1;
}

// Runs the Luhn check over exactly 15 ASCII digits. Any other length, or any other character,
// reports false, so only a complete, all-digit serial can be flagged. Example: in 490154203237518
// the odd positions 9, 1, 4, 0, 2, 7, 1 double to 9, 2, 8, 0, 4, 5, 2, summing 30. The even
// positions also sum 30, and the total of 60 passes.
bool Reception::imeiCheckDigitWrong(const QString &serial)
{
    const QString digits = serial.trimmed();
    if (digits.size() != 15)
        return false;
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // isDigit also accepts non-ASCII digits, so anything above '9' is rejected here to keep
        // the subtraction below in the range 0–9.
        if (!digits[i].isDigit() || digits[i].unicode() > u'9')
            return false;
        int d = digits[i].unicode() - u'0';
        if (i % 2 == 1) // every second digit from the left, doubled
            d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    return sum % 10 != 0;
}

bool Reception::imeiLookUpApplies(const QString &article)
{
    // The comparison is exact and case-sensitive after trimming.
    return article.trimmed() == QLatin1String("GSM");
}

bool Reception::showsBrandLists(const QString &brand) const
{
    // Both conditions are needed: the session's zorvina flag, and the trimmed brand equal to one
    // fixed name.
    return m_session.zorvina && brand.trimmed() == QLatin1String("SIEMENS");
}

const QStringList &Reception::receptionCodes()
{
    // The positions matter: receptionCodeFor picks entries 1 and 3 by index.
    static const QStringList codes{QStringLiteral("Без код"), QStringLiteral("Гаранционен"),
                                   QStringLiteral("Следгаранционен"), QStringLiteral("Платен ремонт")};
    return codes;
}

const QStringList &Reception::deliveryWays()
{
    static const QStringList ways{QStringLiteral("Лично"), QStringLiteral("Куриер"), QStringLiteral("Дилър")};
    return ways;
}

QString Reception::receptionCodeFor(WarrantyType warranty)
{
    // Non-warranty orders get entry 3 and every other warranty type gets entry 1; entries 0 and 2
    // are never chosen here.
    return receptionCodes().at(warranty == WarrantyType::NonWarranty ? 3 : 1);
}

bool Reception::maySendOut() const
{
    return m_session.allows(staff::Right::OutsideServices);
}

// The table's order decides which error the user sees first. Each field is checked for forbidden
// characters before it is checked for being blank, and the first failure is returned. Symptom
// lines are checked after every text, and the e-mail only when it is not blank.
core::Result<void> Reception::checkRequired(const ReceptionForm &form) const
{
    // Every text of the form, in its order; `missing` for those that must be there.
    const struct
    {
        // The entries refer to the form's own strings, so the table is valid only while this call
        // runs.
        const QString &value;
        const char *field;
        const char *label;
        // Null marks an optional field that is checked only for forbidden characters.
        const char *missing;
    } texts[] = {
        {form.clientName, "clientName", "Имена на клиента", "Трябва да въведете имената на клиента!"},
        {form.clientAddress, "clientAddress", "Адрес на клиента", "Трябва да въведете адреса на клиента!"},
        {form.clientPhones, "clientPhones", "Телефон на клиента", "Трябва да въведете телефон на клиента!"},
        {form.article, "article", "Артикул", "Трябва да въведете артикул!"},
        {form.brand, "brand", "Марка", "Трябва да въведете марка!"},
        {form.model, "model", "Модел", "Трябва да въведете модела!"},
        {form.serial, "serial", "Сериен номер", "Трябва да въведете серийния номер!"},
        {form.yearMade, "yearMade", "Година на производство", nullptr},
        {form.saveCode, "saveCode", "Код за защита", nullptr},
        {form.hardwareId, "hardwareId", "Хардуерен номер", nullptr},
        {form.softVersion, "softVersion", "Софтуерна версия", nullptr},
        {form.hardVersion, "hardVersion", "Хардуерна версия", nullptr},
        {form.accessories, "accessories", "Аксесоари", nullptr},
        {form.defectMore, "defectMore", "Описание на повредата", nullptr},
        {form.fiscal, "fiscal", "Външен номер", nullptr},
        {form.note, "note", "Забележка", nullptr},
        {form.guarantor, "guarantor", "Гарант", nullptr},
        {form.delivery, "delivery", "Доставка", nullptr},
        {form.codeGet, "codeGet", "Код при приемане", nullptr},
    };
    const auto unclean = [](const char *field, const char *label) {
        return warning(QStringLiteral("Полето \"%1\" съдържа непозволен знак!").arg(QString::fromUtf8(label)),
                       QString::fromLatin1(field));
    };
    for (const auto &t : texts) {
        if (!core::isCleanText(t.value))
            return unclean(t.field, t.label);
        if (t.missing && t.value.trimmed().isEmpty())
            return warning(QString::fromUtf8(t.missing), QString::fromLatin1(t.field));
    }
    for (const QString &symptom : form.symptomLines)
        if (!core::isCleanText(symptom))
            return unclean("symptomLines", "Симптоми");
    if (!form.clientEmail.trimmed().isEmpty() && !isEmailAddress(form.clientEmail.trimmed()))
        return warning(QStringLiteral("Въведеният e-mail адрес на клиента е невалиден!"), QStringLiteral("clientEmail"));
    return {};
}

QString Reception::serialLengthKey()
{
    // The same key is both the confirm key of the serial-length question and what check looks for
    // in answers, so the two must not drift apart.
    return QStringLiteral("serialLength");
}

core::Result<void> Reception::checkDefect(const ReceptionForm &form) const
{
    // Either symptom lines or free text is enough. A non-empty list passes even if its lines are
    // blank.
    if (form.symptomLines.isEmpty() && form.defectMore.trimmed().isEmpty())
        return warning(QStringLiteral("Не сте въвели описание на повредата!"), QStringLiteral("symptomLines"));
    return {};
}

// Empty names count as known, because checkRequired has already reported them. A model is looked
// up together with the trimmed brand. The returned error carries a key built from the field, the
// brand for models, and the name. Example: model X1 of brand B gives "model", "B" and "X1" joined
// by newlines.
std::optional<core::DomainError> Reception::catalogueQuestion(const ReceptionForm &form, CatalogueEntry entry)
{
    DeviceCatalogue catalogue(m_db);
    const QString brand = form.brand.trimmed();
    QString name;
    const char *field = nullptr;
    bool known = false;
    DeviceCatalogue::AddQuestion ask;
    switch (entry) {
    case CatalogueEntry::Article:
        name = form.article.trimmed();
        field = "article";
        known = name.isEmpty() || catalogue.hasArticle(name);
        ask = DeviceCatalogue::articleQuestion(name);
        break;
    case CatalogueEntry::Brand:
        name = brand;
        field = "brand";
        known = name.isEmpty() || catalogue.hasBrand(name);
        ask = DeviceCatalogue::brandQuestion(name);
        break;
    case CatalogueEntry::Model:
        name = form.model.trimmed();
        field = "model";
        known = name.isEmpty() || catalogue.hasModel(brand, name);
        ask = DeviceCatalogue::modelQuestion(brand, name);
        break;
    }
    if (known)
        return std::nullopt;
    // The yes covers this name only (a model: of this brand); one typed later asks again.
    const QString key = QString::fromLatin1(field) + u'\n' + (entry == CatalogueEntry::Model ? brand + u'\n' : QString()) + name;
    return core::DomainError{ask.text, ask.caption, QString::fromLatin1(field), core::PromptIcon::Question, key};
}

// Steps run in this order: required fields, then serial length, then defect, then the catalogue
// names. Each unanswered question returns at once, so one call asks at most one question. The
// result lists only the catalogue entries the user agreed to add, for save to write.
core::Result<QList<CatalogueEntry>> Reception::check(const ReceptionForm &form, const core::Answers &answers)
{
    if (auto required = checkRequired(form); !required)
        return required.error();
    // The length is that of the trimmed serial, whatever its characters are.
    if (serialIsImei() && form.serial.trimmed().size() != 15 && !answers.contains(serialLengthKey()))
        return core::DomainError{
            QStringLiteral("Въведеният сериен номер е различен от 15 цифри,\nЖелаете ли да продължите?"),
            QStringLiteral("Съобщение"), QStringLiteral("serial"), core::PromptIcon::Question, serialLengthKey(),
            // Enter keeps the serial for correcting: a wrong one would follow the device everywhere.
            core::DefaultAnswer::No};
    if (auto defect = checkDefect(form); !defect)
        return defect.error();
    QList<CatalogueEntry> newEntries;
    for (CatalogueEntry entry : {CatalogueEntry::Article, CatalogueEntry::Brand, CatalogueEntry::Model}) {
        if (auto question = catalogueQuestion(form, entry)) {
            if (!answers.contains(question->confirm))
                return *question;
            newEntries << entry;
        }
    }
    return newEntries;
}

// check is run again here, so a form cannot be saved without the same answers the screen
// collected.
core::Result<qint64> Reception::save(const ReceptionForm &form, const core::Answers &answers)
{
    // 0 asks for the next free number.
    if (form.number != 0 && !isOrderNumber(form.number))
        return OrderNumbers::outOfRange();
    const auto checked = check(form, answers);
    if (!checked)
        return checked.error();
    const QList<CatalogueEntry> newEntries = *checked;
    // The visit was given its order at another workstation meanwhile: nothing is stored.
    struct VisitTaken {};
    // Runs inside OrderNumbers::store with the number it settles on. Catalogue entries are added
    // before the order row, and the audit entry names that number.
    const auto write = [&](qint64 number) {
        DeviceCatalogue catalogue(m_db);
        for (CatalogueEntry entry : newEntries) {
            if (entry == CatalogueEntry::Article)
                catalogue.addArticle(form.article.trimmed());
            else if (entry == CatalogueEntry::Brand)
                catalogue.addBrand(form.brand.trimmed());
            else
                catalogue.addModel(form.brand.trimmed(), form.model.trimmed());
        }
        insertOrder(form, number);
        store::recordAudit(m_db, store::AuditEvent::Reception, number,
                           store::AuditChanges()
                               .added(QStringLiteral("client"), form.clientName.trimmed())
                               .added(QStringLiteral("device"), QString(form.brand.trimmed() + u' ' + form.model.trimmed()).trimmed())
                               .added(QStringLiteral("serial"), form.serial.trimmed())
                               .added(QStringLiteral("TypeWarr"), int(form.warranty)));
        // The update only claims a visit that has no order yet. Anything other than exactly one
        // changed row (already taken, or no such visit) throws VisitTaken out through store.
        if (form.visitId > 0) {
            store::Query link(m_db, QStringLiteral("update HomeVisit set field1 = :order where id = :id and field1 is null"));
            link.bind(QStringLiteral(":order"), QString::number(number)).bind(QStringLiteral(":id"), form.visitId).exec();
            if (link.rowsAffected() != 1)
                throw VisitTaken{};
        }
    };
    try {
        return OrderNumbers(m_db).store(form.number, write);
    } catch (const VisitTaken &) {
        return core::DomainError{QStringLiteral("Заявката за посещение вече има поръчка!"), QStringLiteral("Съобщение"),
                                 QString(), core::PromptIcon::Warning};
    }
}

// At least six characters are required, and only the first six are stored. "on conflict do
// nothing" keeps whichever brand and model was learned first for a prefix.
void Reception::learnImeiPrefix(const ReceptionForm &form)
{
    const QString serial = form.serial.trimmed();
    if (form.lookUpByImei && imeiLookUpApplies(form.article) && serial.size() > 5)
        store::Query(m_db, QStringLiteral("insert into Models_by_Imei (Imei, Marka, Model) values (:imei, :brand, :model) "
                                          "on conflict do nothing"))
            .bind(QStringLiteral(":imei"), serial.left(6))
            .bind(QStringLiteral(":brand"), form.brand.trimmed())
            .bind(QStringLiteral(":model"), form.model.trimmed())
            .exec();
}

void Reception::insertOrder(const ReceptionForm &form, qint64 number)
{
    // Reception day, promised-date clamping and audit all use the injected clock's today.
    const QDate today = m_clock.today();
    const QString serial = form.serial.trimmed();
    // The send-out choice counts only for users with the outside-services right, and a sent-out
    // order is stored with clerk 0 in place of the chosen technician.
    const bool sendOut = form.sendOut && maySendOut();
    // Runs before the insert, on the same form data.
    learnImeiPrefix(form);

    store::Query insert(
        m_db,
        QStringLiteral("insert into porychka (idPor, PorDate, Art, Marka, Model, Serial, Aks, Defect, ready, payed, "
                       "Fiscal, idClerk, por_note, clientNames, clientAdres, clientPhones, TypeWarr, EndDate, WarName, "
                       "YearMade, SaveCode, HardwareID, SoftVersion, HardVersion, Delivery, codeGet, porState, Priority, "
                       "idPriel, StatusToken, ClientEmail, phoneKey) values (:idPor, :day, :art, :marka, :model, :serial, :aks, :defect, :no, :no2, "
                       ":fiscal, :clerk, :note, :client, :adres, :phones, :warranty, :promised, :warName, :yearMade, "
                       ":saveCode, :hardwareId, :softVersion, :hardVersion, :delivery, :codeGet, :state, :priority, "
                       ":priel, :token, :email, :phoneKey)"));
    insert.bind(QStringLiteral(":idPor"), number)
        .bind(QStringLiteral(":day"), today)
        .bind(QStringLiteral(":art"), form.article.trimmed())
        .bind(QStringLiteral(":marka"), form.brand.trimmed())
        .bind(QStringLiteral(":model"), form.model.trimmed())
        .bind(QStringLiteral(":serial"), serial)
        .bind(QStringLiteral(":aks"), form.accessories)
        .bind(QStringLiteral(":defect"), reception::defectText(form.symptomLines, form.defectMore))
        .bind(QStringLiteral(":no"), false)
        .bind(QStringLiteral(":no2"), false)
        .bind(QStringLiteral(":fiscal"), form.fiscal.trimmed())
        .bind(QStringLiteral(":clerk"), sendOut ? qint64(0) : form.technicianId)
        .bind(QStringLiteral(":note"), form.note)
        .bind(QStringLiteral(":client"), form.clientName.trimmed())
        .bind(QStringLiteral(":adres"), form.clientAddress.trimmed())
        .bind(QStringLiteral(":phones"), form.clientPhones.trimmed())
        .bind(QStringLiteral(":warranty"), code(form.warranty))
        .bind(QStringLiteral(":promised"), allowedPromisedDate(form.promised, today))
        .bind(QStringLiteral(":warName"), form.warranty == WarrantyType::Guarantor ? form.guarantor : QString())
        .bind(QStringLiteral(":yearMade"), form.yearMade)
        .bind(QStringLiteral(":saveCode"), form.saveCode)
        .bind(QStringLiteral(":hardwareId"), form.hardwareId)
        .bind(QStringLiteral(":softVersion"), form.softVersion)
        .bind(QStringLiteral(":hardVersion"), form.hardVersion)
        .bind(QStringLiteral(":delivery"), form.delivery)
        .bind(QStringLiteral(":codeGet"), form.codeGet)
        .bind(QStringLiteral(":state"), code(OrderState::Registered))
        .bind(QStringLiteral(":priority"), code(form.priority))
        .bind(QStringLiteral(":priel"), m_session.clerkId)
        .bind(QStringLiteral(":token"), store::newStatusToken());
    // A blank e-mail is stored as null rather than as an empty string.
    if (form.clientEmail.trimmed().isEmpty())
        insert.bindNull(QStringLiteral(":email"));
    else
        insert.bind(QStringLiteral(":email"), form.clientEmail.trimmed());
    // The key returning clients are found by; none while the phones hold no number.
    if (const QString key = core::firstPhoneKey(form.clientPhones); key.isEmpty())
        insert.bindNull(QStringLiteral(":phoneKey"));
    else
        insert.bind(QStringLiteral(":phoneKey"), key);
    insert.exec();
}

// Numbers of two characters or fewer are never looked up, so short entries raise no warning.
bool Reception::externalNumberExists(const QString &fiscal)
{
    const QString number = fiscal.trimmed();
    if (number.size() <= 2)
        return false;
    store::Query q(m_db, QStringLiteral("select 1 from porychka where ")
                             + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Fiscal"), QStringLiteral(":f")));
    q.bind(QStringLiteral(":f"), number).exec();
    return q.next();
}

// Gathers two kinds of orders: those matching all four device fields, and those where the serial
// appears as an old or new number in replaceSN. Each order becomes one block, and each block
// closes with a rule as long as the heading.
QString Reception::previousRepairs(const QString &article, const QString &brand, const QString &model,
                                   const QString &serial)
{
    const auto same = [engine = m_db.engine()](const QString &column, const QString &placeholder) {
        return store::textmatch::equalsCondition(engine, column, placeholder);
    };
    const QString heading = QStringLiteral("Предишни ремонти на ") + article + u' ' + brand + u' ' + model
        + QStringLiteral("; сер. номер ") + serial;
    const QString rule(heading.size(), u'=');
    QString text = line(heading) + line(rule);
    const QString headingText = text;

    store::Query orders(m_db, selectOrderRows() + QStringLiteral(" where ")
                                  + same(QStringLiteral("p.Art"), QStringLiteral(":art")) + QStringLiteral(" and ")
                                  + same(QStringLiteral("p.Marka"), QStringLiteral(":marka")) + QStringLiteral(" and ")
                                  + same(QStringLiteral("p.Model"), QStringLiteral(":model")) + QStringLiteral(" and ")
                                  + same(QStringLiteral("p.Serial"), QStringLiteral(":serial"))
                                  + QStringLiteral(" order by p.idPor"));
    orders.bind(QStringLiteral(":art"), article)
        .bind(QStringLiteral(":marka"), brand)
        .bind(QStringLiteral(":model"), model)
        .bind(QStringLiteral(":serial"), serial)
        .exec();
    while (orders.next())
        text += repairBlock(orderRow(orders), QStringLiteral("Клиент :"), {}, rule);

    // Orders where this device's serial was replaced, either way round.
    store::Query replaced(m_db, selectOrderRows(QStringLiteral("r.oldSN, r.newSN"),
                                                QStringLiteral("replaceSN r join porychka p on p.idPor = r.idPor"))
                                    + QStringLiteral(" where ") + same(QStringLiteral("r.oldSN"), QStringLiteral(":s1"))
                                    + QStringLiteral(" or ") + same(QStringLiteral("r.newSN"), QStringLiteral(":s2"))
                                    + QStringLiteral(" order by r.id"));
    replaced.bind(QStringLiteral(":s1"), serial).bind(QStringLiteral(":s2"), serial).exec();
    while (replaced.next())
        text += repairBlock(orderRow(replaced), QStringLiteral("Клиент: "),
                            line(QStringLiteral("Стар сериeн номер: ") + replaced.value(QStringLiteral("oldSN")).toString()
                                 + QStringLiteral("; нов сериен номер: ") + replaced.value(QStringLiteral("newSN")).toString()),
                            rule);
    // With no matching orders, the text is still only the heading, and an empty string is returned
    // so the caller can tell there is nothing to show.
    return text == headingText ? QString() : text;
}

// Only a six-character prefix is looked up. Any other length gives nothing.
std::optional<DeviceModel> Reception::lookUpImeiPrefix(const QString &serial)
{
    const QString prefix = serial.trimmed();
    if (prefix.size() != 6)
        return std::nullopt;
    DeviceModel found;
    {
        store::Query q(m_db, QStringLiteral("select Marka, Model from Models_by_Imei where Imei = :imei"));
        q.bind(QStringLiteral(":imei"), prefix).exec();
        if (!q.next())
            return std::nullopt;
        found = {q.text(0), q.text(1)};
    }
    DeviceCatalogue catalogue(m_db);
    store::Transaction t(m_db);
    // A found brand or model missing from the catalogue is added in one transaction; an empty one
    // is skipped. The model is checked under the found brand.
    if (!found.brand.isEmpty() && !catalogue.hasBrand(found.brand))
        catalogue.addBrand(found.brand);
    if (!found.model.isEmpty() && !catalogue.hasModel(found.brand, found.model))
        catalogue.addModel(found.brand, found.model);
    t.commit();
    return found;
}

// When several firms share the name, the one with the lowest ID wins.
std::optional<FirmContact> Reception::findFirm(const QString &name)
{
    store::Query q(m_db, QStringLiteral("select Adres, phones from firms where ")
                             + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("Name"), QStringLiteral(":name"))
                             + QStringLiteral(" order by ID"));
    q.bind(QStringLiteral(":name"), name.trimmed()).exec();
    if (!q.next())
        return std::nullopt;
    return FirmContact{q.text(0), q.text(1)};
}

QList<Technician> Reception::technicians()
{
    // Only active clerks with worker 0 are listed, ordered by id.
    store::Query q(m_db, QStringLiteral("select id, Name from clerks where Active = :yes and worker = 0 order by id"));
    q.bind(QStringLiteral(":yes"), true).exec();
    QList<Technician> out;
    while (q.next())
        out.append({q.integer(0), q.text(1)});
    return out;
}

QStringList Reception::guarantors()
{
    // Only suppliers marked as guarantors are listed, ordered by id.
    store::Query q(m_db, QStringLiteral("select Name from delivers where Garant = :yes order by id"));
    q.bind(QStringLiteral(":yes"), true).exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

} // namespace orders
