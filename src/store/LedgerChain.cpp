#include "store/LedgerChain.h"

#include "store/AdvisoryLock.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/Values.h"

#include <QCryptographicHash>

namespace store {

namespace {

// One lock for the four chains: an event that writes to several of them never waits
// for another in a circle.
constexpr qint64 kLedgerChainLock = 2200;
constexpr int kPage = 2000;

enum class Kind { Day, Time, Integer, Money, Text };

struct Shape
{
    QString table;
    QString columns;
    QList<Kind> kinds;
};

// Table and column names are fixed here, never taken from input.
Shape shapeOf(Ledger ledger)
{
    const QList<Kind> entry{Kind::Day, Kind::Time, Kind::Money, Kind::Integer, Kind::Text, Kind::Integer};
    switch (ledger) {
    case Ledger::Cash: return {QStringLiteral("kasa"), QStringLiteral("Data, Chas, Suma, idVal, Notes, UserID"), entry};
    case Ledger::Supplier:
        return {QStringLiteral("payments"), QStringLiteral("data, chas, Suma, idVal, Notes, idDost"), entry};
    case Ledger::Client:
        return {QStringLiteral("payClient"), QStringLiteral("data, chas, Suma, idVal, Notes, idName"), entry};
    case Ledger::Profit:
        return {QStringLiteral("pech"), QStringLiteral("Data, idNote, idVal, Pech"),
                {Kind::Day, Kind::Integer, Kind::Integer, Kind::Money}};
    }
    return {};
}

// The values of a row read from column `first` on, in the form they were bound.
QStringList contentOf(const Query &q, int first, const QList<Kind> &kinds)
{
    QStringList out;
    for (int i = 0; i < kinds.size(); ++i) {
        const int column = first + i;
        switch (kinds[i]) {
        case Kind::Day: out << values::fromDate(q.date(column)).toString(); break;
        case Kind::Time: out << values::fromTime(q.time(column)).toString(); break;
        case Kind::Integer: out << QString::number(q.integer(column)); break;
        case Kind::Money: out << QString::number(q.money(column).units()); break;
        case Kind::Text: out << q.text(column); break;
        }
    }
    return out;
}

// Walks a ledger's rows from id `from` on, in id order, with each row's content and
// stored digest, until `visit` says stop.
void walk(Database &db, Ledger ledger, qint64 from,
          const std::function<bool(qint64 id, const QStringList &content, const QString &stored)> &visit,
          int page = kPage)
{
    const Shape shape = shapeOf(ledger);
    Query q(db, QStringLiteral("select id, Hash, ") + shape.columns + QStringLiteral(" from ") + shape.table
                    + QStringLiteral(" where id >= :from order by id limit ") + QString::number(page));
    qint64 next = from;
    for (;;) {
        q.bind(QStringLiteral(":from"), next).exec();
        // Read the page whole first: `visit` may write to the same table.
        struct Row
        {
            qint64 id;
            QString stored;
            QStringList content;
        };
        QList<Row> rows;
        while (q.next())
            rows.append({q.integer(0), q.text(1), contentOf(q, 2, shape.kinds)});
        for (const Row &row : rows)
            if (!visit(row.id, row.content, row.stored))
                return;
        if (rows.size() < page)
            return;
        next = rows.last().id + 1;
    }
}

QString digestBefore(Database &db, Ledger ledger, qint64 id)
{
    Query q(db, QStringLiteral("select Hash from ") + shapeOf(ledger).table
                    + QStringLiteral(" where id < :id order by id desc limit 1"));
    q.bind(QStringLiteral(":id"), id).exec();
    return q.next() ? q.text(0) : QString();
}

void storeDigest(Database &db, Ledger ledger, qint64 id, const QString &digest)
{
    Query(db, QStringLiteral("update ") + shapeOf(ledger).table + QStringLiteral(" set Hash = :hash where id = :id"))
        .bind(QStringLiteral(":hash"), digest)
        .bind(QStringLiteral(":id"), id)
        .exec();
}

} // namespace

QString ledgerTable(Ledger ledger) { return shapeOf(ledger).table; }

QString ledgerCaption(Ledger ledger)
{
    switch (ledger) {
    case Ledger::Cash: return QStringLiteral("Каса");
    case Ledger::Supplier: return QStringLiteral("Задължения към доставчици");
    case Ledger::Client: return QStringLiteral("Задължения на клиенти");
    case Ledger::Profit: return QStringLiteral("Печалби");
    }
    return {};
}

QString ledgerDigest(const QString &previous, const QStringList &content)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(previous.toUtf8());
    for (const QString &value : content) {
        // Each value with its length, so that no two different rows read alike.
        const QByteArray bytes = value.toUtf8();
        hash.addData(QByteArray(QByteArray::number(bytes.size()) + ':'));
        hash.addData(bytes);
    }
    return QString::fromLatin1(hash.result().toHex());
}

void lockLedgers(Database &db) { lockUntilTransactionEnds(db, kLedgerChainLock); }

QString lockLedgerTail(Database &db, Ledger ledger)
{
    lockLedgers(db);
    Query q(db, QStringLiteral("select Hash from ") + shapeOf(ledger).table + QStringLiteral(" order by id desc limit 1"));
    q.exec();
    return q.next() ? q.text(0) : QString();
}

bool profitRowIntact(Database &db, qint64 id)
{
    const QString previous = digestBefore(db, Ledger::Profit, id);
    bool intact = false;
    walk(db, Ledger::Profit, id, [&](qint64 rowId, const QStringList &content, const QString &stored) {
        intact = rowId == id && stored == ledgerDigest(previous, content);
        return false;
    }, 1);
    return intact;
}

void rechainProfit(Database &db, const std::map<qint64, bool> &changedRows)
{
    // The first changed row after `after` that was whole before its change.
    const auto nextIntact = [&changedRows](std::optional<qint64> after) -> std::optional<qint64> {
        for (auto row = after ? changedRows.upper_bound(*after) : changedRows.begin(); row != changedRows.end(); ++row)
            if (row->second)
                return row->first;
        return std::nullopt;
    };
    const qint64 lastChanged = changedRows.empty() ? 0 : changedRows.rbegin()->first;
    for (std::optional<qint64> from = nextIntact(std::nullopt); from;) {
        QString oldPrevious = digestBefore(db, Ledger::Profit, *from);
        QString newPrevious = oldPrevious;
        std::optional<qint64> brokenAt;
        walk(db, Ledger::Profit, *from, [&](qint64 id, const QStringList &content, const QString &stored) {
            // A changed row was checked before its change; any other still has to link to
            // what its predecessor was.
            const auto changed = changedRows.find(id);
            const bool intact = changed != changedRows.end() ? changed->second
                                                             : stored == ledgerDigest(oldPrevious, content);
            if (!intact) {
                brokenAt = id;
                return false;
            }
            const QString digest = ledgerDigest(newPrevious, content);
            oldPrevious = stored;
            newPrevious = digest;
            if (digest != stored)
                storeDigest(db, Ledger::Profit, id, digest);
            else if (id >= lastChanged)
                return false; // the rest of the chain holds as it is
            return true;
        }, 32); // the day's rows are mostly the newest: few follow them
        // Past a break, the next changed row links on to the broken one as it stands.
        from = brokenAt ? nextIntact(brokenAt) : std::nullopt;
    }
}

std::optional<LedgerBreak> firstBreak(Database &db, Ledger ledger)
{
    std::optional<LedgerBreak> found;
    QString previous;
    walk(db, ledger, 0, [&](qint64 id, const QStringList &content, const QString &stored) {
        if (stored != ledgerDigest(previous, content)) {
            found = LedgerBreak{ledger, id};
            return false;
        }
        previous = stored;
        return true;
    });
    return found;
}

QList<LedgerBreak> verifyLedgers(Database &db, const std::function<void(Ledger)> &progress)
{
    QList<LedgerBreak> breaks;
    for (Ledger ledger : kLedgers) {
        if (progress)
            progress(ledger);
        if (auto found = firstBreak(db, ledger))
            breaks.append(*found);
    }
    return breaks;
}

QString ledgerReport(const QList<LedgerBreak> &breaks)
{
    if (breaks.isEmpty())
        return QStringLiteral("Записите в касата, задълженията и печалбите не са променяни извън програмата.");
    QStringList lines{QStringLiteral("Променени извън програмата записи:")};
    for (const LedgerBreak &b : breaks)
        lines << ledgerCaption(b.ledger) + QStringLiteral(" (") + ledgerTable(b.ledger) + QStringLiteral("): запис № ")
                     + QString::number(b.rowId);
    return lines.join(u'\n');
}

void chainLedgers(Database &db)
{
    for (Ledger ledger : kLedgers) {
        QString previous;
        walk(db, ledger, 0, [&](qint64 id, const QStringList &content, const QString &) {
            previous = ledgerDigest(previous, content);
            storeDigest(db, ledger, id, previous);
            return true;
        });
    }
}

} // namespace store
