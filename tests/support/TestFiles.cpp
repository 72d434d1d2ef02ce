/*
 * Reads and writes whole files with QFile, signalling failure by an empty result or false rather
 * than failing the test.
 */
#include "TestFiles.h"

#include <QFile>

namespace testing {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace testing
