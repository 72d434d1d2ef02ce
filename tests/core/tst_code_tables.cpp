/*
 * Checks the code tables that map enums to stored integer codes and display texts. faultsOf walks
 * a table's rows and lists each broken rule: unique names and codes, codeOf/fromCode round trips,
 * no match for numbers beyond 32 bits, printing as Name(code), and which text columns are empty. A
 * second data-driven test reads stored numbers through each enum's public fromCode and text
 * functions, reached through kLookups by the enum's meta type id. A small local table shows a gap
 * in the codes and an enumerator left out of the table.
 */
#include "core/CodeTable.h"
#include "orders/OrderState.h"
#include "orders/Priority.h"
#include "orders/WarrantyType.h"
#include "staff/ClerkKind.h"
#include "staff/EarningOrigin.h"
#include "staff/Right.h"
#include "staff/RightsLevel.h"
#include "store/Currency.h"
#include "store/ProfitSource.h"
#include "TestMain.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Where one table breaks the rules every code table keeps; empty when it holds.
// `blank` names the texts that are meant to be empty, as "Name/column".
template<typename Table>
QStringList faultsOf(const Table &table, const QSet<QByteArray> &blank = {})
{
    QStringList faults;
    QSet<qint64> codes;
    QSet<QByteArray> names;
    for (const auto &row : table.all()) {
        const QByteArray name(row.name);
        const QString at = QString::fromLatin1(name) + u' ';
        // A repeated name is reported on its second row.
        if (name.isEmpty() || names.contains(name))
            faults << at + QStringLiteral("has no name of its own");
        names.insert(name);
        if (codes.contains(row.code))
            faults << at + QStringLiteral("repeats code ") + QString::number(row.code);
        codes.insert(row.code);
        // If a value appears in two rows, codeOf answers with only one of their codes, so the
        // other row is reported here.
        if (table.codeOf(row.value) != row.code)
            faults << at + QStringLiteral("stands in an earlier row too");
        if (table.fromCode(row.code) != row.value)
            faults << at + QStringLiteral("does not come back from its code");
        // A number whose low 32 bits are a code is still no code.
        if (table.fromCode(row.code + (qint64(1) << 32)) || table.fromCode(row.code - (qint64(1) << 32)))
            faults << at + QStringLiteral("is read from a number beyond 32 bits");
        // toString returns a new[] buffer that the caller owns; unique_ptr<char[]> releases it.
        const std::unique_ptr<char[]> printed(table.toString(row.value));
        // For example, a row named Small with code 1 must print as "Small(1)".
        if (QByteArray(printed.get()) != name + '(' + QByteArray::number(row.code) + ')')
            faults << at + QStringLiteral("prints as ") + QString::fromLatin1(printed.get());
        for (std::size_t column = 0; column < Table::kTexts; ++column) {
            // Keys are the row name, a slash and the column index, as in "Annulled/0". A text that
            // is empty but not listed, or listed but set, is a fault.
            const bool meantBlank = blank.contains(name + '/' + QByteArray::number(qulonglong(column)));
            if (row.texts[column].isEmpty() != meantBlank)
                faults << at + QStringLiteral("text %1 is %2").arg(column).arg(meantBlank ? QStringLiteral("set") : QStringLiteral("empty"));
        }
    }
    return faults;
}

using Walk = std::function<QStringList()>;

// What an enum's public functions make of a stored number: empty when it is no code,
// else the enumerator, the code they write back for it and the enum's texts.
struct Read
{
    // Held as a QVariant so that rows of any enum compare through one column type.
    QVariant value;
    qint64 code = 0;
    QStringList texts;
};
using Lookup = std::optional<Read> (*)(qint64);

// Empty when fromCode rejects the number. Otherwise the code is written back through code() and
// each text function is applied in argument order.
template<typename Enum, typename... TextOf>
std::optional<Read> read(std::optional<Enum> value, TextOf... textOf)
{
    if (!value)
        return std::nullopt;
    return Read{QVariant::fromValue(*value), code(*value), QStringList{textOf(*value)...}};
}

template<typename Enum>
std::pair<int, Lookup> lookup(Lookup function)
{
    // The key is the enum's meta type id, so a row's QVariant finds its lookup.
    return {QMetaType::fromType<Enum>().id(), function};
}

// Priority has no texts, so read gets no text functions. The captureless lambdas convert to the
// Lookup function pointer.
const QHash<int, Lookup> kLookups{
    lookup<orders::OrderState>([](qint64 c) {
        return read(orders::orderStateFromCode(c), orders::orderStateText, orders::orderStateCardText);
    }),
    lookup<orders::WarrantyType>([](qint64 c) {
        return read(orders::warrantyTypeFromCode(c), orders::warrantyReceptionText, orders::warrantyListText);
    }),
    lookup<orders::Priority>([](qint64 c) { return read(orders::priorityFromCode(c)); }),
    lookup<store::Currency>([](qint64 c) { return read(store::currencyFromCode(c), store::currencySign); }),
    lookup<store::ProfitSource>([](qint64 c) {
        return read(store::profitSourceFromCode(c), store::profitSourceName, store::profitSourceSummaryName);
    }),
    lookup<staff::RightsLevel>([](qint64 c) { return read(staff::rightsLevelFromCode(c), staff::rightsPreset); }),
};

template<typename Enum>
void known(qint64 code, Enum value, const QStringList &texts)
{
    QTest::addRow("%s %lld", QMetaType::fromType<Enum>().name(), code) << QVariant::fromValue(value) << code << true
                                                                       << texts;
}

// The rows' value only tells the enum.
template<typename Enum>
void unknown(std::initializer_list<qint64> codes)
{
    // Enum{} only carries the type for the lookup; isCode is false and no texts are expected.
    for (qint64 code : codes)
        QTest::addRow("%s %lld is no code", QMetaType::fromType<Enum>().name(), code) << QVariant::fromValue(Enum{})
                                                                                    << code << false << QStringList();
}

// A small table with a gap in its codes and an enumerator it leaves out.
enum class Size { Small, Large, Forgotten };
// Codes 1 and 3 leave 2 as a gap, Forgotten has no row, and Large has no text.
constexpr auto kSizes = core::codeTable<Size>({{Size::Small, 1, "Small", {u"Малък"}}, {Size::Large, 3, "Large", {}}});
// These checks run at compile time, so the table is usable in constant expressions.
static_assert(kSizes.codeOf(Size::Large) == 3);
static_assert(!kSizes.fromCode(2));

} // namespace

// Registers Walk so it can be a QTest column type.
Q_DECLARE_METATYPE(Walk)

class CodeTablesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTableKeepsTheRules_data()
    {
        QTest::addColumn<Walk>("walk");
        QTest::newRow("OrderState") << Walk([] {
            // The empty texts each table is allowed.
            return faultsOf(orders::kOrderStateCodes, {"WarrantyRefused/1", "Annulled/0", "Annulled/1"});
        });
        QTest::newRow("WarrantyType") << Walk([] { return faultsOf(orders::kWarrantyTypeCodes); });
        QTest::newRow("Priority") << Walk([] { return faultsOf(orders::kPriorityCodes); });
        QTest::newRow("Currency") << Walk([] { return faultsOf(store::kCurrencyCodes); });
        QTest::newRow("ProfitSource") << Walk([] { return faultsOf(store::kProfitSourceCodes); });
        QTest::newRow("Right") << Walk([] { return faultsOf(staff::kRightCodes); });
        QTest::newRow("RightsLevel") << Walk([] { return faultsOf(staff::kRightsLevelCodes); });
        QTest::newRow("EarningOrigin") << Walk([] { return faultsOf(staff::kEarningOriginCodes, {"Deduction/0", "Bonus/0"}); });
        QTest::newRow("ClerkKind") << Walk([] { return faultsOf(staff::kClerkKindCodes); });
    }
    void everyTableKeepsTheRules()
    {
        QFETCH(Walk, walk);
        const QStringList faults = walk();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Each stored number through the enum's own functions, as the screens and services
    // call them; numbers at and beyond the ends of each set, a null read as 0 among them.
    void storedNumbersAndTheirTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("isCode");
        QTest::addColumn<QStringList>("texts");
        using orders::OrderState;
        // order lists, order card
        known(1, OrderState::Registered, {"Регистрирана за ремонт", "Регистрирана"});
        known(2, OrderState::WaitingForParts, {"Чака за части", "Чака за части"});
        known(3, OrderState::Repaired, {"Поправена", "Поправена"});
        known(4, OrderState::RepairedByReplacement, {"Поправена със замяна", "Поправена със замяна"});
        known(5, OrderState::SentOut, {"Изпратена в друг сервиз", "В друг сервиз"});
        known(6, OrderState::RepairRefused, {"Отказан ремонт", "Отказан ремонт"});
        known(7, OrderState::BeyondRepair, {"Непоправима", "Непоправим дефект"});
        known(8, OrderState::WarrantyRefused, {"Отказана гаранция", ""});
        known(9, OrderState::Annulled, {"", ""});
        // -1 and 10 lie outside the codes 1 to 9, 0 stands for a null read, and (1 << 32) | 1 has
        // low bits 1 yet must not read as Registered.
        unknown<OrderState>({-1, 0, 10, qint64(1) << 32 | 1});
        using orders::WarrantyType;
        // reception list, order lists
        known(0, WarrantyType::NonWarranty, {"Негаранционен ремонт", "Негаранционен ремонт"});
        known(1, WarrantyType::Own, {"По собствена гаранция", "Собствена гаранция"});
        known(2, WarrantyType::Guarantor, {"По външна гаранция", "Външна гаранция"});
        unknown<WarrantyType>({-1, 3, 9, 10, qint64(1) << 32 | 1});
        using orders::Priority;
        known(0, Priority::Normal, {});
        known(1, Priority::Fast, {});
        known(2, Priority::Express, {});
        unknown<Priority>({-1, 3, 9, 10, qint64(1) << 32 | 1});
        using store::Currency;
        known(1, Currency::Leva, {"лв."});
        known(2, Currency::Usd, {"USD"});
        known(3, Currency::Eur, {"EUR"});
        unknown<Currency>({-1, 0, 4, 5, 6, 7, 8, 9});
        using store::ProfitSource;
        // profit report, financial summary
        known(0, ProfitSource::PartsSale, {"От продажба части", "Печалба от продажба части"});
        known(1, ProfitSource::PartsInOrder, {"От части в поръчка", "Печалба от части в поръчки"});
        known(2, ProfitSource::LabourInOrder, {"От труд в поръчка", "Печалба от труд в поръчки"});
        known(3, ProfitSource::FeeInOrder, {"От такса в поръчка", "Печалба от такса в поръчки"});
        known(4, ProfitSource::WarrantyOrders, {"От гаранционни поръчки", "Печалба от гаранционни поръчки"});
        known(6, ProfitSource::Contracts, {"От абонаментни договори", "От абонаментни договори"});
        unknown<ProfitSource>({-1, 5, 7, 8, 9}); // 5 was never used; 8 and 9 are summary lines only
        using staff::RightsLevel;
        known(0, RightsLevel::Level0, {"111111111111111111111111111111111111111111"});
        known(1, RightsLevel::Level1, {"321321122111123111112111131111112112231122"});
        known(2, RightsLevel::Level2, {"222222222322123112222222231222222122222222"});
        unknown<RightsLevel>({-1, 3});
    }
    void storedNumbersAndTheirTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, code);
        QFETCH(bool, isCode);
        QFETCH(QStringList, texts);
        // The lookup is chosen by the row's enum type, then fed the stored number.
        const std::optional<Read> read = kLookups.value(value.metaType().id())(code);
        QCOMPARE(read.has_value(), isCode);
        if (!read)
            return;
        // Compared as QVariants, so both the enum type and the enumerator must match.
        QVERIFY2(read->value == value, "the code reads as another enumerator");
        QCOMPARE(read->code, code);
        QCOMPARE(read->texts, texts);
    }

    void aTableWithGapsAndAForgottenEnumerator()
    {
        QVERIFY(kSizes.fromCode(1) == Size::Small);
        QVERIFY(kSizes.fromCode(3) == Size::Large);
        QVERIFY(!kSizes.fromCode(0));
        QCOMPARE(kSizes.textOf(Size::Small), QStringLiteral("Малък"));
        // A text left out of a row reads as a null QString.
        QVERIFY(kSizes.textOf(Size::Large).isNull());
        // An enumerator missing from the table throws std::out_of_range from codeOf and textOf,
        // while an unknown code only gives an empty fromCode.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, kSizes.codeOf(Size::Forgotten));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, kSizes.textOf(Size::Forgotten));
    }
};

VEDRINA_TEST_MAIN(CodeTablesTest)
#include "tst_code_tables.moc"
