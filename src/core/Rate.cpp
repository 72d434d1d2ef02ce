/*
 * Rates are kept in millionths and go through the shared decimal helpers at six digits; format
 * gets -1 decimals, so trailing zeros are dropped.
 */
#include "core/Rate.h"

#include "core/Decimal.h"

#include <QByteArray>

namespace core {

namespace {
constexpr int kDigits = 6;
}

std::optional<Rate> Rate::parse(QStringView text)
{
    if (const auto millionths = decimal::parse(text, kDigits))
        return Rate(*millionths);
    return std::nullopt;
}

QString Rate::toString(QChar decimalPoint) const
{
    return decimal::format(m_millionths, kDigits, -1, decimalPoint);
}

char *toString(const Rate &rate)
{
    const QByteArray text = rate.toString().toUtf8();
    return qstrdup(text.constData());
}

} // namespace core
