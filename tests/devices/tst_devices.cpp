/*
 * Checks that BarcodeAssembler joins scanner input arriving in pieces into whole codes: feed
 * returns a code only when a line ends, with CR LF or a lone LF, and holds the rest as pending.
 */
#include "devices/BarcodeAssembler.h"
#include "TestMain.h"

using devices::BarcodeAssembler;

class BarcodeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scannedCodesArriveInPieces()
    {
        BarcodeAssembler scanner;
        QVERIFY(!scanner.feed("35123").has_value());
        QCOMPARE(scanner.feed("4567890123\r\n"), std::optional<QString>(QStringLiteral("351234567890123")));
        QVERIFY(scanner.pending().isEmpty());
        QCOMPARE(scanner.feed("12345\n"), std::optional<QString>(QStringLiteral("12345"))); // a line feed alone ends it
        // An empty line yields no code.
        QVERIFY(!scanner.feed("\r\n").has_value());
    }
};

VEDRINA_TEST_MAIN(BarcodeTest)

#include "tst_devices.moc"
