/*
 * Handles air-conditioner orders: an installation order with its installation visit and planned
 * maintenance visits, or a maintenance order attached to one of those planned visits.
 * maintenanceForm prefills a maintenance form from a visit and its installation order. save checks
 * the form, may ask once about an unknown brand, then stores the order row and its visits through
 * OrderNumbers. The two card overloads build print data from a form or from a stored order, and
 * cardJob turns that into a template job. HomeVisit's field1 and field2 hold order numbers as
 * text, linking a visit to its own order and to the installation it follows.
 */
#include "desk/AirConditioners.h"

#include "company/CompanyInfo.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "core/PhoneNumber.h"
#include "orders/DeviceCatalogue.h"
#include "orders/OrderNumber.h"
#include "orders/OrderNumbers.h"
#include "staff/Session.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/StatusToken.h"

namespace desk {

namespace {

using store::Query;

// These texts are stored as the order's por_note, and card(number) recognises an air-conditioner
// order by them; changing them makes card(number) return empty for orders stored with the old
// texts.
const QString kInstallation = QStringLiteral("Монтаж на климатик");
const QString kMaintenance = QStringLiteral("Профилактика на климатик");

core::DomainError error(const QString &text, const QString &field)
{
    return core::DomainError{text, QStringLiteral("Грешка"), field, core::PromptIcon::Error};
}

// The visit a maintenance order is made for was given its order meanwhile.
struct VisitTaken
{
};

// Shown when a maintenance order has no visit id or its visit was claimed by another order first.
core::DomainError visitTaken()
{
    return core::DomainError{QStringLiteral("Заявката за посещение вече има поръчка!"), QStringLiteral("Съобщение"),
                             QString(), core::PromptIcon::Warning};
}

} // namespace

AirConditioners::AirConditioners(store::Database &db, const core::Clock &clock, const staff::Session &session)
    : m_db(db)
    , m_clock(clock)
    , m_session(session)
{
}

QString AirConditioners::kindText(ClimaKind kind)
{
    return kind == ClimaKind::Installation ? kInstallation : kMaintenance;
}

// One function-local name, used both as the order's Art and as the catalogue article.
const QString &AirConditioners::article()
{
    static const QString name = QStringLiteral("КЛИМАТИК");
    return name;
}

// Offsets are k times the interval, so 6 months gives 6, 12, 18 and 24 months after the visit day,
// each clamped by addMonths on its own.
QList<QDate> AirConditioners::maintenanceDates(const QDate &visitDay, int intervalMonths)
{
    QList<QDate> out;
    // Each from the installation, so that a short month does not pull the later ones back.
    for (int k = 1; k <= 4; ++k)
        out.append(visitDay.addMonths(k * intervalMonths));
    return out;
}

core::Result<ClimaForm> AirConditioners::maintenanceForm(qint64 visitId)
{
    // The installation's number is text in the visit: found first, then read as a number.
    Query visit(m_db, QStringLiteral("select field2 from HomeVisit where id = :id"));
    visit.bind(QStringLiteral(":id"), visitId).exec();
    const QString installationText = visit.next() ? visit.text(0).trimmed() : QString();
    bool readable = false;
    // When the text is not a number, 0 is bound instead, and the visit's own names stand in if no
    // order is joined.
    const qint64 installation = installationText.toLongLong(&readable);
    Query q(m_db, QStringLiteral("select v.visited, v.field1, v.field2, v.DateVisit, v.ClientName, v.ClientAdres, "
                                 "p.Marka, p.Model, p.Serial, p.clientNames, p.clientAdres, p.clientPhones "
                                 "from HomeVisit v left join porychka p on p.idPor = :installation "
                                 "where v.id = :id"));
    q.bind(QStringLiteral(":installation"), readable ? installation : qint64(0))
        .bind(QStringLiteral(":id"), visitId)
        .exec();
    // A missing visit, or one already marked visited, is refused.
    if (!q.next() || q.boolean(0))
        return core::DomainError{QStringLiteral("Не може да издавате работна карта за вече отчетена поръчка!"),
                                 QStringLiteral("Съобщение"), QString(), core::PromptIcon::Warning};
    // A non-empty field1 means the visit already has its order, which save writes there.
    if (!q.isNull(1) && !q.text(1).isEmpty())
        return visitTaken();
    ClimaForm form;
    form.kind = ClimaKind::Maintenance;
    form.visitId = visitId;
    form.visitDay = q.date(3);
    form.brand = q.text(6);
    form.model = q.text(7);
    form.serial = q.text(8);
    // The installation's client; the visit's own names when the order is gone.
    form.clientName = q.isNull(9) ? q.text(4) : q.text(9);
    form.clientAddress = q.isNull(10) ? q.text(5) : q.text(10);
    form.clientPhone = q.text(11);
    return form;
}

QString AirConditioners::brandKey()
{
    return QStringLiteral("clima.brand");
}

// No question for an empty brand, which the required-field check refuses anyway, or for one the
// catalogue knows; otherwise a question with confirm key brandKey() that focuses the brand field.
std::optional<core::DomainError> AirConditioners::brandQuestion(const QString &brand)
{
    const QString name = brand.trimmed();
    if (name.isEmpty() || orders::DeviceCatalogue(m_db).hasBrand(name))
        return std::nullopt;
    const auto question = orders::DeviceCatalogue::brandQuestion(name);
    return core::DomainError{question.text, question.caption, QStringLiteral("brand"), core::PromptIcon::Question,
                             brandKey()};
}

// Checks run in a fixed order and the first failure is returned, so the user sees one problem at a
// time; nothing is written before the store call below.
core::Result<qint64> AirConditioners::save(const ClimaForm &form, const core::Answers &answers)
{
    if (!m_session.allows(staff::Right::NewOrders))
        return core::DomainError{QStringLiteral("Нямате право на това действие!"), QStringLiteral("Съобщение"),
                                 QString(), core::PromptIcon::Warning};
    // A number of 0 skips the range check and goes to store as is.
    if (form.number != 0 && !orders::isOrderNumber(form.number))
        return orders::OrderNumbers::outOfRange();
    // The order of this table decides which missing field is reported first, and its field key is
    // the one the screen focuses.
    const struct { QString value; const char *field; const char *text; } required[] = {
        {form.clientName.trimmed(), "clientName", "Трябва да въведете имената на клиента!"},
        {form.clientAddress.trimmed(), "clientAddress", "Трябва да въведете адреса на клиента!"},
        {form.clientPhone.trimmed(), "clientPhone", "Трябва да въведете телефон на клиента!"},
        {form.brand.trimmed(), "brand", "Трябва да въведете марка!"},
        {form.model.trimmed(), "model", "Трябва да въведете модела!"},
        {form.serial.trimmed(), "serial", "Трябва да въведете серийния номер!"},
    };
    for (const auto &r : required)
        if (r.value.isEmpty())
            return error(QString::fromUtf8(r.text), QString::fromLatin1(r.field));
    const bool installation = form.kind == ClimaKind::Installation;
    // Maintenance dates are checked only for an installation, the one kind that plans visits from
    // them.
    if (installation)
        for (const QDate &day : form.maintenance)
            if (!day.isValid())
                return error(QStringLiteral("Грешка в датите за профилактика!"), QStringLiteral("maintenance"));
    if (form.technicianId <= 0)
        return core::DomainError{QStringLiteral("Няма въведени сервизни техници!"), QStringLiteral("Грешка"),
                                 QStringLiteral("technician"), core::PromptIcon::Error};
    if (!form.visitDay.isValid())
        return error(QStringLiteral("Грешка в датите за профилактика!"), QStringLiteral("visitDay"));
    bool newBrand = false;
    // Without the answer, the question is returned; when save is called again with brandKey() in
    // answers, the brand is added together with the order.
    if (const auto question = brandQuestion(form.brand)) {
        if (!answers.contains(brandKey()))
            return *question;
        newBrand = true;
    }
    // A maintenance order must come from a planned visit; without one it gets the same warning as
    // a visit already taken.
    if (!installation && form.visitId <= 0)
        return visitTaken();

    const QString kind = kindText(form.kind);
    const QDate today = m_clock.today();
    try {
        // The callback gets the number the order is stored under and writes catalogue entries, the
        // order and its visits; a VisitTaken thrown inside it is caught below.
        return orders::OrderNumbers(m_db).store(form.number, [&](qint64 number) {
            orders::DeviceCatalogue catalogue(m_db);
            if (!catalogue.hasArticle(article()))
                catalogue.addArticle(article());
            if (newBrand)
                catalogue.addBrand(form.brand.trimmed());
            // The order has no state and no guarantor, under warranty type 0.
            Query order(m_db, QStringLiteral("insert into porychka (idPor, PorDate, Art, Marka, Model, Serial, ready, payed, "
                                       "idClerk, por_note, clientNames, clientAdres, clientPhones, TypeWarr, EndDate, "
                                       "WarName, StatusToken, phoneKey) values (:n, :today, :art, :brand, :model, :serial, :no, :no2, "
                                       ":clerk, :kind, :name, :address, :phone, 0, :day, '', :token, :phoneKey)"));
            // The key returning clients are found by; none while the phone holds no number.
            if (const QString key = core::firstPhoneKey(form.clientPhone); key.isEmpty())
                order.bindNull(QStringLiteral(":phoneKey"));
            else
                order.bind(QStringLiteral(":phoneKey"), key);
            // EndDate gets the visit day, which card(number) falls back to when no visit carries
            // the order's number; ready and payed start false.
            order.bind(QStringLiteral(":n"), number)
                .bind(QStringLiteral(":today"), today)
                .bind(QStringLiteral(":art"), article())
                .bind(QStringLiteral(":brand"), form.brand.trimmed())
                .bind(QStringLiteral(":model"), form.model.trimmed())
                .bind(QStringLiteral(":serial"), form.serial.trimmed())
                .bind(QStringLiteral(":no"), false)
                .bind(QStringLiteral(":no2"), false)
                .bind(QStringLiteral(":clerk"), form.technicianId)
                .bind(QStringLiteral(":kind"), kind)
                .bind(QStringLiteral(":name"), form.clientName.trimmed())
                .bind(QStringLiteral(":address"), form.clientAddress.trimmed())
                .bind(QStringLiteral(":phone"), form.clientPhone.trimmed())
                .bind(QStringLiteral(":day"), form.visitDay)
                .bind(QStringLiteral(":token"), store::newStatusToken())
                .exec();
            // Visits refer to the order by its number as text, the form that field1 and field2
            // hold.
            const QString orderText = QString::number(number);
            if (installation) {
                const auto plan = [&](const QDate &day, const QString &notes, bool installing) {
                    Query visit(m_db, QStringLiteral("insert into HomeVisit (DateVisit, Notes, ClientName, ClientAdres, "
                                                     "visited, idContract, idClerk, field1, field2) values (:day, "
                                                     ":notes, :name, :address, :no, 0, :clerk, :order, :installation)"));
                    visit.bind(QStringLiteral(":day"), day)
                        .bind(QStringLiteral(":notes"), notes)
                        .bind(QStringLiteral(":name"), form.clientName.trimmed())
                        .bind(QStringLiteral(":address"), form.clientAddress.trimmed())
                        .bind(QStringLiteral(":no"), false);
                    // The installation visit carries the technician and the order number in
                    // field1. Each maintenance visit has no technician, an empty field1 left for
                    // its own order later, and the installation's number in field2, which
                    // maintenanceForm reads back.
                    if (installing)
                        visit.bind(QStringLiteral(":clerk"), form.technicianId)
                            .bind(QStringLiteral(":order"), orderText)
                            .bindNull(QStringLiteral(":installation"));
                    else
                        visit.bindNull(QStringLiteral(":clerk"))
                            .bindNull(QStringLiteral(":order"))
                            .bind(QStringLiteral(":installation"), orderText);
                    visit.exec();
                };
                plan(form.visitDay, kind, true);
                for (const QDate &day : form.maintenance)
                    plan(day, kMaintenance, false);
            } else {
                // The "field1 is null" guard claims the visit only if no order took it since
                // maintenanceForm read it; zero rows means it was taken or is gone.
                Query link(m_db, QStringLiteral("update HomeVisit set field1 = :order, idClerk = :clerk "
                                                "where id = :id and field1 is null"));
                link.bind(QStringLiteral(":order"), orderText)
                    .bind(QStringLiteral(":clerk"), form.technicianId)
                    .bind(QStringLiteral(":id"), form.visitId)
                    .exec();
                // The exception leaves the callback and store and becomes the warning below.
                if (link.rowsAffected() != 1)
                    throw VisitTaken{};
            }
        });
    } catch (const VisitTaken &) {
        return visitTaken();
    }
}

// Company details are empty when none are stored; the price is always sixteen dots.
ClimaCard AirConditioners::withCompany(ClimaCard card)
{
    const auto company = company::CompanyInfo(m_db).load().value_or(company::CompanyData{});
    card.serviceName = company.serviceName;
    card.serviceAddress = company.serviceAddress;
    card.servicePhone = company.servicePhones;
    card.price = QString(16, u'.');
    return card;
}

// Builds the card from the form being saved: the date is today, not a stored order date, and
// maintenance days are joined by commas.
ClimaCard AirConditioners::card(const ClimaForm &form, qint64 number)
{
    ClimaCard c;
    c.clientName = form.clientName.trimmed();
    c.clientAddress = form.clientAddress.trimmed();
    c.clientPhone = form.clientPhone.trimmed();
    c.number = QString::number(number);
    c.date = core::dateText(m_clock.today());
    c.visitDay = core::dateText(form.visitDay);
    c.device = article() + u' ' + form.brand.trimmed() + u' ' + form.model.trimmed();
    c.serial = form.serial.trimmed();
    c.type = kindText(form.kind).toLower();
    QStringList days;
    if (form.kind == ClimaKind::Installation)
        for (const QDate &day : form.maintenance)
            days << core::dateText(day);
    c.maintenance = days.join(u',');
    c.technician = form.technician;
    return withCompany(c);
}

// Rebuilds the card of a stored order; empty when the order is missing or its por_note is neither
// kind text.
std::optional<ClimaCard> AirConditioners::card(qint64 number)
{
    ClimaCard c;
    {
        Query q(m_db, QStringLiteral("select p.idPor, p.PorDate, p.Art, p.Marka, p.Model, p.Serial, p.clientNames, "
                                     "p.clientAdres, p.clientPhones, p.por_note, p.EndDate, k.Name, "
                                     "(select min(v.DateVisit) from HomeVisit v where v.field1 = :text) "
                                     "from porychka p left join clerks k on k.id = p.idClerk where p.idPor = :n"));
        // The subquery matches visits whose field1 is this number as text, while idPor is matched
        // as a number.
        q.bind(QStringLiteral(":text"), QString::number(number)).bind(QStringLiteral(":n"), number).exec();
        if (!q.next() || (q.text(9) != kInstallation && q.text(9) != kMaintenance))
            return std::nullopt;
        c.number = QString::number(q.integer(0));
        c.date = core::dateText(q.date(1));
        c.device = q.text(2) + u' ' + q.text(3) + u' ' + q.text(4);
        c.serial = q.text(5);
        c.clientName = q.text(6);
        c.clientAddress = q.text(7);
        c.clientPhone = q.text(8);
        c.type = q.text(9).toLower();
        // The earliest visit carrying the order gives the visit day; when there is none, EndDate,
        // which save set to the same day, stands in.
        c.visitDay = core::dateText(q.isNull(12) ? q.date(10) : q.date(12));
        c.technician = q.text(11);
    }
    // Only installation orders list their planned visits, found through field2; each date is
    // preceded by three spaces rather than the comma used by the other card.
    if (c.type == kInstallation.toLower()) {
        Query planned(m_db, QStringLiteral("select DateVisit from HomeVisit where field2 = :n order by DateVisit, id"));
        planned.bind(QStringLiteral(":n"), c.number).exec();
        while (planned.next())
            c.maintenance += QStringLiteral("   ") + core::dateText(planned.date(0));
    }
    return withCompany(c);
}

// A matrix printer gets the plain-text template, any other printer the RTF one.
QString AirConditioners::cardTemplateName(printing::PrinterKind printer)
{
    return printer == printing::PrinterKind::Matrix ? QStringLiteral("conditioners.txt")
                                                    : QStringLiteral("conditioners.rtf");
}

// Maps each card field to its template placeholder; the service name goes through serviceNameText
// for the printer kind and is the required one.
printing::TemplateJob AirConditioners::cardJob(const ClimaCard &card, printing::PrinterKind printer)
{
    return {
        .fileName = cardTemplateName(printer),
        .printer = printer,
        .placeholders = {{printing::serviceNameRequired().name, printing::serviceNameText(card.serviceName, printer)},
                         {QStringLiteral("%serviceaddress%"), card.serviceAddress},
                         {QStringLiteral("%servicephone%"), card.servicePhone},
                         {QStringLiteral("%clientname%"), card.clientName},
                         {QStringLiteral("%clientaddress%"), card.clientAddress},
                         {QStringLiteral("%clientphone%"), card.clientPhone},
                         {QStringLiteral("%nomer%"), card.number},
                         {QStringLiteral("%datevisit%"), card.visitDay},
                         {QStringLiteral("%date%"), card.date},
                         {QStringLiteral("%ured%"), card.device},
                         {QStringLiteral("%serial%"), card.serial},
                         {QStringLiteral("%type%"), card.type},
                         {QStringLiteral("%profilaktika%"), card.maintenance},
                         {QStringLiteral("%price%"), card.price},
                         {QStringLiteral("%worker%"), card.technician}},
        .missing = [](const QString &path) {
            // The message names the template path that was looked for.
            return core::DomainError{QStringLiteral("Не е намерен файла с поръчката за печат!\nФайлът трябва да е ") + path,
                                     QStringLiteral("Съобщение"), QString(), core::PromptIcon::Error};
        },
        .required = printing::serviceNameRequired(),
        .title = QStringLiteral("Сервизна карта ") + card.number,
    };
}

} // namespace desk
