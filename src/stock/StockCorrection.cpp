/*
 * Applies a clerk's change of an article's prices, sale currency and pieces. Each value is checked
 * first. Then one update is built that sets only the changed columns, and it writes only while
 * each of those columns still holds the value that was read. When nothing changed, the database is
 * not touched. The update runs under retryOnConflict in its own transaction and is refused when no
 * row matches.
 */
#include "stock/StockCorrection.h"

#include "store/Query.h"
#include "store/Retry.h"
#include "store/Transaction.h"

#include <QStringList>

namespace stock {

StockCorrection::StockCorrection(store::Database &db)
    : m_db(db)
{
}

core::DomainError StockCorrection::changedMeanwhile()
{
    return {QStringLiteral("Артикулът е променен междувременно от друго работно място!"), QStringLiteral("Грешка")};
}

core::Result<void> StockCorrection::correct(const Article &read, const StockCorrectionForm &form)
{
    const auto wrong = [](const QString &field) {
        return core::DomainError{QStringLiteral("Грешно въведени данни!"), QStringLiteral("Грешка"), field};
    };
    // The checks run in the order salePrice, outPrice, amount, and the first one that is missing
    // or not above zero names its field.
    if (!form.salePrice || *form.salePrice <= core::Money())
        return wrong(QStringLiteral("salePrice"));
    if (!form.outPrice || *form.outPrice <= core::Money())
        return wrong(QStringLiteral("outPrice"));
    if (!form.amount || *form.amount <= 0)
        return wrong(QStringLiteral("amount"));

    // Each changed column is set only where it still holds the value read.
    QStringList sets, holds;
    // For example, when only the sale price changed, the statement is "update parts set salePrice
    // = :newsalePrice where id = :id and salePrice = :oldsalePrice".
    const auto change = [&](bool changed, const QString &column) {
        if (!changed)
            return;
        sets << column + QStringLiteral(" = :new") + column;
        holds << column + QStringLiteral(" = :old") + column;
    };
    change(*form.outPrice != read.outPrice, QStringLiteral("outPrice"));
    change(*form.salePrice != read.salePrice, QStringLiteral("salePrice"));
    // The sale currency is kept in the opVal column, so its placeholders are :newopVal and
    // :oldopVal.
    change(form.saleCurrency != read.saleCurrency, QStringLiteral("opVal"));
    change(*form.amount != read.amount, QStringLiteral("amnt"));
    // Nothing changed: success, without a query.
    if (sets.isEmpty())
        return {};
    return store::retryOnConflict(m_db, [&]() -> core::Result<void> {
        store::Transaction tx(m_db);
        store::Query q(m_db, QStringLiteral("update parts set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where id = :id and ")
                                 + holds.join(QStringLiteral(" and ")));
        q.bind(QStringLiteral(":id"), read.id);
        // Each pair is bound under the same comparison that added its column above. The
        // placeholder names must match the ones built from the column names.
        if (*form.outPrice != read.outPrice)
            q.bind(QStringLiteral(":newoutPrice"), *form.outPrice).bind(QStringLiteral(":oldoutPrice"), read.outPrice);
        if (*form.salePrice != read.salePrice)
            q.bind(QStringLiteral(":newsalePrice"), *form.salePrice).bind(QStringLiteral(":oldsalePrice"), read.salePrice);
        if (form.saleCurrency != read.saleCurrency)
            q.bind(QStringLiteral(":newopVal"), form.saleCurrency).bind(QStringLiteral(":oldopVal"), read.saleCurrency);
        if (*form.amount != read.amount)
            q.bind(QStringLiteral(":newamnt"), *form.amount).bind(QStringLiteral(":oldamnt"), read.amount);
        q.exec();
        // No row is affected when the article is gone or any checked column was changed by another
        // workstation.
        if (q.rowsAffected() != 1)
            return changedMeanwhile();
        tx.commit();
        return {};
    });
}

} // namespace stock
