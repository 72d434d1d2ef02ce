/*
 * Pure checks for the brand-specific operation panel of "SONY ERICSSON" orders. They decide
 * whether the panel is used, whether a tree path or a part belongs to the brand, whether an
 * operation code needs a part, and whether the panel's OK may go ahead. They share no state; the
 * brand name is compared in upper case.
 */
#include "orders/SonyEricssonChoice.h"

namespace orders {

bool usesSonyEricssonPanel(bool zorvina, const QString &orderBrand)
{
    // Trimmed and upper-cased, so " Sony Ericsson " counts, but only when the flag is on.
    return zorvina && orderBrand.trimmed().toUpper() == kSonyEricsson;
}

bool isSonyEricssonPath(const QString &path)
{
    // A prefix test: "sony ericsson/Display" matches. A path shorter than the brand name is
    // compared whole and never matches.
    return path.left(kSonyEricsson.size()).toUpper() == kSonyEricsson;
}

bool needsPart(const QString &operationCode)
{
    // The captions below give "1" its own caption; "2" and "3" share the cleaning one.
    return operationCode == u"1" || operationCode == u"2" || operationCode == u"3";
}

QString partPickerCaption(const QString &operationCode)
{
    return operationCode == u"1" ? QStringLiteral("Добавяне на части в поръчка")
                                 : QStringLiteral("Почистване / презапояване на резервни части");
}

core::Result<void> checkPart(const ChosenPart &part)
{
    // The brand is upper-cased but not trimmed, so a brand with surrounding spaces is refused.
    if (part.marka.toUpper() != kSonyEricsson)
        return core::DomainError{QStringLiteral("Избраната част не е за SONY ERICSSON"), QStringLiteral("Съобщение"),
                                 QStringLiteral("partNo"), core::PromptIcon::Warning};
    return {};
}

core::Result<void> checkChoice(const SonyEricssonChoice &choice)
{
    using core::DomainError;
    const QString caption = QStringLiteral("Съобщение");
    // The part comes first. With an empty operation code needsPart is false, so that case falls
    // through to the fault and symptom checks before its own message.
    if (needsPart(choice.operationCode) && choice.partNo.isEmpty())
        return DomainError{QStringLiteral("Изберете резервна част"), caption, QStringLiteral("partNo"),
                           core::PromptIcon::Warning};
    // The fault and symptom refusals carry no text: they only move the focus.
    if (!choice.faultChosen)
        return DomainError{{}, caption, QStringLiteral("fault")};
    if (!choice.symptomChosen)
        return DomainError{{}, caption, QStringLiteral("symptom")};
    if (choice.operationCode.isEmpty())
        return DomainError{QStringLiteral("Няма въведен код на операцията!"), caption, QStringLiteral("operationCode"),
                           core::PromptIcon::Warning};
    return {};
}

} // namespace orders
