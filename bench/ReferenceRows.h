#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// The rows of the reference data set, made the same for either engine: a generator
// hands them, table by table, to a sink that writes them in its engine's fastest way.
namespace bench::reference {

// One row's values in column order. Days, times and texts are ISO text as the store
// writes them; Yes/No is 0 or 1, money ten-thousandths, as the schema keeps them.
class Row
{
public:
    struct Field
    {
        enum class Kind { Null, Integer, Text } kind = Kind::Null;
        qint64 integer = 0;
        std::string text;
    };

    Row &clear()
    {
        m_size = 0;
        return *this;
    }
    Row &null() { return field(Field::Kind::Null, 0, {}); }
    Row &integer(qint64 value) { return field(Field::Kind::Integer, value, {}); }
    Row &boolean(bool value) { return integer(value ? 1 : 0); }
    Row &text(std::string_view value) { return field(Field::Kind::Text, 0, value); }
    Row &textOrNull(bool present, std::string_view value) { return present ? text(value) : null(); }
    Row &integerOrNull(bool present, qint64 value) { return present ? integer(value) : null(); }

    size_t size() const { return m_size; }
    const Field &operator[](size_t i) const { return m_fields[i]; }

private:
    Row &field(Field::Kind kind, qint64 integer, std::string_view text);

    std::vector<Field> m_fields; // kept between rows so their texts keep their buffers
    size_t m_size = 0;
};

class RowSink
{
public:
    virtual ~RowSink() = default;
    // The rows that follow, until finish(), go to this table and these columns. Names
    // are fixed texts of the generator; identity columns are left out and count from 1
    // in the order the rows come, alike on both engines.
    virtual void start(const char *table, std::initializer_list<const char *> columns) = 0;
    virtual void add(const Row &row) = 0;
    virtual void finish() = 0;
};

// Hands every row of the data set to the sink.
void generate(RowSink &sink);

} // namespace bench::reference
