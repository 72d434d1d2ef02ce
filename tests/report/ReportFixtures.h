#pragma once

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QStandardItemModel>
#include <QStringList>
#include <memory>

namespace testing {

// Clients grouped as a list screen groups them: parents with members, one group
// nested in another, a row without a group. Columns: Клиент, Дата, Сума, Брой,
// Бележка; dates and amounts carry their values in report::ValueRole, counts are plain
// integers; the amount column has a footer total.
std::unique_ptr<QStandardItemModel> groupedClients();
inline constexpr int kGroupedRows = 7;

// A list read a page at a time, as the list screens read theirs; nothing is loaded until
// the first fetch.
class PagedModel : public QAbstractTableModel
{
public:
    PagedModel(int rows, int pageSize) : m_total(rows), m_pageSize(pageSize) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_loaded; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_loaded < m_total; }
    void fetchMore(const QModelIndex &parent) override;

private:
    int m_total;
    int m_pageSize;
    int m_loaded = 0;
};

// A member of a zip archive, read with the unzip tool; empty when it cannot be read.
QByteArray unzipped(const QString &archive, const QString &member);

// The first sheet of a workbook as stored: each cell by its reference ("B3").
struct SheetCell
{
    QString type;   // the t attribute: "inlineStr", or empty for a number
    QString value;  // the <v> of a number, the text of a string
    QString format; // the number format of the cell's style, empty for General
};
struct Sheet
{
    QHash<QString, SheetCell> cells;
    QMap<int, int> outlineLevels; // row number -> level, for rows with a level
    int rows = 0;
    bool ok = false;
};
Sheet readSheet(const QString &workbook);

// A paint device that keeps every piece of text drawn on it, with its position.
class TextRecorder : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        QPointF at;     // where the text starts, on its base line
        double width;   // how far it reaches to the right
        int page;
        QFont font;
    };

    TextRecorder(QSize size, int dpi);
    ~TextRecorder() override;
    QPaintEngine *paintEngine() const override;

    QList<Text> texts;
    int page = 0;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_size;
    int m_dpi;
    std::unique_ptr<Engine> m_engine;
};

} // namespace testing
