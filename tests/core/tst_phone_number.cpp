/*
 * Checks core::phoneKey, which turns a phone number typed in any usual national or international
 * form into one comparable key. Also checks core::firstPhoneKey, which keys the first real number
 * in a client's list of phones.
 */
#include "core/PhoneNumber.h"
#include "TestMain.h"

class PhoneNumberTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // However a number is typed, it comes to one key; different numbers stay apart.
    void numbersComeToOneForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        // National forms keep their leading 0. A +359, 00359 or bare 359 prefix becomes that 0, a
        // "(0)" after it is dropped, and a mobile typed without its 0 gets it back. Foreign
        // numbers become 00 plus their digits, a seven-digit local number is kept, and text with
        // too few digits gives an empty key.
        const struct { const char *tag, *typed, *key; } rows[] = {
            {"mobile, national", "0888 123 456", "0888123456"},
            {"mobile with dashes", "0888-123-456", "0888123456"},
            {"mobile with +359", "+359 888 123 456", "0888123456"},
            {"mobile with 00359", "00359888123456", "0888123456"},
            {"mobile with 359 alone", "359888123456", "0888123456"},
            {"mobile with +359 (0)", "+359 (0) 888 123 456", "0888123456"},
            {"mobile without its 0", "888 123 456", "0888123456"},
            {"mobile 98x without its 0", "988123456", "0988123456"},
            {"Sofia landline in brackets", "(02) 987 65 43", "029876543"},
            {"Sofia landline with +359", "+359 2 987 6543", "029876543"},
            {"Varna landline", "052/600-700", "052600700"},
            {"Varna landline with 00359", "00359 52 600 700", "052600700"},
            {"Plovdiv landline, dots", "032.111.222", "032111222"},
            {"a local number stays as typed", "987 65 43", "9876543"},
            {"foreign with +", "+44 20 7946 0958", "00442079460958"},
            {"foreign with 00", "0044 20 7946 0958", "00442079460958"},
            {"words around the number", "моб. 0888 123 456 (вечер)", "0888123456"},
            {"no number", "-", ""},
            {"too short to be one", "12 34", ""},
        };
        // Keys hold only ASCII digits, so Latin-1 conversion is enough, while typed text needs
        // UTF-8.
        for (const auto &r : rows)
            QTest::newRow(r.tag) << QString::fromUtf8(r.typed) << QString::fromLatin1(r.key);
    }
    void numbersComeToOneForm()
    {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QCOMPARE(core::phoneKey(typed), key);
    }

    // Parts may be split by a comma, a slash or a semicolon. A part with no number is skipped, and
    // a list with none gives an empty key.
    void aClientsPhonesGiveTheirFirstNumber_data()
    {
        QTest::addColumn<QString>("phones");
        QTest::addColumn<QString>("key");
        QTest::newRow("one") << "+359 888 123 456" << "0888123456";
        QTest::newRow("two by a comma") << "02 987 65 43, 0888 123 456" << "029876543";
        QTest::newRow("two by a slash") << "0888 123 456 / 02 987 65 43" << "0888123456";
        QTest::newRow("the first is no number") << "няма; 0899 111 222" << "0899111222";
        QTest::newRow("none") << "-" << "";
    }
    void aClientsPhonesGiveTheirFirstNumber()
    {
        QFETCH(QString, phones);
        QFETCH(QString, key);
        QCOMPARE(core::firstPhoneKey(phones), key);
    }
};

VEDRINA_TEST_MAIN(PhoneNumberTest)

#include "tst_phone_number.moc"
