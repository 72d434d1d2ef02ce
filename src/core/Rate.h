#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <optional>

namespace core {

// An exact decimal factor (an exchange rate, a percentage), kept in millionths as typed.
class Rate
{
public:
    static constexpr qint64 kUnitsPerWhole = 1000000;

    constexpr Rate() = default;
    static constexpr Rate fromMillionths(qint64 millionths) { return Rate(millionths); }
    static constexpr Rate fromWhole(qint64 whole) { return Rate(whole * kUnitsPerWhole); }

    // "1,956", "1.7", "-0.5", "20": at most six decimals.
    static std::optional<Rate> parse(QStringView text);

    constexpr qint64 millionths() const { return m_millionths; }
    constexpr bool isPositive() const { return m_millionths > 0; }

    // Shortest exact form: "1.956", "20", "0.5".
    QString toString(QChar decimalPoint = u'.') const;

    constexpr auto operator<=>(const Rate &) const = default;

private:
    constexpr explicit Rate(qint64 millionths) : m_millionths(millionths) {}
    qint64 m_millionths = 0;
};

char *toString(const Rate &rate);

} // namespace core

Q_DECLARE_METATYPE(core::Rate)
