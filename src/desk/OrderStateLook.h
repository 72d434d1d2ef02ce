#pragma once

#include "orders/OrderState.h"

#include <QColor>
#include <QString>
#include <optional>

namespace desk {

// How every list of orders shows an order's state: its text, and a colour beside it (in
// the workshop, waiting, out, done, given up, annulled).
inline QString orderStateListText(std::optional<orders::OrderState> state)
{
    if (state == orders::OrderState::Annulled)
        return QStringLiteral("Анулирана");
    return state ? orders::orderStateText(*state) : QString();
}

inline QColor orderStateColour(std::optional<orders::OrderState> state)
{
    using orders::OrderState;
    if (!state)
        return {};
    switch (*state) {
    case OrderState::Registered: return QColor(0x1f, 0x77, 0xb4);
    case OrderState::WaitingForParts: return QColor(0xff, 0x9f, 0x1c);
    case OrderState::SentOut: return QColor(0x94, 0x67, 0xbd);
    case OrderState::Repaired:
    case OrderState::RepairedByReplacement: return QColor(0x2c, 0xa0, 0x2c);
    case OrderState::RepairRefused:
    case OrderState::BeyondRepair:
    case OrderState::WarrantyRefused: return QColor(0x7f, 0x7f, 0x7f);
    case OrderState::Annulled: return QColor(0xd6, 0x27, 0x28);
    }
    return {};
}

} // namespace desk
