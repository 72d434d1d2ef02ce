/*
 * Keeps the database-wide settings as one tab-separated text in row 1 of the connect table, with
 * its parsed rows cached in m_rows for every read. Each setter, saveRow and removeRow passes a
 * change to write. In one transaction, write re-reads and parses the stored text, applies the
 * change, then serialises and stores the whole list and commits, and only after that replaces
 * m_rows. load must run before the readers are used: it moves an older prefs table across once, or
 * else reads the row, and calls firstFill when nothing is stored.
 */
#include "store/SettingsStore.h"

#include "core/Clock.h"
#include "core/Decimal.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Transaction.h"
#include "store/Values.h"

#include <QJsonArray>
#include <QStringList>
#include <algorithm>

namespace store {

namespace {

// Column order of every stored line that follows it; parse skips this line only when it is the
// very first one.
const QString kHeader = QStringLiteral("id\tkey\tstr\tnum\tint\treg");

// The backslash itself is doubled so that the \t, \n and \r escapes stay unambiguous; an unescaped
// tab or line break inside a field would split the field or the row when parsed.
QString escaped(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// Reverses escaped: a backslash followed by t, n or r gives that control character, a backslash
// followed by anything else gives that character (so two backslashes give one), and a lone
// trailing backslash is kept as it is.
QString unescaped(QStringView field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c != u'\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        // The pre-increment consumes the escaped character, so the loop does not read it a second
        // time.
        const QChar n = field[++i];
        out += n == u't' ? QChar(u'\t') : n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
    }
    return out;
}

// Surrounding whitespace is ignored; an empty or non-numeric field gives nullopt, which stands for
// "no value" in a row.
std::optional<qint64> integerOf(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A new id is one above the largest present, and at least 1, so it never collides with an existing
// id. Example: ids 1, 4 and 2 give 5; an empty list gives 1.
SettingRow &appendRow(QList<SettingRow> &rows, const QString &key)
{
    qint64 next = 1;
    for (const SettingRow &r : rows)
        next = std::max(next, r.id + 1);
    rows.append(SettingRow{next, key, {}, {}, {}, {}});
    return rows.last();
}

// Returns the first row with this key, or appends an empty one with a fresh id; each setter then
// fills only its own field. The reference is valid only until the list is next changed.
SettingRow &rowFor(QList<SettingRow> &rows, const QString &key)
{
    for (SettingRow &r : rows)
        if (r.key == key)
            return r;
    return appendRow(rows, key);
}

} // namespace

SettingsStore::SettingsStore(Database &db, const core::Clock &clock)
    : m_db(db)
    , m_clock(clock)
{
}

// One line per row in list order after the header; an absent num or integer leaves its field
// empty, which parse reads back as absent. The id is written unescaped since it is a plain number.
QString SettingsStore::serialise(const QList<SettingRow> &rows)
{
    QStringList lines{kHeader};
    for (const SettingRow &r : rows) {
        lines << QStringList{QString::number(r.id),
                             escaped(r.key),
                             escaped(r.str),
                             r.num ? core::decimal::format(r.num->units(), 4, -1, u'.') : QString(),
                             r.integer ? QString::number(*r.integer) : QString(),
                             escaped(r.reg)}
                     .join(u'\t');
    }
    // The trailing newline leaves an empty last element on splitting, which parse skips.
    return lines.join(u'\n') + u'\n';
}

QList<SettingRow> SettingsStore::parse(const QString &text)
{
    QList<SettingRow> rows;
    // Splitting on \n alone and chopping a trailing \r makes text with CRLF line ends read the
    // same.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || (i == 0 && line == kHeader))
            continue;
        const QStringList f = line.split(u'\t');
        SettingRow row;
        // A missing or malformed id reads as 0. Fields past the end of a short line come from
        // value() as empty strings, so such a line still gives a row.
        row.id = integerOf(f.value(0)).value_or(0);
        row.key = unescaped(f.value(1));
        row.str = unescaped(f.value(2));
        row.num = core::Money::parse(f.value(3));
        row.integer = integerOf(f.value(4));
        row.reg = unescaped(f.value(5));
        // Rows without a key are dropped, since every lookup goes by key.
        if (!row.key.isEmpty())
            rows.append(row);
    }
    return rows;
}

// No stored row gives an empty list, which load answers with firstFill.
QList<SettingRow> SettingsStore::readStored()
{
    Query q(m_db, QStringLiteral("select Special from connect where id = 1"));
    q.exec();
    return q.next() ? parse(q.text(0)) : QList<SettingRow>{};
}

// Upsert on id 1: the first write creates the row, and every later one replaces its text whole.
void SettingsStore::store(const QList<SettingRow> &rows)
{
    Query(m_db, QStringLiteral("insert into connect (id, Special) values (1, :special) "
                               "on conflict (id) do update set Special = excluded.Special"))
        .bind(QStringLiteral(":special"), serialise(rows))
        .exec();
}

// The change applies to the freshly read stored list, not to m_rows, so a setting another
// workstation saved since load is kept. If the change, store or commit throws, the Transaction's
// destructor rolls back and m_rows keeps its old content.
template<typename Change>
void SettingsStore::write(Change change)
{
    Transaction t(m_db);
    QList<SettingRow> rows = readStored();
    change(rows);
    store(rows);
    t.commit();
    // The cache is replaced only after a successful commit.
    m_rows = std::move(rows);
}

// Returns false with nothing done when there is no prefs table. Otherwise the copy into connect,
// which replaces whatever text that row held, and the drop run in one transaction, so a failure
// leaves prefs in place for the next start.
bool SettingsStore::moveLegacyTable()
{
    if (!m_db.hasTable(QStringLiteral("prefs")))
        return false;
    Transaction t(m_db);
    QList<SettingRow> rows;
    Query q(m_db, QStringLiteral("select * from prefs order by id"));
    q.exec();
    while (q.next()) {
        SettingRow row;
        row.id = values::toInteger(q.value(QStringLiteral("id")));
        row.key = q.value(QStringLiteral("key")).toString();
        row.str = q.value(QStringLiteral("str")).toString();
        // A NULL num or int column leaves that field absent; an int text that integerOf cannot
        // parse is absent too.
        const QVariant num = q.value(QStringLiteral("num"));
        if (!num.isNull())
            row.num = core::Money::parse(num.toString());
        const QVariant integer = q.value(QStringLiteral("int"));
        if (!integer.isNull())
            row.integer = integerOf(integer.toString());
        row.reg = q.value(QStringLiteral("reg")).toString();
        if (!row.key.isEmpty())
            rows.append(row);
    }
    store(rows);
    Query(m_db, QStringLiteral("drop table prefs")).exec();
    t.commit();
    m_rows = rows;
    return true;
}

void SettingsStore::load()
{
    // After a move, m_rows already holds the moved rows and is not read again.
    if (!moveLegacyTable())
        m_rows = readStored();
    if (m_rows.isEmpty())
        firstFill();
}

// Each appendRow takes the next id, so on an empty stored list these nine keys get ids 1 to 9 in
// this order; Taksa is the only row holding num, a default Money.
void SettingsStore::firstFill()
{
    const QDate today = m_clock.today();
    write([today](QList<SettingRow> &rows) {
        const auto addInt = [&rows](const QString &key, qint64 v) { appendRow(rows, key).integer = v; };
        const auto addStr = [&rows](const QString &key, const QString &v) { appendRow(rows, key).str = v; };
        addInt(QStringLiteral("FirstTimeMonth"), today.month());
        addInt(QStringLiteral("FirstTimeYear"), today.year());
        addInt(QStringLiteral("PrintSize"), 9);
        addInt(QStringLiteral("AutoArchive"), 0);
        addStr(QStringLiteral("Printer"), QStringLiteral("Windows Printer"));
        addStr(QStringLiteral("PrintFont"), QStringLiteral("Arial"));
        appendRow(rows, QStringLiteral("Taksa")).num = core::Money();
        addInt(QStringLiteral("Prices"), 0);
        addInt(QStringLiteral("Currency"), 0);
    });
}

// Linear search of the cache; with duplicate keys the first in list order wins. The pointer is
// valid only until the next write replaces m_rows.
const SettingRow *SettingsStore::find(const QString &key) const
{
    for (const SettingRow &r : m_rows)
        if (r.key == key)
            return &r;
    return nullptr;
}

bool SettingsStore::contains(const QString &key) const { return find(key) != nullptr; }

QString SettingsStore::str(const QString &key) const
{
    const SettingRow *r = find(key);
    return r ? r->str : QString();
}

core::Money SettingsStore::num(const QString &key) const
{
    const SettingRow *r = find(key);
    // A row present but without a num reads as a default Money, just like a missing key.
    return r && r->num ? *r->num : core::Money();
}

qint64 SettingsStore::integer(const QString &key) const
{
    const SettingRow *r = find(key);
    return r && r->integer ? *r->integer : 0;
}

void SettingsStore::setStr(const QString &key, const QString &value)
{
    // rowFor runs on the stored list that write has just read, so a row created for a missing key
    // gets an id above every stored one.
    write([&](QList<SettingRow> &rows) { rowFor(rows, key).str = value; });
}

void SettingsStore::setNum(const QString &key, core::Money value)
{
    write([&](QList<SettingRow> &rows) { rowFor(rows, key).num = value; });
}

void SettingsStore::setInteger(const QString &key, qint64 value)
{
    write([&](QList<SettingRow> &rows) { rowFor(rows, key).integer = value; });
}

namespace {

// A row's values as the activity log keeps them.
QJsonValue logged(const SettingRow &row)
{
    // The array order is str, num, int, reg; an absent num or int becomes JSON null, so comparing
    // two arrays shows whether any value changed.
    return QJsonArray{row.str, row.num ? AuditChanges::json(*row.num) : QJsonValue(),
                      row.integer ? QJsonValue(*row.integer) : QJsonValue(), row.reg};
}

} // namespace

// A row whose nonzero id matches a stored row replaces it whole, key included, and is audited only
// when the logged values differ. An id of 0, or one not found, is audited as an addition and
// appended under a fresh id.
void SettingsStore::saveRow(const SettingRow &row)
{
    write([&](QList<SettingRow> &rows) {
        for (SettingRow &r : rows) {
            if (row.id != 0 && r.id == row.id) {
                if (const auto changes = AuditChanges().changed(row.key, logged(r), logged(row)); !changes.isEmpty())
                    recordAudit(m_db, AuditEvent::SettingsChange, 0, changes);
                r = row;
                // Leaves only the lambda; write still stores and commits.
                return;
            }
        }
        recordAudit(m_db, AuditEvent::SettingsChange, 0, AuditChanges().added(row.key, logged(row)));
        // The fresh id is kept before the incoming row is copied over and is put back afterwards,
        // because the incoming id is 0 or unknown.
        SettingRow &added = appendRow(rows, row.key);
        const qint64 id = added.id;
        added = row;
        added.id = id;
    });
}

// Every row with this id is audited as set to null and then removed. An unknown id removes
// nothing, but the table is still stored again.
void SettingsStore::removeRow(qint64 id)
{
    write([this, id](QList<SettingRow> &rows) {
        for (const SettingRow &r : rows)
            if (r.id == id)
                recordAudit(m_db, AuditEvent::SettingsChange, 0, AuditChanges().set(r.key, logged(r), QJsonValue()));
        rows.removeIf([id](const SettingRow &r) { return r.id == id; });
    });
}

} // namespace store
