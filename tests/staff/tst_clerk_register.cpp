/*
 * Tests ClerkRegister, which validates and saves clerk records, together with Login for the
 * passwords it stores. Each test starts from a migrated database that already holds the
 * administrator as clerk 1, and works through a session whose 42 rights characters are all '1'.
 * Forms come from ClerkRegister::blank() through clerk(), and results are read straight from the
 * clerks table with stored(), so what save writes is checked apart from what load returns.
 */
#include "staff/ClerkRegister.h"
#include "staff/Login.h"
#include "staff/PasswordHash.h"
#include "staff/Session.h"
#include "store/Query.h"
#include "TestMain.h"

using core::Money;
using staff::ClerkForm;
using staff::ClerkKind;
using staff::ClerkRegister;
using staff::RightsLevel;

namespace {

// All 42 characters are '1'; the fifth of them is the one mayOpen checks at the end.
const staff::Session kAdministrator{.clerkId = 1, .clerkName = QStringLiteral("Administrator"),
                                    .rights = QString(42, u'1')};

// One clerks row as stored; worker changes with the clerk's kind (an Employee stores 1) and level
// holds the numeric rights level.
struct Stored
{
    QString name, nick, password, rights;
    bool active;
    qint64 level, worker, percent;
};

// Reads the row by id straight from the table; a missing row aborts the whole run with qFatal
// instead of failing one check.
Stored stored(store::Database &db, qint64 id)
{
    store::Query q(db, QStringLiteral("select Name, Nick, Password, preferences, Active, Nivo, worker, Percent "
                                      "from clerks where id = :id"));
    q.bind(QStringLiteral(":id"), id).exec();
    if (!q.next())
        qFatal("no clerk %lld", id);
    return {q.text(0), q.text(1), q.text(2), q.text(3), q.boolean(4), q.integer(5), q.integer(6), q.integer(7)};
}

// Starts from blank() so its defaults, active with Level2 and that level's preset rights, hold
// unless a test changes them.
ClerkForm clerk(const QString &name, const QString &nick = {}, const QString &password = {})
{
    ClerkForm form = ClerkRegister::blank();
    form.name = name;
    form.nick = nick;
    form.password = password;
    return form;
}

} // namespace

class ClerkRegisterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewClerkStartsAtLevelTwoAndKeepsOnlyAHash()
    {
        testing::MigratedDatabase t;
        ClerkRegister clerks(t.db(), kAdministrator);
        const ClerkForm blank = ClerkRegister::blank();
        QVERIFY(blank.active);
        QCOMPARE(blank.level, RightsLevel::Level2);
        QCOMPARE(blank.rights, staff::rightsPreset(RightsLevel::Level2));

        // Padded on purpose: save trims name, nick and password, so the stored name has no spaces
        // and the bare word logs in later.
        ClerkForm form = clerk(QStringLiteral("  Иван Петров "), QStringLiteral(" ivan "), QStringLiteral(" тайна "));
        form.pay = *Money::parse(u"600");
        form.percent = 30;
        const auto id = clerks.save(form);
        QVERIFY(id);
        const Stored row = stored(t.db(), *id);
        QCOMPARE(row.name, QStringLiteral("Иван Петров"));
        QCOMPARE(row.nick, QStringLiteral("ivan"));
        // Only a hash is stored, and it does not hold the typed text.
        QVERIFY(staff::PasswordHash::isHash(row.password));
        QVERIFY(!row.password.contains(QStringLiteral("тайна")));
        QCOMPARE(row.rights, staff::rightsPreset(RightsLevel::Level2));
        QCOMPARE(row.level, qint64(2));
        QVERIFY(row.active);
        QCOMPARE(row.percent, qint64(30));

        staff::Login login(t.db());
        // Login checks against the hash the register wrote.
        QCOMPARE(login.authenticate(QStringLiteral("ivan"), QStringLiteral("тайна"))->clerkId, *id);

        // Loaded back, the password is not there; saved with it empty, it stays.
        ClerkForm again = *clerks.load(*id);
        QVERIFY(again.password.isEmpty());
        again.info = QStringLiteral("смяна");
        // An empty password on save means keep the stored one, so the hash stays byte-identical.
        QVERIFY(clerks.save(again));
        QCOMPARE(stored(t.db(), *id).password, row.password);
        again.password = QStringLiteral("нова");
        QVERIFY(clerks.save(again));
        QVERIFY(login.authenticate(QStringLiteral("ivan"), QStringLiteral("нова")));
        QVERIFY(!login.authenticate(QStringLiteral("ivan"), QStringLiteral("тайна")));

        // No password typed: no login, and nothing stored.
        const auto noLogin = clerks.save(clerk(QStringLiteral("Техник без вход")));
        QVERIFY(noLogin);
        QVERIFY(stored(t.db(), *noLogin).password.isEmpty());
    }

    void theAdministratorKeepsStatusKindLevelAndRights()
    {
        testing::MigratedDatabase t;
        ClerkRegister clerks(t.db(), kAdministrator);
        // Taken before the save so the protected columns can be compared with what was there.
        const Stored before = stored(t.db(), 1);
        ClerkForm admin = *clerks.load(1);
        admin.name = QStringLiteral("Шеф");
        admin.nick = QStringLiteral("boss");
        admin.password = QStringLiteral("p4ss");
        // These four changes (active, kind, level, rights) are dropped for clerk 1, while name,
        // nick and password go through.
        admin.active = false;
        admin.kind = ClerkKind::Technician;
        admin.level = RightsLevel::Level2;
        admin.rights = QString(42, u'2');
        QVERIFY(clerks.save(admin));
        const Stored after = stored(t.db(), 1);
        QCOMPARE(after.name, QStringLiteral("Шеф"));
        QCOMPARE(after.nick, QStringLiteral("boss"));
        QVERIFY(staff::PasswordHash::verify(after.password, QStringLiteral("p4ss")));
        QCOMPARE(after.active, before.active);
        QCOMPARE(after.worker, before.worker);
        QCOMPARE(after.level, before.level);
        QCOMPARE(after.rights, before.rights);
    }

    void savedUnchangedTheRightsStayByteForByte()
    {
        testing::MigratedDatabase t;
        ClerkRegister clerks(t.db(), kAdministrator);
        ClerkForm form = clerk(QStringLiteral("Мария"));
        form.rights = QStringLiteral("111111111111121111111111111111111111111111"); // a heading that disagrees
        form.level = RightsLevel::Level0;
        const auto id = clerks.save(form);
        QVERIFY(id);
        // A load followed by a save with no edits must write the rights back exactly, so they are
        // not regenerated from the level preset; the level stays 0.
        QVERIFY(clerks.save(*clerks.load(*id)));
        QCOMPARE(stored(t.db(), *id).rights, form.rights);
        QCOMPARE(stored(t.db(), *id).level, qint64(0));
    }

    void anEmployeeEarnsNoPercentage()
    {
        testing::MigratedDatabase t;
        ClerkRegister clerks(t.db(), kAdministrator);
        ClerkForm form = clerk(QStringLiteral("Касиер"));
        form.kind = ClerkKind::Employee;
        // The percentage is set but dropped: an Employee is stored with percent 0 and worker 1.
        form.percent = 25;
        const auto id = clerks.save(form);
        QCOMPARE(stored(t.db(), *id).percent, qint64(0));
        QCOMPARE(stored(t.db(), *id).worker, qint64(1));
    }

    void aNameInAnyCaseIsRefused()
    {
        testing::MigratedDatabase t;
        ClerkRegister clerks(t.db(), kAdministrator);
        const auto first = clerks.save(clerk(QStringLiteral("Иван О'Нийл")));
        QVERIFY(first);
        // A leading space and lower case still clash, because the comparison trims and ignores
        // case, Cyrillic included.
        const auto again = clerks.save(clerk(QStringLiteral(" иван о'нийл")));
        QVERIFY(!again);
        QCOMPARE(again.error().text, QStringLiteral("Служител с такова име вече е въведен!"));
        QCOMPARE(again.error().caption, QStringLiteral("Грешка"));
        QCOMPARE(again.error().field, QStringLiteral("name"));
        // Two rows: the administrator and the first clerk; the refused save wrote nothing.
        QCOMPARE(testing::scalar(t.db(), QStringLiteral("select count(*) from clerks")), qint64(2));
        // Renaming himself in another case is no clash.
        ClerkForm same = *clerks.load(*first);
        same.name = QStringLiteral("ИВАН О'НИЙЛ");
        // The clash check skips the record's own id, so changing only the case of its own name
        // saves.
        QVERIFY(clerks.save(same));
        // A name of spaces trims to empty and is refused.
        QVERIFY(!clerks.save(clerk(QStringLiteral("   "))));
    }

    void aWorkingClerksNickIsHisAlone_data()
    {
        QTest::addColumn<QString>("otherNick");
        QTest::addColumn<bool>("otherActive");
        QTest::addColumn<QString>("nick");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("saved");
        // In each row another clerk is saved first with otherNick and otherActive, then this one;
        // saved says whether the second save succeeds. A clash needs both clerks active and nicks
        // equal ignoring case, and empty nicks never clash.
        QTest::newRow("same nick, other case") << "Ivan" << true << "iVAN" << true << false;
        QTest::newRow("same Cyrillic nick, other case") << "Иван" << true << "иван" << true << false;
        QTest::newRow("the other one has left") << "ivan" << false << "ivan" << true << true;
        QTest::newRow("this one has left") << "ivan" << true << "ivan" << false << true;
        QTest::newRow("empty nicks may repeat") << "" << true << "" << true << true;
        QTest::newRow("different nick") << "ivan" << true << "ivan2" << true << true;
    }

    void aWorkingClerksNickIsHisAlone()
    {
        QFETCH(QString, otherNick);
        QFETCH(bool, otherActive);
        QFETCH(QString, nick);
        QFETCH(bool, active);
        QFETCH(bool, saved);
        testing::MigratedDatabase t;
        ClerkRegister clerks(t.db(), kAdministrator);
        ClerkForm other = clerk(QStringLiteral("Първи"), otherNick);
        other.active = otherActive;
        QVERIFY(clerks.save(other));
        ClerkForm form = clerk(QStringLiteral("Втори"), nick);
        form.active = active;
        const auto result = clerks.save(form);
        QCOMPARE(bool(result), saved);
        if (!saved) {
            QCOMPARE(result.error().text, QStringLiteral("Вече има работещ служител с такова потребителско име!"));
            QCOMPARE(result.error().field, QStringLiteral("nick"));
            // The administrator plus the first clerk: the refused one left no row.
            QCOMPARE(testing::scalar(t.db(), QStringLiteral("select count(*) from clerks")), qint64(2));
        }
    }

    void theRegisterNeedsRightFive()
    {
        testing::MigratedDatabase t;
        staff::Session session = kAdministrator;
        ClerkRegister clerks(t.db(), session);
        QVERIFY(clerks.mayOpen());
        // Right five is the fifth character, index 4; the register sees this edit, so it reads the
        // session's rights when mayOpen is called.
        session.rights[4] = u'2';
        QVERIFY(!clerks.mayOpen());
        // Of the values tried, only '1' at that position opens the register.
        session.rights[4] = u'3';
        QVERIFY(!clerks.mayOpen());
    }
};

VEDRINA_TEST_MAIN(ClerkRegisterTest)

#include "tst_clerk_register.moc"
