#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace store { class Database; }

namespace admin {

class Archive;

// The groups of data that can be wiped, in the order they are wiped. Each names its
// own tables (a fixed list: these names alone ever reach a statement).
struct WipeGroup
{
    QString caption;  // of its tick box
    struct Step
    {
        QString progress; // shown while the step runs
        const char *sql;  // a fixed statement
    };
    QList<Step> steps;
    QList<int> brings; // the groups ticked and locked with this one
};

// Which groups are ticked and which are locked by another: a group that others depend on
// is ticked and locked while any of them is ticked, and unlocked (still ticked) when none
// is.
class WipeChoice
{
public:
    static constexpr int kGroups = 19;
    static const std::array<WipeGroup, kGroups> &groups();

    bool ticked(int group) const { return m_ticked[size_t(group)]; }
    bool locked(int group) const;
    bool anyTicked() const;
    // A locked group keeps its tick.
    void tick(int group, bool on);
    void tickAll(bool on);
    void clear() { tickAll(false); }

private:
    std::array<bool, kGroups> m_ticked{};
};

// Wipes the ticked groups in one transaction: all of them, or nothing when anything
// fails. An archive asked for first must be written and proven before a row goes.
class Wipe
{
public:
    Wipe(store::Database &db, Archive &archive);

    static core::DomainError question();        // the wipe itself
    static core::DomainError archiveQuestion(); // an archive first?
    static QString reopeningText();             // while the database opens again

    // `progress` hears each step's text and how many of `total` are done (it may throw to
    // stop: nothing is then wiped).
    using Progress = std::function<void(const QString &text, int done, int total)>;
    core::Result<void> run(const WipeChoice &choice, const std::optional<QString> &archiveFirst,
                           const Progress &progress = {});

private:
    store::Database &m_db;
    Archive &m_archive;
};

} // namespace admin
