/*
 * Checks core::decodeWindowsText, which picks a single encoding for a whole byte array, and
 * core::isCleanText, which refuses control characters, with a TextLines::Many option that lets
 * line breaks and tabs through.
 */
#include "core/CleanText.h"
#include "core/TextDecoding.h"
#include "TestMain.h"

#include <QStringEncoder>

class TextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One reading for the whole file: UTF-8 only when all of it is.
    void aFileIsReadWholeInOneEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The cp1251 bytes come from encoding the same string with QStringEncoder, so each row
        // decodes back to its own source.
        const QString cyrillic = QStringLiteral("Иван Петров, София");
        QStringEncoder cp1251("windows-1251");
        const QByteArray in1251 = cp1251.encode(cyrillic);
        QTest::newRow("utf-8") << cyrillic.toUtf8() << cyrillic;
        QTest::newRow("cp1251") << in1251 << cyrillic;
        // A UTF-8 byte-order mark is dropped and does not appear in the text.
        QTest::newRow("utf-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF" + cyrillic.toUtf8()) << cyrillic;
        // "Рђ" in 1251 happens to be a valid UTF-8 letter; the rest of the file is not.
        QTest::newRow("cp1251 that begins like utf-8") << QByteArray(cp1251.encode(QStringLiteral("Рђ ") + cyrillic))
                                                       << QString(QStringLiteral("Рђ ") + cyrillic);
        // A byte-order mark before cp1251 bytes is still dropped, and the rest is read as cp1251.
        QTest::newRow("a byte-order mark on cp1251") << QByteArray("\xEF\xBB\xBF" + in1251) << cyrillic;
        // Chopping one byte breaks the final UTF-8 sequence, so the whole input falls back to
        // cp1251, and the expected value is that garbled decode.
        QTest::newRow("utf-8 cut short at the end") << QByteArray(cyrillic.toUtf8().chopped(1))
                                                    << QString(QStringDecoder("windows-1251").decode(cyrillic.toUtf8().chopped(1)));
    }
    void aFileIsReadWholeInOneEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(core::decodeWindowsText(bytes), text);
    }

    // oneLine is the default check and manyLines uses TextLines::Many. A tab, CR, LF or U+2028
    // fails only the single-line check. NUL, escape, DEL, a C1 control and a lone high surrogate
    // fail both, while a full surrogate pair passes both.
    void controlCharactersAreFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<bool>("manyLines");
        QTest::newRow("plain") << QStringLiteral("Иван O'Neil, ул. \"Шипка\" № 5; 50% €") << true << true;
        QTest::newRow("a letter beyond 16 bits") << QStringLiteral("проба 😀") << true << true;
        QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << false << false;
        QTest::newRow("escape") << QStringLiteral("a\x1b[0m") << false << false;
        QTest::newRow("delete") << QStringLiteral("a\x7f") << false << false;
        QTest::newRow("C1 control") << QString(QStringLiteral("a") + QChar(0x9b)) << false << false;
        QTest::newRow("tab") << QStringLiteral("a\tb") << false << true;
        QTest::newRow("line breaks") << QStringLiteral("a\r\nb\nc") << false << true;
        QTest::newRow("line separator") << QString(QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b")) << false << true;
        QTest::newRow("half a surrogate pair") << QString(QStringLiteral("a") + QChar(0xd83d)) << false << false;
    }
    void controlCharactersAreFound()
    {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        QFETCH(bool, manyLines);
        QCOMPARE(core::isCleanText(text), oneLine);
        QCOMPARE(core::isCleanText(text, core::TextLines::Many), manyLines);
    }
};

// The QCoreApplication lives for the whole run, and qExec's result, non-zero when a test fails,
// becomes the exit code.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TextTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_text.moc"
