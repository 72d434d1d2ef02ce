/*
 * Keeps the main window's commands in the order they were added and runs them by handler name:
 * first the session's right, then the command's checks, then its open function. A fixed table ties
 * each quick-access anchor to a handler. runAnchor and panelLinks resolve an anchor through that
 * table, then find its command. An anchor whose handler has no added command is skipped, so the
 * panel shows only what exists.
 */
#include "shell/CommandMap.h"

#include "staff/Session.h"

#include <array>

namespace shell {

namespace {
// One panel link: the anchor its link carries and the handler name it runs, both as Latin-1
// literals.
struct Anchor
{
    const char *anchor;
    const char *handler;
};

// The quick-access panel, in its order.
constexpr std::array kAnchors{
    Anchor{"dost", "btInpPartsClick"}, Anchor{"sale", "btSalePartsClick"}, Anchor{"nal", "mnPartsClick"},
    Anchor{"new_por", "btPorClick"},   Anchor{"new_pack", "bPackClick"},   Anchor{"ot_por", "bOtClick"},
    Anchor{"pay_por", "bPayClick"},    Anchor{"parts_por", "bPPorClick"},  Anchor{"spr_por", "mnPorClick"},
    Anchor{"shorts", "bUslClick"},     Anchor{"home", "bAdrClick"},        Anchor{"razh", "btRazhClick"},
    Anchor{"prih", "bPrihClick"},      Anchor{"kasa", "bKasaClick"},
};
} // namespace

CommandMap::CommandMap(const staff::Session &session)
    : m_session(session)
{
}

void CommandMap::add(Command command)
{
    m_commands.append(std::move(command));
}

// Linear search over the added commands. With duplicate handlers the first one added wins. The
// pointer points into m_commands and may be invalidated by a later add.
const Command *CommandMap::find(const QString &handler) const
{
    for (const Command &c : m_commands)
        if (c.handler == handler)
            return &c;
    return nullptr;
}

bool CommandMap::run(const QString &handler) const
{
    const Command *command = find(handler);
    if (!command)
        return false;
    // A command without a right passes this test. Checks run only once the right is granted, so
    // their messages never appear for a user who lacks the right.
    if (command->right && !m_session.allows(*command->right))
        return false;
    if (command->checks && !command->checks())
        return false;
    command->open();
    return true;
}

// Static because the table is fixed; an unknown anchor gives an empty string, which runAnchor
// treats as nothing to run.
QString CommandMap::handlerOfAnchor(const QString &anchor)
{
    for (const Anchor &a : kAnchors)
        if (anchor == QLatin1String(a.anchor))
            return QString::fromLatin1(a.handler);
    return {};
}

bool CommandMap::runAnchor(const QString &anchor) const
{
    const QString handler = handlerOfAnchor(anchor);
    return !handler.isEmpty() && run(handler);
}

QList<std::pair<QString, QString>> CommandMap::panelLinks() const
{
    QList<std::pair<QString, QString>> links;
    // For example, if only "btPorClick" was added, the result holds the single pair "new_por" with
    // that command's caption.
    for (const Anchor &a : kAnchors)
        if (const Command *command = find(QString::fromLatin1(a.handler)))
            links.append({QString::fromLatin1(a.anchor), command->caption});
    return links;
}

} // namespace shell
