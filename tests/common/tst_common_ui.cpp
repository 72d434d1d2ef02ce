#include "common/ui/uDate.h"
#include "core/Clock.h"
#include "TestMain.h"

#include <QDateEdit>
#include <QPushButton>

using common::TsrDate;

class CommonDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDateStaysWithinTheLastTenDays_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("shown");
        QTest::newRow("today") << 0 << 0;
        QTest::newRow("ten days back") << -10 << -10;
        QTest::newRow("eleven days back") << -11 << -10;
        QTest::newRow("tomorrow") << 1 << 0;
    }
    void theDateStaysWithinTheLastTenDays()
    {
        QFETCH(int, offset);
        QFETCH(int, shown);
        const QDate today(2026, 12, 13);
        core::FixedClock clock(QDateTime(today, QTime(9, 0)));
        TsrDate dialog(clock, {});
        dialog.show();
        dialog.setDate(today.addDays(offset));
        QCOMPARE(dialog.date(), today.addDays(shown));
    }

    void missingRatesNotGivenCancelTheDialog()
    {
        core::FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        QList<QDate> asked;
        bool give = false;
        TsrDate dialog(clock, [&](const QDate &day) {
            asked << day;
            return give;
        });
        dialog.show();
        dialog.setDate(QDate(2026, 12, 10));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(asked, QList<QDate>{QDate(2026, 12, 10)});

        give = true;
        dialog.show();
        QCOMPARE(dialog.date(), QDate(2026, 12, 13)); // every showing starts at today
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

VEDRINA_WIDGET_TEST_MAIN(CommonDialogsTest)

#include "tst_common_ui.moc"
