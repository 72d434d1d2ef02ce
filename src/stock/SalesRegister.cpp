/*
 * Reads the sales log a page at a time and cancels a sale in whole or in part. filter() turns the
 * panel's form into a SalesFilter, and page() reads one page of that filter, continuing after the
 * last row already shown. cancel() first checks the pieces and then does all its writes in one
 * transaction passed to store::retryOnConflict. Those writes lower or delete the sale row, put the
 * pieces back through StockLevels, and shelve the serial again unless it is already there. They
 * also record an audit entry and post the refund to the cash book or to the client.
 * SalesRegisterModel shows the rows of page() in a grid.
 */
#include "stock/SalesRegister.h"

#include "core/DateText.h"
#include "report/Grid.h"
#include "stock/DeliveryReport.h"
#include "stock/StockLevels.h"
#include "store/Audit.h"
#include "store/Database.h"
#include "store/Grounds.h"
#include "store/Postings.h"
#include "store/Query.h"
#include "store/Retry.h"
#include "store/TextMatch.h"
#include "store/Transaction.h"

namespace stock {

using store::Query;

SalesRegister::SalesRegister(store::Database &db)
    : m_db(db)
{
}

// Returned by cancel() when the guarded update or delete of the sale row touches no row.
core::DomainError SalesRegister::changedMeanwhile()
{
    return {QStringLiteral("Продажбата е променена от друго работно място."), QStringLiteral("Съобщение"), {},
            core::PromptIcon::Warning};
}

// A receipt number that is not empty decides the filter alone. The dates, text and client stay in
// the form, but page() ignores them. For example, " 42 " gives 42, while "0", "-3", "12a" or a
// number too large for qint64 are refused.
core::Result<SalesFilter> SalesRegister::filter(const SalesRegisterForm &form)
{
    // Receipt and note start empty. The form is copied whole, so the model keeps every criterion
    // as typed.
    SalesFilter f{std::nullopt, form, std::nullopt};
    const QString receipt = form.receipt.trimmed();
    if (!receipt.isEmpty()) {
        bool whole = false;
        const qint64 number = receipt.toLongLong(&whole);
        if (!whole || number <= 0)
            return core::DomainError{QStringLiteral("Невалиден номер на разписка!"), QStringLiteral("Съобщение"),
                                     QStringLiteral("eSklad"), core::PromptIcon::Warning};
        f.receipt = number;
        return f;
    }
    // The same rule as the delivery report's: a text too short is dropped with its note.
    const DeliveryFilter text = DeliveryReport::filter({form.from, form.to, form.text, {}, 0});
    // Only the text and its note are taken back from the delivery report's rule. The dates and
    // client stay as the user gave them.
    f.form.text = text.form.text;
    f.note = text.note;
    return f;
}

// Keyset paging: `after` is the last row of the previous page, or null for the first page. The
// query orders by day and then id, so the next page starts after that pair. For example, after a
// row of day D with id 120, a row comes back only if its day is later than D, or if its day is D
// and its id is above 120.
QList<SaleRow> SalesRegister::page(const SalesFilter &filter, const SaleRow *after, int count)
{
    const SalesRegisterForm &f = filter.form;
    const store::Engine engine = m_db.engine();
    const QString like = QStringLiteral(":text");
    QStringList where;
    // byText is false whenever a receipt is set. The text condition and its bind further down are
    // both decided by this flag, so they always appear together.
    const bool byText = !filter.receipt && !f.text.isEmpty();
    if (filter.receipt) {
        where << QStringLiteral("s.RazpNo = :receipt");
    } else {
        // The condition is built for the running engine on the column the user chose. It uses the
        // :text placeholder, which is bound below with containsPattern.
        if (byText)
            where << articleSearchCondition(engine, f.column, QStringLiteral("s.notes"), like);
        if (f.from.isValid())
            where << QStringLiteral("s.Data >= :from");
        if (f.to.isValid())
            where << QStringLiteral("s.Data <= :to");
        if (f.clientId != 0)
            where << QStringLiteral("s.idClient = :client");
    }
    if (after)
        // The lower bound on the day lets the date index start where the page does.
        where << QStringLiteral("s.Data >= :afterDay and (s.Data > :sameDay or s.id > :afterId)");
    // Left joins keep a sale whose article, type, brand or client row no longer exists. Those
    // columns then come back null.
    QString sql = QStringLiteral("select s.id, s.idPart, s.Data, p.Part, t.Type, p.PartNo, p.Opis, m.Marka, f.Name, "
                                 "s.idClient, s.RazpNo, s.Price, s.idVal, s.amnt, s.notes from sprSales s "
                                 "left join parts p on p.id = s.idPart left join typeparts t on t.id = p.TypeID "
                                 "left join partMarka m on m.id = p.idMarka left join firms f on f.ID = s.idClient ");
    if (!where.isEmpty())
        sql += QStringLiteral("where ") + where.join(QStringLiteral(" and ")) + u' ';
    // This order must match the keyset condition above. Any other order would skip rows or repeat
    // them between pages.
    sql += QStringLiteral("order by s.Data, s.id limit :count");
    Query q(m_db, sql);
    // Each placeholder is bound under exactly the same test that added its condition. A condition
    // added without its bind, or a bind without its condition, would break the query.
    if (filter.receipt) {
        q.bind(QStringLiteral(":receipt"), *filter.receipt);
    } else {
        if (byText)
            q.bind(like, store::textmatch::containsPattern(f.text));
        if (f.from.isValid())
            q.bind(QStringLiteral(":from"), f.from);
        if (f.to.isValid())
            q.bind(QStringLiteral(":to"), f.to);
        if (f.clientId != 0)
            q.bind(QStringLiteral(":client"), f.clientId);
    }
    if (after)
        q.bind(QStringLiteral(":afterDay"), after->day)
            .bind(QStringLiteral(":sameDay"), after->day)
            .bind(QStringLiteral(":afterId"), after->id);
    q.bind(QStringLiteral(":count"), qint64(count)).exec();
    QList<SaleRow> rows;
    while (q.next()) {
        SaleRow r;
        r.id = q.integer(0);
        r.partId = q.integer(1);
        r.day = q.date(2);
        r.part = q.text(3);
        r.type = q.text(4);
        r.partNo = q.text(5);
        r.description = q.text(6);
        r.brand = q.text(7);
        r.client = q.text(8);
        r.clientId = q.integer(9);
        r.receipt = q.integer(10);
        r.price = q.money(11);
        // A currency code that currencyFromCode does not know is read as leva.
        r.currency = store::currencyFromCode(q.integer(12)).value_or(store::Currency::Leva);
        r.amount = q.integer(13);
        // The serial number of the sale is the notes column, which is also what the text search
        // looks in.
        r.serial = q.text(14);
        rows.append(r);
    }
    return rows;
}

QList<NamedEntry> SalesRegister::clients()
{
    // Ordering by ID after Name keeps firms with the same name in a stable order.
    Query q(m_db, QStringLiteral("select ID, Name from firms order by Name, ID"));
    q.exec();
    QList<NamedEntry> out;
    while (q.next())
        out.append({q.integer(0), q.text(1)});
    return out;
}

// The pieces are checked before anything is written, and both refusals point at field "eAmnt". For
// example, with a row of 5 pieces: 0 or 6 is refused, 5 deletes the row, and 2 leaves 3.
core::Result<SaleCancelled> SalesRegister::cancel(const SaleRow &row, const SaleCancelForm &form, const QDate &today,
                                                  const QTime &now, qint64 clerkId)
{
    if (form.pieces <= 0)
        return core::DomainError{QStringLiteral("Въведете положително количество!"), QStringLiteral("Съобщение"),
                                 QStringLiteral("eAmnt")};
    if (form.pieces > row.amount)
        return core::DomainError{QStringLiteral("Въвели сте по-голямо количество от продаденото!"),
                                 QStringLiteral("Съобщение"), QStringLiteral("eAmnt")};
    // Every write is inside the lambda, under its own Transaction, so each run of it starts from a
    // fresh transaction.
    return store::retryOnConflict(m_db, [&]() -> core::Result<SaleCancelled> {
        store::Transaction tx(m_db);
        // The row first: it must still hold the pieces it was read with.
        Query change(m_db, form.pieces == row.amount
                               ? QStringLiteral("delete from sprSales where id = :id and amnt = :read")
                               : QStringLiteral("update sprSales set amnt = amnt - :pieces where id = :id and amnt = :read"));
        if (form.pieces != row.amount)
            change.bind(QStringLiteral(":pieces"), form.pieces);
        change.bind(QStringLiteral(":id"), row.id).bind(QStringLiteral(":read"), row.amount).exec();
        // Returning here skips tx.commit(), as does every error return below.
        if (change.rowsAffected() != 1)
            return changedMeanwhile();

        // putBack adds the pieces to the article's amnt. Its refusal, for an article row that no
        // longer exists, is passed on without a commit.
        StockLevels levels(m_db);
        if (auto back = levels.putBack(row.partId, form.pieces); !back)
            return back.error();
        SaleCancelled done;
        // An empty text is a sale without a serial number.
        const QString serial = row.serial.trimmed();
        if (!serial.isEmpty()) {
            Query there(m_db, QStringLiteral("select count(*) from PartSN where ")
                                  + store::textmatch::equalsCondition(m_db.engine(), QStringLiteral("SN"),
                                                                      QStringLiteral(":sn")));
            there.bind(QStringLiteral(":sn"), serial).exec();
            // The count looks for the serial on any article, not only on this sale's part. When it
            // is found anywhere, no second PartSN row is inserted, and the caller learns this
            // through serialAlreadyInStock.
            done.serialAlreadyInStock = there.next() && there.integer(0) > 0;
            if (!done.serialAlreadyInStock)
                levels.addSerial(row.partId, serial);
        }
        // The refund is price × pieces. For example, a price of 12.50 with 2 pieces gives 25.00,
        // which is posted below as -25.00.
        const core::Money amount = refund(row, form.pieces);
        // The audit entry is keyed on the receipt number and records the row's amount before and
        // after.
        store::recordAudit(m_db, store::AuditEvent::SaleCancel, row.receipt,
                           store::AuditChanges()
                               .added(QStringLiteral("sale"), row.id)
                               .added(QStringLiteral("idPart"), row.partId)
                               .set(QStringLiteral("amnt"), row.amount, row.amount - form.pieces)
                               .added(QStringLiteral("refund"), amount));
        const QString ground = store::grounds::cancelledSale(row.day);
        // A counter sale (clientId 0) always goes to the cash book, even when a client correction
        // was asked for. The entry carries today's date and time, and its ground names the day of
        // the sale.
        if (form.clientCorrection && row.clientId != 0)
            store::postClientEntry(m_db, {today, now, -amount, row.currency, ground, row.clientId});
        else
            store::postCashEntry(m_db, {today, now, -amount, row.currency, ground, clerkId});
        // The commit comes last, so the row change, the stock, the serial, the audit and the
        // posting are kept or lost together.
        tx.commit();
        return done;
    });
}

SalesRegisterModel::SalesRegisterModel(SalesRegister &registerOfSales, QObject *parent)
    : FilteredPagedModel(registerOfSales, ColumnCount, parent)
{
}

QVariant SalesRegisterModel::data(const QModelIndex &index, int role) const
{
    // Rows at or past rowCount() give an empty value.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SaleRow &r = rowAt(index.row());
    const bool number = index.column() == AmountColumn || index.column() == PriceColumn || index.column() == SumColumn
        || index.column() == ReceiptColumn;
    // The value role gives the raw numbers only for amount, price and sum. It gives nothing for
    // the receipt, even though the receipt is aligned as a number.
    if (role == report::ValueRole) {
        switch (index.column()) {
        case AmountColumn: return r.amount;
        case PriceColumn: return QVariant::fromValue(r.price);
        case SumColumn: return QVariant::fromValue(r.sum());
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole)
        return number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case DateColumn: return core::dateText(r.day);
    // A receipt of 0 (none) is shown as an empty cell rather than "0".
    case ReceiptColumn: return r.receipt != 0 ? QVariant(r.receipt) : QVariant();
    case ClientColumn: return r.client;
    case TypeColumn: return r.type;
    case BrandColumn: return r.brand;
    case PartColumn: return r.part;
    case PartNoColumn: return r.partNo;
    case DescriptionColumn: return r.description;
    case SerialColumn: return r.serial;
    case AmountColumn: return r.amount;
    case PriceColumn: return report::amountText(r.price);
    case CurrencyColumn: return store::currencySign(r.currency);
    case SumColumn: return report::amountText(r.sum());
    }
    return {};
}

QVariant SalesRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display fall back to the base model.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case DateColumn: return QStringLiteral("Дата");
    case ReceiptColumn: return QStringLiteral("Разписка");
    case ClientColumn: return QStringLiteral("Клиент");
    case TypeColumn: return QStringLiteral("Тип");
    case BrandColumn: return QStringLiteral("Марка");
    case PartColumn: return QStringLiteral("Наименование");
    case PartNoColumn: return QStringLiteral("Каталожен №");
    case DescriptionColumn: return QStringLiteral("Описание");
    case SerialColumn: return QStringLiteral("Сериен №");
    case AmountColumn: return QStringLiteral("Бр.");
    case PriceColumn: return QStringLiteral("Цена");
    case CurrencyColumn: return QStringLiteral("Валута");
    case SumColumn: return QStringLiteral("Сума");
    }
    return {};
}

} // namespace stock
