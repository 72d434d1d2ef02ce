#pragma once

#include "report/PagedTableModel.h"

#include <QList>
#include <QString>
#include <optional>

namespace store { class Database; }

namespace stock {

// A serialised piece on the shelf (`PartSN`) with its article.
struct SerialInStock
{
    qint64 id = 0;
    qint64 partId = 0;
    QString serial, serial2;
    QString type, part, moreInfo; // empty when the article is gone
};

// The serial numbers in stock, every one or those matching a search, a page at a time.
class SerialStock
{
public:
    explicit SerialStock(store::Database &db);

    // `text` as serialSearchText() gives it; none: every serial.
    QList<SerialInStock> page(const std::optional<QString> &text, const SerialInStock *after, int count);

private:
    store::Database &m_db;
};

// The serial numbers in stock as the grid reads them.
class SerialStockModel : public report::FilteredPagedModel<SerialStock, SerialInStock, std::optional<QString>>
{
    Q_OBJECT

public:
    enum Column { SerialColumn, Serial2Column, TypeColumn, PartColumn, MoreInfoColumn, ColumnCount };

    explicit SerialStockModel(SerialStock &stock, QObject *parent = nullptr);
    // The serials the typed text finds (see serialSearchText()).
    void search(const QString &typed);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

} // namespace stock
