#pragma once

#include "staff/Right.h"

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace staff { struct Session; }

namespace shell {

// One command of the main window: what it needs and what it does. The table of them is
// data; the menus, the toolbar, the quick-access panel and the keyboard all run
// commands through the map by handler name.
struct Command
{
    QString handler;                      // "btPorClick"
    QString caption;                      // as the menus show it
    QString menu = {};                    // "mnSys", "mnNom", "mnSpr", "mnZapl", "mnHelp"; empty: not in a menu
    std::optional<staff::Right> right = {}; // tested first; missing means the command does nothing, silently
    std::function<bool()> checks = {};    // before opening; false stops (having said why, where it must)
    std::function<void()> open;           // what the command opens
    std::function<bool()> visible = {};   // shown only while this holds
    std::function<bool()> enabled = {};   // usable only while this holds (shown greyed otherwise)
    QKeySequence shortcut = {};
};

class CommandMap
{
public:
    explicit CommandMap(const staff::Session &session);

    void add(Command command);
    const Command *find(const QString &handler) const;
    const QList<Command> &commands() const { return m_commands; }

    // Runs a command: its right first, then its checks, then what it opens. False when
    // nothing was opened (an unknown handler, a missing right, a failed check).
    bool run(const QString &handler) const;

    // The quick-access panel's links carry anchors; an anchor that names no command, or a
    // command that is not there yet, does nothing.
    bool runAnchor(const QString &anchor) const;
    static QString handlerOfAnchor(const QString &anchor);
    // The anchors whose commands exist, in the panel's order, with their captions.
    QList<std::pair<QString, QString>> panelLinks() const;

private:
    const staff::Session &m_session;
    QList<Command> m_commands;
};

} // namespace shell
