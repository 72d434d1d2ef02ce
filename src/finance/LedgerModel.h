#pragma once

#include "core/Money.h"
#include "store/Currency.h"

#include "report/PagedTableModel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>
#include <utility>

namespace finance {

// A row of one of the ledgers as their lists show it: cash, an account, an expense or an
// income, a day's profit. What a ledger has not is left empty.
struct LedgerRow
{
    qint64 id = 0;
    QDate day;
    QTime time;
    core::Money amount;
    std::optional<store::Currency> currency;
    QString kind; // the type of an expense or income, the source of profit
    QString ground;
    QString clerk;

    bool operator==(const LedgerRow &) const = default;
};

// Reads up to `count` rows that come after `after` in the list's order (from the start
// when empty).
using PageReader = std::function<QList<LedgerRow>(const std::optional<LedgerRow> &after, int count)>;

// A ledger's rows of a period, read a page at a time as the list scrolls. The columns
// are the ledger's own, named by the list. Read-only: ledger rows are never edited.
class LedgerModel : public report::PagedTableModel<LedgerRow>
{
    Q_OBJECT

public:
    enum class Field {
        Day,
        Time,
        In,       // the amount when it is above 0
        Out,      // less than 0, without its sign
        Amount,   // with its sign
        Currency, // its sign: "лв.", "USD", "EUR"
        Kind,
        Ground,
        Clerk,
    };
    using Columns = QList<std::pair<Field, QString>>; // each with its caption

    static constexpr int kPageSize = 200;

    explicit LedgerModel(Columns columns, QObject *parent = nullptr);

    // Starts again from the first page of what `reader` reads.
    void load(PageReader reader);
    void clear();

    const LedgerRow &row(int r) const { return rowAt(r); }

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Columns m_columns;
};

} // namespace finance
