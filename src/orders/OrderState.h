#pragma once

#include "core/CodeTable.h"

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

// The texts: lists' (after "Статус: "; an annulled order has none, and no status line)
// and the printed order card's shorter one (none for warranty refused and annulled).
inline constexpr auto kOrderStateCodes = core::codeTable<OrderState, 2>({
    {OrderState::Registered, 1, "Registered", {u"Регистрирана за ремонт", u"Регистрирана"}},
    {OrderState::WaitingForParts, 2, "WaitingForParts", {u"Чака за части", u"Чака за части"}},
    {OrderState::Repaired, 3, "Repaired", {u"Поправена", u"Поправена"}},
    {OrderState::RepairedByReplacement, 4, "RepairedByReplacement", {u"Поправена със замяна", u"Поправена със замяна"}},
    {OrderState::SentOut, 5, "SentOut", {u"Изпратена в друг сервиз", u"В друг сервиз"}},
    {OrderState::RepairRefused, 6, "RepairRefused", {u"Отказан ремонт", u"Отказан ремонт"}},
    {OrderState::BeyondRepair, 7, "BeyondRepair", {u"Непоправима", u"Непоправим дефект"}},
    {OrderState::WarrantyRefused, 8, "WarrantyRefused", {u"Отказана гаранция", {}}},
    {OrderState::Annulled, 9, "Annulled", {}},
});

// Empty for a null column or a number that is not a state.
inline std::optional<OrderState> orderStateFromCode(qint64 value) { return kOrderStateCodes.fromCode(value); }
constexpr int code(OrderState state) { return int(kOrderStateCodes.codeOf(state)); }

inline QString orderStateText(OrderState state) { return kOrderStateCodes.textOf<0>(state); }
inline QString orderStateCardText(OrderState state) { return kOrderStateCodes.textOf<1>(state); }

// The outcomes a report can give, in the order its state list offers them.
inline constexpr std::array<OrderState, 5> kReportOutcomes = {
    OrderState::Repaired, OrderState::RepairedByReplacement, OrderState::RepairRefused,
    OrderState::BeyondRepair, OrderState::WarrantyRefused};

// Lets QCOMPARE print states by name.
inline char *toString(OrderState state) { return kOrderStateCodes.toString(state); }

} // namespace orders
