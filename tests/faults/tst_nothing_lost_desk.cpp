#include "EveryRow.h"
#include "TestMain.h"
#include "core/Clock.h"
#include "desk/AirConditioners.h"
#include "desk/Contracts.h"
#include "staff/Session.h"
#include "TestDatabase.h"

using namespace testing;

namespace {

core::Money lv(const char *text) { return *core::Money::parse(QString::fromLatin1(text)); }

struct Desk
{
    Desk()
    {
        store::Query(t.db(), QStringLiteral("insert into firms (Name, Adres) values ('Клиент ЕООД', 'София')")).exec();
        store::Query(t.db(), QStringLiteral("insert into clerks (id, Name, Active, worker, Nivo, preferences) "
                                            "values (2, 'Иван', :yes, 0, 2, '')"))
            .bind(QStringLiteral(":yes"), true)
            .exec();
    }

    MigratedDatabase t;
    core::FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(10, 0))};
    const staff::Session session{.clerkId = 1, .clerkName = QStringLiteral("Administrator"), .rights = QString(42, u'1')};
};

} // namespace

// The events of the order desk, made to fail at each of their statements in turn, leave
// the database as they found it.
class DeskEventsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A contract stored with its plan, paid an instalment (income with the type it
    // creates, cash, profit, the payment not invoiced yet), changed and annulled.
    void aContractItsInstalmentChangeAndAnnulment()
    {
        Desk s;
        store::Database &db = s.t.db();
        desk::Contracts contracts(db, s.clock, s.session);
        desk::ContractForm form;
        form.number = QStringLiteral("3");
        form.client = QStringLiteral("Клиент ЕООД");
        form.frequency = desk::VisitFrequency::Weekly;
        form.weekdays = {2, 4};
        form.begin = s.clock.today();
        form.end = QDate(2027, 2, 28);
        form.fee = lv("80");
        form.payDay = 13;
        failEachStatement(db, [&] { return contracts.create(form).ok(); });
        const QString yes = contracts.payNext(3).error().confirm;
        failEachStatement(db, [&] { return contracts.payNext(3, {yes}).ok(); });
        for (const char *table : {"kasa", "typepr", "prihodi", "pech", "payNoFact"})
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from ") + QString::fromLatin1(table)), qint64(1));
        form.frequency = desk::VisitFrequency::Monthly;
        form.firstDay = 20;
        failEachStatement(db, [&] { return contracts.change(3, form).ok(); });
        failEachStatement(db, [&] { return contracts.annul(3, {desk::Contracts::annulKey()}).ok(); });
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from payDog")), qint64(1));
    }

    // An installation with its planned visits (and the article and make it adds), then the
    // maintenance order of one of them.
    void anInstallationAndItsMaintenance()
    {
        Desk s;
        store::Database &db = s.t.db();
        desk::AirConditioners clima(db, s.clock, s.session);
        desk::ClimaForm form;
        form.number = 7;
        form.brand = QStringLiteral("GREE");
        form.model = QStringLiteral("A1");
        form.serial = QStringLiteral("S-1");
        form.clientName = QStringLiteral("Клиент");
        form.clientAddress = QStringLiteral("София");
        form.clientPhone = QStringLiteral("02");
        form.technicianId = 2;
        form.visitDay = QDate(2026, 12, 14);
        form.maintenance = {QDate(2027, 6, 14)};
        failEachStatement(db, [&] { return clima.save(form, {desk::AirConditioners::brandKey()}).ok(); });
        const qint64 visit = scalar(db, QStringLiteral("select id from HomeVisit where field2 = '7'"));
        desk::ClimaForm maintenance = clima.maintenanceForm(visit).value();
        maintenance.technicianId = 2;
        failEachStatement(db, [&] { return clima.save(maintenance).ok(); });
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from porychka")), qint64(2));
    }
};

VEDRINA_TEST_MAIN(DeskEventsTest)
#include "tst_nothing_lost_desk.moc"
