/*
 * Tests Login: setting the administrator's first password, matching nick and password, finding a
 * working clerk again by id and nick, replacing a plain stored password with a hash, and reading
 * rights strings shorter than usual. addClerk inserts clerks directly, so a test can store a hash,
 * plain text or null as the password. storedPassword reads that column back to see what Login
 * wrote.
 */
#include "staff/Login.h"
#include "staff/PasswordHash.h"
#include "staff/Right.h"
#include "store/Query.h"
#include "TestMain.h"

using staff::Login;
using store::Query;

namespace {
// A null password is bound as SQL NULL, and any other value is stored exactly as given, hashed or
// not; rights default to 42 '2' characters.
void addClerk(store::Database &db, const QString &name, const QString &nick, const QVariant &password, bool active,
              const QString &rights = QString(42, u'2'))
{
    Query q(db, QStringLiteral("insert into clerks (Name, Nick, Password, Active, preferences) "
                               "values (:name, :nick, :password, :active, :rights)"));
    q.bind(QStringLiteral(":name"), name).bind(QStringLiteral(":nick"), nick).bind(QStringLiteral(":active"), active);
    q.bind(QStringLiteral(":rights"), rights);
    password.isNull() ? q.bindNull(QStringLiteral(":password")) : q.bind(QStringLiteral(":password"), password.toString());
    q.exec();
}

QString storedPassword(store::Database &db, const QString &name)
{
    Query q(db, QStringLiteral("select Password from clerks where Name = :name"));
    q.bind(QStringLiteral(":name"), name).exec();
    // Empty when no clerk has that name.
    return q.next() ? q.text(0) : QString();
}
} // namespace

class LoginTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstUserSetsTheAdministratorsPassword()
    {
        testing::MigratedDatabase t;
        Login login(t.db());
        // On a fresh migration the administrator has no password yet, and an empty one does not
        // log in.
        QVERIFY(login.administratorNeedsPassword());
        QVERIFY(!login.authenticate(QStringLiteral("Administrator"), QString()).has_value());

        // Whitespace only is refused on the first field, and two different passwords on the
        // second.
        const auto blank = login.setAdministratorPassword(QStringLiteral("   "), QStringLiteral("   "));
        QVERIFY(!blank.ok());
        QCOMPARE(blank.error().field, QStringLiteral("ePass1"));
        const auto differ = login.setAdministratorPassword(QStringLiteral("таен1"), QStringLiteral("таен2"));
        QVERIFY(!differ.ok());
        QCOMPARE(differ.error().field, QStringLiteral("ePass2"));
        QVERIFY(login.administratorNeedsPassword());

        // Both entries are trimmed before comparing, so the padded one equals the bare one.
        QVERIFY(login.setAdministratorPassword(QStringLiteral(" таен "), QStringLiteral("таен")).ok());
        QVERIFY(!login.administratorNeedsPassword());
        const QString stored = storedPassword(t.db(), QStringLiteral("Administrator"));
        QVERIFY(staff::PasswordHash::isHash(stored));
        QVERIFY(!stored.contains(QStringLiteral("таен")));
        // Set once only: a second call cannot replace it.
        QVERIFY(!login.setAdministratorPassword(QStringLiteral("друг"), QStringLiteral("друг")).ok());

        // Nick and password are trimmed here too; the administrator is clerk 1 with 42 '1' rights.
        const auto admin = login.authenticate(QStringLiteral(" Administrator "), QStringLiteral("таен "));
        QVERIFY(admin.has_value());
        QCOMPARE(admin->clerkId, qint64(1));
        QCOMPARE(admin->rights, QString(42, u'1'));
    }

    void onlyActiveClerksWithTheExactNickGetIn_data()
    {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("who");
        // who is the name of the clerk expected to log in, empty for a refusal. Nick and password
        // are case-sensitive, an inactive clerk or a blank password gets no session, and of two
        // active clerks with the same nick and password the one inserted later is returned.
        QTest::newRow("right") << "Admin" << "pass" << "Мария";
        QTest::newRow("nick case counts") << "admin" << "pass" << "";
        QTest::newRow("password case counts") << "Admin" << "PASS" << "";
        QTest::newRow("wrong password") << "Admin" << "pas" << "";
        QTest::newRow("inactive clerk") << "Gone" << "pass" << "";
        QTest::newRow("blank password") << "Admin" << "  " << "";
        QTest::newRow("last match wins") << "Twin" << "same" << "Втори";
    }
    void onlyActiveClerksWithTheExactNickGetIn()
    {
        QFETCH(QString, nick);
        QFETCH(QString, password);
        QFETCH(QString, who);
        testing::MigratedDatabase t;
        // Four clerks: Admin, an inactive Gone, and two active clerks sharing Twin and the same
        // password.
        addClerk(t.db(), QStringLiteral("Мария"), QStringLiteral("Admin"), staff::PasswordHash::hash(QStringLiteral("pass")), true);
        addClerk(t.db(), QStringLiteral("Стоян"), QStringLiteral("Gone"), staff::PasswordHash::hash(QStringLiteral("pass")), false);
        addClerk(t.db(), QStringLiteral("Първи"), QStringLiteral("Twin"), staff::PasswordHash::hash(QStringLiteral("same")), true);
        addClerk(t.db(), QStringLiteral("Втори"), QStringLiteral("Twin"), staff::PasswordHash::hash(QStringLiteral("same")), true);
        const auto result = Login(t.db()).authenticate(nick, password);
        QCOMPARE(result.has_value(), !who.isEmpty());
        if (result)
            QCOMPARE(result->name, who);
    }

    // After another database opened, work goes on only for the same clerk, still active.
    void theClerkWhoWasWorkingIsFoundAgainOnlyAsHeWas()
    {
        testing::MigratedDatabase t;
        addClerk(t.db(), QStringLiteral("Иван Петров"), QStringLiteral("ivan"), QStringLiteral("x"), true,
                 QString(42, u'1'));
        addClerk(t.db(), QStringLiteral("Мария"), QStringLiteral("maria"), QStringLiteral("x"), false);
        Login login(t.db());
        const auto ivanId = [&] {
            Query q(t.db(), QStringLiteral("select id from clerks where Nick = 'ivan'"));
            q.exec();
            return q.next() ? q.integer(0) : -1;
        }();
        // The clerk is found by id and nick; the name and rights returned come from the table, not
        // from the session passed in.
        const auto again = login.stillThere({ivanId, QStringLiteral("Старо име"), QStringLiteral("ivan"), QString()});
        QVERIFY(again.has_value());
        QCOMPARE(again->name, QStringLiteral("Иван Петров"));
        QCOMPARE(again->rights, QString(42, u'1'));
        QVERIFY(!login.stillThere({ivanId, QString(), QStringLiteral("Ivan"), QString()}));      // another nick
        QVERIFY(!login.stillThere({ivanId + 1, QString(), QStringLiteral("maria"), QString()})); // inactive
        QVERIFY(!login.stillThere({ivanId + 7, QString(), QStringLiteral("ivan"), QString()}));  // another number
    }

    void aPasswordKeptAsTypedIsHashedAtTheFirstLogin()
    {
        testing::MigratedDatabase t;
        addClerk(t.db(), QStringLiteral("Иван"), QStringLiteral("ivan"), QStringLiteral("стара"), true);
        Login login(t.db());
        // A wrong attempt leaves the plain text untouched.
        QVERIFY(!login.authenticate(QStringLiteral("ivan"), QStringLiteral("друга")).has_value());
        QCOMPARE(storedPassword(t.db(), QStringLiteral("Иван")), QStringLiteral("стара"));

        // The matching attempt replaces the plain text with a hash of the same password.
        QVERIFY(login.authenticate(QStringLiteral("ivan"), QStringLiteral("стара")).has_value());
        const QString stored = storedPassword(t.db(), QStringLiteral("Иван"));
        QVERIFY(staff::PasswordHash::isHash(stored));
        QVERIFY(staff::PasswordHash::verify(stored, QStringLiteral("стара")));
        // The following login is checked against the new hash.
        QVERIFY(login.authenticate(QStringLiteral("ivan"), QStringLiteral("стара")).has_value());
    }

    void shortRightsStringsRefuseWithoutHarm()
    {
        testing::MigratedDatabase t;
        // Two characters instead of 42.
        addClerk(t.db(), QStringLiteral("Кратък"), QStringLiteral("short"), staff::PasswordHash::hash(QStringLiteral("x")),
                 true, QStringLiteral("11"));
        const auto clerk = Login(t.db()).authenticate(QStringLiteral("short"), QStringLiteral("x"));
        QVERIFY(clerk.has_value());
        // Right 2 falls within the string and is granted; StaffRegister and 42 are refused.
        QVERIFY(staff::hasRight(clerk->rights, 2));
        QVERIFY(!staff::hasRight(clerk->rights, staff::Right::StaffRegister));
        QVERIFY(!staff::hasRight(clerk->rights, 42));
        // rightsOf returns the stored string as it is, without padding it.
        QCOMPARE(Login(t.db()).rightsOf(clerk->clerkId), QStringLiteral("11"));
    }
};

VEDRINA_TEST_MAIN(LoginTest)

#include "tst_login.moc"
