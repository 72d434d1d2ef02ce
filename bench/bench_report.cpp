/*
 * Benchmarks writing 100,000 generated order rows to an xlsx file in two ways: through the
 * program's report::Grid export, fed by a table model, and through libxlsxwriter called directly
 * with the text already converted to UTF-8. main builds the rows once and publishes them and the
 * bench::Program through two file-level pointers, then registers both benchmarks. Each benchmark
 * reads those pointers, so main must set them before program.run. Each benchmark writes its own
 * output file, named through the program.
 */
#include "BenchMain.h"

#include "core/Money.h"
#include "report/Grid.h"
#include "report/GridExport.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Number of generated rows. The bare writer puts them at sheet rows 1 to kRows, below the caption
// row at 0.
constexpr int kRows = 100000;

// One row of a typical list: order number, day, client, device, amount, pieces, state, note.
struct Row
{
    int number;
    QDate day;
    QString client;
    QString device;
    // Kept as core::Money. The bare export divides its units by kUnitsPerWhole to get the number
    // it writes.
    core::Money amount;
    int pieces;
    QString state;
    QString note;
};

// Builds kRows rows. Elements of a braced initialiser are evaluated left to right, so the random
// draws happen in field order and every run produces the same cells.
std::vector<Row> generateRows()
{
    // A fixed seed gives the same sequence of draws, and so the same data set, on each run.
    QRandomGenerator random(20260307);
    const QStringList clients{QStringLiteral("Иван Петров"), QStringLiteral("Мария Георгиева"), QStringLiteral("Сервиз ООД"),
                              QStringLiteral("Петър Иванов"), QStringLiteral("Елена Димитрова")};
    const QStringList devices{QStringLiteral("Nokia 3310"), QStringLiteral("Samsung Galaxy S7"), QStringLiteral("Motorola V3"),
                              QStringLiteral("Siemens C55"), QStringLiteral("Alcatel OT-708")};
    const QStringList states{QStringLiteral("Регистрирана"), QStringLiteral("Чака части"), QStringLiteral("Готова")};
    std::vector<Row> rows;
    // Reserving the full count up front avoids regrowing the vector while 100,000 rows are pushed.
    rows.reserve(kRows);
    // bounded(n) yields 0 to n-1 and bounded(1, 10) yields 1 to 9. Days therefore fall in the
    // 2,500 days after the start, amounts lie below 100,000,000 units and pieces run from 1 to 9.
    // Indices 0 to 4 and 0 to 2 match the sizes of the three lists.
    for (int r = 0; r < kRows; ++r)
        rows.push_back({r + 1, QDate(2020, 1, 1).addDays(random.bounded(2500)), clients[random.bounded(5)],
                        devices[random.bounded(5)], core::Money::fromUnits(random.bounded(100000000)),
                        int(random.bounded(1, 10)), states[random.bounded(3)],
                        QStringLiteral("Сменен дисплей, бележка %1").arg(random.bounded(1000))});
    return rows;
}

// A list model as the screens have them: text for the view, typed values for reports.
class OrdersModel : public QAbstractTableModel
{
public:
    // Keeps a reference to rows rather than a copy, so the vector must outlive the model. The rows
    // in main do, because main returns only after program.run.
    explicit OrdersModel(const std::vector<Row> &rows) : m_rows(rows) {}
    // Flat table: a valid parent would mean a child level, which here has no rows and no columns.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 8; }
    // Only horizontal captions under DisplayRole are answered. QStringList::value returns an empty
    // string for a section outside 0 to 7.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList captions{QStringLiteral("№"), QStringLiteral("Дата"), QStringLiteral("Клиент"),
                                          QStringLiteral("Апарат"), QStringLiteral("Сума"), QStringLiteral("Брой"),
                                          QStringLiteral("Състояние"), QStringLiteral("Бележка")};
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return captions.value(section);
    }
    // Answers two roles. DisplayRole gives formatted text; report::ValueRole gives typed values,
    // such as the QDate and the core::Money themselves. The four text columns give an invalid
    // QVariant under ValueRole, and any other role gets nothing.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const Row &row = m_rows[size_t(index.row())];
        const bool display = role == Qt::DisplayRole;
        if (!display && role != report::ValueRole)
            return {};
        switch (index.column()) {
        case 0: return row.number;
        // Display gives day.month.year text, for example 05.03.2021; the value role keeps the
        // QDate.
        case 1: return display ? QVariant(row.day.toString(QStringLiteral("dd.MM.yyyy"))) : QVariant(row.day);
        case 2: return display ? QVariant(row.client) : QVariant();
        case 3: return display ? QVariant(row.device) : QVariant();
        case 4: return display ? QVariant(row.amount.toString()) : QVariant::fromValue(row.amount);
        case 5: return row.pieces;
        case 6: return display ? QVariant(row.state) : QVariant();
        case 7: return display ? QVariant(row.note) : QVariant();
        }
        return {};
    }

private:
    // Reference member: the model neither owns nor copies the rows.
    const std::vector<Row> &m_rows;
};

// Set by main before the benchmarks run. The benchmark functions take no arguments for the program
// or the rows and read both through these pointers.
const bench::Program *g_program = nullptr;
const std::vector<Row> *g_rows = nullptr;

// Times the program's path: Grid::allColumns builds a grid over every column of the model, and
// saveXlsx writes it to the same path on each iteration. A false result aborts the run with an
// exception.
void Xlsx_100kRows_Export(benchmark::State &state)
{
    OrdersModel model(*g_rows);
    const QString path = g_program->file("ours.xlsx");
    for (auto _ : state)
        if (!report::saveXlsx(report::Grid::allColumns(model), path))
            throw std::runtime_error("export failed");
}

// The same cells straight through the library, from data already in UTF-8.
void Xlsx_100kRows_Bare(benchmark::State &state)
{
    // UTF-8 copies of the four text fields. They are made before the timed loop, so the loop
    // measures only the library's writing.
    struct Texts
    {
        std::string client, device, state, note;
    };
    std::vector<Texts> texts;
    texts.reserve(g_rows->size());
    for (const Row &row : *g_rows)
        texts.push_back({row.client.toStdString(), row.device.toStdString(), row.state.toStdString(), row.note.toStdString()});
    const std::string path = g_program->file("bare.xlsx").toStdString();
    // The same eight captions as headerData gives, as narrow literals.
    const char *captions[] = {"№", "Дата", "Клиент", "Апарат", "Сума", "Брой", "Състояние", "Бележка"};

    for (auto _ : state) {
        // constant_memory makes libxlsxwriter write each row out as it goes. That requires rows in
        // ascending order, which the loop keeps.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        // A fresh workbook on each iteration. workbook_close below writes it out and frees it
        // along with its formats.
        lxw_workbook *book = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        lxw_format *bold = workbook_add_format(book);
        format_set_bold(bold);
        lxw_format *date = workbook_add_format(book);
        // Excel number formats: the date shows day.month.year like the model's text, and 0.00
        // gives two decimals.
        format_set_num_format(date, "dd.mm.yyyy");
        lxw_format *money = workbook_add_format(book);
        format_set_num_format(money, "0.00");
        for (lxw_col_t c = 0; c < 8; ++c)
            worksheet_write_string(sheet, 0, c, captions[c], bold);
        // Row i of the data goes to sheet row i + 1, below the captions.
        for (size_t i = 0; i < g_rows->size(); ++i) {
            const Row &row = (*g_rows)[i];
            const lxw_row_t r = lxw_row_t(i + 1);
            // Date only: hour, minute and second are zero.
            lxw_datetime day{row.day.year(), row.day.month(), row.day.day(), 0, 0, 0.0};
            worksheet_write_number(sheet, r, 0, row.number, nullptr);
            worksheet_write_datetime(sheet, r, 1, &day, date);
            worksheet_write_string(sheet, r, 2, texts[i].client.c_str(), nullptr);
            worksheet_write_string(sheet, r, 3, texts[i].device.c_str(), nullptr);
            // The division is done in double so that the fraction of a whole survives.
            worksheet_write_number(sheet, r, 4, double(row.amount.units()) / core::Money::kUnitsPerWhole, money);
            worksheet_write_number(sheet, r, 5, row.pieces, nullptr);
            worksheet_write_string(sheet, r, 6, texts[i].state.c_str(), nullptr);
            worksheet_write_string(sheet, r, 7, texts[i].note.c_str(), nullptr);
        }
        // Any code other than LXW_NO_ERROR aborts the run.
        if (workbook_close(book) != LXW_NO_ERROR)
            throw std::runtime_error("bare export failed");
    }
}

} // namespace

// rows lives on main's stack for the whole run, so g_rows stays valid while program.run executes
// the benchmarks.
int main(int argc, char **argv)
{
    bench::Program program(argc, argv);
    g_program = &program;
    const std::vector<Row> rows = generateRows();
    g_rows = &rows;

    // Both benchmarks get the same settings: milliseconds, two fixed iterations per repetition
    // (each one writes the whole file), three repetitions, and only the aggregate statistics
    // reported.
    for (auto *run : {benchmark::RegisterBenchmark("Xlsx_100kRows_Export", Xlsx_100kRows_Export),
                      benchmark::RegisterBenchmark("Xlsx_100kRows_Bare", Xlsx_100kRows_Bare)})
        run->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3)->ReportAggregatesOnly(true);
    // The two names are passed as one pair, with the program's export first and the bare writer
    // second.
    return program.run({{"Xlsx_100kRows_Export", "Xlsx_100kRows_Bare"}});
}
