#include "tst_printing.h"
#include "TestMain.h"

#include <QFile>

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(PRINTING_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QString shippedTemplate(const QString &name)
{
    return QStringLiteral(SHIPPED_TEMPLATES "/") + name;
}

// Rich text needs a GUI application for its fonts; it runs offscreen.
VEDRINA_WIDGET_TEST_MAIN(RtfReaderTest, TemplateFillTest, DotMatrixTest)
