/*
 * Test fixtures for the report code. groupedClients builds a five-column tree of grouped client
 * rows with typed values under report::ValueRole and a column total under report::TotalRole.
 * PagedModel serves numbered rows a page at a time through fetchMore. unzipped and readSheet pull
 * sheet1.xml and styles.xml out of an xlsx workbook with the unzip tool and collect rows, outline
 * levels, cell types, values and number formats. TextRecorder is a paint device whose engine
 * ignores all drawing except text, recording each text item with its device position, measured
 * width, page and font.
 */
#include "ReportFixtures.h"

#include "core/Money.h"
#include "report/Grid.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPainter>
#include <QProcess>
#include <QXmlStreamReader>

namespace testing {

namespace {

// Builds one five-column leaf row of client, date, sum, pieces and note. Date and sum display text
// while keeping the QDate and Money under ValueRole.
QList<QStandardItem *> clientRow(const QString &client, const QDate &day, const char *amount, int count,
                                 const QString &note)
{
    auto *name = new QStandardItem(client);
    auto *date = new QStandardItem(day.toString(QStringLiteral("dd.MM.yyyy")));
    date->setData(day, report::ValueRole);
    // The amount literal is parsed once, and the same Money supplies both the shown text and the
    // stored value.
    const core::Money money = *core::Money::parse(QString::fromLatin1(amount));
    auto *sum = new QStandardItem(money.toString());
    sum->setData(QVariant::fromValue(money), report::ValueRole);
    sum->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *pieces = new QStandardItem;
    // The count is set under DisplayRole as an int, so the model holds a number rather than text.
    pieces->setData(count, Qt::DisplayRole);
    pieces->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return {name, date, sum, pieces, new QStandardItem(note)};
}

// The title goes in column 0 and four empty items follow, so a group row has the same five columns
// as a leaf row.
QList<QStandardItem *> groupRow(const QString &title)
{
    QList<QStandardItem *> row{new QStandardItem(title)};
    for (int c = 1; c < 5; ++c)
        row.append(new QStandardItem);
    return row;
}

} // namespace

// The tree has one group with two rows, one group holding a nested group with one row, and one
// top-level leaf. Dates fall in both 2025 and 2026.
std::unique_ptr<QStandardItemModel> groupedClients()
{
    auto model = std::make_unique<QStandardItemModel>(0, 5);
    model->setHorizontalHeaderLabels({QStringLiteral("Клиент"), QStringLiteral("Дата"), QStringLiteral("Сума"),
                                      QStringLiteral("Брой"), QStringLiteral("Бележка")});
    // The total of the Сума column: 12.5 + 1234.5 - 7.25 + 0.1 = 1239.85.
    model->setHeaderData(2, Qt::Horizontal, QStringLiteral("1239.85"), report::TotalRole);

    const QList<QStandardItem *> ivanov = groupRow(QStringLiteral("Иванов"));
    ivanov[0]->appendRow(clientRow(QStringLiteral("Иванов"), QDate(2026, 3, 7), "12.5", 3,
                                   QStringLiteral("<b>\"Тест\" & 'x'</b>")));
    ivanov[0]->appendRow(clientRow(QStringLiteral("Иванов"), QDate(2026, 3, 8), "1234.5", 1, QStringLiteral("Бележка")));
    model->appendRow(ivanov);

    const QList<QStandardItem *> petrov = groupRow(QStringLiteral("Петров"));
    const QList<QStandardItem *> firm = groupRow(QStringLiteral("Петров ООД"));
    firm[0]->appendRow(clientRow(QStringLiteral("Петров ООД"), QDate(2026, 1, 31), "-7.25", 2, QString()));
    petrov[0]->appendRow(firm);
    model->appendRow(petrov);

    model->appendRow(clientRow(QStringLiteral("Георгиев"), QDate(2025, 12, 31), "0.1", 10,
                               QStringLiteral("a") + QChar(1) + QStringLiteral("b")));
    return model;
}

QVariant PagedModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // Column 0 gives the 1-based row number as a number. Other columns give "ред N".
    return index.column() == 0 ? QVariant(index.row() + 1) : QVariant(QStringLiteral("ред %1").arg(index.row() + 1));
}

QVariant PagedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("№") : QStringLiteral("Текст");
}

void PagedModel::fetchMore(const QModelIndex &parent)
{
    // Loads one more page, capped at m_total. With a total of 25, a page size of 10 and 20 rows
    // loaded, rows 20 to 24 are inserted.
    const int next = std::min(m_total, m_loaded + m_pageSize);
    beginInsertRows(parent, m_loaded, next - 1);
    m_loaded = next;
    endInsertRows();
}

QByteArray unzipped(const QString &archive, const QString &member)
{
    QProcess unzip;
    // unzip -p writes the archive member to standard output instead of to disk.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, member});
    // A timeout after 30 seconds or a nonzero exit gives an empty array, which callers treat as
    // failure.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

namespace {

// Style index -> number format code, from the cellXfs of styles.xml.
QStringList cellFormats(const QByteArray &styles)
{
    // Maps each numFmtId to its formatCode. The list position of each cellXfs xf is the style
    // index that a cell's "s" attribute uses.
    QHash<int, QString> codes;
    QStringList formats;
    bool inCellXfs = false;
    QXmlStreamReader xml(styles);
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == u"numFmt")
            codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(), xml.attributes().value(QLatin1String("formatCode")).toString());
        else if (xml.isStartElement() && xml.name() == u"cellXfs")
            inCellXfs = true;
        else if (xml.isEndElement() && xml.name() == u"cellXfs")
            inCellXfs = false;
        else if (inCellXfs && xml.isStartElement() && xml.name() == u"xf")
            formats.append(codes.value(xml.attributes().value(QLatin1String("numFmtId")).toInt()));
    }
    return formats;
}

} // namespace

Sheet readSheet(const QString &workbook)
{
    Sheet sheet;
    const QByteArray data = unzipped(workbook, QStringLiteral("xl/worksheets/sheet1.xml"));
    const QStringList formats = cellFormats(unzipped(workbook, QStringLiteral("xl/styles.xml")));
    // Without the sheet part or any cell format, the sheet is returned as first built.
    if (data.isEmpty() || formats.isEmpty())
        return sheet;
    QXmlStreamReader xml(data);
    QString ref;
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == u"row") {
            // Each row element is counted, and its outline level is stored under the row's "r"
            // number.
            ++sheet.rows;
            if (attributes.hasAttribute(QLatin1String("outlineLevel")))
                sheet.outlineLevels.insert(attributes.value(QLatin1String("r")).toInt(), attributes.value(QLatin1String("outlineLevel")).toInt());
        } else if (xml.name() == u"c") {
            ref = attributes.value(QLatin1String("r")).toString();
            // Creates the cell entry even when it has no value. ref is kept so the value read next
            // lands in this cell.
            SheetCell &cell = sheet.cells[ref];
            cell.type = attributes.value(QLatin1String("t")).toString();
            // A missing "s" reads as 0, the first cell format.
            cell.format = formats.value(attributes.value(QLatin1String("s")).toInt());
        } else if (xml.name() == u"v" || xml.name() == u"t") {
            // Both <v> values and inline-string <t> text fill the cell last opened.
            sheet.cells[ref].value = xml.readElementText();
        }
    }
    // ok reflects only whether the XML parsed without error.
    sheet.ok = !xml.hasError();
    return sheet;
}

class TextRecorder::Engine final : public QPaintEngine
{
public:
    // Every feature is claimed, so QPainter passes its calls straight here. All drawing except
    // text is discarded.
    explicit Engine(TextRecorder &device) : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // Width is measured with the device's own metrics, so it follows the recorder's dpi.
        const double width = QFontMetricsF(item.font(), &m_device).horizontalAdvance(item.text());
        // The point is mapped through the painter's transform to device coordinates, and the entry
        // is tagged with the recorder's current page.
        m_device.texts.append({item.text(), painter()->transform().map(p), width, m_device.page, item.font()});
    }
    Type type() const override { return QPaintEngine::User; }

private:
    TextRecorder &m_device;
};

TextRecorder::TextRecorder(QSize size, int dpi)
    : m_size(size)
    , m_dpi(dpi)
    , m_engine(std::make_unique<Engine>(*this))
{
}

TextRecorder::~TextRecorder() = default;

QPaintEngine *TextRecorder::paintEngine() const { return m_engine.get(); }

int TextRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    // Millimetres are computed from pixels and dpi and truncated. 794 pixels at 96 dpi give 210.
    case PdmWidthMM: return int(m_size.width() * 25.4 / m_dpi);
    case PdmHeightMM: return int(m_size.height() * 25.4 / m_dpi);
    case PdmNumColors: return 0xffffff;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    // Logical and physical dpi are equal, so font measurement and layout agree.
    case PdmPhysicalDpiY: return m_dpi;
    case PdmDevicePixelRatio: return 1;
    // The device pixel ratio is 1, so the scaled ratio equals the scale factor itself.
    case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
    default: return 0;
    }
}

} // namespace testing
