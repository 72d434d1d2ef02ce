#pragma once

#include <QString>

namespace common::ui {

// The program's log of failures underneath the screens: what the user was told in plain
// words is kept here with its technical detail, for whoever looks after the program.
class FailureLog
{
public:
    // `path` empty: nothing is kept.
    explicit FailureLog(QString path);

    // Appends one dated entry. A log that cannot be written is skipped: it must never
    // cost the user their work.
    void record(const QString &detail);
    const QString &path() const { return m_path; }

    // "vedrina.log" in the folder of the workstation's settings.
    static QString besideSettings(const QString &settingsFile);

private:
    QString m_path;
};

} // namespace common::ui
