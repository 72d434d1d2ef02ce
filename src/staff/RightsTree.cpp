/*
 * Holds the 42 rights characters behind the rights editor and spreads a click through the fixed
 * shape of headings and rights. The shape is static: a heading is one of the listed positions, and
 * the rights under it are the positions that follow, up to the next heading. A loaded string is
 * kept as it is, apart from being cut or padded to 42 characters. Only click() changes nodes, and
 * it changes just the clicked node, the rights beneath it and that node's heading.
 */
#include "staff/RightsTree.h"

#include "staff/Right.h"

#include <array>

namespace staff {

namespace {

// The headings, in order; each covers the positions up to the next one.
constexpr std::array kHeadings{1, 4, 10, 14, 22, 26, 38};

// One caption per position, headings included, indexed by position minus one; the order must
// follow kHeadings and the Right positions.
const std::array<const char16_t *, kRightsLength> kCaptions{
    u"Система",
    u"Настройки",
    u"Възстановяване от архив",
    u"Регистри",
    u"Служители и права",
    u"Доставчици",
    u"Клиенти",
    u"Редакция на работни операции и услуги",
    u"Информация за фирмата",
    u"Склад",
    u"Номенклатура резервни части",
    u"Въвеждане на доставки",
    u"Продажби, отстъпки и връщане към доставчик",
    u"Поръчки",
    u"Промяна на цени",
    u"Нови поръчки и услуги",
    u"Части към поръчка",
    u"Отчитане на поръчка, отказани гаранции",
    u"Плащане и анулиране на поръчка",
    u"Външни сервизи",
    u"Редакция на поръчка",
    u"Фактури",
    u"Издаване на фактури",
    u"Продажби без фактура",
    u"Справка фактури",
    u"Справки",
    u"Наличност и серийни номера",
    u"Части в поръчки и движение на части",
    u"Справка доставки",
    u"Справка продажби",
    u"Транзакции с доставчици, гаранционни отчети, доставни цени",
    u"Задължения на клиенти",
    u"Справка подменени серийни номера",
    u"Разходи и приходи",
    u"Каса",
    u"Справка печалба",
    u"Финансова справка",
    u"Заплати",
    u"Удръжки, надбавки и награди",
    u"Изплащане на аванси",
    u"Изплащане на заплати",
    u"Справка изплатени заплати",
};

} // namespace

RightsTree::RightsTree(const QString &rights)
{
    load(rights);
}

void RightsTree::load(const QString &rights)
{
    // Characters past 42 are dropped and missing ones are added as refused, so state() can read
    // positions 1..42 whatever was stored.
    m_states = rights.left(kRightsLength);
    while (m_states.size() < kRightsLength)
        m_states.append(QChar(Refused));
}

// Gives the last heading before the position. For example, 17 gives 14 and 40 gives 38, while a
// heading gives 0. Positions below 1 also give 0, so they count as headings.
int RightsTree::headingOf(int position)
{
    int heading = 0;
    for (int h : kHeadings) {
        if (h == position)
            return 0;
        if (h < position)
            heading = h;
    }
    return heading;
}

// For example, heading 14 gives 15..21 and heading 38 gives 39..42. A position that is not a
// heading gives an empty list.
QList<int> RightsTree::rightsUnder(int heading)
{
    QList<int> under;
    if (!isHeading(heading))
        return under;
    for (int p = heading + 1; p <= kRightsLength && !isHeading(p); ++p)
        under.append(p);
    return under;
}

QString RightsTree::caption(int position)
{
    if (position < 1 || position > kRightsLength)
        return {};
    return QString::fromUtf16(kCaptions[std::size_t(position - 1)]);
}

void RightsTree::click(int position)
{
    if (position < 1 || position > kRightsLength)
        return;
    // Every state that is not granted, whether refused, mixed or any other stored character,
    // becomes granted. This is what turns a mixed heading into a fully granted one.
    const QChar next = state(position) == QChar(Granted) ? QChar(Refused) : QChar(Granted);
    m_states[position - 1] = next;
    for (int p : rightsUnder(position))
        m_states[p - 1] = next;
    // Only the heading of the changed path is worked out again.
    if (const int heading = headingOf(position)) {
        const QList<int> rights = rightsUnder(heading);
        const QChar first = state(rights.first());
        // The rights must share the same state, and that state must be granted or refused.
        // Otherwise the heading becomes mixed, and that includes a stored character that is
        // neither granted nor refused.
        bool same = first == QChar(Granted) || first == QChar(Refused);
        for (int p : rights)
            same = same && state(p) == first;
        m_states[heading - 1] = same ? first : QChar(Mixed);
    }
}

} // namespace staff
