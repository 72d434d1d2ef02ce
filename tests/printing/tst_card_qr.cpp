/*
 * Checks that a filled service card carries a QR code that decodes back to its order's status
 * address. card() builds the values, serviceCardJob and fillTemplate turn the shipped templates
 * into a QTextDocument, and imagesOf collects that document's pictures. decoded saves a picture as
 * PNG in a temporary folder and reads it back with the external zbarimg, so both the card and
 * qrCodeImage are checked by an independent reader. The address must not appear as a picture or as
 * a leftover placeholder when it is empty, and the dot-matrix card never gets a picture.
 */
#include <QTest>

#include "printing/QrCode.h"
#include "printing/ServiceCard.h"
#include "printing/TemplateJob.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

using namespace printing;

namespace {

const QString kPage = QStringLiteral("https://servis.example/status/abcdefghijklmnopqrstuvwxyz.html");

// The pictures of a filled document, as its resources hold them.
QList<QImage> imagesOf(const QTextDocument &document)
{
    QList<QImage> out;
    // Blocks are visited in document order, table cells included; each image fragment names a
    // resource URL, and the QImage is taken from the document's resources under that name.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment f = it.fragment(); f.charFormat().isImageFormat())
                out << document.resource(QTextDocument::ImageResource, QUrl(f.charFormat().toImageFormat().name()))
                           .value<QImage>();
    return out;
}

// What zbarimg (zbar-tools, installed by setup) reads from the picture.
QString decoded(const QImage &image)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qr.png"));
    // A failed save or run returns a readable message instead of text, so the QCOMPARE against the
    // address fails and shows the reason.
    if (!image.save(path))
        return QStringLiteral("(not saved)");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    // Waits up to 20 s; a crash or timeout is reported with the process's error string.
    if (!zbar.waitForFinished(20000) || zbar.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("(zbarimg did not run: %1)").arg(zbar.errorString());
    // --raw prints only the decoded data, and trimmed drops the newline zbarimg adds after it.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

CardValues card(const QString &statusUrl)
{
    CardValues v;
    v.serviceName = QStringLiteral("Сервиз");
    v.number = QStringLiteral("42");
    v.statusUrl = statusUrl;
    return v;
}

} // namespace

class CardQrTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The shipped card, printed with the pages' address set, carries a QR code that a
    // phone's camera opens at the order's page, and the address as text.
    void theShippedCardCarriesTheQrCodeOfThePage()
    {
        const auto filled = fillTemplate(QStringLiteral(SHIPPED_TEMPLATES), serviceCardJob(card(kPage), PrinterKind::Windows));
        QVERIFY(filled.ok());
        const QTextDocument &document = *filled->text;
        QVERIFY(document.toPlainText().contains(kPage));
        // Once the placeholder is replaced, no "%qr%" may remain in any letter case.
        QVERIFY(!document.toPlainText().contains(QStringLiteral("%qr%"), Qt::CaseInsensitive));
        const QList<QImage> images = imagesOf(document);
        QCOMPARE(images.size(), 1);
        QCOMPARE(decoded(images.first()), kPage);
    }

    // With no address, both print nothing; the dot-matrix card never gets a picture.
    void withoutAnAddressNothingIsPrinted()
    {
        // Both printer kinds are tried with an empty address, and neither may leave a placeholder
        // or a picture.
        for (const PrinterKind printer : {PrinterKind::Windows, PrinterKind::Matrix}) {
            const auto filled = fillTemplate(QStringLiteral(SHIPPED_TEMPLATES), serviceCardJob(card({}), printer));
            QVERIFY(filled.ok());
            const QString text = filled->text->toPlainText();
            QVERIFY(!text.contains(QStringLiteral("%qr%"), Qt::CaseInsensitive));
            QVERIFY(!text.contains(QStringLiteral("%statusurl%"), Qt::CaseInsensitive));
            QVERIFY(imagesOf(*filled->text).isEmpty());
        }
        // Even with an address, the matrix card holds the address only as text.
        const auto matrix = fillTemplate(QStringLiteral(SHIPPED_TEMPLATES), serviceCardJob(card(kPage), PrinterKind::Matrix));
        QVERIFY(matrix.ok());
        QVERIFY(imagesOf(*matrix->text).isEmpty());
        QVERIFY(matrix->text->toPlainText().contains(kPage));
    }

    void aQrCodeDecodesBackToItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("address") << kPage;
        // 23 characters of prefix plus 200 letters give a 223-character payload, far longer than
        // the first row.
        QTest::newRow("long address") << QStringLiteral("https://servis.example/") + QString(200, u'a');
        QTest::newRow("cyrillic") << QStringLiteral("https://сервиз.бг/статус/abc.html");
    }
    void aQrCodeDecodesBackToItsText()
    {
        QFETCH(QString, text);
        QCOMPARE(decoded(qrCodeImage(text, 4)), text);
        // Empty text gives a null image, and the call with one argument relies on the function's
        // default for the second one.
        QVERIFY(qrCodeImage(QString()).isNull());
    }
};

int main(int argc, char **argv)
{
    // Must exist before any document is filled, since the tests build rich text and images.
    QGuiApplication app(argc, argv);
    CardQrTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_card_qr.moc"
