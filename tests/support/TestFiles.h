#pragma once

#include <QByteArray>
#include <QString>

namespace testing {

// The whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);

// Replaces the file's contents; false when it cannot be opened or not every byte was
// written. Use as QVERIFY(writeFile(...)).
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace testing
