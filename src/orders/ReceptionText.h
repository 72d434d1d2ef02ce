#pragma once

#include <QString>
#include <QStringList>

// The texts the reception screen builds as the user works.
namespace orders::reception {

// The accessories handed in: ticking an item appends it after ", " (separators left
// at the end are cut first); unticking removes the item with the separators after it.
QString addAccessory(const QString &text, const QString &item);
QString removeAccessory(const QString &text, const QString &item);
// The items of a check list that the text already names.
QStringList tickedAccessories(const QString &text, const QStringList &items);

// One defect line from a symptom: description, its brand group and code when known.
QString defectLine(const QString &description, const QString &brand, const QString &code);

// The defect as stored: the symptom lines, then the free text, one per line (CR LF).
QString defectText(const QStringList &symptomLines, const QString &freeText);

} // namespace orders::reception
