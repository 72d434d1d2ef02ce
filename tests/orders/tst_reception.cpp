/*
 * Drives order reception against a fresh database in each test. This covers checking a
 * ReceptionForm, choosing and taking an order number, writing the order row, and the questions a
 * save may return before it writes anything, such as a serial-length confirmation or catalogue
 * additions. A Desk bundles the database, settings, a session and a Reception built on them, with
 * a fixed clock so dates compare exactly. save returns the stored number or an error carrying the
 * field to focus, a message and, for a question, a confirm key; passing that key to a later save
 * lets it go on. A second class checks the text helpers, service-order file parsing and the
 * wording of catalogue questions.
 */
#include "core/Clock.h"
#include "orders/DeviceCatalogue.h"
#include "orders/OrderNumbers.h"
#include "orders/Reception.h"
#include "orders/ReceptionText.h"
#include "orders/ServiceOrderFile.h"
#include "staff/Session.h"
#include "store/Query.h"
#include "store/SettingsStore.h"
#include "store/StatusToken.h"
#include "TestMain.h"

#include <QStringEncoder>
#include <QThread>

using namespace orders;
using store::Query;
using testing::scalar;

namespace {

const QDate kToday(2026, 12, 13);
// Every save here sees this day as today, so the stored reception date and any promised date moved
// up to today compare against kToday.
const core::FixedClock kClock(QDateTime(kToday, QTime(10, 0)));

// Builds a form that saves once the catalogue knows its brand and model; unset fields keep
// ReceptionForm's defaults. The name has blanks around it to show they are trimmed on save, and an
// apostrophe to show it is stored as typed. The serial has fifteen digits, so a length check asks
// nothing.
ReceptionForm validForm()
{
    ReceptionForm form;
    form.number = 100;
    form.clientName = QStringLiteral(" Иван О'Нийл ");
    form.brand = QStringLiteral("NOKIA");
    form.model = QStringLiteral("3310");
    form.serial = QStringLiteral("351234567890123");
    form.symptomLines = {QStringLiteral("Не включва;")};
    form.defectMore = QStringLiteral("пада му екранът");
    form.promised = kToday.addDays(2);
    return form;
}

// Reads fifteen columns of one order in select order, so callers index them: 0 idPor, 1 PorDate, 2
// clientNames, 3 Defect, 6 porState, 7 idClerk, 8 idPriel, 9 EndDate, 10 WarName, 12 TypeWarr, 13
// Priority. An empty list means there is no such order.
QVariantList orderRow(store::Database &db, qint64 number)
{
    Query q(db, QStringLiteral("select idPor, PorDate, clientNames, Defect, ready, payed, porState, idClerk, idPriel, "
                               "EndDate, WarName, Trud, TypeWarr, Priority, Serial from porychka where idPor = :n"));
    q.bind(QStringLiteral(":n"), number).exec();
    if (!q.next())
        return {};
    return {q.integer(0), q.date(1), q.text(2), q.text(3), q.boolean(4), q.boolean(5), q.integer(6), q.integer(7),
            q.integer(8), q.date(9), q.text(10), q.text(11), q.integer(12), q.integer(13), q.text(14)};
}

// A counter clerk with every right at a new database whose device catalogue knows the
// test's phone (a new database knows the article "GSM" by itself).
struct Desk
{
    // Members are built in declaration order and each later one takes the earlier ones, so t must
    // come before settings and both must come before reception.
    testing::MigratedDatabase t;
    store::SettingsStore settings{t.db(), kClock};
    // A rights string of 42 '1' characters grants every right. Tests change clerkId, zorvina and
    // rights after Reception is built and its calls see the change, so Reception reads this
    // session at each call.
    staff::Session session{.clerkId = 1, .rights = QString(42, u'1')};
    Reception reception{t.db(), kClock, settings, session};

    explicit Desk(bool knowsThePhone = true)
    {
        // Adds the test's brand and model so validForm saves without a catalogue question;
        // Desk(false) leaves them out.
        if (knowsThePhone)
            DeviceCatalogue(t.db()).addModel(QStringLiteral("NOKIA"), QStringLiteral("3310"));
    }
};

} // namespace

class ReceptionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstNumberIsAskedForThenRunsOn()
    {
        Desk d;
        Reception &reception = d.reception;
        // An empty orders table proposes nothing, so the first number must be typed.
        QVERIFY(!reception.proposedNumber().has_value());
        QVERIFY(!Reception::parseStartNumber(QStringLiteral("12a")).ok());
        QVERIFY(!Reception::parseStartNumber(QStringLiteral("0")).ok());
        // parseStartNumber trims blanks and refuses anything that is not all digits, and it
        // refuses zero.
        QCOMPARE(*Reception::parseStartNumber(QStringLiteral(" 5000 ")), qint64(5000));
        ReceptionForm form = validForm();
        form.number = 5000;
        QCOMPARE(*reception.save(form), qint64(5000));
        // After 5000 is stored, the next proposal is the highest stored number plus one.
        QCOMPARE(reception.proposedNumber(), std::optional<qint64>(5001));
    }

    // Typed or read from a file, a control character is refused with its field.
    void controlCharactersAreRefusedWithTheirField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // Each row puts one control character into one field: NUL, ESC, tab, line feed, the C1
        // character U+0085, and the line separator U+2028, which lies outside the C0 and C1 ranges
        // but is refused too.
        QTest::newRow("NUL in the name") << "clientName" << QString(QStringLiteral("Иван") + QChar(0));
        QTest::newRow("escape in the serial") << "serial" << "3512\x1b[0m";
        QTest::newRow("tab in the note") << "note" << "за\tутре";
        QTest::newRow("line break in the external number") << "fiscal" << "ВН\n17";
        QTest::newRow("C1 control in the brand") << "brand" << QString(QStringLiteral("NOKIA") + QChar(0x85));
        QTest::newRow("line separator in a symptom") << "symptomLines" << QString(QStringLiteral("Не") + QChar(0x2028));
    }
    void controlCharactersAreRefusedWithTheirField()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        Desk d;
        ReceptionForm form = validForm();
        // The field name picks the member that gets the text; any name not listed goes to the
        // symptom lines.
        if (field == u"clientName")
            form.clientName = text;
        else if (field == u"serial")
            form.serial = text;
        else if (field == u"note")
            form.note = text;
        else if (field == u"fiscal")
            form.fiscal = text;
        else if (field == u"brand")
            form.brand = text;
        else
            form.symptomLines = {text};
        const auto saved = d.reception.save(form);
        QVERIFY(!saved.ok());
        QCOMPARE(saved.error().field, field);
        QVERIFY2(saved.error().text.contains(QStringLiteral("непозволен знак")), qPrintable(saved.error().text));
        // The refusal comes before any write, so the table stays empty.
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from porychka")), qint64(0));
    }

    // One range of order numbers, whatever an engine's column could hold.
    void numbersKeepToTheirRange()
    {
        Desk d;
        // The largest accepted number is 2147483647, the top of a signed 32-bit integer; one more
        // is refused at parsing.
        QCOMPARE(*Reception::parseStartNumber(QStringLiteral("2147483647")), qint64(2147483647));
        QVERIFY(!Reception::parseStartNumber(QStringLiteral("2147483648")).ok());
        ReceptionForm form = validForm();
        // A typed number above the range or below zero is refused with the number field before
        // anything is written.
        for (qint64 outside : {qint64(2147483648), qint64(-5)}) {
            form.number = outside;
            const auto refused = d.reception.save(form);
            QVERIFY(!refused.ok());
            QCOMPARE(refused.error().field, QStringLiteral("number"));
        }
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from porychka")), qint64(0));

        form.number = 2147483647;
        QCOMPARE(*d.reception.save(form), qint64(2147483647));
        form.number = 0; // the next one would lie beyond
        // With 2147483647 stored, number 0 asks for the next one, which would be 2147483648 and is
        // refused as out of range. The single row stays.
        const auto exhausted = d.reception.save(form);
        QVERIFY(!exhausted.ok());
        QCOMPARE(exhausted.error().field, QStringLiteral("number"));
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from porychka")), qint64(1));
    }

    // The phones the service centre mostly receives: the first order asks nothing about
    // the article, only about the brand and model the catalogue does not know yet.
    void theFirstOrderOfANewDatabaseKnowsTheArticleGsm()
    {
        Desk d(false);
        ReceptionForm form = validForm();
        QCOMPARE(DeviceCatalogue(d.t.db()).articles(), QStringList{QStringLiteral("GSM")});
        QVERIFY(!d.reception.catalogueQuestion(form, CatalogueEntry::Article).has_value());
        const auto asked = d.reception.save(form);
        QVERIFY(!asked.ok());
        // The refused save names the brand. The article passes without a question, so the first
        // unknown name is the brand.
        QCOMPARE(asked.error().field, QStringLiteral("brand"));
    }

    void savesTheOrderRowAsTyped()
    {
        Desk d;
        auto &t = d.t;
        Reception &reception = d.reception;
        ReceptionForm form = validForm();
        form.technicianId = 7;
        form.warranty = WarrantyType::Guarantor;
        form.guarantor = QStringLiteral("Гарант \"Луна\"");
        form.priority = Priority::Express;
        form.promised = kToday.addDays(-3); // before today: today
        d.session.clerkId = 4;
        const auto saved = reception.save(form);
        QVERIFY(saved.ok());
        const QVariantList row = orderRow(t.db(), 100);
        QCOMPARE(row.value(0).toLongLong(), qint64(100));
        QCOMPARE(row.value(1).toDate(), kToday);
        QCOMPARE(row.value(2).toString(), QStringLiteral("Иван О'Нийл"));
        // The symptom line and the extra defect text are joined with CR LF.
        QCOMPARE(row.value(3).toString(), QStringLiteral("Не включва;\r\nпада му екранът"));
        QCOMPARE(row.value(4).toBool(), false);
        QCOMPARE(row.value(5).toBool(), false);
        // A new order is stored with state code 1, and neither ready nor paid is set.
        QCOMPARE(row.value(6).toLongLong(), qint64(1));
        QCOMPARE(row.value(7).toLongLong(), qint64(7));
        // idClerk takes the form's technician and idPriel takes the session's clerk, which was
        // changed after Reception was built.
        QCOMPARE(row.value(8).toLongLong(), qint64(4));
        // The promised date, three days before today, was stored as today.
        QCOMPARE(row.value(9).toDate(), kToday);
        QCOMPARE(row.value(10).toString(), QStringLiteral("Гарант \"Луна\""));
        // Guarantor warranty is stored as 2 and express priority as 2.
        QCOMPARE(row.value(12).toLongLong(), qint64(2));
        QCOMPARE(row.value(13).toLongLong(), qint64(2));
    }

    // The order's status token is random, never derived from its number; the client's
    // e-mail address is kept when it is one, refused with its field when it is not.
    void anOrderGetsItsTokenAndTheClientsAddress()
    {
        Desk d;
        ReceptionForm form = validForm();
        form.clientEmail = QStringLiteral("ivan@example");
        // This address is refused with its field and nothing is stored, since the select below
        // finds only two rows.
        QCOMPARE(d.reception.save(form).error().field, QStringLiteral("clientEmail"));
        form.clientEmail = QStringLiteral(" ivan@example.com ");
        QVERIFY(d.reception.save(form).ok());
        form.number = 0;
        // A cleared address is stored as NULL, not as an empty string; the first address lost its
        // surrounding blanks.
        form.clientEmail.clear();
        QVERIFY(d.reception.save(form).ok());
        store::Query q(d.t.db(), QStringLiteral("select StatusToken, ClientEmail from porychka order by idPor"));
        q.exec();
        QStringList tokens;
        QStringList addresses;
        while (q.next()) {
            tokens << q.text(0);
            addresses << (q.isNull(1) ? QStringLiteral("(null)") : q.text(1));
        }
        QCOMPARE(addresses, (QStringList{QStringLiteral("ivan@example.com"), QStringLiteral("(null)")}));
        QCOMPARE(tokens.size(), 2);
        // Both tokens have the status-token form and differ, though the two orders differ only in
        // number.
        QVERIFY(store::isStatusToken(tokens[0]) && store::isStatusToken(tokens[1]));
        QVERIFY(tokens[0] != tokens[1]);
    }

    void requiredFieldsInOrder_data()
    {
        QTest::addColumn<int>("blank");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        QTest::newRow("client") << 0 << "Трябва да въведете имената на клиента!" << "clientName";
        QTest::newRow("address") << 1 << "Трябва да въведете адреса на клиента!" << "clientAddress";
        QTest::newRow("phones") << 2 << "Трябва да въведете телефон на клиента!" << "clientPhones";
        QTest::newRow("article") << 3 << "Трябва да въведете артикул!" << "article";
        QTest::newRow("brand") << 4 << "Трябва да въведете марка!" << "brand";
        QTest::newRow("model") << 5 << "Трябва да въведете модела!" << "model";
        QTest::newRow("serial") << 6 << "Трябва да въведете серийния номер!" << "serial";
        QTest::newRow("defect") << 7 << "Не сте въвели описание на повредата!" << "symptomLines";
    }
    void requiredFieldsInOrder()
    {
        QFETCH(int, blank);
        QFETCH(QString, message);
        QFETCH(QString, field);
        Desk d;
        auto &t = d.t;
        ReceptionForm form = validForm();
        // Positions 0 to 6 match the blank values of the data rows. Value 7 blanks the defect
        // instead, clearing the symptom lines and leaving only blanks in the extra text.
        QString *texts[] = {&form.clientName, &form.clientAddress, &form.clientPhones, &form.article,
                            &form.brand, &form.model, &form.serial};
        if (blank < 7) {
            *texts[blank] = QStringLiteral("   ");
        } else {
            form.symptomLines.clear();
            form.defectMore = QStringLiteral("  ");
        }
        // A copy taken before the save shows that save leaves the caller's form unchanged, padding
        // blanks included.
        const ReceptionForm typed = form;
        const auto saved = d.reception.save(form);
        QVERIFY(typed.clientName == form.clientName && typed.serial == form.serial); // the form is left as typed
        QVERIFY(!saved.ok());
        QCOMPARE(saved.error().text, message);
        QCOMPARE(saved.error().field, field);
        QCOMPARE(saved.error().caption, QStringLiteral("Съобщение"));
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from porychka")), qint64(0));
    }

    void aTakenNumberMovesOnToTheNextFree()
    {
        Desk d;
        Reception &reception = d.reception;
        QCOMPARE(*reception.save(validForm()), qint64(100));
        QCOMPARE(*reception.save(validForm()), qint64(101)); // 100 was taken meanwhile
        ReceptionForm low = validForm();
        low.number = 50;
        QCOMPARE(*reception.save(low), qint64(50)); // free, kept as typed
    }

    void aNumberIsTakenOnlyWithItsOrder()
    {
        Desk d;
        OrderNumbers numbers(d.t.db());
        // Writes a row holding only the number, which is enough for OrderNumbers to see that
        // number taken.
        const auto insert = [&](qint64 number) {
            Query(d.t.db(), QStringLiteral("insert into porychka (idPor) values (:n)")).bind(QStringLiteral(":n"), number).exec();
        };
        QVERIFY(!numbers.proposed().has_value());
        // store hands the chosen number to the callback. When the callback throws after inserting,
        // the exception reaches the caller and proposed() stays empty, so the inserted row did not
        // remain.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, numbers.store(7, [&](qint64 number) {
            insert(number);
            throw std::runtime_error("failed half-way");
        }));
        QVERIFY(!numbers.proposed().has_value()); // nothing of the event stayed
        QCOMPARE(*numbers.store(7, insert), qint64(7));
        QCOMPARE(*numbers.store(7, insert), qint64(8)); // taken: the next after the highest
        // Zero asks for the next number after the highest, 8, which gives 9; the proposal is then
        // 10.
        QCOMPARE(*numbers.store(0, insert), qint64(9));
        QCOMPARE(numbers.proposed(), std::optional<qint64>(10));
    }

    void twoWorkstationsNeverShareANumber()
    {
        Desk d;
        auto &t = d.t;
        QCOMPARE(*d.reception.save(validForm()), qint64(100));
        // Each worker opens its own connection to the same location, as a second workstation
        // would.
        const QString location = t.location();
        QList<qint64> numbers[2];
        auto work = [&](int which) {
            auto db = store::Database::open(location);
            store::SettingsStore settings(*db, kClock);
            Reception reception(*db, kClock, settings, d.session);
            for (int i = 0; i < 10; ++i) {
                ReceptionForm form = validForm();
                // Each save starts from a proposal that the other thread may take first, so save
                // must move to a free number when the proposed one is taken.
                form.number = *reception.proposedNumber();
                numbers[which] << *reception.save(form);
            }
        };
        // Runs work(1) on a second thread while this thread runs work(0). Each thread appends only
        // to its own list, and wait() comes before the lists are read.
        std::unique_ptr<QThread> other(QThread::create(work, 1));
        other->start();
        work(0);
        other->wait();
        // One earlier order plus ten per thread makes 21 rows; the 20 returned numbers are all
        // distinct, and each has its row.
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from porychka")), qint64(21));
        QSet<qint64> all;
        for (const auto &list : numbers)
            for (qint64 n : list)
                all.insert(n);
        QCOMPARE(all.size(), 20);
        for (const auto &list : numbers)
            for (qint64 n : list)
                QVERIFY(!orderRow(t.db(), n).isEmpty()); // each returned number is the stored one
    }

    void aSerialOfOtherLengthNeedsTheClerksYes()
    {
        Desk d;
        ReceptionForm form = validForm();
        form.serial = QStringLiteral("35123456789012");
        QVERIFY(d.reception.save(form).ok()); // no IMEI check: any serial
        // Setting "Check IMEI" to 1 makes a serial of other than fifteen characters need
        // confirmation.
        d.settings.setInteger(QStringLiteral("Check IMEI"), 1);
        QVERIFY(d.reception.serialIsImei());
        const auto asked = d.reception.save(form);
        QVERIFY(!asked.ok());
        // The refusal carries serialLengthKey as its confirm key, and nothing is written while the
        // question is open. Passing the key in the second argument of save accepts the serial.
        QCOMPARE(asked.error().confirm, Reception::serialLengthKey());
        QCOMPARE(asked.error().field, QStringLiteral("serial"));
        QCOMPARE(asked.error().text, QStringLiteral("Въведеният сериен номер е различен от 15 цифри,\nЖелаете ли да продължите?"));
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from porychka")), qint64(1));
        QVERIFY(d.reception.save(form, {Reception::serialLengthKey()}).ok());
        QVERIFY(d.reception.save(validForm()).ok()); // fifteen: nothing asked
        // The question comes after the required fields and before the defect.
        form.clientName.clear();
        QCOMPARE(d.reception.save(form).error().field, QStringLiteral("clientName"));
        form = validForm();
        form.serial.chop(1);
        form.symptomLines.clear();
        form.defectMore.clear();
        // With both a short serial and no defect, the serial question comes first; once it is
        // confirmed, the save stops at the missing defect.
        QCOMPARE(d.reception.save(form).error().confirm, Reception::serialLengthKey());
        QCOMPARE(d.reception.save(form, {Reception::serialLengthKey()}).error().field, QStringLiteral("symptomLines"));
    }

    void newCatalogueNamesJoinWithTheOrderOnceConfirmed()
    {
        Desk d;
        ReceptionForm form = validForm();
        form.brand = QStringLiteral("ACME");
        form.model = QStringLiteral("X1");
        // catalogueQuestion asks about one entry without saving. It gives a question for the
        // unknown brand, none for the known article, and a model question with its own confirm
        // key.
        const auto brand = d.reception.catalogueQuestion(form, CatalogueEntry::Brand);
        QVERIFY(brand.has_value());
        QCOMPARE(brand->text, DeviceCatalogue::brandQuestion(QStringLiteral("ACME")).text);
        QCOMPARE(brand->field, QStringLiteral("brand"));
        QVERIFY(!d.reception.catalogueQuestion(form, CatalogueEntry::Article).has_value());
        const auto model = d.reception.catalogueQuestion(form, CatalogueEntry::Model);
        QVERIFY(model.has_value() && model->confirm != brand->confirm);

        // save asks one question at a time: the brand first, then, with the brand confirmed, the
        // model.
        QCOMPARE(d.reception.save(form).error().confirm, brand->confirm);
        QCOMPARE(d.reception.save(form, {brand->confirm}).error().confirm, model->confirm);
        DeviceCatalogue catalogue(d.t.db());
        QVERIFY(!catalogue.hasBrand(QStringLiteral("ACME"))); // nothing written before the yes to all
        // Only with both keys does the save go through, and it adds the brand and model in the
        // same save as the order.
        QVERIFY(d.reception.save(form, {brand->confirm, model->confirm}).ok());
        QVERIFY(catalogue.hasBrand(QStringLiteral("ACME")));
        QCOMPARE(catalogue.models(QStringLiteral("ACME")), QStringList{"X1"});

        // A yes given for one name does not cover another typed later.
        form.model = QStringLiteral("X2");
        QVERIFY(!d.reception.save(form, {brand->confirm, model->confirm}).ok());
    }

    void aMistypedImeiIsHinted_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("hinted");
        // A hint comes only for fifteen ASCII digits, after trimming, whose check digit does not
        // fit. A changed digit and two swapped neighbours are both caught; fourteen digits, a
        // letter or a digit from another script give no hint.
        QTest::newRow("valid check digit") << "490154203237518" << false;
        QTest::newRow("one digit off") << "490154203237517" << true;
        QTest::newRow("two digits swapped") << "490154203237581" << true;
        QTest::newRow("spaces around") << " 356938035643809 " << false;
        QTest::newRow("fourteen digits") << "49015420323751" << false;
        QTest::newRow("not all digits") << "49015420323751A" << false;
        QTest::newRow("other digits") << "٤90154203237518" << false;
    }
    void aMistypedImeiIsHinted()
    {
        QFETCH(QString, serial);
        QFETCH(bool, hinted);
        QCOMPARE(Reception::imeiCheckDigitWrong(serial), hinted);
    }

    void whatTheFormOffersFollowsTheRules()
    {
        Desk d;
        // The look-up by IMEI applies to the GSM article only, ignoring surrounding blanks.
        QVERIFY(Reception::imeiLookUpApplies(QStringLiteral(" GSM ")));
        QVERIFY(!Reception::imeiLookUpApplies(QStringLiteral("Таблет")));
        // Brand lists are shown only while the session's zorvina flag is set, and then for one
        // brand but not for the test's phone brand.
        QVERIFY(!d.reception.showsBrandLists(QStringLiteral("SIEMENS")));
        d.session.zorvina = true;
        QVERIFY(d.reception.showsBrandLists(QStringLiteral("SIEMENS")));
        QVERIFY(!d.reception.showsBrandLists(QStringLiteral("NOKIA")));
        QCOMPARE(Reception::receptionCodeFor(WarrantyType::NonWarranty), QStringLiteral("Платен ремонт"));
        for (WarrantyType type : {WarrantyType::Own, WarrantyType::Guarantor})
            QCOMPARE(Reception::receptionCodeFor(type), QStringLiteral("Гаранционен"));

        // The look-up by serial is learnt only for a mobile phone with the look-up on.
        ReceptionForm form = validForm();
        // With the look-up off, two orders of the same device write nothing to Models_by_Imei.
        // With it on, an article other than GSM writes nothing either. The new article is added
        // first so that save does not stop at an article question.
        form.lookUpByImei = false;
        QVERIFY(d.reception.save(form).ok());
        QVERIFY(d.reception.save(form).ok()); // second order, same device
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from Models_by_Imei")), qint64(0));
        DeviceCatalogue(d.t.db()).addArticle(QStringLiteral("Таблет"));
        form.article = QStringLiteral("Таблет");
        form.lookUpByImei = true;
        QVERIFY(d.reception.save(form).ok());
        QCOMPARE(scalar(d.t.db(), QStringLiteral("select count(*) from Models_by_Imei")), qint64(0));
    }

    void onlyAClerkWithTheRightSendsOutAtReception()
    {
        Desk d;
        // staff::position counts from 1, so one is subtracted to index the rights string; this
        // clears the outside-services right.
        d.session.rights[staff::position(staff::Right::OutsideServices) - 1] = u'0';
        QVERIFY(!d.reception.maySendOut());
        ReceptionForm form = validForm();
        form.technicianId = 7;
        form.sendOut = true;
        const qint64 number = *d.reception.save(form);
        QCOMPARE(orderRow(d.t.db(), number).value(7).toLongLong(), qint64(7)); // kept at the workshop
    }

    void theImeiPrefixIsLearntAndFound()
    {
        Desk d;
        auto &t = d.t;
        Reception &reception = d.reception;
        // Before any save, the first six digits of the serial find nothing.
        QVERIFY(!reception.lookUpImeiPrefix(QStringLiteral("351234")).has_value());
        ReceptionForm form = validForm();
        form.lookUpByImei = true;
        QVERIFY(reception.save(form).ok());
        QVERIFY(reception.save(form).ok()); // known already: nothing added, nothing refused
        QCOMPARE(scalar(t.db(), QStringLiteral("select count(*) from Models_by_Imei")), qint64(1));
        // Only a six-character prefix finds a match; five or seven characters find nothing.
        for (const QString &serial : {QStringLiteral("35123"), QStringLiteral("3512345")})
            QVERIFY(!reception.lookUpImeiPrefix(serial).has_value());
        // Blanks around the prefix are trimmed before the look-up.
        const auto found = reception.lookUpImeiPrefix(QStringLiteral(" 351234 "));
        QVERIFY(found.has_value());
        QCOMPARE(found->brand, QStringLiteral("NOKIA"));
        QCOMPARE(found->model, QStringLiteral("3310"));
        DeviceCatalogue catalogue(t.db());
        QVERIFY(catalogue.hasBrand(QStringLiteral("NOKIA")));
        QCOMPARE(catalogue.models(QStringLiteral("NOKIA")), QStringList{"3310"});
    }

    void previousRepairsListTheDevicesHistory()
    {
        Desk d;
        auto &t = d.t;
        Reception &reception = d.reception;
        // With no orders, the history is an empty string, not a heading alone.
        QCOMPARE(reception.previousRepairs(QStringLiteral("GSM"), QStringLiteral("NOKIA"), QStringLiteral("3310"),
                                           QStringLiteral("351234567890123")),
                 QString());
        ReceptionForm form = validForm();
        form.warranty = WarrantyType::Own;
        QVERIFY(reception.save(form).ok());
        // Records a serial change on order 100 whose new serial is the device's serial. The order
        // then shows twice: once by its own serial, and once through the change with the old and
        // new serials on an extra line.
        Query(t.db(), QStringLiteral("insert into replaceSN (idPor, oldSN, newSN, part) values (100, '111', "
                                     "'351234567890123', 'x')"))
            .exec();
        // Article and brand are passed in lower case. Matching ignores case, while the heading
        // repeats them as passed.
        const QString text = reception.previousRepairs(QStringLiteral("gsm"), QStringLiteral("nokia"),
                                                       QStringLiteral("3310"), QStringLiteral("351234567890123"));
        const QString heading = QStringLiteral("Предишни ремонти на gsm nokia 3310; сер. номер 351234567890123");
        // The rule under the heading and after each block is a row of '=' as long as the heading.
        const QString rule(heading.size(), u'=');
        // Dates print as day.month.year, and a ready or issued date not yet set leaves nothing
        // after its colon.
        const QString block = QStringLiteral("Поръчка №: 100\nGSM NOKIA 3310; сер. номер 351234567890123\n"
                                             "Приета: 13.12.2026; Готова: ; Издадена: \n"
                                             "Дефект: Не включва;\r\nпада му екранът\n");
        QCOMPARE(text, heading + u'\n' + rule + u'\n' + block + QStringLiteral("Клиент :Иван О'Нийл\nСобствена гаранция\n"
                                                                             "Статус: Регистрирана за ремонт\n")
                           + rule + u'\n' + block
                           + QStringLiteral("Клиент: Иван О'Нийл\nСобствена гаранция\nСтатус: Регистрирана за ремонт\n"
                                            "Стар сериeн номер: 111; нов сериен номер: 351234567890123\n")
                           + rule + u'\n');
    }

    void aRegisteredFirmFillsItsContacts()
    {
        Desk d;
        auto &t = d.t;
        Query(t.db(), QStringLiteral("insert into firms (Name, Adres, phones) values ('Луна ООД', 'Варна', '052 111')")).exec();
        Reception &reception = d.reception;
        // The firm look-up trims blanks and ignores case, Cyrillic included; an unknown firm gives
        // an empty optional.
        const auto firm = reception.findFirm(QStringLiteral(" луна ООД "));
        QVERIFY(firm.has_value());
        QCOMPARE(firm->address, QStringLiteral("Варна"));
        QCOMPARE(firm->phones, QStringLiteral("052 111"));
        QVERIFY(!reception.findFirm(QStringLiteral("Слънце")).has_value());
    }

    void externalNumbersAreCheckedWithoutRegardToCase()
    {
        Desk d;
        Reception &reception = d.reception;
        ReceptionForm form = validForm();
        form.fiscal = QStringLiteral("Аб-77");
        QVERIFY(reception.save(form).ok());
        // The stored external number is found again despite different case and surrounding blanks.
        QVERIFY(reception.externalNumberExists(QStringLiteral(" аб-77 ")));
        QVERIFY(!reception.externalNumberExists(QStringLiteral("Аб")));  // too short to check
        QVERIFY(!reception.externalNumberExists(QStringLiteral("Аб-78")));
    }
};

class ReceptionTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accessoriesFollowTheTicks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("removedAgain");
        // Trailing separators are dropped before the item is added after a comma and a space, and
        // removing the item takes its separator with it. On blank text the item stands alone.
        QTest::newRow("default battery") << "Батерия; " << "Капак" << "Батерия, Капак" << "Батерия";
        QTest::newRow("empty") << "  " << "Зарядно" << "Зарядно" << "";
        QTest::newRow("separators") << "Батерия (нова):, " << "Кабел" << "Батерия (нова, Кабел" << "Батерия (нова";
    }
    void accessoriesFollowTheTicks()
    {
        QFETCH(QString, text);
        QFETCH(QString, item);
        QFETCH(QString, added);
        QFETCH(QString, removedAgain);
        const QString withItem = reception::addAccessory(text, item);
        QCOMPARE(withItem, added);
        QCOMPARE(reception::removeAccessory(withItem, item), removedAgain);
        // tickedAccessories returns only the candidates found in the text: the added item, not the
        // other one.
        QCOMPARE(reception::tickedAccessories(withItem, {item, QStringLiteral("Слушалки")}), QStringList{item});
    }

    void defectLines()
    {
        // With a group and a code, the line names both; without them it is the text with a
        // semicolon.
        QCOMPARE(reception::defectLine(QStringLiteral("Не звъни"), QStringLiteral("NOKIA"), QStringLiteral("S1")),
                 QStringLiteral("Не звъни, група: NOKIA, код: S1;"));
        QCOMPARE(reception::defectLine(QStringLiteral("Не звъни"), QString(), QString()), QStringLiteral("Не звъни;"));
    }


    void serviceOrderFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal"); // empty: read
        QTest::addColumn<QString>("note");
        // Line by line: the header, external number, a blank line, the promised date as
        // day.month.year, client name, address, phones, brand, model, serial, accessories, defect
        // and note.
        const QString good = QStringLiteral("[service order]\r\nВН-17\r\n\r\n20.12.2026\r\nПетър\r\nСофия\r\n0888\r\n"
                                            "NOKIA\r\n3310\r\n351234567890123\r\nБатерия\r\nНе включва\r\nспешно\r\n");
        const QString notAnOrder = QStringLiteral("Това не е файл за сервизна поръчка");
        // The same text must read from UTF-8, from windows-1251 and from UTF-8 with a byte order
        // mark.
        QStringEncoder cp1251("windows-1251");
        QTest::newRow("utf-8") << good.toUtf8() << "" << "спешно";
        QTest::newRow("cp1251") << QByteArray(cp1251.encode(good)) << "" << "спешно";
        QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF" + good.toUtf8()) << "" << "спешно";
        QTest::newRow("wrong header") << QString(good).replace(QStringLiteral("[service order]"), QStringLiteral("[order]")).toUtf8() << notAnOrder << "";
        QTest::newRow("bad date") << QString(good).replace(QStringLiteral("20.12.2026"), QStringLiteral("2026-12-20")).toUtf8() << notAnOrder << "";
        // Sections 0 to 8 keep the header through the model, too few lines for an order. Sections
        // 0 to 11 keep everything through the defect, which reads with an empty note.
        QTest::newRow("missing lines") << good.section(QStringLiteral("\r\n"), 0, 8).toUtf8() << notAnOrder << "";
        QTest::newRow("a NUL") << good.toUtf8().replace("0888", QByteArray("08\0" "8", 4)) << notAnOrder << "";
        // Appending kMaxBytes blanks takes the file over the limit. This refusal has its own
        // message, while the other refusals share one.
        QTest::newRow("over a megabyte") << QByteArray(good.toUtf8() + QByteArray(ServiceOrderFile::kMaxBytes, ' '))
                                         << "Файлът е по-голям от 1 MB: това не е файл за сервизна поръчка" << "";
        QTest::newRow("without the note") << good.section(QStringLiteral("\r\n"), 0, 11).toUtf8() << "" << "";
    }
    void serviceOrderFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        QFETCH(QString, note);
        const auto file = ServiceOrderFile::parse(bytes);
        QCOMPARE(file.ok(), refusal.isEmpty());
        // A refused parse ends the row once its message is checked; members are read only on
        // success.
        if (!file) {
            QCOMPARE(file.error().text, refusal);
            return;
        }
        QCOMPARE(file->externalNumber, QStringLiteral("ВН-17"));
        QCOMPARE(file->promised, QDate(2026, 12, 20));
        QCOMPARE(file->clientName, QStringLiteral("Петър"));
        QCOMPARE(file->serial, QStringLiteral("351234567890123"));
        QCOMPARE(file->note, note);
    }

    void catalogueQuestions()
    {
        // The name is quoted in the question, and the model question quotes the brand and model
        // joined by a space.
        QCOMPARE(DeviceCatalogue::brandQuestion(QStringLiteral("ACME")).text,
                 QStringLiteral("Не е намерена марка \"ACME\"\n\nЖелаете ли да бъде добавена в базата данни?"));
        QCOMPARE(DeviceCatalogue::modelQuestion(QStringLiteral("ACME"), QStringLiteral("X1")).text,
                 QStringLiteral("Не е намерен модел \"ACME X1\"\n\nЖелаете ли да бъде добавен в базата данни?"));
    }
};

VEDRINA_TEST_MAIN(ReceptionTest, ReceptionTextTest)

#include "tst_reception.moc"
