#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>

namespace core {

// One row of a code table: an enumerator, the number stored for it, its name in test
// output, and its texts (as many as the enum has; a null view where a row has none).
template<typename Enum, std::size_t Texts = 1>
struct CodeRow
{
    Enum value;
    qint64 code;
    const char *name;
    std::array<QStringView, Texts> texts{};
};

// The stored numbers, names and texts of an enum in one place, so that reading a
// stored number, writing one, showing a text and printing a value in a failed test
// cannot drift apart. Tables are constexpr and live beside their enum.
template<typename Enum, std::size_t Texts, std::size_t Size>
class CodeTable
{
public:
    using Row = CodeRow<Enum, Texts>;
    static constexpr std::size_t kTexts = Texts;

    constexpr explicit CodeTable(const std::array<Row, Size> &rows)
        : m_rows(rows)
    {
    }

    constexpr const std::array<Row, Size> &all() const { return m_rows; }

    // The enumerators in the table's order.
    constexpr std::array<Enum, Size> values() const
    {
        std::array<Enum, Size> out{};
        for (std::size_t i = 0; i < Size; ++i)
            out[i] = m_rows[i].value;
        return out;
    }

    // An enumerator without a row is a programming error: a compile error where the
    // lookup is constant, an exception otherwise.
    constexpr const Row &row(Enum value) const
    {
        for (const Row &r : m_rows)
            if (r.value == value)
                return r;
        throw std::out_of_range("enumerator without a row in its code table");
    }

    constexpr qint64 codeOf(Enum value) const { return row(value).code; }

    // Empty for a number that is no row's code (a null column reads as 0).
    constexpr std::optional<Enum> fromCode(qint64 code) const
    {
        for (const Row &r : m_rows)
            if (r.code == code)
                return r.value;
        return std::nullopt;
    }

    template<std::size_t Column = 0>
    QString textOf(Enum value) const
    {
        static_assert(Column < Texts, "the table has no such text column");
        return row(value).texts[Column].toString();
    }

    // "Name(code)", for QCOMPARE's messages; the caller frees it with delete[].
    char *toString(Enum value) const
    {
        const Row &r = row(value);
        const QByteArray text = QByteArray(r.name) + '(' + QByteArray::number(r.code) + ')';
        return qstrdup(text.constData());
    }

private:
    std::array<Row, Size> m_rows;
};

// Builds a table from its rows, counting them:
//   inline constexpr auto kSizes = core::codeTable<Size>({{Size::Small, 1, "Small", {u"Малък"}}, ...});
template<typename Enum, std::size_t Texts = 1, std::size_t Size>
constexpr CodeTable<Enum, Texts, Size> codeTable(const CodeRow<Enum, Texts> (&rows)[Size])
{
    std::array<CodeRow<Enum, Texts>, Size> copy{};
    for (std::size_t i = 0; i < Size; ++i)
        copy[i] = rows[i];
    return CodeTable<Enum, Texts, Size>(copy);
}

} // namespace core
