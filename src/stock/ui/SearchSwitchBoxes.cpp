/*
 * Creates the four search check boxes and maps them, index by index, onto SearchSwitches.
 */
#include "stock/ui/SearchSwitchBoxes.h"

#include <QBoxLayout>
#include <QCheckBox>

namespace stock {

SearchSwitchBoxes::SearchSwitchBoxes()
{
    // Index i gets caption i and the object name chk followed by i + 1, so chk1 is switch 0.
    const QString captions[4] = {QStringLiteral("&1 Обозначение"), QStringLiteral("&2 Каталожен №"),
                                 QStringLiteral("&3 Каталози"), QStringLiteral("&4 Баркод")};
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = new QCheckBox(captions[i]);
        m_boxes[i]->setObjectName(QStringLiteral("chk%1").arg(i + 1));
    }
}

SearchSwitches SearchSwitchBoxes::checked() const
{
    SearchSwitches on{};
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        on[i] = m_boxes[i]->isChecked();
    return on;
}

void SearchSwitchBoxes::check(const SearchSwitches &on)
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setChecked(on[i]);
}

void SearchSwitchBoxes::addTo(QBoxLayout *layout) const
{
    // addWidget hands each box to the layout's widget; until then the boxes have no parent.
    for (QCheckBox *box : m_boxes)
        layout->addWidget(box);
}

} // namespace stock
