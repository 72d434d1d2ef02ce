/*
 * Appends failure details to a text file, one line per record, opening and closing the file each
 * time so nothing stays open between entries.
 */
#include "common/ui/FailureLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace common::ui {

FailureLog::FailureLog(QString path)
    : m_path(std::move(path))
{
}

void FailureLog::record(const QString &detail)
{
    if (m_path.isEmpty())
        return;
    // Missing folders are made first; if the file still cannot be opened, the entry is dropped
    // without a word.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile file(m_path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    file.write((QDateTime::currentDateTime().toString(Qt::ISODate) + u' ' + detail + u'\n').toUtf8());
}

QString FailureLog::besideSettings(const QString &settingsFile)
{
    return QFileInfo(settingsFile).absoluteDir().filePath(QStringLiteral("vedrina.log"));
}

} // namespace common::ui
