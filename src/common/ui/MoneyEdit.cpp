/*
 * Builds the amount field on a regular-expression validator over the typed text, and converts
 * between that text and core::Money with the comma as decimal sign.
 */
#include "common/ui/MoneyEdit.h"

#include <QRegularExpressionValidator>
#include <QToolTip>

namespace common::ui {

MoneyEdit::MoneyEdit(Sign sign, QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern(sign)), this));
    setToolTip(refusalText());
    connect(this, &QLineEdit::inputRejected, this, [this] {
        QToolTip::showText(mapToGlobal(QPoint(0, height())), refusalText(), this);
    });
}

QString MoneyEdit::pattern(Sign sign)
{
    // Digits may be grouped with spaces or no-break spaces after the first one, as "1 234,50"; the
    // second alternative lets an amount start at its separator, as ",50".
    return (sign == Sign::MayBeNegative ? QStringLiteral("-?") : QString())
        + QStringLiteral("[0-9][0-9 \\x{00A0}]*([.,][0-9]{0,2})?|[.,][0-9]{0,2}");
}

QString MoneyEdit::refusalText()
{
    return QStringLiteral("Сумата се пише с цифри и до два знака след десетичната запетая, например 1234,50");
}

void MoneyEdit::setAmount(core::Money amount)
{
    setText(amount.toString(u','));
}

std::optional<core::Money> MoneyEdit::amount() const
{
    return core::Money::parse(text());
}

} // namespace common::ui
