/*
 * Tests the company record and its form. CompanyInfo::save checks the fields in a fixed order and
 * returns an error carrying text, caption and the name of the field to focus; otherwise it stores
 * a single trimmed row in myInfo. TfrmMyInfo edits that row in FirstStart or Edit mode. Each test
 * opens a fresh MigratedDatabase, so load starts with no row. The form tests set QLineEdits found
 * by object name and click the Rec and Cancel buttons, while the TestKit's FakePrompt records
 * messages and supplies answers.
 */
#include "company/CompanyInfo.h"
#include "company/ui/uMyInfo.h"
#include "store/Query.h"
#include "TestKit.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QPushButton>

using company::CompanyData;
using company::CompanyInfo;
using company::TfrmMyInfo;

namespace {
// A record that passes every check: the name has surrounding spaces so trimming shows on load, ndr
// has 10 digits and bulstat has 9.
CompanyData valid()
{
    return {QStringLiteral("  Ведрина ООД  "), QStringLiteral("1234567890"), QStringLiteral("123456789"),
            QStringLiteral("София, ул. Мир 1"), QStringLiteral("Иван Иванов"), QStringLiteral("Ведрина сервиз"),
            QStringLiteral("София, ул. Мир 2"), QStringLiteral("02 123 456")};
}

void fill(TfrmMyInfo &form, const CompanyData &d)
{
    // Object names of the form's edits, paired with the record fields in the order the checks run.
    const QList<QPair<const char *, QString>> fields{{"eName", d.name},     {"eNDR", d.ndr},
                                                     {"eBul", d.bulstat},   {"eAdres", d.adres},
                                                     {"eMol", d.mol},       {"eServName", d.serviceName},
                                                     {"eServAdres", d.serviceAddress},
                                                     {"eServPhones", d.servicePhones}};
    for (const auto &[name, value] : fields)
        form.findChild<QLineEdit *>(QString::fromLatin1(name))->setText(value);
}
} // namespace

class CompanyInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checksInOrder_data()
    {
        // field indexes the fields array in checksInOrder, from 0 for name to 7 for servicePhones.
        // Tax numbers of 9 and 11 digits surround the accepted 10; bulstats of 10 and 12 lie
        // between the accepted 9 and 13. Whitespace-only values show that trimming happens before
        // the emptiness check.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << 0 << "   " << "name" << "Внимание - не сте въвели име на фирмата!";
        QTest::newRow("tax number of 9") << 1 << "123456789" << "ndr" << "Внимание - грешно въведен данъчен номер на фирмата!";
        QTest::newRow("tax number of 11") << 1 << "12345678901" << "ndr" << "Внимание - грешно въведен данъчен номер на фирмата!";
        QTest::newRow("bulstat of 10") << 2 << "1234567890" << "bulstat" << "Внимание - грешно въведен БУЛСТАТ на фирмата!";
        QTest::newRow("bulstat of 12") << 2 << "123456789012" << "bulstat" << "Внимание - грешно въведен БУЛСТАТ на фирмата!";
        QTest::newRow("blank address") << 3 << " " << "adres" << "Внимание - не сте въвели адрес на фирмата!";
        QTest::newRow("blank person") << 4 << "" << "mol" << "Внимание - не сте въвели материално отговорно лице на фирмата!";
        QTest::newRow("blank service name") << 5 << "" << "serviceName" << "Внимание - не сте име на сервиза!";
        QTest::newRow("blank service address") << 6 << "" << "serviceAddress" << "Внимание - не сте адрес на сервиза!";
        QTest::newRow("blank service phones") << 7 << "" << "servicePhones" << "Внимание - не сте телефоните на сервиза!";
    }
    void checksInOrder()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, focus);
        QFETCH(QString, message);
        testing::MigratedDatabase t;
        CompanyData d = valid();
        QString *fields[] = {&d.name, &d.ndr, &d.bulstat, &d.adres, &d.mol, &d.serviceName, &d.serviceAddress, &d.servicePhones};
        *fields[field] = value;
        // Clearing servicePhones, the last field checked, adds a second fault to each earlier row.
        // The expected message is still the earlier one, which proves the order of the checks.
        if (field < 7)
            d.servicePhones.clear(); // a later failure must not be reported first
        const auto saved = CompanyInfo(t.db()).save(d);
        QVERIFY(!saved.ok());
        QCOMPARE(saved.error().text, message);
        QCOMPARE(saved.error().field, focus);
        QCOMPARE(saved.error().caption, QStringLiteral("Грешка"));
        // A failed save stores nothing.
        QVERIFY(!CompanyInfo(t.db()).load().has_value());
    }

    void savesOneRowTrimmed()
    {
        testing::MigratedDatabase t;
        CompanyInfo info(t.db());
        CompanyData d = valid();
        // Thirteen digits is accepted as well as nine.
        d.bulstat = QStringLiteral("1234567890123"); // thirteen is right too
        QVERIFY(info.save(d).ok());
        d.serviceName = QStringLiteral("ЗОРВИНА ЕООД");
        // A second save replaces the row, so the count below stays at 1.
        QVERIFY(info.save(d).ok());
        const auto stored = info.load();
        QVERIFY(stored.has_value());
        QCOMPARE(stored->name, QStringLiteral("Ведрина ООД"));
        QCOMPARE(stored->serviceName, QStringLiteral("ЗОРВИНА ЕООД"));
        store::Query count(t.db(), QStringLiteral("select count(*) from myInfo"));
        count.exec();
        count.next();
        QCOMPARE(count.integer(0), qint64(1));
        QVERIFY(CompanyInfo::isZorvina(QStringLiteral("Зорвина ООД")));
        QVERIFY(!CompanyInfo::isZorvina(stored->name));
    }

    void theFirstStartCannotBeLeftBeforeASave()
    {
        testing::MigratedDatabase t;
        CompanyInfo info(t.db());
        testing::TestKit k;
        testing::FakePrompt &prompt = k.prompt;
        TfrmMyInfo form(info, k.kit, TfrmMyInfo::Mode::FirstStart);
        form.show();
        // In FirstStart mode Cancel is disabled, and neither close() nor Escape hides the form.
        QVERIFY(!form.findChild<QPushButton *>(QStringLiteral("btnCancel"))->isEnabled());
        form.close();
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());

        QLineEdit *ndr = form.findChild<QLineEdit *>(QStringLiteral("eNDR"));
        // keyClicks goes through the edit's key handling, which refuses letters, unlike the
        // setText calls in fill.
        QTest::keyClicks(ndr, QStringLiteral("12ab34"));
        QCOMPARE(ndr->text(), QStringLiteral("1234")); // letters cannot be typed
        // With the name still empty, the first check fails: the error goes to the prompt and the
        // form stays open.
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btnRec")), Qt::LeftButton);
        QCOMPARE(prompt.texts(), QStringList{"Внимание - не сте въвели име на фирмата!"});
        QVERIFY(form.isVisible());

        fill(form, valid());
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btnRec")), Qt::LeftButton);
        // Once fill sets valid data, Rec saves and accepts the dialog, and the stored name is
        // trimmed.
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(info.load()->name, QStringLiteral("Ведрина ООД"));
    }

    void cancelLeavesTheStoredRowAsItWas()
    {
        testing::MigratedDatabase t;
        CompanyInfo info(t.db());
        QVERIFY(info.save(valid()).ok());
        testing::TestKit k;
        TfrmMyInfo form(info, k.kit, TfrmMyInfo::Mode::Edit);
        form.show();
        // Edit mode loads the stored, trimmed row into the edits.
        QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("eName"))->text(), QStringLiteral("Ведрина ООД"));
        form.findChild<QLineEdit *>(QStringLiteral("eName"))->setText(QStringLiteral("Друго име"));
        // What was typed is not dropped without asking; Enter keeps it.
        k.prompt.pressEnterNext();
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        QVERIFY(form.isVisible());
        QCOMPARE(k.prompt.texts(), QStringList{"Да се откажа ли от въведените данни?"});
        k.prompt.answerNext(true);
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(info.load()->name, QStringLiteral("Ведрина ООД"));
    }
};

VEDRINA_WIDGET_TEST_MAIN(CompanyInfoTest)

#include "tst_company.moc"
