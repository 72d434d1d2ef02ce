/*
 * Exercises RefusalProtocols without any screen. It covers searching refused-warranty orders that
 * have protocols, checking and adding a protocol, reading reasons back, and filling the print
 * template from an order. The Fixture seeds one technician and five orders on a fixed clock. It
 * adds four protocol rows spread over three orders and uses a session holding every right. Search
 * cases are table-driven through search_data and search, the other slots build their own Fixture,
 * and the concurrency slot runs only on PostgreSQL.
 */
#include "company/CompanyInfo.h"
#include "DeskFixtures.h"
#include "desk/RefusalProtocols.h"
#include "printing/Templates.h"
#include "printing/TemplateJob.h"
#include "staff/Session.h"
#include "TestMain.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using desk::RefusalCriterion;
using desk::RefusalProtocols;
using desk::RefusalRequest;
using testing::kDeskToday;
using testing::scalar;

namespace {

// Expected error texts from check and add. The first is for an order that is absent or not
// refused, the second for one that already has a protocol.
const QString kNotRefused = QStringLiteral("Няма поръчка с отказанa гаранция с такъв номер!");
const QString kTaken = QStringLiteral("Вече има издаден протокол за този номер на поръчка!");

struct Fixture
{
    testing::MigratedDatabase t;
    core::FixedClock clock{QDateTime(kDeskToday, QTime(10, 0))};
    // Forty-two '1' flags grant every right the session is checked for.
    staff::Session session{.clerkId = 1, .rights = QString(42, u'1')};
    RefusalProtocols refusals{t.db(), clock, session};

    Fixture()
    {
        testing::addTechnician(t.db(), 2, QStringLiteral("Петър"));
        // Refused warranties made ready on three days, one with two protocols; an order
        // refused but without one; one repaired.
        order({.number = 10, .client = QStringLiteral("Иван Петров"), .brand = QStringLiteral("NOKIA"),
               .model = QStringLiteral("3310"), .serial = QStringLiteral("111"), .readyDay = kDeskToday.addDays(-20)});
        order({.number = 11, .client = QStringLiteral("ИВАНКА 100%"), .brand = QStringLiteral("SAMSUNG"),
               .model = QStringLiteral("E250"), .serial = QStringLiteral("222"), .readyDay = kDeskToday.addDays(-5)});
        // The ready days are today minus 20 (23.12 → 23.11), minus 5 (08.12) and today (13.12).
        // The period cases below split on these days.
        order({.number = 12, .client = QStringLiteral("Мария"), .brand = QStringLiteral("Nokia"),
               .model = QStringLiteral("N95"), .serial = QStringLiteral("333"), .readyDay = kDeskToday});
        order({.number = 13, .client = QStringLiteral("Иван"), .readyDay = kDeskToday});
        // State 3 is kept as given, so 14 is the one order that is not refused.
        order({.number = 14, .client = QStringLiteral("Иван"), .readyDay = kDeskToday, .state = 3});
        // Order 12 gets two protocols, so searches must still list it once. Order 13 gets none.
        for (const qint64 n : {10, 11, 12, 12})
            store::Query(t.db(), QStringLiteral("insert into reject_war (idPor, Reasons) values (:n, 'стари')"))
                .bind(QStringLiteral(":n"), n)
                .exec();
    }

    void order(testing::OrderFixture o)
    {
        // Every order is ready and assigned to technician 2, whose name later fills the clerk
        // placeholder.
        o.technician = 2;
        o.ready = true;
        // The fixture's default state 1 becomes 8, the state every refused order here carries. An
        // explicit state such as 3 is left alone.
        if (o.state == 1)
            o.state = 8;
        testing::addOrder(t.db(), o);
    }

    qint64 protocols(qint64 order)
    {
        // Counts the protocol rows of one order, which is 0 when it has none.
        return scalar(t.db(), QStringLiteral("select count(*) from reject_war where idPor = %1").arg(order));
    }
};

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY records the failure and returns from this helper alone, so the caller carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class RefusalProtocolsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void search_data()
    {
        QTest::addColumn<int>("criterion");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("period");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("until");
        QTest::addColumn<QList<qint64>>("orders");
        QTest::addColumn<QString>("heading");
        const auto all = int(RefusalCriterion::All);
        const QDate none;
        const QDate day = kDeskToday;
        // Each order once, however many protocols it has; none without one.
        QTest::newRow("all") << all << QString() << false << none << none << QList<qint64>{10, 11, 12}
                             << QStringLiteral("Всички отказани гаранции");
        // Over all orders a period without a start ends today.
        QTest::newRow("all up to") << all << QString() << true << none << none << QList<qint64>{10, 11, 12}
                                   << QStringLiteral("Всички отказани гаранции за периода  до 13.12.2026");
        // From 07.12 to 12.12 takes in 11, ready 08.12, but not 10 (23.11) or 12 (13.12).
        QTest::newRow("all in period") << all << QString() << true << day.addDays(-6) << day.addDays(-1)
                                       << QList<qint64>{11}
                                       << QStringLiteral("Всички отказани гаранции за периода  oт 07.12.2026 до 12.12.2026");
        // For a number search the period is ignored even though it is switched on, and the text is
        // trimmed. The heading leaves the period out.
        QTest::newRow("number") << int(RefusalCriterion::Number) << QStringLiteral(" 11 ") << true << day << day
                                << QList<qint64>{11} << QStringLiteral("Поръчка № e 11");
        // Text that is not a plain number finds nothing and raises no error. The heading echoes it
        // as typed.
        QTest::newRow("number not one") << int(RefusalCriterion::Number) << QStringLiteral("11 or 1=1") << false << none
                                        << none << QList<qint64>{} << QStringLiteral("Поръчка № e 11 or 1=1");
        QTest::newRow("order without protocol") << int(RefusalCriterion::Number) << QStringLiteral("13") << false
                                                << none << none << QList<qint64>{} << QStringLiteral("Поръчка № e 13");
        // Cyrillic in any case; the user's own "%" is a character, "*" a wildcard.
        QTest::newRow("client") << int(RefusalCriterion::Client) << QStringLiteral("иван") << false << none << none
                                << QList<qint64>{10, 11} << QStringLiteral("Клиент съдържа \"иван\"");
        // Only 11's client contains the literal '100%', so the percent sign does not widen the
        // match.
        QTest::newRow("client percent") << int(RefusalCriterion::Client) << QStringLiteral("100%") << false << none
                                        << none << QList<qint64>{11} << QStringLiteral("Клиент съдържа \"100%\"");
        // A lone single quote finds nothing and raises no error.
        QTest::newRow("client quote") << int(RefusalCriterion::Client) << QStringLiteral("'") << false << none << none
                                      << QList<qint64>{} << QStringLiteral("Клиент съдържа \"'\"");
        // A start of 03.12 keeps 11 (08.12) and drops 10 (23.11). With no end given, the heading
        // shows only the start.
        QTest::newRow("client from") << int(RefusalCriterion::Client) << QStringLiteral("иван") << true
                                     << day.addDays(-10) << none << QList<qint64>{11}
                                     << QStringLiteral("Клиент съдържа \"иван\" за периода  oт 03.12.2026");
        QTest::newRow("serial") << int(RefusalCriterion::Serial) << QStringLiteral("33") << false << none << none
                                << QList<qint64>{12} << QStringLiteral("Сериен № съдържа \"33\"");
        // '*' matches any run of characters, so 3*0 finds model 3310 but not N95.
        QTest::newRow("model wildcard") << int(RefusalCriterion::Model) << QStringLiteral("3*0") << false << none
                                        << none << QList<qint64>{10} << QStringLiteral("Модел съдържа \"3*0\"");
        // NOKIA and Nokia both match regardless of case. The end date 12.12 keeps 10 and drops 12,
        // which was ready on 13.12.
        QTest::newRow("make until") << int(RefusalCriterion::Make) << QStringLiteral("nokia") << true << none
                                    << day.addDays(-1) << QList<qint64>{10}
                                    << QStringLiteral("Марка съдържа \"nokia\" за периода  до 12.12.2026");
    }

    void search()
    {
        QFETCH(int, criterion);
        QFETCH(QString, text);
        QFETCH(bool, period);
        QFETCH(QDate, from);
        QFETCH(QDate, until);
        QFETCH(QList<qint64>, orders);
        QFETCH(QString, heading);
        Fixture f;
        const auto found = f.refusals.search({RefusalCriterion(criterion), text, period, from, until});
        QVERIFY2(found.ok(), qPrintable(found.ok() ? QString() : found.error().text));
        QList<qint64> numbers;
        for (const desk::RefusalRow &r : found->rows)
            numbers << r.order;
        // Compared as a list, so the rows must come back in ascending order number.
        QCOMPARE(numbers, orders);
        QCOMPARE(found->heading, heading);
    }

    void anEmptyTextOnlyFocusesTheField()
    {
        Fixture f;
        // For whitespace only, the error has empty text but names the field, so a screen can focus
        // it instead of showing a message.
        const auto refused = f.refusals.search({RefusalCriterion::Client, QStringLiteral("  ")});
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().text, QString());
        QCOMPARE(refused.error().field, QStringLiteral("search"));
    }

    void aProtocolOnlyForARefusedOrderWithoutOne()
    {
        Fixture f;
        const auto message = [&](qint64 order) {
            const auto checked = f.refusals.check(order);
            return checked.ok() ? QString() : checked.error().text;
        };
        // Only 13 is refused and has no protocol. 14 is repaired and 99 does not exist, and both
        // give the same message.
        QCOMPARE(message(13), QString());
        QCOMPARE(message(14), kNotRefused);
        QCOMPARE(message(99), kNotRefused);
        QCOMPARE(message(10), kTaken);

        // add checks the same way before writing, and it also refuses reasons that are blank after
        // trimming. None of these calls writes a row.
        QCOMPARE(f.refusals.add(14, QStringLiteral("x")).error().text, kNotRefused);
        QCOMPARE(f.refusals.add(10, QStringLiteral("x")).error().text, kTaken);
        QVERIFY(!f.refusals.add(13, QStringLiteral(" \n ")).ok());
        QCOMPARE(f.protocols(13), 0);
        QCOMPARE(f.protocols(14), 0);
        QCOMPARE(f.protocols(10), 1);

        // Stored trimmed, every line ended by a Windows line break; read back as typed.
        QVERIFY(f.refusals.add(13, QStringLiteral("  Удар по корпуса\nВлага 'вътре'  \n")).ok());
        // The outer whitespace and the final newline are trimmed, then every line, the last
        // included, is ended with CRLF. FileName stays null.
        QCOMPARE(testing::rows(f.t.db(), QStringLiteral("select idPor, Reasons, FileName from reject_war where idPor = 13"), 3),
                 testing::Rows{QStringLiteral("13|Удар по корпуса\r\nВлага 'вътре'\r\n|null")});
        // reasons turns CRLF back into \n and drops the final break.
        QCOMPARE(f.refusals.reasons(13), QStringLiteral("Удар по корпуса\nВлага 'вътре'"));
        QCOMPARE(f.refusals.add(13, QStringLiteral("отново")).error().text, kTaken);
        QCOMPARE(f.protocols(13), 1);

        // Only a clerk who may report orders.
        Fixture g;
        // The rights are cleared after refusals was built, yet add refuses, so it reads the
        // fixture's session as it is when called.
        g.session.rights = QString(42, u'0');
        QVERIFY(!g.refusals.add(13, QStringLiteral("x")).ok());
        QCOMPARE(g.protocols(13), 0);
    }

    void theProtocolFilledFromTheOrder()
    {
        Fixture f;
        company::CompanyData company{QStringLiteral("Ведрина ООД"), QStringLiteral("1234567890"), QStringLiteral("123456789"),
                                     QStringLiteral("София"), QStringLiteral("Иван Иванов"), QStringLiteral("Ведрина сервиз"),
                                     QStringLiteral("София, ул. Мир 2"), QStringLiteral("02 123 456")};
        // The company's service name, address and phone fill the first three placeholders of the
        // template.
        QVERIFY(company::CompanyInfo(f.t.db()).save(company).ok());
        f.order({.number = 20, .client = QStringLiteral("Георги"), .brand = QStringLiteral("SONY"),
                 .model = QStringLiteral("K800"), .warranty = 2, .received = kDeskToday.addDays(-3)});
        // Nulling the serial, client address, guarantor name and protocol number shows how missing
        // values print.
        store::Query(f.t.db(), QStringLiteral("update porychka set Serial = null, clientAdres = null, WarName = null, "
                                              "NoProt = null where idPor = 20"))
            .exec();
        f.order({.number = 21, .client = QStringLiteral("Елена"), .warranty = 2, .guarantor = QStringLiteral("Гарант АД")});
        // Order 21 sets no make, model or serial, yet it prints NOKIA 3310 and a serial taken from
        // OrderFixture's defaults. It also gets protocol number 7.
        store::Query(f.t.db(), QStringLiteral("update porychka set NoProt = 7 where idPor = 21")).exec();

        QTemporaryDir folder;
        // A minimal RTF template that puts every placeholder between '|' separators, so the filled
        // plain text can be compared field by field.
        write(folder.filePath(RefusalProtocols::templateName()),
              "{\\rtf1\\ansi %servicename%|%serviceaddress%|%servicephone%|%nomer%|%ured%|%serial%|%fiscal%|"
              "%nomer_prot%|%clientname%|%clientaddress%|%clientphone%|%date%|%warranty%|%clerk%|%reason%\\par}");
        const auto text = [&](qint64 order, const QString &reasons) {
            const auto job = f.refusals.protocol(order, reasons);
            // protocol gives an empty result for an unknown order, as 99 shows below.
            if (!job)
                return QStringLiteral("no order");
            const auto filled = printing::fillTemplate(folder.path(), *job);
            return filled ? filled->text->toPlainText().trimmed() : filled.error().text;
        };
        // Nulls print as nothing and never stop the values after them; the reasons are
        // cut at 255 characters like every value.
        const QString longReasons = QString(250, u'а') + QStringLiteral("бвгдежзий");
        // The device prints as GSM plus make and model, and the date is the receipt day,
        // 10.12.2026, three days back. The clerk is the order's technician, not the session clerk.
        // Of the 259-character reasons, the first 255 remain.
        QCOMPARE(text(20, longReasons),
                 QStringLiteral("Ведрина сервиз|София, ул. Мир 2|02 123 456|20|GSM SONY K800||||Георги||-|10.12.2026|"
                                "Гаранция към |Петър|")
                     + longReasons.left(255));
        // Reasons that look like a placeholder print literally, because inserted values are not
        // substituted again. With no receipt day given, the date shows 13.12.2026.
        QCOMPARE(text(21, QStringLiteral("%clerk%")),
                 QStringLiteral("Ведрина сервиз|София, ул. Мир 2|02 123 456|21|GSM NOKIA 3310|351234567890123||7|Елена|-|-|"
                                "13.12.2026|Гаранция към Гарант АД|Петър|%clerk%"));
        QCOMPARE(text(99, {}), QStringLiteral("no order"));

        // A missing template: the register's own message, nothing printed.
        const auto missing = printing::fillTemplate(QDir(folder.path()).filePath(QStringLiteral("none")),
                                                    *f.refusals.protocol(21, {}));
        QVERIFY(!missing);
        QCOMPARE(missing.error().text, QStringLiteral("Не е намерен файлът за печат на протоколи за отказаи гаранции!"));
        QCOMPARE(missing.error().caption, QStringLiteral("Съобщение"));
    }

    void theShippedTemplateHoldsEveryPlaceholder()
    {
        Fixture f;
        // Every placeholder that the job for order 10 carries must occur in the shipped template,
        // so a job field added without a template change fails here.
        const auto document = printing::loadTemplate(QStringLiteral(SHIPPED_TEMPLATES "/") + RefusalProtocols::templateName());
        QVERIFY(document);
        const auto job = f.refusals.protocol(10, {});
        QVERIFY(job);
        for (const printing::Placeholder &p : job->placeholders)
            QVERIFY2(printing::containsPlaceholder(*document->text, p.name), qPrintable(p.name));
    }

    void twoWorkstationsAddingAtOnce()
    {
        // Runs only where two connections can write at the same moment.
        if (testing::engineUnderTest() != store::Engine::PostgreSQL)
            QSKIP("two connections write at once only on the server");
        Fixture f;
        QAtomicInt done, refused;
        // Two workers start together, each on its own new connection with its own
        // RefusalProtocols. Any failures they report must come back empty.
        const QStringList errors = testing::atTheSameTime(2, [&](int) {
            auto db = f.t.connectAgain();
            const auto outcome = RefusalProtocols(*db, f.clock, f.session).add(13, QStringLiteral("причина"));
            if (outcome.ok())
                done.fetchAndAddRelaxed(1);
            else if (outcome.error().text == kTaken)
                refused.fetchAndAddRelaxed(1);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // Exactly one add wins and the other gets the taken message. The count confirms that a
        // single row exists.
        QCOMPARE(done.loadRelaxed(), 1);
        QCOMPARE(refused.loadRelaxed(), 1);
        QCOMPARE(f.protocols(13), 1);
    }
};

VEDRINA_WIDGET_TEST_MAIN(RefusalProtocolsTest)

#include "tst_refusal_protocols.moc"
