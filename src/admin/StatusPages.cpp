/*
 * Produces one static HTML page per order that has a StatusToken, for clients to look up. pages
 * selects orders that are unpaid or were paid within kKeptDays and turns each order's state, ready
 * and paid flags into a client-facing text. html renders a page with every value escaped. write
 * saves only the pages whose bytes changed, and only after that removes token-named pages no
 * longer listed.
 */
#include "admin/StatusPages.h"

#include "core/DateText.h"
#include "core/Result.h"
#include "orders/OrderState.h"
#include "store/Database.h"
#include "store/Query.h"
#include "store/StatusToken.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>

namespace admin {

using orders::OrderState;

namespace {

QString clientStateText(const std::optional<OrderState> &state, bool ready, bool paid)
{
    // Checked in priority order: annulled, then paid, then ready, then the work state. A missing
    // state falls to the default text, like Registered.
    if (state == OrderState::Annulled)
        return QStringLiteral("Анулирана");
    if (paid)
        return QStringLiteral("Предадена на клиента");
    if (ready) {
        const QString outcome = state ? orders::orderStateText(*state) : QString();
        // When ready, the state's own text is appended in lower case; with no text, the plain
        // ready message is used.
        return outcome.isEmpty() ? QStringLiteral("Готова за получаване")
                                 : QStringLiteral("Готова за получаване (%1)").arg(outcome.toLower());
    }
    switch (state.value_or(OrderState::Registered)) {
    case OrderState::WaitingForParts: return QStringLiteral("Чака резервни части");
    case OrderState::SentOut: return QStringLiteral("В ремонт в друг сервиз");
    default: return QStringLiteral("Приета, в ремонт");
    }
}

core::DomainError fileError(const QString &path, const QString &reason)
{
    return core::DomainError{.text = QStringLiteral("Страницата за състоянието на поръчка не може да бъде записана в ")
                                     + path + QStringLiteral(": ") + reason};
}

} // namespace

StatusPages::StatusPages(store::Database &db)
    : m_db(db)
{
}

QString StatusPages::folderName() { return QStringLiteral("status"); }

QList<StatusPage> StatusPages::pages(const QDate &today)
{
    // Not paid, or paid since: each branch a look-up in an index of its own, so that ten
    // years of orders handed back are never read.
    store::Query q(m_db, QStringLiteral("select StatusToken, porState, ready, payed, PorDate, EndDate, readyDate, sumAll "
                                        "from porychka where idPor in ("
                                        "select idPor from porychka where ready = false and payed = false "
                                        "union select idPor from porychka where ready = true and payed = false "
                                        "union select idPor from porychka where payDate is null "
                                        "union select idPor from porychka where payDate >= :since) "
                                        "and StatusToken is not null order by idPor"));
    // An order paid on or after today minus kKeptDays is kept. Unpaid orders come in through the
    // payDate-is-null branch whatever their age.
    q.bind(QStringLiteral(":since"), today.addDays(-kKeptDays)).exec();
    QList<StatusPage> out;
    while (q.next()) {
        StatusPage page;
        page.token = q.text(0);
        // A null porState gives no state.
        const auto state = q.isNull(1) ? std::nullopt : orders::orderStateFromCode(q.integer(1));
        const bool ready = q.boolean(2);
        const bool paid = q.boolean(3);
        page.state = clientStateText(state, ready, paid);
        page.received = q.date(4);
        page.promised = q.date(5);
        // The ready date is shown only for ready orders, and the amount due only while a ready
        // order is still unpaid.
        if (ready)
            page.ready = q.date(6);
        if (ready && !paid)
            page.due = q.money(7);
        out.append(page);
    }
    return out;
}

QByteArray StatusPages::html(const StatusPage &page)
{
    QString rows;
    // A row with an empty value is left out. Label and value are both escaped.
    const auto row = [&rows](const QString &label, const QString &value) {
        if (!value.isEmpty())
            rows += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(label.toHtmlEscaped(), value.toHtmlEscaped());
    };
    row(QStringLiteral("Приета на"), core::dateText(page.received));
    // The promised date is shown only until a ready date exists.
    if (!page.ready.isValid())
        row(QStringLiteral("Очаквана готовност"), core::dateText(page.promised));
    row(QStringLiteral("Готова на"), core::dateText(page.ready));
    if (page.due)
        row(QStringLiteral("Сума за плащане"), page.due->toString(u',') + QStringLiteral(" лв."));
    const QString text =
        QStringLiteral("<!DOCTYPE html>\n"
                       "<html lang=\"bg\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<meta name=\"robots\" content=\"noindex, nofollow\">\n"
                       "<meta name=\"referrer\" content=\"no-referrer\">\n"
                       "<title>Състояние на поръчката</title>\n"
                       "<style>\n"
                       "body { font-family: sans-serif; margin: 1em auto; max-width: 32em; padding: 0 1em; "
                       "line-height: 1.4; color: #222; }\n"
                       "h1 { font-size: 1.3em; margin-bottom: 0.3em; }\n"
                       "p.state { font-size: 1.25em; font-weight: bold; color: #0b5394; }\n"
                       "table { border-collapse: collapse; width: 100%; }\n"
                       "th, td { text-align: left; padding: 0.4em 0; border-bottom: 1px solid #ddd; }\n"
                       "th { font-weight: normal; color: #555; width: 50%; padding-right: 1em; }\n"
                       "</style>\n</head>\n<body>\n"
                       "<h1>Състояние на поръчката</h1>\n"
                       "<p class=\"state\">%1</p>\n"
                       "<table width=\"100%\">\n%2</table>\n"
                       "</body>\n</html>\n")
            .arg(page.state.toHtmlEscaped(), rows);
    // UTF-8 to match the page's meta charset.
    return text.toUtf8();
}

StatusPagesWritten StatusPages::write(const QString &folder, const QDate &today)
{
    StatusPagesWritten done;
    QDir dir(folder);
    // A missing folder is created, together with its parents.
    if (!dir.exists() && !QDir().mkpath(folder))
        throw fileError(folder, QStringLiteral("папката не може да бъде създадена"));
    QSet<QString> kept;
    for (const StatusPage &page : pages(today)) {
        const QString name = page.token + QStringLiteral(".html");
        kept.insert(name);
        const QString path = dir.filePath(name);
        const QByteArray bytes = html(page);
        {
            QFile old(path);
            // An identical existing file is left untouched and only counted, so its modification
            // time does not change.
            if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes) {
                ++done.unchanged;
                continue;
            }
        }
        // QSaveFile writes to a temporary file and replaces the page on commit, so a reader never
        // sees half a page. The first failure throws, and pages written before it stay.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw fileError(path, file.errorString());
        ++done.written;
    }
    for (const QString &name : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        // Only .html files whose name without the 5-character ".html" is a status token, and that
        // are not among today's pages, are removed. Any other file in the folder stays.
        if (kept.contains(name) || !store::isStatusToken(name.chopped(5)))
            continue;
        if (!dir.remove(name))
            throw fileError(dir.filePath(name), QStringLiteral("старата страница не може да бъде изтрита"));
        ++done.removed;
    }
    return done;
}

} // namespace admin
