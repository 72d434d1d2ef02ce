#pragma once

#include "staff/Right.h"
#include "staff/RightsLevel.h"

#include <QList>
#include <QString>

namespace staff {

// The rights editor's tree of the 42 rights: seven headings (the positions no command
// tests) with the rights beneath them. A node holds the character of its position:
// "1" granted, "2" refused, "3" mixed (a heading whose rights differ).
//
// A stored string is taken as it is: opening a clerk and saving him unchanged keeps his
// string byte for byte. Only a click spreads a change: down to every right beneath the
// node, then up to its heading, which shows its rights' common state or "3".
class RightsTree
{
public:
    enum State : char16_t { Granted = u'1', Refused = u'2', Mixed = u'3' };

    explicit RightsTree(const QString &rights = {});

    // Node n takes character n as stored; a short string leaves the rest refused.
    void load(const QString &rights);
    void applyPreset(RightsLevel level) { load(rightsPreset(level)); }

    // The user's click on a node's box: granted becomes refused, anything else granted.
    void click(int position);

    QChar state(int position) const { return m_states.at(position - 1); }
    // The 42 characters, in the tree's order.
    const QString &text() const { return m_states; }

    // The shape: a heading's position for a right beneath it, 0 for a heading.
    static int headingOf(int position);
    static QList<int> rightsUnder(int heading);
    static bool isHeading(int position) { return headingOf(position) == 0; }
    // What the node says in the editor.
    static QString caption(int position);

private:
    QString m_states;
};

} // namespace staff
