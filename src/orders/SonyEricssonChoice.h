#pragma once

#include "core/Result.h"

#include <QString>

namespace orders {

// In the brand-specific mode an operation for a "SONY ERICSSON" order is picked together
// with its symptom code, fault code and, for the part operations, the part used.
inline const QString kSonyEricsson = QStringLiteral("SONY ERICSSON");

// Whether the order report picks its operations with the symptom and fault codes.
bool usesSonyEricssonPanel(bool zorvina, const QString &orderBrand);

// The operation must come from the brand's own group of the tree.
bool isSonyEricssonPath(const QString &path);

// Operation codes "1", "2" and "3" are done with a part, which must be chosen.
bool needsPart(const QString &operationCode);

// The caption of the part picker for such an operation.
QString partPickerCaption(const QString &operationCode);

// The part the parts picker returned.
struct ChosenPart
{
    qint64 id = 0;
    QString partNo; // `parts.PartNo`
    QString marka;
    QString serial; // the serial number chosen for a serialised part; empty otherwise
};

// Only a part of the brand will do.
core::Result<void> checkPart(const ChosenPart &part);

// What the panel has so far.
struct SonyEricssonChoice
{
    QString operationCode;
    QString partNo;
    bool faultChosen = false;
    bool symptomChosen = false;
};

// The checks of the panel's OK, in their order. The error names the field to go to;
// a check without text only moves the focus there.
core::Result<void> checkChoice(const SonyEricssonChoice &choice);

} // namespace orders
