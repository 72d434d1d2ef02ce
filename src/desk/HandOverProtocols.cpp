/*
 * Searches, heads and numbers the hand-over protocol rows kept in the Protocols table. `search`
 * filters those rows by protocol number, client, date range or unnumbered state. `clients` lists
 * the firms of the register. `heading` builds the printed title lines of one numbered protocol
 * from its first row and the company data. `number` gives a set of still-unnumbered rows the next
 * protocol number and today's date together, in one transaction retried on conflict.
 */
#include "desk/HandOverProtocols.h"

#include "company/CompanyInfo.h"
#include "core/Clock.h"
#include "core/DateText.h"

#include <QStringList>
#include "store/Database.h"
#include "store/NumberSeries.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

namespace desk {

HandOverProtocols::HandOverProtocols(store::Database &db, const core::Clock &clock)
    : m_db(db)
    , m_clock(clock)
{
}

QList<ProtocolRow> HandOverProtocols::search(const ProtocolRequest &request)
{
    QStringList conditions;
    // A protocol number overrides every other filter. Unnumbered-only ignores the date range,
    // which then applies to numbered rows alone.
    if (request.number) {
        conditions << QStringLiteral("r.ProtNo = :number");
    } else {
        if (request.unnumberedOnly)
            conditions << QStringLiteral("r.ProtNo = 0");
        if (request.clientId)
            conditions << QStringLiteral("r.idClient = :client");
        if (!request.unnumberedOnly && request.from.isValid())
            conditions << QStringLiteral("r.protDate >= :from");
        if (!request.unnumberedOnly && request.until.isValid())
            conditions << QStringLiteral("r.protDate <= :until");
    }
    QString sql = QStringLiteral("select r.id, r.ProtNo, r.protDate, r.idPor, r.idClient, f.Name, r.Ured, r.oldSN, r.newSN, "
                                 "r.porDate, r.readyDate, r.payDate, r.porState, r.suma, r.warName "
                                 "from Protocols r left join firms f on f.ID = r.idClient");
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    store::Query q(m_db, sql + QStringLiteral(" order by r.idClient, r.ProtNo, r.idPor, r.id"));
    // These bindings repeat the conditions built above, case by case. Both blocks must change
    // together, or a placeholder is left unbound or a value is bound with no placeholder.
    if (request.number)
        q.bind(QStringLiteral(":number"), *request.number);
    if (!request.number && request.clientId)
        q.bind(QStringLiteral(":client"), *request.clientId);
    if (!request.number && !request.unnumberedOnly && request.from.isValid())
        q.bind(QStringLiteral(":from"), request.from);
    if (!request.number && !request.unnumberedOnly && request.until.isValid())
        q.bind(QStringLiteral(":until"), request.until);
    q.exec();
    // Null columns, from the left join or from unset fields, become empty text, invalid dates,
    // zero or zero money.
    const auto text = [&q](int column) { return q.isNull(column) ? QString() : q.text(column); };
    const auto day = [&q](int column) { return q.isNull(column) ? QDate() : q.date(column); };
    QList<ProtocolRow> out;
    while (q.next())
        out.append({q.integer(0), q.isNull(1) ? 0 : q.integer(1), day(2), q.integer(3), q.isNull(4) ? 0 : q.integer(4),
                    text(5), text(6), text(7), text(8), day(9), day(10), day(11), q.isNull(12) ? 0 : int(q.integer(12)),
                    q.isNull(13) ? core::Money() : q.money(13), text(14)});
    return out;
}

QList<ProtocolClient> HandOverProtocols::clients()
{
    store::Query q(m_db, QStringLiteral("select ID, Name from firms order by ID"));
    q.exec();
    QList<ProtocolClient> out;
    while (q.next())
        out.append({q.integer(0), q.isNull(1) ? QString() : q.text(1)});
    return out;
}

std::optional<ProtocolHeading> HandOverProtocols::heading(qint64 number)
{
    store::Query q(m_db, QStringLiteral("select r.protDate, f.Name, f.Adres, f.phones from Protocols r "
                                        "left join firms f on f.ID = r.idClient where r.ProtNo = :n order by r.id"));
    q.bind(QStringLiteral(":n"), number).exec();
    // The query runs even for a non-positive number, but such a number gives no heading, like one
    // with no rows. Rows of one protocol share its number; the earliest by id supplies the date
    // and the client.
    if (number <= 0 || !q.next())
        return std::nullopt;
    // A missing address or phone is left out with its separator.
    const auto joined = [](const QStringList &parts) {
        QStringList given;
        for (const QString &part : parts)
            if (!part.trimmed().isEmpty())
                given << part.trimmed();
        return given.join(QStringLiteral("; "));
    };
    const auto text = [&q](int column) { return q.isNull(column) ? QString() : q.text(column); };
    // Missing company data gives an empty issuer name and address rather than a refusal.
    const auto company = company::CompanyInfo(m_db).load().value_or(company::CompanyData{});
    return ProtocolHeading{
        QStringLiteral("Протокол №%1 / %2").arg(number).arg(q.isNull(0) ? QString() : core::dateText(q.date(0))),
        QStringLiteral("Издател: ") + company.name + QStringLiteral("; ") + company.adres,
        QStringLiteral("Клиент: ") + joined({text(1), text(2), text(3)})};
}

core::Result<qint64> HandOverProtocols::number(const QList<qint64> &rows)
{
    const auto refused = [](const QString &text) {
        return core::DomainError{text, QStringLiteral("Съобщение"), {}, core::PromptIcon::Warning};
    };
    // An empty selection is refused before any transaction starts.
    if (rows.isEmpty())
        return refused(QStringLiteral("Няма избрани поръчки за протокол!"));
    return store::retryOnConflict(m_db, [&]() -> core::Result<qint64> {
        store::Transaction t(m_db);
        // Locking the protocol series before reading the maximum stops two workstations from
        // taking the same number. With 41 the highest, both would otherwise write 42.
        store::lockNumberSeries(m_db, store::NumberSeries::Protocols);
        store::Query max(m_db, QStringLiteral("select coalesce(max(ProtNo), 0) from Protocols"));
        max.exec();
        // An empty table, or one with only unnumbered rows, starts numbering at 1.
        const qint64 n = (max.next() ? max.integer(0) : 0) + 1;
        const QDate today = m_clock.today();
        for (const qint64 id : rows) {
            store::Query numbered(m_db, QStringLiteral("update Protocols set ProtNo = :n, protDate = :day "
                                                       "where id = :id and ProtNo = 0"));
            numbered.bind(QStringLiteral(":n"), n).bind(QStringLiteral(":day"), today).bind(QStringLiteral(":id"), id);
            // The ProtNo = 0 guard makes a row already numbered, for example by another
            // workstation, match nothing. The method then returns the refusal before commit, so
            // the rows updated so far are not committed.
            if (numbered.exec().rowsAffected() != 1)
                return refused(QStringLiteral("Някоя от поръчките вече е включена в протокол от друго работно място!"));
        }
        // Every row chosen shares the one number and today's date.
        t.commit();
        return n;
    });
}

} // namespace desk
