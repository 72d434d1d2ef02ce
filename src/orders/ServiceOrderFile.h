#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace orders {

// An order sent in a file by a client's or a partner's own system.
struct ServiceOrderFile
{
    QString externalNumber;
    QDate promised;
    QString clientName;
    QString clientAddress;
    QString clientPhones;
    QString brand;
    QString model;
    QString serial;
    QString accessories;
    QString defect;
    QString note;

    // An order file is a few lines of text: a larger one is refused unread.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // Reads the whole file before anything is filled: its first line is "[service order]",
    // then one line per field (the third is not used, the fourth is a date dd.MM.yyyy);
    // the last, the note, may be left out.
    // The text may be in code page 1251 or UTF-8. A file over kMaxBytes, or with a NUL
    // byte (not text at all), is refused.
    static core::Result<ServiceOrderFile> parse(const QByteArray &bytes);
    // The same from a file, of which no more than kMaxBytes (and one) are read.
    static core::Result<ServiceOrderFile> load(const QString &path);
};

} // namespace orders
