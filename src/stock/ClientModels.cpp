/*
 * Two table models for the stock screens: FirmListModel shows client firms fetched page by page
 * from Clients, and ReceiptLinesModel shows a list of receipt lines that is replaced as a whole.
 * Both give display text per column and right-align their numeric columns. For vertical or
 * non-display headers, both fall back to the base class.
 */
#include "stock/ClientModels.h"

#include "report/Grid.h"

namespace stock {

namespace {
// Paging settings handed to the PagedTableModel base of every FirmListModel.
constexpr report::Pages kPages{200, 3200};
} // namespace

FirmListModel::FirmListModel(Clients &clients, QObject *parent)
    : PagedTableModel(kPages, parent)
    , m_clients(clients)
{
}

void FirmListModel::show(const QString &prefix)
{
    // Kept so reload() can repeat the same filter.
    m_prefix = prefix;
    // Each page continues after the id of the last firm already loaded, and the first page (no
    // such firm) starts from id 0, matching the id order Clients::page sorts by.
    load([this, prefix](const Firm *after, int count) { return m_clients.page(prefix, after ? after->id : 0, count); });
}

int FirmListModel::rowOf(qint64 id)
{
    // Matches rows on the firm id through findRow.
    return findRow([id](const Firm &f) { return f.id == id; });
}

int FirmListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FirmListModel::data(const QModelIndex &index, int role) const
{
    // Guards rowAt against rows beyond those loaded.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Firm &f = rowAt(index.row());
    // Only the two discount columns, the last before ColumnCount, are right-aligned.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= ReductionColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case NameColumn: return f.name;
    case TaxNumberColumn: return f.taxNumber;
    case RegistrationColumn: return f.registrationNumber;
    case MolColumn: return f.mol;
    case AddressColumn: return f.address;
    case ContactColumn: return f.contact;
    case PhonesColumn: return f.phones;
    case EmailColumn: return f.email;
    case WebColumn: return f.web;
    case MoreInfoColumn: return f.moreInfo;
    // Discounts are shown through report::rateText, and the other columns as stored text.
    case ReductionColumn: return report::rateText(f.reduction);
    case JobsReductionColumn: return report::rateText(f.jobsReduction);
    }
    return {};
}

QVariant FirmListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn: return QStringLiteral("Име");
    case TaxNumberColumn: return QStringLiteral("Данъчен №");
    case RegistrationColumn: return QStringLiteral("БУЛСТАТ");
    case MolColumn: return QStringLiteral("МОЛ");
    case AddressColumn: return QStringLiteral("Адрес");
    case ContactColumn: return QStringLiteral("Лице за контакт");
    case PhonesColumn: return QStringLiteral("Телефони");
    case EmailColumn: return QStringLiteral("E-mail");
    case WebColumn: return QStringLiteral("Web");
    case MoreInfoColumn: return QStringLiteral("Допълнително");
    case ReductionColumn: return QStringLiteral("Отстъпка части %");
    case JobsReductionColumn: return QStringLiteral("Отстъпка труд %");
    }
    return {};
}

void ReceiptLinesModel::show(QList<ReceiptLine> lines)
{
    // A full reset rather than row inserts, since the whole list is replaced and views must reread
    // every row.
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

int ReceiptLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int ReceiptLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReceiptLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ReceiptLine &l = m_lines.at(index.row());
    // ValueRole gives the raw pieces, Money price and computed total of the numeric columns, apart
    // from their formatted display text; other columns return nothing for it.
    if (role == report::ValueRole) {
        switch (index.column()) {
        case PiecesColumn: return l.pieces;
        case PriceColumn: return QVariant::fromValue(l.price);
        // The total is computed by ReceiptLine::total on each request, not stored.
        case TotalColumn: return QVariant::fromValue(l.total());
        default: return {};
        }
    }
    if (role == Qt::TextAlignmentRole)
        return index.column() == PiecesColumn || index.column() == PriceColumn || index.column() == TotalColumn
            ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
            : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case PartColumn: return l.part;
    case PartNoColumn: return l.partNo;
    case SerialColumn: return l.serial;
    case PiecesColumn: return l.pieces;
    case PriceColumn: return report::amountText(l.price);
    // The stored currency code is shown as its sign through store::currencySign.
    case CurrencyColumn: return store::currencySign(l.currency);
    case TotalColumn: return report::amountText(l.total());
    }
    return {};
}

QVariant ReceiptLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case PartColumn: return QStringLiteral("Обозначение");
    case PartNoColumn: return QStringLiteral("Каталожен №");
    case SerialColumn: return QStringLiteral("Сериен №");
    case PiecesColumn: return QStringLiteral("Количество");
    case PriceColumn: return QStringLiteral("Цена");
    case CurrencyColumn: return QStringLiteral("Валута");
    case TotalColumn: return QStringLiteral("Сума");
    }
    return {};
}

} // namespace stock
