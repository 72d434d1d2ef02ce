/*
 * Turns an OrderCard into an HTML document and previews it for printing. fill writes a centred
 * heading with the order number and a bordered label/value table of dates, device, client,
 * technician and amounts. Then come the work and part tables, each only when it has lines, and the
 * footer. All card text and the footer are HTML-escaped, so a name with < or & prints as typed.
 * print sets up a high-resolution printer named after the order and gives the preview a callback
 * that builds a fresh document each time it runs.
 */
#include "orders/ui/uPrnCard.h"

#include "core/DateText.h"
#include "common/ui/DialogHost.h"

#include <QPrinter>
#include <QTextDocument>

namespace orders {

namespace {
QString cell(const QString &text, const char *align = "left")
{
    // The text is escaped (A&B becomes A&amp;B) but align is not, so callers pass only fixed words
    // such as "left" and "right".
    return QStringLiteral("<td align=\"%1\">%2</td>").arg(QLatin1String(align), text.toHtmlEscaped());
}

QString row(const QString &label, const QString &value)
{
    // The label goes bold into a column of 30% width. The value is escaped through cell.
    return QStringLiteral("<tr><td width=\"30%\"><b>") + label.toHtmlEscaped() + QStringLiteral("</b></td>") + cell(value)
        + QStringLiteral("</tr>");
}
} // namespace

TfrmPrnCard::TfrmPrnCard(OrderCard card, QString footer)
    : m_card(std::move(card))
    , m_footer(std::move(footer))
{
}

void TfrmPrnCard::fill(QTextDocument &document) const
{
    const OrderCard &c = m_card;
    QString html = QStringLiteral("<h2 align=\"center\">Поръчка № %1</h2>").arg(c.number);
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\">");
    html += row(QStringLiteral("Приета"), core::dateText(c.received));
    html += row(QStringLiteral("Готова"), core::dateText(c.ready));
    html += row(QStringLiteral("Издадена"), core::dateText(c.paid));
    html += row(QStringLiteral("Апарат"), c.device);
    html += row(QStringLiteral("Сериен номер"), c.serial);
    html += row(QStringLiteral("Клиент"), c.client);
    html += row(QStringLiteral("Дефект"), c.defect);
    html += row(QStringLiteral("Състояние"), c.state);
    html += row(QStringLiteral("Гаранция"), c.warranty);
    html += row(QStringLiteral("Техник"), c.technician);
    html += row(QStringLiteral("Такса"), c.fee.toString());
    html += row(QStringLiteral("Труд"), c.labour.toString());
    html += row(QStringLiteral("Части"), c.parts.toString());
    html += row(QStringLiteral("Общо"), c.total.toString());
    html += QStringLiteral("</table>");
    // An order with no work lines gets neither this heading nor this table.
    if (!c.work.isEmpty()) {
        html += QStringLiteral("<h3>Извършена работа</h3><table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" "
                               "border=\"1\"><tr><th>Операция</th><th>Цена</th></tr>");
        for (const OrderCard::Work &w : c.work)
            html += QStringLiteral("<tr>") + cell(w.text) + cell(w.price.toString(), "right") + QStringLiteral("</tr>");
        html += QStringLiteral("</table>");
    }
    // The same holds for parts: with no part lines, the heading and table are left out.
    if (!c.partLines.isEmpty()) {
        html += QStringLiteral("<h3>Вложени части</h3><table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" "
                               "border=\"1\"><tr><th>Част</th><th>Номер</th><th>Брой</th><th>Цена</th></tr>");
        for (const OrderCard::Part &p : c.partLines)
            html += QStringLiteral("<tr>") + cell(p.name) + cell(p.partNo) + cell(QString::number(p.pieces), "right")
                + cell(p.price.toString(), "right") + QStringLiteral("</tr>");
        html += QStringLiteral("</table>");
    }
    // The footer is escaped and printed small under the tables.
    html += QStringLiteral("<p><small>") + m_footer.toHtmlEscaped() + QStringLiteral("</small></p>");
    document.setHtml(html);
}

void TfrmPrnCard::print(QWidget *parent, common::ui::DialogHost &dialogs) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Поръчка ") + QString::number(m_card.number));
    // The document is built inside the callback, once per rendering. The lambda captures this, so
    // the card object must live until preview returns.
    dialogs.preview(parent, printer, [this](QPrinter &target) {
        QTextDocument document;
        fill(document);
        document.print(&target);
    });
}

} // namespace orders
