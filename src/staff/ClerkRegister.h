#pragma once

#include "core/Money.h"
#include "core/Result.h"
#include "staff/ClerkKind.h"
#include "staff/RightsLevel.h"

#include <QList>
#include <QString>
#include <optional>

namespace store { class Database; }

namespace staff {

struct Session;

// A clerk as the register lists him.
struct ClerkListRow
{
    qint64 id = 0;
    QString name;
    core::Money pay;
    qint64 percent = 0;
    std::optional<qint64> worker; // `clerks.worker` as stored: its text comes from clerkKindText
    bool active = true;
};

// A clerk as the edit dialog shows and saves him. The password is never read back:
// typed, it replaces the stored one; left empty, the stored one stays.
struct ClerkForm
{
    std::optional<qint64> id; // empty for a new clerk
    QString name;
    QString info;
    QString nick;
    QString password;
    core::Money pay;
    qint64 percent = 0;
    ClerkKind kind = ClerkKind::Technician;
    bool active = true;
    RightsLevel level = kNewClerkLevel;
    QString rights = rightsPreset(kNewClerkLevel);
};

// The staff register: every clerk, working or left, and the changes an authorised clerk
// (right 5) makes. The administrator (number 1) keeps his status, kind, level and
// rights whatever the form says.
class ClerkRegister
{
public:
    static constexpr qint64 kAdministratorId = 1;

    ClerkRegister(store::Database &db, const Session &session);

    // Whether the clerk at work may open the register.
    bool mayOpen() const;

    // Every clerk, by name.
    QList<ClerkListRow> list();
    // A new clerk: working, level 2 with its preset.
    static ClerkForm blank() { return {}; }
    // Empty for an unknown number.
    std::optional<ClerkForm> load(qint64 id);

    // Inserts or updates the clerk, trimming name, nick and password; the clerk's number.
    // Field keys of its refusals: "name", "nick".
    core::Result<qint64> save(const ClerkForm &form);

private:
    store::Database &m_db;
    const Session &m_session;
};

} // namespace staff
