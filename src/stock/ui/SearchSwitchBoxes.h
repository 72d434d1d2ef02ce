#pragma once

#include "stock/PartSearch.h"

#include <array>

class QBoxLayout;
class QCheckBox;

namespace stock {

// The four switches of a stock search, "chk1" … "chk4" (keys Alt+1 … Alt+4): the
// columns the text is looked for in, as SearchSwitches names them. The boxes belong to
// the layout they are added to.
class SearchSwitchBoxes
{
public:
    SearchSwitchBoxes();

    // The first box, where a search with none on is pointed.
    QCheckBox *first() const { return m_boxes[0]; }
    SearchSwitches checked() const;
    void check(const SearchSwitches &on);
    void addTo(QBoxLayout *layout) const;
    const std::array<QCheckBox *, 4> &boxes() const { return m_boxes; }

private:
    std::array<QCheckBox *, 4> m_boxes;
};

} // namespace stock
