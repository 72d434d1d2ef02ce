#pragma once

#include "printing/SerialChange.h"
#include "report/PagedTableModel.h"

#include <QList>
#include <QString>
#include <optional>

namespace company { struct CompanyData; }
namespace store { class Database; }

namespace orders {

// A serial number an order replaced (`replaceSN`): the device's serial before and after
// the serialised part was built in.
struct ReplacedSerial
{
    qint64 id = 0;
    qint64 order = 0;
    QString oldSerial, newSerial;
    QString part; // the article's type and designation, as the row kept them
};

// The register of replaced serial numbers, and the protocol of a replacement.
class ReplacedSerials
{
public:
    explicit ReplacedSerials(store::Database &db);

    // The rows whose old or new serial holds `text` (as stock::serialSearchText() gives
    // it; none: every row), a page at a time in the order they were written.
    QList<ReplacedSerial> page(const std::optional<QString> &text, const ReplacedSerial *after, int count);

    // The protocol's texts of the order's serial change: the order as stored, its new
    // serial from its own newest replacement of the serial it came with, and the
    // technician `technician` names (the order's own when that is empty). Empty when
    // there is no such order or it replaced no serial.
    std::optional<printing::SerialChangeValues> protocol(qint64 number, const QString &technician,
                                                         const company::CompanyData &company);

private:
    store::Database &m_db;
};

// The register's rows as the grid reads them.
class ReplacedSerialsModel : public report::FilteredPagedModel<ReplacedSerials, ReplacedSerial, std::optional<QString>>
{
    Q_OBJECT

public:
    enum Column { OrderColumn, OldSerialColumn, NewSerialColumn, PartColumn, ColumnCount };

    explicit ReplacedSerialsModel(ReplacedSerials &serials, QObject *parent = nullptr);
    // The rows the typed text finds (see stock::serialSearchText()).
    void search(const QString &typed);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

} // namespace orders
