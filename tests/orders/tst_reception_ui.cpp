#include "core/Clock.h"
#include "orders/BarcodeScanner.h"
#include "orders/DefectCodes.h"
#include "orders/DeviceCatalogue.h"
#include "orders/ui/uPor.h"
#include "staff/Session.h"
#include "store/Query.h"
#include "FakePrompt.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using namespace orders;

namespace {

const QDate kToday(2026, 12, 13);
const core::FixedClock kClock(QDateTime(kToday, QTime(10, 0)));

struct Fixture
{
    testing::MigratedDatabase t;
    Reception reception{t.db(), kClock};
    DeviceCatalogue catalogue{t.db()};
    testing::FakePrompt prompt;
    staff::Session session;

    Fixture()
    {
        session.clerkId = 1;
        session.rights = QString(42, u'1');
        catalogue.addArticle(QStringLiteral("GSM"));
        catalogue.addModel(QStringLiteral("NOKIA"), QStringLiteral("3310"));
    }

    std::unique_ptr<TsrPor> screen(TsrPor::Hooks hooks = {})
    {
        if (!hooks.askStartNumber)
            hooks.askStartNumber = [] { return std::optional<QString>(QStringLiteral("100")); };
        auto s = std::make_unique<TsrPor>(reception, catalogue, prompt, kClock, session, std::move(hooks));
        s->show();
        s->activateWindow();
        QTest::qWaitForWindowActive(s.get()); // leaving a field needs focus to move
        return s;
    }
};

template<typename W>
W *field(QWidget &screen, const char *name)
{
    return screen.findChild<W *>(QString::fromLatin1(name));
}

void fill(TsrPor &s)
{
    field<QLineEdit>(s, "eClientName")->setText(QStringLiteral("Петър Петров"));
    field<QComboBox>(s, "eMarka")->setCurrentText(QStringLiteral("NOKIA"));
    field<QComboBox>(s, "eModels")->setCurrentText(QStringLiteral("3310"));
    field<QLineEdit>(s, "eSerial")->setText(QStringLiteral("35123456789012"));
    field<QLineEdit>(s, "eDefectMore")->setText(QStringLiteral("не включва"));
}

void click(QWidget &s, const char *name)
{
    QTest::mouseClick(field<QPushButton>(s, name), Qt::LeftButton);
}

qint64 orderCount(store::Database &db)
{
    store::Query q(db, QStringLiteral("select count(*) from porychka"));
    q.exec();
    q.next();
    return q.integer(0);
}

} // namespace

class ReceptionScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstNumberIsAskedUntilItIsAWholeNumber()
    {
        Fixture f;
        QStringList typed{QStringLiteral("сто"), QStringLiteral("500")};
        TsrPor::Hooks hooks;
        hooks.askStartNumber = [&] { return std::optional<QString>(typed.takeFirst()); };
        auto s = f.screen(hooks);
        QVERIFY(s->prepare());
        QCOMPARE(field<QLineEdit>(*s, "eNomer")->text(), QStringLiteral("500"));
        QCOMPARE(f.prompt.shown().size(), 1);
    }

    void aMissingFieldStopsTheSave()
    {
        Fixture f;
        auto s = f.screen();
        QVERIFY(s->prepare());
        fill(*s);
        field<QLineEdit>(*s, "eClientPhone")->setText(QStringLiteral("  "));
        click(*s, "btnRec");
        QCOMPARE(f.prompt.texts(), QStringList{"Трябва да въведете телефон на клиента!"});
        QCOMPARE(orderCount(f.t.db()), qint64(0));
        QVERIFY(s->isVisible());
        QVERIFY(field<QPushButton>(*s, "btnRec")->isEnabled());
    }

    void savesAndShowsTheNumberStored()
    {
        Fixture f;
        auto s = f.screen();
        QVERIFY(s->prepare());
        fill(*s);
        // Another workstation takes the proposed number meanwhile.
        store::Query(f.t.db(), QStringLiteral("insert into porychka (idPor) values (100)")).exec();
        click(*s, "btnRec");
        QCOMPARE(s->result(), int(QDialog::Accepted));
        QCOMPARE(s->savedNumber(), qint64(101));
        QCOMPARE(field<QLineEdit>(*s, "eNomer")->text(), QStringLiteral("101"));
        QVERIFY(!field<QPushButton>(*s, "btnRec")->isEnabled());
        store::Query q(f.t.db(), QStringLiteral("select clientNames, Aks, Defect, idPriel from porychka where idPor = 101"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text(0), QStringLiteral("Петър Петров"));
        QCOMPARE(q.text(1), QStringLiteral("Батерия; "));
        QCOMPARE(q.text(2), QStringLiteral("не включва"));
        QCOMPARE(q.integer(3), qint64(1));
    }

    void aShortImeiAsksFirst()
    {
        Fixture f;
        TsrPor::Hooks hooks;
        hooks.checkImei = true;
        auto s = f.screen(hooks);
        QVERIFY(s->prepare());
        fill(*s);
        QLineEdit *serial = field<QLineEdit>(*s, "eSerial");
        QTest::keyClicks(serial, QStringLiteral("ab")); // letters cannot be typed
        QCOMPARE(serial->text(), QStringLiteral("35123456789012"));
        f.prompt.answerNext(false);
        click(*s, "btnRec");
        QCOMPARE(f.prompt.texts(), QStringList{Reception::serialQuestion()});
        QCOMPARE(orderCount(f.t.db()), qint64(0));
        f.prompt.answerNext(true);
        click(*s, "btnRec");
        QCOMPARE(orderCount(f.t.db()), qint64(1));
    }

    void sendingOutFromTheScreen()
    {
        Fixture f;
        auto s = f.screen();
        QVERIFY(s->prepare());
        fill(*s);
        field<QComboBox>(*s, "cmbClerk")->setCurrentIndex(0);
        field<QCheckBox>(*s, "chkExt")->setChecked(true);
        click(*s, "btnRec");
        QVERIFY(s->isVisible());
        QVERIFY(field<QGroupBox>(*s, "pExport")->isVisible());
        click(*s, "bRecExp");
        QCOMPARE(f.prompt.texts(), QStringList{"Въведете името на сервиза!"});
        field<QComboBox>(*s, "eServName")->setCurrentText(QStringLiteral("Сервиз Бета"));
        click(*s, "bRecExp");
        QCOMPARE(s->result(), int(QDialog::Accepted));
        store::Query q(f.t.db(), QStringLiteral("select porState, Trud, idClerk from porychka"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(0), qint64(5));
        QCOMPARE(q.text(1), QStringLiteral("Изпратена към Сервиз Бета"));
        QCOMPARE(q.integer(2), qint64(0));
    }

    void theOutsideServiceNeedsItsRight()
    {
        Fixture f;
        f.session.rights = QString(19, u'1') + QStringLiteral("2") + QString(22, u'1');
        auto s = f.screen();
        QVERIFY(!field<QCheckBox>(*s, "chkExt")->isVisible());
    }

    void accessoriesAndThePromisedDate()
    {
        Fixture f;
        auto s = f.screen();
        QListWidget *list = field<QListWidget>(*s, "chkAcc");
        QLineEdit *text = field<QLineEdit>(*s, "eAksPop");
        QCOMPARE(list->item(0)->checkState(), Qt::Checked); // "Батерия" is named by the default text
        QListWidgetItem *cover = list->findItems(QStringLiteral("Капак"), Qt::MatchExactly).value(0);
        cover->setCheckState(Qt::Checked);
        QCOMPARE(text->text(), QStringLiteral("Батерия, Капак"));
        cover->setCheckState(Qt::Unchecked);
        QCOMPARE(text->text(), QStringLiteral("Батерия"));

        QDateEdit *promised = field<QDateEdit>(*s, "backDate");
        QCOMPARE(promised->date(), kToday.addDays(2));
        field<QComboBox>(*s, "cmbType")->setCurrentIndex(2);
        QCOMPARE(promised->date(), kToday);
        promised->setDate(kToday.addDays(-4));
        QCOMPARE(promised->date(), kToday);
    }

    void symptomsBecomeDefectLines()
    {
        Fixture f;
        TsrPor::Hooks hooks;
        hooks.pickSymptom = [] {
            DefectCode code;
            code.description = QStringLiteral("Не звъни");
            code.marka = QStringLiteral("NOKIA");
            code.code = QStringLiteral("S7");
            return std::optional<DefectCode>(code);
        };
        auto s = f.screen(hooks);
        click(*s, "addDefect");
        QCOMPARE(field<QPlainTextEdit>(*s, "eDefect")->toPlainText(), QStringLiteral("Не звъни, група: NOKIA, код: S7;"));
    }

    void anUnknownBrandIsAddedOnlyWhenWanted()
    {
        Fixture f;
        auto s = f.screen();
        QComboBox *brand = field<QComboBox>(*s, "eMarka");
        brand->setFocus();
        brand->setCurrentText(QStringLiteral(" ACME "));
        f.prompt.answerNext(false);
        field<QLineEdit>(*s, "eSerial")->setFocus();
        QCOMPARE(brand->currentText(), QString());
        QVERIFY(!f.catalogue.hasBrand(QStringLiteral("ACME")));
        brand->setFocus();
        brand->setCurrentText(QStringLiteral("ACME"));
        f.prompt.answerNext(true);
        field<QLineEdit>(*s, "eSerial")->setFocus();
        QVERIFY(f.catalogue.hasBrand(QStringLiteral("ACME")));
        QCOMPARE(f.prompt.shown().last().caption, QStringLiteral("Добавяне на марка"));
    }

    void aKnownImeiPrefixFillsBrandAndModel()
    {
        Fixture f;
        store::Query(f.t.db(), QStringLiteral("insert into Models_by_Imei (Imei, Marka, Model) values ('356789', 'SAMSUNG', 'E250')")).exec();
        auto s = f.screen();
        QVERIFY(field<QCheckBox>(*s, "chkImei")->isChecked()); // on for the article "GSM"
        field<QLineEdit>(*s, "eSerial")->setText(QStringLiteral("35678"));
        QCOMPARE(field<QComboBox>(*s, "eMarka")->currentText(), QString());
        field<QLineEdit>(*s, "eSerial")->setText(QStringLiteral("356789"));
        QCOMPARE(field<QComboBox>(*s, "eMarka")->currentText(), QStringLiteral("SAMSUNG"));
        QCOMPARE(field<QComboBox>(*s, "eModels")->currentText(), QStringLiteral("E250"));
        QVERIFY(f.catalogue.hasModel(QStringLiteral("SAMSUNG"), QStringLiteral("E250")));
    }

    void aScannedCodeLandsInTheSerialField()
    {
        Fixture f;
        int master = -1, slave = -1;
        char name[256] = {};
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("ws.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("ComPort/Port"), QString::fromLocal8Bit(name));
        BarcodeScanner scanner;
        QVERIFY(scanner.open(settings));
        TsrPor::Hooks hooks;
        hooks.scanner = &scanner;
        auto s = f.screen(hooks);
        QVERIFY(::write(master, "35123", 5) == 5);
        QTest::qWait(50);
        QVERIFY(::write(master, "4567890123\r\n", 12) == 12);
        QTRY_COMPARE(field<QLineEdit>(*s, "eSerial")->text(), QStringLiteral("351234567890123"));
        scanner.close();
        ::close(slave);
        ::close(master);
    }
};

VEDRINA_WIDGET_TEST_MAIN(ReceptionScreenTest)

#include "tst_reception_ui.moc"
