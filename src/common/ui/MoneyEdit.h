#pragma once

#include "core/Money.h"

#include <QLineEdit>
#include <optional>

namespace common::ui {

// A field for an amount: digits with "," or "." before at most two decimals, shown the
// Bulgarian way ("1234,50"). A key that would make something else (a letter, a third
// decimal) is refused on the spot and the field says why. Whether an amount may be
// negative or left empty is the service's rule; the field only reads it.
class MoneyEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum class Sign { PositiveOnly, MayBeNegative };

    explicit MoneyEdit(Sign sign = Sign::PositiveOnly, QWidget *parent = nullptr);

    void setAmount(core::Money amount);
    // The amount typed; empty when the field is empty or does not read as one yet.
    std::optional<core::Money> amount() const;

    // What such a field accepts as typed, for the editors of grid cells that hold amounts.
    static QString pattern(Sign sign);
    static QString refusalText();
};

} // namespace common::ui
