#pragma once

#include "core/Money.h"

#include <QList>
#include <QString>
#include <optional>

namespace core { class Clock; }

namespace store {

class Database;

// One row of the keyed settings table: a setting uses exactly one of str, num, int.
struct SettingRow
{
    qint64 id = 0;
    QString key;
    QString str;
    std::optional<core::Money> num;
    std::optional<qint64> integer;
    QString reg;

    bool operator==(const SettingRow &) const = default;
};

// The database-wide settings: a small keyed table kept in memory and stored whole, as
// text, in row 1 of `connect`. Every write saves at once. A write re-reads the stored
// table inside its transaction first, so two workstations changing different settings
// do not undo each other's change.
class SettingsStore
{
public:
    SettingsStore(Database &db, const core::Clock &clock);

    // At start-up: moves an older database's `prefs` table into the settings row, reads
    // the row, and fills the first values when the table is empty.
    void load();

    const QList<SettingRow> &rows() const { return m_rows; }
    bool contains(const QString &key) const;
    // A missing key, or one holding a malformed value, reads as empty or zero.
    QString str(const QString &key) const;
    core::Money num(const QString &key) const;
    qint64 integer(const QString &key) const;

    // Each creates the row when it is missing, then saves.
    void setStr(const QString &key, const QString &value);
    void setNum(const QString &key, core::Money value);
    void setInteger(const QString &key, qint64 value);

    // The maintenance grid's post: a row with id 0 is appended, any other replaces the
    // row of that id.
    void saveRow(const SettingRow &row);
    void removeRow(qint64 id);

    // Appends the first values (month and year of first use, printing defaults, fee,
    // prices, currency mode) and saves.
    void firstFill();

    QString serialised() const { return serialise(m_rows); }
    static QString serialise(const QList<SettingRow> &rows);
    static QList<SettingRow> parse(const QString &text);

private:
    template<typename Change>
    void write(Change change);
    QList<SettingRow> readStored();
    void store(const QList<SettingRow> &rows);
    bool moveLegacyTable();
    const SettingRow *find(const QString &key) const;

    Database &m_db;
    const core::Clock &m_clock;
    QList<SettingRow> m_rows;
};

} // namespace store
