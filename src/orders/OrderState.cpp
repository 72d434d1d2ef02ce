/*
 * Maps a stored porState number to an OrderState and gives each state its texts. It supplies the
 * longer text shown in lists and the shorter one printed on the order card. toString() gives the
 * name and number that test comparisons print. The three switches each cover all nine states. The
 * text functions return an empty string for a state that has no text.
 */
#include "orders/OrderState.h"

#include <QByteArray>

namespace orders {

std::optional<OrderState> orderStateFromCode(qint64 value)
{
    // The stored numbers run from 1 to 9 without gaps, so any value in that range is a state. For
    // example, 0 or 10 gives an empty result.
    if (value < code(OrderState::Registered) || value > code(OrderState::Annulled))
        return std::nullopt;
    // The cast is valid because every number that passes the range check is an enumerator's value.
    return static_cast<OrderState>(value);
}

QString orderStateText(OrderState state)
{
    switch (state) {
    case OrderState::Registered: return QStringLiteral("Регистрирана за ремонт");
    case OrderState::WaitingForParts: return QStringLiteral("Чака за части");
    case OrderState::Repaired: return QStringLiteral("Поправена");
    case OrderState::RepairedByReplacement: return QStringLiteral("Поправена със замяна");
    case OrderState::SentOut: return QStringLiteral("Изпратена в друг сервиз");
    case OrderState::RepairRefused: return QStringLiteral("Отказан ремонт");
    case OrderState::BeyondRepair: return QStringLiteral("Непоправима");
    case OrderState::WarrantyRefused: return QStringLiteral("Отказана гаранция");
    // An annulled order has no list text, so it falls through to the empty string.
    case OrderState::Annulled: break;
    }
    return {};
}

QString orderStateCardText(OrderState state)
{
    // This is the shorter card wording: for example, SentOut prints "В друг сервиз" instead of the
    // list's longer text.
    switch (state) {
    case OrderState::Registered: return QStringLiteral("Регистрирана");
    case OrderState::WaitingForParts: return QStringLiteral("Чака за части");
    case OrderState::Repaired: return QStringLiteral("Поправена");
    case OrderState::RepairedByReplacement: return QStringLiteral("Поправена със замяна");
    case OrderState::SentOut: return QStringLiteral("В друг сервиз");
    case OrderState::RepairRefused: return QStringLiteral("Отказан ремонт");
    case OrderState::BeyondRepair: return QStringLiteral("Непоправим дефект");
    case OrderState::WarrantyRefused:
    // Neither a refused warranty nor an annulled order has a card text.
    case OrderState::Annulled: break;
    }
    return {};
}

char *toString(OrderState state)
{
    // "?" stays only if a value outside the enumerators reaches the switch.
    const char *name = "?";
    switch (state) {
    case OrderState::Registered: name = "Registered"; break;
    case OrderState::WaitingForParts: name = "WaitingForParts"; break;
    case OrderState::Repaired: name = "Repaired"; break;
    case OrderState::RepairedByReplacement: name = "RepairedByReplacement"; break;
    case OrderState::SentOut: name = "SentOut"; break;
    case OrderState::RepairRefused: name = "RepairRefused"; break;
    case OrderState::BeyondRepair: name = "BeyondRepair"; break;
    case OrderState::WarrantyRefused: name = "WarrantyRefused"; break;
    case OrderState::Annulled: name = "Annulled"; break;
    }
    // Example: SentOut gives "SentOut(5)".
    const QByteArray text = QByteArray(name) + '(' + QByteArray::number(code(state)) + ')';
    // The copy is allocated with new[]. QTest, which calls toString() for QCOMPARE, frees such
    // results with delete[].
    return qstrdup(text.constData());
}

} // namespace orders
