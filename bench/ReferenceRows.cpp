/*
 * Generates the reference data set and hands each table to a RowSink: every writer opens a table
 * with start, adds its rows and closes it with finish before the next table begins. All chance
 * comes from Dice, seeded by a stream and a row's number, so most rows can be made again alone and
 * a device, person or firm reads alike wherever it appears; the exchange rates and the sales
 * receipts instead carry state from row to row. Spread lays a table's rows evenly over the kDays
 * days ending at lastDay(), and names, serials and barcodes come from fixed lists by arithmetic
 * that keeps them distinct.
 */
#include "ReferenceRows.h"

#include "ReferenceData.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bench::reference {

// Appends a field at m_size. m_fields never shrinks here: a slot once made is overwritten by later
// fields at its place, and assign reuses the text's storage, so a Row refilled for each of a
// million rows stops allocating after the first few.
Row &Row::field(Field::Kind kind, qint64 integer, std::string_view text)
{
    if (m_size == m_fields.size())
        m_fields.emplace_back();
    Field &f = m_fields[m_size++];
    f.kind = kind;
    f.integer = integer;
    f.text.assign(text);
    return *this;
}

namespace {

using std::string;
using std::string_view;

// ---- chance, fixed by the seed --------------------------------------------------------

constexpr std::uint64_t kSeed = 20261213;

std::uint64_t mix(std::uint64_t x) // splitmix64
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// What a draw is for. A row's draws depend only on its stream and number, so any row
// can be made again alone: a device is the same device on each of its visits.
enum class Stream : std::uint64_t {
    // Numbered from 1 in this order; a stream added at the end leaves every existing row as it is,
    // while moving one changes every row drawn from the streams that shift.
    Device = 1, OrderDevice, Order, Person, Firm, Part, Operation, Rates, Cash, Supplier, Client, Profit, Expense, Income,
    OutsideSending, DeliveryLog, SalesLog, PartMove, SerialInStock, Replacement
};

class Dice
{
public:
    // The stream sits above bit 40 and no row number here comes near 2^40, so every stream and row
    // pair starts from a different input to the mixing.
    Dice(Stream stream, std::uint64_t row)
        : m_state(mix(kSeed ^ mix((std::uint64_t(stream) << 40) ^ row)))
    {
    }

    // n must be positive; the result is the next mixed value modulo n, in 0 to n - 1.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // Both ends are included: between(1, 6) gives one of 1 to 6.
    int between(int low, int high) { return low + below(high - low + 1); }
    // True for p of the 100 values below(100) can give, so percent(0) is never true and
    // percent(100) always is.
    bool percent(int p) { return below(100) < p; }
    // Small numbers far more often than large ones: a few models and firms bring most
    // of the work, most repairs take a day or two.
    int skewed(int n)
    {
        // Two uniform draws a and b in 0 to n - 1 give a * b / n, also in 0 to n - 1. With n = 20,
        // a = 3 and b = 15 give 45 / 20 = 2; for large n about 85% of results fall below n / 2.
        const std::uint64_t a = std::uint64_t(below(n)), b = std::uint64_t(below(n));
        return int(a * b / std::uint64_t(n));
    }
    // Returns the index of the chosen weight by walking r, drawn in 0 to total - 1, through the
    // weights. With {95, 3, 2}, r = 96 passes 95, leaves 1 and falls under 3, giving 1.
    int weighted(std::initializer_list<int> weights)
    {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = below(total), i = 0;
        for (int w : weights) {
            if (r < w)
                return i;
            r -= w;
            ++i;
        }
        return i - 1;
    }
    // Whole cents between two amounts in leva.
    qint64 cents(int lowLeva, int highLeva) { return between(lowLeva * 100, highLeva * 100); }

private:
    // Each draw mixes the state again, so a row's values follow from the order of its calls: a
    // draw added, removed or made only on a condition shifts every later value of that row, but no
    // other row.
    std::uint64_t next() { return m_state = mix(m_state); }
    std::uint64_t m_state;
};

// Cents times 100: 1050 cents, 10.50 leva, are stored as 105000.
qint64 money(qint64 cents) { return cents * 100; } // ten-thousandths

template<size_t N>
string_view pick(const std::array<string_view, N> &list, int i)
{
    // Wraps the index, so pick(kSeries, 12) gives the element at 2 and callers may pass large
    // numbers such as j / 2 without a bound.
    return list[size_t(i) % N];
}

// ---- days -------------------------------------------------------------------------

QDate firstDay() { return lastDay().addDays(1 - kDays); }

// ISO for the columns, as the store writes them, and as the screens write them into
// grounds; a few days past the last for promised dates.
struct DayTexts
{
    std::vector<string> iso, shown;
    // Built for kDays + 8 days: a promised date reaches two days past its order's day, and the
    // last order's day is kDays - 1, so every index used stays inside the table.
    DayTexts()
    {
        for (int d = 0; d < kDays + 8; ++d) {
            const QDate day = firstDay().addDays(d);
            iso.push_back(day.toString(Qt::ISODate).toStdString());
            shown.push_back(day.toString(QStringLiteral("dd.MM.yyyy")).toStdString());
        }
    }
};

const DayTexts &days()
{
    // Made on the first call; a function-local static is built once even when first calls run
    // concurrently.
    static const DayTexts texts;
    return texts;
}

// d counts from firstDay(): 0 is the first day and kDays - 1 is lastDay(); it must stay below
// kDays + 8.
const string &isoDay(int d) { return days().iso[size_t(d)]; }
const string &shownDay(int d) { return days().shown[size_t(d)]; }

string timeOfDay(int seconds)
{
    char text[32];
    // Seconds since midnight: 34230 gives "09:30:30".
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// A table's rows spread evenly over the days, numbered from 0 in date order.
struct Spread
{
    qint64 rows;
    // The day of a 0-based row: with kOrders rows, row 273 falls on day 0 (273 * 3652 / 1,000,000
    // = 0) and row 274 on day 1.
    int dayOf(qint64 row) const { return int(row * kDays / rows); }
    // The first row of a day, rounded up so that dayOf(firstOf(d)) is d: for the orders,
    // firstOf(1) is 1,000,000 / 3652 = 273.8, rounded up to 274. firstOf(kDays) is rows, which
    // closes the last day.
    qint64 firstOf(int day) const { return (qint64(day) * rows + kDays - 1) / kDays; }
    // Rows come through the working day, 9:00 to 18:00, in their order.
    string timeOf(qint64 row) const
    {
        const int day = dayOf(row);
        const qint64 first = firstOf(day), count = firstOf(day + 1) - first;
        // The row's place within its day scaled to nine hours: on day 0 of the orders (274 rows),
        // row 137 gives 32400 + 137 * 32400 / 274 = 48600 seconds, 13:30:00.
        return timeOfDay(int(9 * 3600 + (row - first) * 9 * 3600 / count));
    }
};

// Orders are numbered from 1, so order n is row n - 1 of this spread and a row's order number is
// the row plus 1.
const Spread kOrderDays{kOrders};

// An order received on the day, or a few days before it (as a payment finds it).
qint64 orderBefore(int day, Dice &dice)
{
    // Up to 19 days back, mostly few, never before day 0; the order is then one of those received
    // that day, numbered from 1 as porychka numbers them.
    const int received = std::max(0, day - dice.skewed(20));
    const qint64 first = kOrderDays.firstOf(received);
    return first + 1 + dice.below(int(kOrderDays.firstOf(received + 1) - first));
}

// ---- people and firms ---------------------------------------------------------------

constexpr std::array<string_view, 30> kMen{
    "Иван", "Георги", "Димитър", "Петър", "Николай", "Христо", "Стоян", "Тодор", "Васил", "Александър",
    "Михаил", "Атанас", "Стефан", "Йордан", "Красимир", "Пламен", "Борислав", "Веселин", "Емил", "Калоян",
    "Любомир", "Мартин", "Никола", "Огнян", "Радослав", "Светослав", "Цветан", "Явор", "Кирил", "Даниел"};
constexpr std::array<string_view, 30> kWomen{
    "Мария", "Елена", "Иванка", "Йорданка", "Пенка", "Даниела", "Виолета", "Гергана", "Десислава", "Здравка",
    "Катя", "Лилия", "Милена", "Надежда", "Петя", "Росица", "Силвия", "Теодора", "Цветелина", "Анелия",
    "Биляна", "Галина", "Диана", "Евгения", "Жана", "Ирена", "Камелия", "Красимира", "Маргарита", "Снежана"};
// A woman's form adds "а".
constexpr std::array<string_view, 60> kSurnames{
    "Иванов", "Георгиев", "Димитров", "Петров", "Николов", "Христов", "Стоянов", "Тодоров", "Василев", "Александров",
    "Михайлов", "Атанасов", "Стефанов", "Йорданов", "Илиев", "Ангелов", "Попов", "Костов", "Маринов", "Колев",
    "Янков", "Павлов", "Симеонов", "Станчев", "Русев", "Благоев", "Вълчев", "Господинов", "Добрев", "Енчев",
    "Желев", "Захариев", "Кирилов", "Лазаров", "Младенов", "Найденов", "Овчаров", "Пенев", "Радев", "Славов",
    "Тончев", "Филипов", "Цанков", "Чернев", "Шишков", "Борисов", "Въчков", "Генов", "Делчев", "Евтимов",
    "Жеков", "Зарев", "Игнатов", "Каменов", "Любенов", "Минчев", "Недялков", "Петков", "Рашков", "Софрониев"};

constexpr std::array<string_view, 40> kFirmNames{
    "Балкан", "Витоша", "Родопи", "Пирин", "Дунав", "Черноморие", "Тракия", "Марица", "Стара планина", "Искър",
    "Рила", "Странджа", "Добруджа", "Струма", "Янтра", "Осъм", "Тунджа", "Места", "Арда", "Камчия",
    "Мусала", "Вихрен", "Ботев", "Шипка", "Централ", "Експрес", "Глобал", "Профи", "Мега", "Нова",
    "Евро", "Интер", "Бизнес", "Стил", "Елит", "Перфект", "Вектор", "Импулс", "Сигма", "Орион"};
constexpr std::array<string_view, 50> kFirmTrades{
    "Комерс", "Трейд", "Мобайл", "Телеком", "Сервиз", "Електроникс", "Системс", "Груп", "Консулт", "Логистик",
    "Дистрибюшън", "Инвест", "Строй", "Транс", "Медия", "Софт", "Нет", "Комюникейшънс", "Технолоджи", "Маркет",
    "Аутомотив", "Агро", "Фарма", "Хотели", "Турс", "Енерджи", "Дизайн", "Принт", "Офис", "Карго",
    "Секюрити", "Мениджмънт", "Имоти", "Финанс", "Ритейл", "Партнърс", "Солюшънс", "Лабс", "Индъстри", "Фуудс",
    "Стокс", "Травел", "Клийн", "Фит", "Хоум", "Авто", "Моторс", "Кейбъл", "Вижън", "Старт"};
constexpr std::array<string_view, 5> kFirmForms{"ЕООД", "ООД", "ЕТ", "АД", "КД"};

constexpr std::array<string_view, 16> kTowns{
    "София", "Пловдив", "Варна", "Бургас", "Русе", "Стара Загора", "Плевен", "Сливен",
    "Добрич", "Шумен", "Перник", "Хасково", "Ямбол", "Пазарджик", "Благоевград", "Велико Търново"};
constexpr std::array<string_view, 12> kStreets{
    "Витоша", "Цар Симеон", "Раковски", "Граф Игнатиев", "Христо Ботев", "Васил Левски",
    "Алеко Константинов", "Шипка", "Оборище", "Иван Вазов", "Славянска", "Търговска"};

// The clients after the firms are persons, numbered k from 0.
constexpr int kPersons = kClients - kFirms;
constexpr int kNameSpace = 2 * 30 * 60 * 60; // every first name, father's name and surname
// Leaves room above the persons for the clerks' names, which take k = kPersons + id for ids up to
// 13.
static_assert(kPersons + 20 <= kNameSpace);

// The k-th person's name; distinct k give distinct names (7919 is prime to the space).
string personName(int k)
{
    // kNameSpace is 216,000 = 2^6 * 3^3 * 5^3, and 7919 is a prime dividing none of its factors,
    // so multiplying by it permutes 0 to kNameSpace - 1 and distinct k below the space give
    // distinct j.
    const int j = int(qint64(k) * 7919 % kNameSpace);
    // j is read as mixed-radix digits: j % 2 the sex, (j / 2) % 30 the first name, (j / 60) % 60
    // the father's name, (j / 3600) % 60 the surname, which together give back j. For k = 1, j =
    // 7919: a woman, first name 29, father's name 11 and surname 2, both with the feminine ending.
    const bool woman = j % 2;
    const string_view ending = woman ? "а" : "";
    string name(woman ? pick(kWomen, j / 2) : pick(kMen, j / 2));
    name.append(" ").append(pick(kSurnames, j / 60)).append(ending);
    name.append(" ").append(pick(kSurnames, j / 3600)).append(ending);
    return name;
}

// The f-th firm's name, distinct for every f below kFirms.
string firmName(int f)
{
    // 10,000 = 40 * 50 * 5 and 7919 is prime to it, so j permutes f, and its digits j % 40, (j /
    // 40) % 50 and j / 2000 pick name, trade and form. For f = 1, j = 7919: name 39, trade 47,
    // form 3.
    static_assert(kFirms == 40 * 50 * 5);
    const int j = f * 7919 % kFirms;
    return string(pick(kFirmNames, j)).append(" ").append(pick(kFirmTrades, j / 40)).append(" ")
        .append(kFirmForms[size_t(j / 2000)]);
}

string address(Dice &dice)
{
    // The town is skewed, so the first towns of the list are the most common; the street is
    // uniform and the number 1 to 120.
    return string("гр. ").append(pick(kTowns, dice.skewed(int(kTowns.size())))).append(", ул. \"")
        .append(pick(kStreets, dice.below(int(kStreets.size())))).append("\" № ")
        .append(std::to_string(dice.between(1, 120)));
}

string phone(Dice &dice)
{
    // Ten digits: 08, one digit from 7 to 9, and seven more.
    return "08" + std::to_string(dice.between(7, 9)) + std::to_string(dice.between(1000000, 9999999));
}

struct Party
{
    string name, address, phones;
};

Party person(int k)
{
    Dice dice(Stream::Person, std::uint64_t(k));
    // Drawn first, before the address and phone, so every field of a person comes out the same
    // wherever person(k) is called.
    const bool gaveAddress = dice.percent(70);
    return {personName(k), gaveAddress ? address(dice) : string("-"), phone(dice)};
}

Party firm(int f)
{
    Dice dice(Stream::Firm, std::uint64_t(f));
    return {firmName(f), address(dice), phone(dice)};
}

// Suppliers of parts; the first kGuarantors vouch for warranties as well.
string supplierName(int s)
{
    static constexpr std::array<string_view, kGuarantors> guarantors{
        "Гаранционен център Север ЕАД", "Мобилни мрежи ЕАД", "Дигитален свят ООД",
        "ГСМ Дистрибуция ЕООД", "Сервизен партньор АД", "Телеком Гаранции ООД"};
    // Below kGuarantors the fixed names; from there on a firm name s % 40 with form s / 40 % 5,
    // distinct for every s below 150 because s / 40 is then below 4.
    if (s < kGuarantors)
        return string(guarantors[size_t(s)]);
    return string("Партс ").append(pick(kFirmNames, s)).append(" ").append(kFirmForms[size_t(s / 40 % 5)]);
}

// w * 3 % 40 is distinct for each of the kWorkshops values of w.
string workshopName(int w) { return string("Сервиз ").append(pick(kFirmNames, w * 3)); }
constexpr int kWorkshops = 12;

// Clerks 2.. (the administrator is 1): technicians, then the counter.
constexpr int kTechnicians = 8, kCounterClerks = 4;
int technician(Dice &dice) { return 2 + dice.below(kTechnicians); }
// One time in ten the administrator, id 1, else one of ids 10 to 13, after the technicians 2 to 9.
int counterClerk(Dice &dice) { return dice.percent(10) ? 1 : 2 + kTechnicians + dice.below(kCounterClerks); }
// Clerks take the names after the persons', so no clerk shares a client's name.
string clerkName(int id) { return personName(kPersons + id); }

// ---- devices ------------------------------------------------------------------------

constexpr std::array<string_view, 40> kBrands{
    "SAMSUNG", "APPLE", "XIAOMI", "HUAWEI", "NOKIA", "MOTOROLA", "SONY", "LG", "HTC", "ALCATEL",
    "LENOVO", "OPPO", "REALME", "ONEPLUS", "HONOR", "ZTE", "VIVO", "GOOGLE", "BLACKBERRY", "SIEMENS",
    "SONY ERICSSON", "ASUS", "MEIZU", "CAT", "DOOGEE", "ULEFONE", "BLACKVIEW", "CROSSCALL", "MYPHONE", "ALIGATOR",
    "NOTHING", "FAIRPHONE", "POCO", "TCL", "PANASONIC", "PHILIPS", "ACER", "ENERGIZER", "NUBIA", "TECNO"};
constexpr int kModelsPerBrand = 50;
// 2000 models; a model's number divided by kModelsPerBrand is its brand's index in kBrands.
constexpr int kModels = int(kBrands.size()) * kModelsPerBrand; // the most popular first
constexpr std::array<string_view, 10> kSeries{"A", "S", "Note ", "X", "M", "G", "P", "Y", "C", "E"};
constexpr std::array<string_view, 3> kArticles{"GSM", "Таблет", "Смарт часовник"};

string_view brandOf(int model) { return kBrands[size_t(model / kModelsPerBrand)]; }

string modelName(int model)
{
    const int brand = model / kModelsPerBrand, m = model % kModelsPerBrand;
    // Series and digits depend on the brand and on m, distinct for the 50 models of a brand: model
    // 123 is brand 2, m 23, series index 2 + 2 = 4 and digits 2 + 3 * 3 + 2 = 13.
    return string(pick(kSeries, brand + m / 10)).append(std::to_string(2 + m % 10 * 3 + brand % 3));
}

// The six digits that name a model in `Models_by_Imei`.
int imeiPrefix(int model) { return 351000 + model; }

// A fifteen-digit IMEI: the model's prefix, eight digits of the unit and a valid check digit.
string imei(int model, qint64 unit)
{
    char digits[48];
    // Fourteen digits: the six of the prefix (models stay below 2000, so it keeps six), unit %
    // 100, then the next six digits of unit; distinct units below 100,000,000 give distinct
    // digits.
    std::snprintf(digits, sizeof digits, "%06d%02d%06d", imeiPrefix(model), int(unit % 100), int(unit / 100 % 1000000));
    int sum = 0;
    // The Luhn check digit: every second digit, from the second on, is doubled with 9 taken off
    // past 9, and the check digit brings the sum up to a multiple of ten, so a sum of 47 gives 3.
    for (int i = 0; i < 14; ++i) {
        int d = digits[i] - '0';
        if (i % 2 == 1)
            d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        sum += d;
    }
    digits[14] = char('0' + (10 - sum % 10) % 10);
    return string(digits, 15);
}

struct DeviceFacts
{
    int article = 0;
    int model = 0;
    bool ownedByFirm = false;
    int owner = 0; // a firm or a person
};

DeviceFacts device(int d)
{
    Dice dice(Stream::Device, std::uint64_t(d));
    DeviceFacts facts;
    // The article is the first in kArticles 95% of the time; popular models come up more than
    // later ones; 12% of devices belong to a firm, mostly the first firms, the rest to any person
    // alike.
    facts.article = dice.weighted({95, 3, 2});
    facts.model = dice.skewed(kModels);
    facts.ownedByFirm = dice.percent(12);
    facts.owner = facts.ownedByFirm ? dice.skewed(kFirms) : dice.below(kPersons);
    return facts;
}

// Any device alike: a million orders over 580,000 devices bring each back 1.7 times on average,
// and the same order always names the same device.
int deviceOfOrder(qint64 order) { return Dice(Stream::OrderDevice, std::uint64_t(order)).below(kDevices); }

// ---- catalogues ---------------------------------------------------------------------

// A list of names, one a row.
template<size_t N>
void writeNames(RowSink &sink, const char *table, const char *column, const std::array<string_view, N> &names)
{
    // One Row reused for every line of the table; start, each add, then finish, the order every
    // writer here keeps with the sink.
    Row row;
    sink.start(table, {column});
    for (string_view name : names)
        sink.add(row.clear().text(name));
    sink.finish();
}

void writeCatalogues(RowSink &sink)
{
    writeNames(sink, "art", "Art", kArticles);
    writeNames(sink, "marka", "Marka", kBrands);
    Row row;

    // idMarka counts from 1 in kBrands order, the order marka was just written in.
    sink.start("models", {"idMarka", "Model"});
    for (int m = 0; m < kModels; ++m)
        sink.add(row.clear().integer(m / kModelsPerBrand + 1).text(modelName(m)));
    sink.finish();

    // One row a model, with the six-digit prefix every serial of that model starts with.
    sink.start("Models_by_Imei", {"Imei", "Marka", "Model"});
    for (int m = 0; m < kModels; ++m)
        sink.add(row.clear().text(std::to_string(imeiPrefix(m))).text(brandOf(m)).text(modelName(m)));
    sink.finish();

    sink.start("clerks", {"Name", "Nick", "Pay", "Percent", "Active", "Nivo", "worker", "preferences"});
    // Ids 2 to 13 in the order they are written: technicians 2 to 9, then the counter 10 to 13;
    // the nick is the first word of the name.
    for (int id = 2; id < 2 + kTechnicians + kCounterClerks; ++id) {
        const bool worker = id < 2 + kTechnicians;
        const string name = clerkName(id);
        sink.add(row.clear()
            .text(name).text(name.substr(0, name.find(' '))).integer(money(worker ? 90000 : 110000))
            .integer(worker ? 40 : 0).boolean(true).integer(2).integer(worker ? 1 : 0)
            .text(string(42, worker ? '0' : '1')));
    }
    sink.finish();

    sink.start("delivers", {"Name", "Info", "Garant"});
    // Garant is set for exactly the first kGuarantors, the names supplierName gives them.
    for (int s = 0; s < kSuppliers; ++s)
        sink.add(row.clear().text(supplierName(s)).text("").boolean(s < kGuarantors));
    sink.finish();

    sink.start("OtherServices", {"Name", "Address"});
    for (int w = 0; w < kWorkshops; ++w) {
        // Draws from the firm stream past every firm's number, so a workshop's address repeats no
        // firm's draws.
        Dice dice(Stream::Firm, std::uint64_t(kFirms + w));
        sink.add(row.clear().text(workshopName(w)).text(address(dice)));
    }
    sink.finish();
}

void writeClients(RowSink &sink)
{
    Row row;
    // Firms first, then the persons; payClient's idName draws from 1 to kFirms, the firms' places
    // counted from 1.
    sink.start("clients", {"Name"});
    for (int f = 0; f < kFirms; ++f)
        sink.add(row.clear().text(firmName(f)));
    for (int k = 0; k < kPersons; ++k)
        sink.add(row.clear().text(personName(k)));
    sink.finish();

    sink.start("firms", {"Name", "BStat", "DN", "Adres", "MOL", "Contact", "phones", "Reduction", "web", "email",
                         "MoreInfo", "ReductJobs"});
    for (int f = 0; f < kFirms; ++f) {
        Dice dice(Stream::Firm, std::uint64_t(f));
        const Party p = firm(f);
        // f * 7919 stays below 900,000,000 for every firm, so the BULSTAT is 100,000,000 + f *
        // 7919: nine digits, distinct per firm.
        const string bulstat = std::to_string(100000000 + f * 7919 % 900000000);
        const string manager = personName(dice.below(kPersons));
        // 0, 5 or 10 per cent at 70/20/10, stored times 1,000,000; the job discount is three
        // fifths of it, so 10 gives 6.
        const int discount = dice.weighted({70, 20, 10}) * 5; // percent
        // Six firms in ten get an e-mail, numbered f + 1.
        const string email = dice.percent(60) ? "office" + std::to_string(f + 1) + "@example.bg" : string();
        sink.add(row.clear()
            .text(p.name).text(bulstat).text("BG" + bulstat).text(p.address).text(manager).text(manager)
            .text(p.phones).integer(qint64(discount) * 1000000).text("").text(email).text("")
            .integer(qint64(discount / 5 * 3) * 1000000));
    }
    sink.finish();
}

// ---- orders -------------------------------------------------------------------------

constexpr std::array<string_view, 5> kAccessories{"Батерия; ", "Батерия; Зарядно; ", "Без аксесоари", "Батерия; Калъф; ",
                                                  "Батерия; SIM карта; "};
constexpr std::array<string_view, 12> kSymptoms{
    "Не включва;", "Счупен дисплей;", "Не зарежда;", "Няма звук;", "Намокрен;", "Не чете SIM карта;",
    "Рестартира се;", "Не работи тъчскрийнът;", "Бързо се изтощава батерията;", "Не работи камерата;",
    "Заключен с код;", "Не се чува при разговор;"};
constexpr std::array<string_view, 6> kDefectNotes{
    "Изпуснат на земята", "Падал във вода", "След обновяване на софтуера", "Клиентът иска оферта преди ремонта",
    "Прекъсва при движение на кабела", "Спукан заден капак"};
constexpr std::array<string_view, 4> kOrderNotes{"Спешно", "Клиентът ще се обади", "Без гаранционна карта",
                                                  "Да се провери батерията"};

struct Replacement
{
    qint64 order;
    string oldSerial, newSerial, part;
};

void writeOrders(RowSink &sink)
{
    sink.start("porychka", {"idPor", "PorDate", "Art", "Marka", "Model", "Serial", "Aks", "Defect", "Trud", "ready",
                            "payed", "idClerk", "por_note", "taksa", "sumTrud", "sumParts", "sumAll", "readyDate",
                            "payDate", "clientNames", "clientAdres", "clientPhones", "Fiscal", "TypeWarr", "EndDate",
                            "WarName", "YearMade", "SaveCode", "HardwareID", "SoftVersion", "HardVersion", "Priority",
                            "Pech", "porState", "idPriel", "newSN", "idIzdal"});
    // The replacements are kept until porychka is finished, because a sink fills one table at a
    // time between start and finish.
    std::vector<Replacement> replaced;
    Row row;
    string defect;
    for (qint64 order = 1; order <= kOrders; ++order) {
        const int day = kOrderDays.dayOf(order - 1);
        // Device and owner follow from the order's number alone, so a device that comes back
        // carries the same serial, model and owner on every visit.
        const int unit = deviceOfOrder(order);
        const DeviceFacts dev = device(unit);
        const Party owner = dev.ownedByFirm ? firm(dev.owner) : person(dev.owner);
        const string serial = imei(dev.model, unit);
        Dice dice(Stream::Order, std::uint64_t(order));

        // Warranty 0 is none, 1 our own, 2 a guarantor's; priority 0 to 2 sets the promised date
        // to day + 2 - priority.
        const int warranty = dice.weighted({72, 8, 20}); // none, our own, a guarantor's
        const int priority = dice.weighted({85, 10, 5});
        const bool sentOut = dice.percent(3);
        // readyAfter is 0 to 14 days and paidAfter 0 to 30, both mostly short.
        const int readyAfter = dice.skewed(15), paidAfter = dice.skewed(31);
        static constexpr int paidStates[] = {3, 4, 6, 7, 9}, warrantyStates[] = {3, 4, 7, 8, 9};
        // Without warranty state 3 comes 76% of the time and 4, 6, 7 or 9 the rest; under warranty
        // 3 takes 70%, and 4 and 8 take 12% each.
        const int outcome = warranty == 0 ? paidStates[dice.weighted({760, 40, 100, 80, 20})]
                                          : warrantyStates[dice.weighted({700, 120, 40, 120, 20})];
        // Orders of the last days are still in the workshop.
        const bool ready = day + readyAfter < kDays;
        int state = outcome, readyDay = -1, payDay = -1;
        // An order whose ready day falls past lastDay() keeps no outcome: 5 if sent out, else 1 or
        // 2 at 75/25. One received on day 3645 with readyAfter 10 would be ready on 3655, past
        // 3651.
        if (!ready) {
            state = sentOut ? 5 : dice.percent(75) ? 1 : 2;
        } else {
            readyDay = day + readyAfter;
            // State 9, annulled, takes its ready day as pay day; any other ready order is paid
            // paidAfter days on, unless that falls past the last day or the 2% draw keeps it
            // unpaid.
            if (state == 9)
                payDay = readyDay;
            else if (readyDay + paidAfter < kDays && !dice.percent(2)) // some are never collected
                payDay = readyDay + paidAfter;
        }
        const bool paid = payDay >= 0, annulled = state == 9, charged = warranty == 0;

        // Sums are the report's: none while in the workshop, none for our own warranty, the
        // guarantor's prices for a guarantor's.
        static constexpr qint64 fees[] = {1000, 1500, 2000};
        // Only a ready, charged order that is not annulled has a fee: 10, 15 or 20 leva.
        const qint64 fee = ready && charged && !annulled ? fees[dice.weighted({50, 30, 20})] : 0;
        qint64 labour = 0, parts = 0;
        // Labour and parts only for states 3, 4 and 9, and not under our own warranty; an annulled
        // order has no labour but may draw parts, which its total leaves out.
        if ((state == 3 || state == 4 || annulled) && warranty != 1) {
            labour = annulled ? 0 : dice.cents(10, 120);
            parts = dice.percent(60) ? dice.cents(8, 250) : 0;
        }
        const qint64 total = charged && !annulled ? parts + labour + fee : 0;
        // Profit keeps the fee, 60% of labour and 30% of parts: fee 1500, labour 5000 and parts
        // 2000 cents give a total of 8500 and a profit of 5100.
        const qint64 profit = paid && charged && !annulled ? fee + labour * 6 / 10 + parts * 3 / 10 : 0;

        // Lines of the defect are joined with CR LF.
        defect.assign(pick(kSymptoms, dice.skewed(int(kSymptoms.size()))));
        if (dice.percent(30))
            defect.append("\r\n").append(pick(kSymptoms, dice.below(int(kSymptoms.size()))));
        if (dice.percent(25))
            defect.append("\r\n").append(pick(kDefectNotes, dice.below(int(kDefectNotes.size()))));

        string fiscal;
        // RMA numbers are 2,000,000 + order, one for each order.
        if (warranty == 2 && dice.percent(70))
            fiscal = "RMA" + std::to_string(2000000 + order);
        else if (dev.ownedByFirm && dice.percent(30))
            fiscal = "ПР-" + std::to_string(order);

        string newSerial;
        if (state == 4) {
            // Units from kDevices up belong to no device, so a new serial repeats no existing one:
            // the first replacement takes unit kDevices, the next kDevices + 1.
            newSerial = imei(dev.model, kDevices + qint64(replaced.size()));
            replaced.push_back({order, serial, newSerial,
                                string("Платка;  ").append(brandOf(dev.model)).append(" ").append(modelName(dev.model))});
        }

        const string workshop = sentOut ? "Изпратена към " + workshopName(dice.below(kWorkshops)) : string();
        const string guarantor = warranty == 2 ? supplierName(dice.below(kGuarantors)) : string();
        const string saveCode = dice.percent(20) ? std::to_string(dice.between(1000, 9999)) : string();
        const string_view note = dice.percent(10) ? pick(kOrderNotes, dice.below(int(kOrderNotes.size()))) : "";
        const string_view accessories = pick(kAccessories, dice.skewed(int(kAccessories.size())));
        // A sent-out order gets technician 0 and draws none; the receiving and handing clerks are
        // drawn for every order.
        const int technicianId = sentOut ? 0 : technician(dice), received = counterClerk(dice), handed = counterClerk(dice);
        sink.add(row.clear()
            .integer(order).text(isoDay(day)).text(kArticles[size_t(dev.article)]).text(brandOf(dev.model))
            .text(modelName(dev.model)).text(serial).text(accessories).text(defect).textOrNull(sentOut, workshop)
            .boolean(ready).boolean(paid).integer(technicianId).text(note)
            .integer(money(fee)).integer(money(labour)).integer(money(parts)).integer(money(total))
            .textOrNull(ready, ready ? isoDay(readyDay) : string_view())
            .textOrNull(paid, paid ? isoDay(payDay) : string_view())
            .text(owner.name).text(owner.address).text(owner.phones).text(fiscal).integer(warranty)
            .text(isoDay(day + 2 - priority)).text(guarantor).text("").text(saveCode).text("").text("").text("")
            .integer(priority).integer(money(profit)).integer(state).integer(received)
            .textOrNull(!newSerial.empty(), newSerial).integerOrNull(paid, handed));
    }
    sink.finish();

    sink.start("replaceSN", {"idPor", "oldSN", "newSN", "part"});
    for (const Replacement &r : replaced)
        sink.add(row.clear().integer(r.order).text(r.oldSerial).text(r.newSerial).text(r.part));
    sink.finish();
}

// ---- parts --------------------------------------------------------------------------

constexpr std::array<string_view, 30> kPartTypes{
    "Дисплей", "Батерия", "Букса за зареждане", "Високоговорител", "Микрофон", "Камера", "Заден капак",
    "Тъчскрийн", "Платка", "Антена", "Бутон", "Лентов кабел", "Слушалка", "Вибрация", "SIM четец",
    "Стъкло на камера", "Рамка", "Зарядно", "Кабел USB", "Калъф", "Протектор", "Жак за слушалки",
    "Четец на пръстов отпечатък", "Модул за безжично зареждане", "Преден капак", "Лепило", "Винтове",
    "Захранващ контролер", "Памет", "Процесор"};

void writeParts(RowSink &sink)
{
    writeNames(sink, "typeparts", "Type", kPartTypes);
    writeNames(sink, "partMarka", "Marka", kBrands);
    Row row;

    // kModels * 30 = 60,000 = 2^5 * 3 * 5^4, prime to 7919, so each k below kParts gets its own
    // pair of model and type.
    static_assert(kParts <= kModels * int(kPartTypes.size()));
    sink.start("parts", {"Part", "TypeID", "idMarka", "PartNo", "Opis", "inPrice", "ipVal", "outPrice", "salePrice",
                         "opVal", "amnt", "barcode", "catalogs"});
    for (int k = 0; k < kParts; ++k) {
        Dice dice(Stream::Part, std::uint64_t(k));
        // Each model and type once, the popular models' parts most often.
        const int j = int(qint64(k) * 7919 % (kModels * int(kPartTypes.size())));
        // j permutes 0 to 59,999: its remainder by kModels is the model and its quotient the type.
        const int model = j % kModels, type = j / kModels;
        const qint64 cost = dice.cents(1, 180);
        string barcode;
        if (dice.percent(70)) {
            char digits[32];
            // Twelve digits, the fixed prefix and k in nine digits; the thirteenth is the EAN-13
            // check digit, weighting the digits 1, 3, 1, 3 and so on and bringing the sum to a
            // multiple of ten.
            std::snprintf(digits, sizeof digits, "380%09d", k);
            int sum = 0;
            for (int i = 0; i < 12; ++i)
                sum += (digits[i] - '0') * (i % 2 ? 3 : 1);
            digits[12] = char('0' + (10 - sum % 10) % 10);
            barcode.assign(digits, 13);
        }
        const string name = string(kPartTypes[size_t(type)]).append(" ").append(brandOf(model)).append(" ")
            .append(modelName(model));
        // The cost's currency is 1 for 85% of parts; three parts in ten are out of stock, the rest
        // hold 1 to 40.
        const int costCurrency = 1 + dice.weighted({85, 10, 5}), inStock = dice.percent(30) ? 0 : dice.between(1, 40);
        // outPrice is cost * 1.4 and salePrice cost * 1.6, rounded down to the cent: a cost of
        // 1234 gives 1727 and 1974.
        sink.add(row.clear()
            .text(name).integer(type + 1).integer(model / kModelsPerBrand + 1).text("PN-" + std::to_string(100000 + k))
            .text("").integer(money(cost)).integer(costCurrency).integer(money(cost * 14 / 10))
            .integer(money(cost * 16 / 10)).integer(1).integer(inStock).text(barcode).text(""));
    }
    sink.finish();
}

// ---- the operation catalogue --------------------------------------------------------

constexpr std::array<string_view, kOperationGroups> kOperationGroupNames{
    "Дисплей", "Захранване", "Клавиатура", "Звук", "Камера", "Софтуер", "Корпус", "Антена", "Платка"};

void writeOperations(RowSink &sink)
{
    struct Node
    {
        qint64 id;
        QString path;
    };
    std::vector<Node> nodes;
    Row row;
    sink.start("opTree", {"Parent", "Classification"});
    // Writes a node and returns its id, taken as its place in insert order counted from 1; the
    // Operations rows refer to nodes by that id.
    const auto add = [&](qint64 parent, const QString &path) {
        // The node's own name is the path's last segment: "A\B\" loses its trailing backslash and
        // gives "B".
        const QString name = path.chopped(1).section(u'\\', -1);
        sink.add(row.clear().integer(parent).text(name.toStdString()));
        nodes.push_back({qint64(nodes.size() + 1), path});
        return nodes.back().id;
    };
    // Each brand holds 9 groups of 10 subgroups, 100 nodes a brand and 2000 in all; brand nodes
    // take parent -1.
    for (int b = 0; b < kOperationBrands; ++b) {
        const qint64 brand = add(-1, operationNodePath(b));
        for (int g = 0; g < kOperationGroups; ++g) {
            const qint64 group = add(brand, operationNodePath(b, g));
            for (int s = 0; s < kOperationSubgroups; ++s)
                add(group, operationNodePath(b, g, s));
        }
    }
    sink.finish();

    sink.start("Operations", {"Classification", "Code", "Operation", "clientPrice", "warrantyPrice", "workerPrice",
                              "fromGarant", "idMarka", "level"});
    int code = 0;
    // Every node, brands and groups included, gets kOperationsPerNode operations: 20,000 rows,
    // coded 1 to 20,000 in node order.
    for (const Node &node : nodes) {
        const string path = node.path.toStdString();
        for (int i = 0; i < kOperationsPerNode; ++i) {
            Dice dice(Stream::Operation, std::uint64_t(++code));
            sink.add(row.clear().text(path).text("OP-" + std::to_string(code))
                .text("Смяна на модул " + std::to_string(dice.below(1000)))
                .integer(money(dice.cents(0, 200))).integer(money(dice.cents(0, 50)))
                .integer(money(dice.cents(0, 50))).integer(money(dice.cents(0, 80))).integer(node.id)
                .integer(dice.below(4)));
        }
    }
    sink.finish();
}

// ---- the ledgers --------------------------------------------------------------------

constexpr std::array<string_view, 10> kExpenseTypes{"Заплати", "Отстъпки в поръчки", "Външни сервизи", "Наем", "Ток",
                                                    "Вода", "Телефон", "Консумативи", "Реклама", "Транспорт"};
constexpr std::array<string_view, 4> kIncomeTypes{"Корекции в поръчки", "Услуги", "Абонаменти", "Други"};
constexpr std::array<string_view, 12> kMonths{"Януари", "Февруари", "Март", "Април", "Май", "Юни",
                                              "Юли", "Август", "Септември", "Октомври", "Ноември", "Декември"};

// 1 for the rest of the hundred, 2 at usd per cent, 3 at eur per cent: currency(dice, 15, 5) gives
// 1 at 80%.
int currency(Dice &dice, int usd, int eur) { return 1 + dice.weighted({100 - usd - eur, usd, eur}); }
// Any supplier but the guarantors, 6 to 149, the first of them most often.
int aSupplier(Dice &dice) { return kGuarantors + dice.skewed(kSuppliers - kGuarantors); }

void writeRates(RowSink &sink)
{
    Row row;
    sink.start("valcourse", {"Data", "USD", "EUR"});
    // Unlike the other tables, each day's rate depends on every day before it, so the days are
    // written in order from day 0.
    qint64 usd = 1650000; // millionths of a lev, wandering a little from day to day
    for (int d = 0; d < kDays; ++d) {
        Dice dice(Stream::Rates, std::uint64_t(d));
        // Moves by at most 6000 millionths a day and is held between 1,500,000 and 1,950,000.
        usd = std::clamp<qint64>(usd + dice.between(-6000, 6000), 1500000, 1950000);
        sink.add(row.clear().text(isoDay(d)).integer(usd).integer(1955830));
    }
    sink.finish();
}

// The grounds follow the postings the screens make. Foreign cash comes in from sales;
// what goes out is paid in leva.
void writeCashBook(RowSink &sink)
{
    const Spread spread{kCashRows};
    Row row;
    string ground;
    sink.start("kasa", {"Data", "Chas", "Suma", "idVal", "Notes", "UserID"});
    for (qint64 r = 0; r < kCashRows; ++r) {
        Dice dice(Stream::Cash, std::uint64_t(r));
        const int day = spread.dayOf(r);
        int cur = 1;
        qint64 cents = 0;
        // Thirteen grounds whose weights sum to 1000: a third pay an order, 40% are counter sales,
        // the default case 1%; money going out is negative.
        switch (dice.weighted({330, 400, 50, 60, 30, 20, 25, 35, 10, 5, 5, 20, 10})) {
        case 0:
            ground = "Плащане поръчка №" + std::to_string(orderBefore(day, dice));
            cents = dice.cents(20, 400);
            break;
        case 1:
            ground = "Продажба";
            // Only counter sales take foreign cash: 3% in currency 2, 7% in currency 3.
            cur = currency(dice, 3, 7);
            cents = dice.cents(5, 200);
            break;
        case 2:
            ground = "Продажба към " + firmName(dice.skewed(kFirms));
            cents = dice.cents(20, 900);
            break;
        case 3:
            ground = "Доставка от " + supplierName(aSupplier(dice)) + " на " + shownDay(day);
            cents = -dice.cents(30, 2000);
            break;
        case 4:
            // Expense types from the fourth on; the first three are not posted from the cash book.
            ground = string("Разход за ").append(pick(kExpenseTypes, 3 + dice.below(7)));
            cents = -dice.cents(10, 800);
            break;
        case 5:
            ground = string("Приход от ").append(pick(kIncomeTypes, dice.below(4)));
            cents = dice.cents(5, 300);
            break;
        case 6:
            ground = "Плащане - " + supplierName(aSupplier(dice));
            cents = -dice.cents(100, 3000);
            break;
        case 7:
            ground = "Плащане - " + firmName(dice.skewed(kFirms));
            cents = dice.cents(50, 2000);
            break;
        case 8:
            ground = "Анулирана продажба от " + shownDay(std::max(0, day - dice.skewed(30)));
            cents = -dice.cents(5, 200);
            break;
        case 9:
            ground = "Анулирана поръчка №" + std::to_string(orderBefore(day, dice));
            cents = -dice.cents(20, 400);
            break;
        case 10: {
            // The day's month less one: a salary paid on a day in March names February of that
            // year, one paid in January names December of the year before.
            const QDate month = firstDay().addDays(day).addMonths(-1); // paid for the month before
            ground = "Заплата - " + clerkName(2 + dice.below(kTechnicians + kCounterClerks)) + " - "
                + string(kMonths[size_t(month.month() - 1)]) + " " + std::to_string(month.year());
            cents = -dice.cents(700, 2500);
            break;
        }
        case 11:
            ground = "от извършени услуги";
            cents = dice.cents(5, 150);
            break;
        default:
            ground = "По абонаментен договор №" + std::to_string(1 + dice.skewed(400));
            cents = dice.cents(30, 300);
            break;
        }
        // The clerk is drawn after the case's draws, so it depends on the case taken; 60% of
        // postings are by a counter clerk, the rest by 1.
        sink.add(row.clear().text(isoDay(day)).text(spread.timeOf(r)).integer(money(cents)).integer(cur)
            .text(ground).integer(dice.percent(60) ? counterClerk(dice) : 1));
    }
    sink.finish();
}

void writeAccounts(RowSink &sink)
{
    Row row;
    string ground;
    const Spread suppliers{kSupplierRows};
    sink.start("payments", {"data", "chas", "idDost", "Suma", "idVal", "Notes"});
    for (qint64 r = 0; r < kSupplierRows; ++r) {
        Dice dice(Stream::Supplier, std::uint64_t(r));
        const int day = suppliers.dayOf(r);
        // Supplier and currency are drawn for every row before the case; a warranty charge then
        // replaces them with a guarantor and currency 1.
        int supplier = aSupplier(dice), cur = currency(dice, 15, 5);
        qint64 cents = 0;
        // Weights sum to 1000: 45% are deliveries in, positive; the rest are payments and
        // annulments, negative.
        switch (dice.weighted({450, 300, 50, 150, 50})) {
        case 0:
            ground = "Доставка от " + shownDay(day);
            cents = dice.cents(50, 5000);
            break;
        case 1:
            ground = "Плащане доставка от " + shownDay(std::max(0, day - dice.skewed(60)));
            cents = -dice.cents(50, 5000);
            break;
        case 2:
            ground = "Анулирана доставка";
            cents = -dice.cents(5, 300);
            break;
        case 3: // a warranty repair charged to its guarantor
            supplier = dice.below(kGuarantors);
            cur = 1;
            ground = "От поръчка №" + std::to_string(orderBefore(day, dice));
            cents = -dice.cents(15, 250);
            break;
        default:
            ground = "Плащане по фактура";
            cents = -dice.cents(100, 8000);
            break;
        }
        sink.add(row.clear().text(isoDay(day)).text(suppliers.timeOf(r)).integer(supplier + 1)
            .integer(money(cents)).integer(cur).text(ground));
    }
    sink.finish();

    const Spread clients{kClientRows};
    sink.start("payClient", {"data", "chas", "idName", "Suma", "idVal", "Notes"});
    for (qint64 r = 0; r < kClientRows; ++r) {
        Dice dice(Stream::Client, std::uint64_t(r));
        const int day = clients.dayOf(r);
        // Weights sum to 1000: part sales 45%, orders 25%, account payments 27%, annulled sales
        // 3%.
        const int kind = dice.weighted({450, 250, 270, 30});
        qint64 cents = 0;
        if (kind == 0) {
            ground = "От продажба рез. части ";
            cents = dice.cents(10, 1500);
        } else if (kind == 1) {
            ground = "От поръчка №" + std::to_string(orderBefore(day, dice));
            cents = dice.cents(20, 400);
        } else if (kind == 2) {
            ground = "Плащане по сметка";
            cents = -dice.cents(50, 2500);
        } else {
            ground = "Анулирана продажба от " + shownDay(std::max(0, day - dice.skewed(30)));
            cents = -dice.cents(10, 500);
        }
        // The firm and then the currency are drawn after the ground's draws.
        sink.add(row.clear().text(isoDay(day)).text(clients.timeOf(r)).integer(1 + dice.skewed(kFirms))
            .integer(money(cents)).integer(currency(dice, 5, 10)).text(ground));
    }
    sink.finish();
}

void writeProfitAndTypes(RowSink &sink)
{
    Row row;
    sink.start("pech", {"Data", "Pech", "idVal", "idNote"});
    for (int d = 0; d < kDays; ++d) {
        Dice dice(Stream::Profit, std::uint64_t(d));
        // source, currency, how many days in a hundred have it
        static constexpr int keys[][3] = {{0, 1, 100}, {0, 2, 25}, {0, 3, 20}, {1, 1, 100}, {2, 1, 100},
                                          {3, 1, 100}, {4, 1, 40},  {6, 1, 25}};
        // Each key appears on share days in a hundred; the shares sum to 510, so about 5.1 rows a
        // day, some 18,600 over kDays, with amounts from -20 to 2500 leva.
        for (const auto &[source, cur, share] : keys)
            if (dice.percent(share))
                sink.add(row.clear().text(isoDay(d)).integer(money(dice.cents(-20, 2500))).integer(cur)
                    .integer(source));
    }
    sink.finish();

    // Writes a type list, then rows spread over the days with types skewed towards the first;
    // TypeID counts from 1 in the list's order.
    const auto typed = [&](const char *typeTable, const auto &types, const char *table, int rows, Stream stream) {
        writeNames(sink, typeTable, "Type", types);
        const Spread spread{rows};
        sink.start(table, {"Data", "TypeID", "Suma", "notes"});
        for (int r = 0; r < rows; ++r) {
            Dice dice(stream, std::uint64_t(r));
            sink.add(row.clear().text(isoDay(spread.dayOf(r))).integer(1 + dice.skewed(int(types.size())))
                .integer(money(dice.cents(5, 1500))).text(""));
        }
        sink.finish();
    };
    typed("typeexpenses", kExpenseTypes, "expenses", kExpenseRows, Stream::Expense);
    typed("typepr", kIncomeTypes, "prihodi", kIncomeRows, Stream::Income);
}

} // namespace

QDate lastDay()
{
    // Fixed, so that every run and both engines make the same days.
    return QDate(2026, 12, 13);
}

QString operationNodePath(int brand, int group, int subgroup)
{
    // Each level repeats the brand number, so group and subgroup names differ between brands;
    // group must be below kOperationGroups. For brand 3, a group and subgroup 5, the path ends
    // with the group's name, 3.5 and a backslash.
    QString path = QStringLiteral("МАРКА %1\\").arg(brand);
    if (group < 0)
        return path;
    const QString groupName = QString::fromUtf8(kOperationGroupNames[size_t(group)]);
    path += groupName + QStringLiteral(" %1\\").arg(brand);
    if (subgroup < 0)
        return path;
    return path + groupName + QStringLiteral(" %1.%2\\").arg(brand).arg(subgroup);
}

Device returningDevice()
{
    // Replays every order's device draw, a million of them, and counts the visits to each device.
    std::vector<std::uint8_t> visits(kDevices);
    for (qint64 order = 1; order <= kOrders; ++order)
        ++visits[size_t(deviceOfOrder(order))];
    // The lowest-numbered device with exactly four visits whose article is the first; a Device
    // with orders 0 when there is none.
    for (int unit = 0; unit < kDevices; ++unit) {
        const DeviceFacts dev = device(unit);
        if (visits[size_t(unit)] == 4 && dev.article == 0)
            return {QString::fromUtf8(kArticles[0]), QString::fromUtf8(brandOf(dev.model)),
                    QString::fromStdString(modelName(dev.model)), QString::fromStdString(imei(dev.model, unit)), 4};
    }
    return {};
}

// The register of outside repairs: kOutsideSendings sendings, one to every tenth order,
// on the day it was received. Back within three weeks, mostly repaired and paid; those
// of the last weeks are still out, and a few repaired ones are still to be paid.
void writeOutsideSendings(RowSink &sink)
{
    sink.start("externals", {"idPor", "DateSend", "DateBack", "back", "success", "Price", "idVal", "payed", "Contragent",
                             "Adres"});
    Row row;
    for (qint64 k = 0; k < kOutsideSendings; ++k) {
        // Order 1 + 10k, sent on its own receipt day: orders 1, 11, 21 and on.
        const qint64 order = outsideSendingOrder(int(k));
        const int sent = kOrderDays.dayOf(order - 1);
        Dice dice(Stream::OutsideSending, std::uint64_t(k));
        // Back 1 to 20 days later, mostly soon; one not back by lastDay() has no return date and
        // is neither repaired nor paid.
        const int backAfter = 1 + dice.skewed(20);
        const bool back = sent + backAfter < kDays;
        const bool repaired = back && dice.percent(85);
        // A return without repair counts as paid; a repaired one is unpaid one time in twenty, a
        // draw made only for repaired ones.
        const bool paid = back && (!repaired || !dice.percent(5));
        const int currency = 1 + dice.weighted({80, 10, 10});
        sink.add(row.clear()
            .integer(order).text(isoDay(sent)).textOrNull(back, back ? isoDay(sent + backAfter) : string_view())
            .boolean(back).boolean(repaired).integer(repaired ? money(dice.cents(10, 80)) : 0)
            .integerOrNull(repaired, currency).boolean(paid).text(workshopName(dice.below(kWorkshops))).text(address(dice)));
    }
    sink.finish();
}

// ---- the delivery log ---------------------------------------------------------------

namespace {

constexpr qint64 kDeliveryLogRows = 1'000'000; // `sprDost`: ten years of deliveries

// Deliveries over the ten years, the popular articles most often; one in ten pieces is
// serialised and has a row of its own.
void writeDeliveryLog(RowSink &sink)
{
    Row row;
    const Spread spread{kDeliveryLogRows};
    sink.start("sprDost", {"partID", "Data", "Price", "idVal", "amnt", "serial", "idDost"});
    for (qint64 r = 0; r < kDeliveryLogRows; ++r) {
        Dice dice(Stream::DeliveryLog, std::uint64_t(r));
        // Serials here start at 10,000,000 + r, the sales' at 20,000,000, the shelf's at
        // 30,000,000 and the part moves' at 40,000,000; each table has fewer than ten million
        // rows, so no two serials meet.
        const bool serialised = dice.percent(10);
        const int part = 1 + dice.skewed(kParts);
        sink.add(row.clear()
                     .integer(part)
                     .text(isoDay(spread.dayOf(r)))
                     .integer(money(dice.cents(1, 180)))
                     .integer(currency(dice, 10, 5))
                     .integer(serialised ? 1 : dice.between(1, 20))
                     .text(serialised ? "SN" + std::to_string(10'000'000 + r) : string())
                     .integer(aSupplier(dice) + 1));
    }
    sink.finish();
}

constexpr qint64 kSalesLogRows = 1'000'000; // `sprSales`: ten years of sales

// Sales over the ten years: most over the counter, one in seven to a client firm on a
// goods receipt of a few lines (numbered in date order); one in ten pieces serialised.
void writeSalesLog(RowSink &sink)
{
    Row row;
    const Spread spread{kSalesLogRows};
    sink.start("sprSales", {"idPart", "Data", "Price", "idVal", "amnt", "notes", "idClient", "RazpNo"});
    // The open receipt carries from row to row, so unlike most tables a sales row cannot be made
    // alone: its client and number depend on the rows before it.
    qint64 receipt = 0;
    int receiptLines = 0;
    int receiptClient = 0;
    for (qint64 r = 0; r < kSalesLogRows; ++r) {
        Dice dice(Stream::SalesLog, std::uint64_t(r));
        const bool serialised = dice.percent(10);
        const int part = 1 + dice.skewed(kParts);
        // A receipt opens only when none is open, at 5%, and covers its opening row and the next
        // lines - 1 rows; with 19 rows between receipts on average and 3.5 lines each, about 16%
        // of sales go to a firm.
        if (receiptLines == 0 && dice.percent(5)) {
            // Receipt numbers count from 1 in row order, which is date order.
            ++receipt;
            receiptLines = dice.between(1, 6);
            receiptClient = 1 + dice.skewed(kFirms);
        }
        row.clear()
            .integer(part)
            .text(isoDay(spread.dayOf(r)))
            .integer(money(dice.cents(1, 250)))
            .integer(currency(dice, 5, 5))
            .integer(serialised ? 1 : dice.between(1, 5))
            .text(serialised ? "SN" + std::to_string(20'000'000 + r) : string());
        if (receiptLines > 0) {
            row.integer(receiptClient).integer(receipt);
            --receiptLines;
        } else {
            row.null().null();
        }
        sink.add(row);
    }
    sink.finish();
}

constexpr qint64 kPartMoveRows = 2'000'000;   // `part_moves`: ten years of parts issued and returned
constexpr qint64 kSerialsInStock = 100'000;   // `PartSN`
constexpr qint64 kMoreReplacements = 150'000; // `replaceSN`, besides the orders' own (some 50,000)

// Parts taken from stock for orders and brought back, the popular articles most often,
// one in ten with its serial; the serialised pieces on the shelf; and serial
// replacements of earlier orders beyond those the orders generator writes (their orders
// keep their own `newSN`: these rows serve the register's search).
void writePartMovesAndSerials(RowSink &sink)
{
    Row row;
    const Spread spread{kPartMoveRows};
    sink.start("part_moves", {"idPart", "idClerk", "amnt", "serial", "data", "idPor", "chas"});
    for (qint64 r = 0; r < kPartMoveRows; ++r) {
        Dice dice(Stream::PartMove, std::uint64_t(r));
        const int day = spread.dayOf(r);
        // 12% of moves are returns, written with a positive amount; the rest are issues, negative.
        const bool serialised = dice.percent(10), back = dice.percent(12);
        const qint64 pieces = serialised ? 1 : dice.between(1, 3);
        sink.add(row.clear()
                     .integer(1 + dice.skewed(kParts))
                     .integer(technician(dice))
                     .integer(back ? pieces : -pieces)
                     .text(serialised ? "SN" + std::to_string(40'000'000 + r) : string())
                     .text(isoDay(day))
                     .integer(orderBefore(day, dice))
                     .text(spread.timeOf(r)));
    }
    sink.finish();

    sink.start("PartSN", {"idPart", "SN", "SN2"});
    for (qint64 r = 0; r < kSerialsInStock; ++r) {
        Dice dice(Stream::SerialInStock, std::uint64_t(r));
        sink.add(row.clear().integer(1 + dice.skewed(kParts)).text("SN" + std::to_string(30'000'000 + r)).text(""));
    }
    sink.finish();

    sink.start("replaceSN", {"idPor", "oldSN", "newSN", "part"});
    for (qint64 r = 0; r < kMoreReplacements; ++r) {
        Dice dice(Stream::Replacement, std::uint64_t(r));
        // kOrders / kMoreReplacements is 6 in integer division, so the orders are 1, 7, 13 and on
        // to 899,995.
        const qint64 order = 1 + r * (kOrders / kMoreReplacements);
        const int model = dice.below(kModels);
        sink.add(row.clear()
                     .integer(order)
                     .text(imei(model, dice.below(kDevices)))
                     .text(imei(model, kDevices + 100'000 + r))
                     .text(string("Платка;  ").append(brandOf(model)).append(" ").append(modelName(model))));
    }
    sink.finish();
}

} // namespace

void generate(RowSink &sink)
{
    // Each writer opens and finishes its own tables in turn, so the sink holds one open table at a
    // time; replaceSN gets two batches, from writeOrders and writePartMovesAndSerials.
    writeCatalogues(sink);
    writeClients(sink);
    writeParts(sink);
    writeOperations(sink);
    writeOrders(sink);
    writeRates(sink);
    writeCashBook(sink);
    writeAccounts(sink);
    writeProfitAndTypes(sink);
    writeOutsideSendings(sink);
    writeDeliveryLog(sink);
    writeSalesLog(sink);
    writePartMovesAndSerials(sink);
}

} // namespace bench::reference
