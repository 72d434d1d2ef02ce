#pragma once

#include <QString>
#include <array>
#include <optional>

namespace orders {

// `porychka.porState`: where a repair order stands. The numbers are stored.
enum class OrderState {
    Registered = 1,            // received, in the workshop (also back from an outside workshop)
    WaitingForParts = 2,
    Repaired = 3,
    RepairedByReplacement = 4,
    SentOut = 5,               // at another workshop
    RepairRefused = 6,
    BeyondRepair = 7,
    WarrantyRefused = 8,
    Annulled = 9,
};

// Empty for a null column or a number that is not a state.
std::optional<OrderState> orderStateFromCode(qint64 value);
constexpr int code(OrderState state) { return static_cast<int>(state); }

// The text lists show after "Статус: ". An annulled order has none (and no status line).
QString orderStateText(OrderState state);

// The shorter text of the printed order card; empty for warranty refused and annulled.
QString orderStateCardText(OrderState state);

// The outcomes a report can give, in the order its state list offers them.
inline constexpr std::array<OrderState, 5> kReportOutcomes = {
    OrderState::Repaired, OrderState::RepairedByReplacement, OrderState::RepairRefused,
    OrderState::BeyondRepair, OrderState::WarrantyRefused};

// Lets QCOMPARE print states by name.
char *toString(OrderState state);

} // namespace orders
