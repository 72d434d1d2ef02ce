/*
 * Tests desk::AirConditioners, which stores an installation as a porychka order plus planned
 * HomeVisit rows and can turn a maintenance visit into its own order. Each test builds a fresh
 * Desk: a migrated database with technician 2 and one brand, a fixed clock, and a session whose
 * rights are all set. save() returns either the stored order number or an error with text, field,
 * confirm key and caption. Tests read both tables back through orderRows to see what was written,
 * or that nothing was.
 */
#include "DeskFixtures.h"
#include "desk/AirConditioners.h"
#include "orders/DeviceCatalogue.h"
#include "orders/Reception.h"
#include "staff/Session.h"
#include "store/SettingsStore.h"
#include "TestMain.h"

using namespace desk;
using testing::kDeskToday;
using testing::Rows;
using testing::rows;
using testing::scalar;

// Registers ClimaForm with Qt's meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(desk::ClimaForm)

namespace {

QDate d(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// A form that passes every check. The model carries spaces to show they are trimmed on storing.
// The client name holds an apostrophe and double quotes. maintenance keeps the first two
// six-monthly dates after the visit.
ClimaForm installation()
{
    ClimaForm f;
    f.kind = ClimaKind::Installation;
    f.number = 100;
    f.brand = QStringLiteral("DAIKIN");
    f.model = QStringLiteral(" FTXM35 ");
    f.serial = QStringLiteral("K-123");
    f.clientName = QStringLiteral("Д'Арк \"Жана\"");
    f.clientAddress = QStringLiteral("ул. Роза 1");
    f.clientPhone = QStringLiteral("0888");
    f.technicianId = 2;
    f.technician = QStringLiteral("Иван");
    f.visitDay = d("2026-12-14");
    f.maintenance = AirConditioners::maintenanceDates(f.visitDay, 6).mid(0, 2);
    return f;
}

// porychka rows come first with 16 cells each, then HomeVisit rows with 9 cells led by "visit". A
// null porState reads as -1, and an order counts as closed once it is ready or paid.
Rows orderRows(store::Database &db)
{
    return rows(db, QStringLiteral("select idPor, PorDate, Art, Marka, Model, Serial, idClerk, por_note, clientNames, "
                                   "clientAdres, clientPhones, TypeWarr, EndDate, WarName, coalesce(porState, -1), "
                                   "case when ready or payed then 'closed' else 'open' end from porychka order by idPor"), 16)
        + rows(db, QStringLiteral("select 'visit', DateVisit, Notes, ClientName, idContract, idClerk, field1, field2, "
                                  "case when visited then 'done' else 'planned' end from HomeVisit order by id"), 9);
}

struct Desk
{
    // The body runs after every member is built, so technician 2 and the brand exist before any
    // save.
    Desk()
    {
        testing::addTechnician(t.db(), 2, QStringLiteral("Иван"));
        orders::DeviceCatalogue(t.db()).addBrand(QStringLiteral("DAIKIN"));
    }

    // clima is built from t.db(), clock and session, so those members must stay declared above it.
    testing::MigratedDatabase t;
    core::FixedClock clock{QDateTime(kDeskToday, QTime(10, 30, 15))};
    // Every character of the 42-long rights string is '1', and tests revoke a right by setting its
    // character to '0'.
    staff::Session session{.clerkId = 4, .clerkName = QStringLiteral("Мария Иванова"), .rights = QString(42, u'1')};
    AirConditioners clima{t.db(), clock, session};
};

} // namespace

class AirConditionersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Dates step by the given months from the installation and fall back to a shorter month's last
    // day, a leap day included. With 12 months, the fourth date lands four years after the
    // installation.
    void maintenanceDatesRunFromTheInstallation()
    {
        QCOMPARE(AirConditioners::maintenanceDates(d("2026-08-31"), 6),
                 (QList<QDate>{d("2027-02-28"), d("2027-08-31"), d("2028-02-29"), d("2028-08-31")}));
        QCOMPARE(AirConditioners::maintenanceDates(d("2026-12-14"), 12).at(3), d("2030-12-14"));
    }

    void anInstallationPlansItsVisits()
    {
        Desk desk;
        // The outcome's value is the stored order number, here the 100 the form asked for.
        const auto stored = desk.clima.save(installation());
        QVERIFY(stored.ok());
        QCOMPARE(*stored, qint64(100));
        const QString client = QStringLiteral("Д'Арк \"Жана\"");
        // The order takes the clock's day as PorDate, a fixed article, the trimmed model, the
        // visit day as EndDate and no state. The installation visit carries the technician and the
        // order number in field1. Each maintenance visit has no technician yet and the order
        // number in field2.
        const Rows expected{
            QStringLiteral("100|2026-12-13|КЛИМАТИК|DAIKIN|FTXM35|K-123|2|Монтаж на климатик|%1|ул. Роза 1|0888|0|"
                           "2026-12-14||-1|open").arg(client),
            QStringLiteral("visit|2026-12-14|Монтаж на климатик|%1|0|2|100|null|planned").arg(client),
            QStringLiteral("visit|2027-06-14|Профилактика на климатик|%1|0|null|null|100|planned").arg(client),
            QStringLiteral("visit|2027-12-14|Профилактика на климатик|%1|0|null|null|100|planned").arg(client)};
        QCOMPARE(orderRows(desk.t.db()), expected);
        // Saving also registers the article in the device catalogue.
        QVERIFY(orders::DeviceCatalogue(desk.t.db()).hasArticle(AirConditioners::article()));

        // card(number) reads the stored order back, with days as dd.MM.yyyy and each maintenance
        // day led by three spaces. card(form, number) instead joins the form's maintenance days
        // with commas.
        const auto card = desk.clima.card(100);
        QVERIFY(card.has_value());
        QCOMPARE(card->type, QStringLiteral("монтаж на климатик"));
        QCOMPARE(card->visitDay, QStringLiteral("14.12.2026"));
        QCOMPARE(card->maintenance, QStringLiteral("   14.06.2027   14.12.2027"));
        QCOMPARE(card->technician, QStringLiteral("Иван"));
        QCOMPARE(desk.clima.card(installation(), 100).maintenance, QStringLiteral("14.06.2027,14.12.2027"));
    }

    // Builds one row per required text field through a pointer to member. Each field is set to
    // spaces, so the check covers blank text and not only empty text. Further rows cover a missing
    // maintenance date and technician id 0.
    void badInputIsRefusedAndNothingStored_data()
    {
        QTest::addColumn<ClimaForm>("form");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        const struct { QString ClimaForm::*member; const char *text; const char *field; } required[] = {
            {&ClimaForm::clientName, "Трябва да въведете имената на клиента!", "clientName"},
            {&ClimaForm::clientAddress, "Трябва да въведете адреса на клиента!", "clientAddress"},
            {&ClimaForm::clientPhone, "Трябва да въведете телефон на клиента!", "clientPhone"},
            {&ClimaForm::brand, "Трябва да въведете марка!", "brand"},
            {&ClimaForm::model, "Трябва да въведете модела!", "model"},
            {&ClimaForm::serial, "Трябва да въведете серийния номер!", "serial"},
        };
        for (const auto &r : required) {
            ClimaForm f = installation();
            f.*r.member = QStringLiteral("  ");
            QTest::newRow(r.field) << f << QString::fromUtf8(r.text) << QString::fromLatin1(r.field);
        }
        ClimaForm f = installation();
        f.maintenance[1] = QDate();
        QTest::newRow("a maintenance date empty") << f << "Грешка в датите за профилактика!" << "maintenance";
        f = installation();
        f.technicianId = 0;
        QTest::newRow("no technician") << f << "Няма въведени сервизни техници!" << "technician";
    }

    void badInputIsRefusedAndNothingStored()
    {
        QFETCH(ClimaForm, form);
        QFETCH(QString, text);
        QFETCH(QString, field);
        Desk desk;
        const auto outcome = desk.clima.save(form);
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.error().text, text);
        QCOMPARE(outcome.error().field, field);
        // A refused save must leave both tables empty.
        QCOMPARE(orderRows(desk.t.db()), Rows{});
    }

    void theRightOfNewOrdersIsNeeded()
    {
        Desk desk;
        // position() counts from one, hence the -1 to index the rights string.
        desk.session.rights[staff::position(staff::Right::NewOrders) - 1] = u'0';
        QCOMPARE(desk.clima.save(installation()).error().text, QStringLiteral("Нямате право на това действие!"));
        QCOMPARE(orderRows(desk.t.db()), Rows{});
    }

    // An unknown brand is not refused outright: save returns an error whose confirm key asks to
    // add it, and nothing is stored. Calling save again with that key among the answers stores the
    // order and adds the brand to the catalogue.
    void anUnknownMakeIsAskedAbout()
    {
        Desk desk;
        ClimaForm f = installation();
        f.brand = QStringLiteral("GREE");
        const auto asked = desk.clima.save(f);
        QCOMPARE(asked.error().confirm, AirConditioners::brandKey());
        QCOMPARE(asked.error().caption, QStringLiteral("Добавяне на марка"));
        QCOMPARE(scalar(desk.t.db(), QStringLiteral("select count(*) from porychka")), qint64(0));
        QVERIFY(desk.clima.save(f, {AirConditioners::brandKey()}).ok());
        QVERIFY(orders::DeviceCatalogue(desk.t.db()).hasBrand(QStringLiteral("GREE")));
    }

    void aMaintenanceVisitBecomesAnOrder()
    {
        Desk desk;
        QVERIFY(desk.clima.save(installation()).ok());
        // The lowest id among order 100's visits is its first maintenance visit.
        const qint64 visit = scalar(desk.t.db(), QStringLiteral("select min(id) from HomeVisit where field2 = '100'"));
        // maintenanceForm fills a form from the visit and its order, with the visit's day, and
        // leaves the technician to be set.
        const auto form = desk.clima.maintenanceForm(visit);
        QVERIFY(form.ok());
        QCOMPARE(form->brand, QStringLiteral("DAIKIN"));
        QCOMPARE(form->clientPhone, QStringLiteral("0888"));
        QCOMPARE(form->visitDay, d("2027-06-14"));
        ClimaForm f = *form;
        f.technicianId = 2;
        const auto stored = desk.clima.save(f);
        QVERIFY(stored.ok());
        QCOMPARE(*stored, qint64(101)); // 0 asks for the next free number
        // Saving points the visit's field1 at the new order, keeps the installation's number in
        // field2, and gives the visit the technician.
        QCOMPARE(rows(desk.t.db(), QStringLiteral("select field1, field2, idClerk from HomeVisit where id = ")
                                       + QString::number(visit), 3),
                 Rows{QStringLiteral("101|100|2")});
        QCOMPARE(rows(desk.t.db(), QStringLiteral("select por_note, EndDate from porychka where idPor = 101"), 2),
                 Rows{QStringLiteral("Профилактика на климатик|2027-06-14")});
        // The visit has its order now: a second one is refused, and nothing is stored.
        const Rows before = orderRows(desk.t.db());
        QVERIFY(!desk.clima.maintenanceForm(visit).ok());
        QVERIFY(!desk.clima.save(f).ok());
        QCOMPARE(orderRows(desk.t.db()), before);
    }

    void anInstallationAndAReceptionAtOnceGetDistinctNumbers()
    {
        Desk desk;
        QAtomicInt stored;
        // The lambda is called with index 0 and 1, each caller on its own connection from
        // connectAgain, and the error texts come back. Caller 0 saves the installation and caller
        // 1 a reception, both asking for number 100, so one must get 100 and the other 101.
        const QStringList errors = testing::atTheSameTime(2, [&](int i) {
            auto db = desk.t.connectAgain();
            bool ok = false;
            if (i == 0) {
                ok = AirConditioners(*db, desk.clock, desk.session).save(installation()).ok();
            } else {
                store::SettingsStore settings(*db, desk.clock);
                orders::ReceptionForm form;
                form.number = 100;
                form.clientName = QStringLiteral("Петър");
                form.article = QStringLiteral("GSM");
                form.brand = QStringLiteral("DAIKIN");
                form.model = QStringLiteral("X");
                form.serial = QStringLiteral("351234567890123");
                form.defectMore = QStringLiteral("не включва");
                form.technicianId = 2;
                form.promised = kDeskToday;
                orders::Reception reception(*db, desk.clock, settings, desk.session);
                core::Answers yes;
                // If the reception asks whether to add the model to the catalogue, the answer is
                // yes, so the question cannot stop the save.
                if (const auto q = reception.catalogueQuestion(form, orders::CatalogueEntry::Model))
                    yes.insert(q->confirm);
                ok = reception.save(form, yes).ok();
            }
            if (ok)
                stored.fetchAndAddRelaxed(1);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(stored.loadRelaxed(), 2);
        QCOMPARE(rows(desk.t.db(), QStringLiteral("select idPor from porychka order by idPor"), 1),
                 (Rows{QStringLiteral("100"), QStringLiteral("101")}));
        // Only the installation's own visit gets field1 set; its maintenance visits and the
        // reception leave it null, so the count is one.
        QCOMPARE(scalar(desk.t.db(), QStringLiteral("select count(*) from HomeVisit where field1 is not null")), qint64(1));
    }
};

VEDRINA_TEST_MAIN(AirConditionersTest)
#include "tst_air_conditioners.moc"
