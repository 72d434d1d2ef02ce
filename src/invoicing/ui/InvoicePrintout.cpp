/*
 * Draws an invoice with QPainter and sends it through a print preview on A4. paintInvoice lays the
 * page out from top to bottom with a running y: the title and mark, the number and date, the buyer
 * and supplier in two columns, the table of lines, the totals, the payment wording, and the people
 * with signature lines. labelled draws each label/value pair and returns the y just below it,
 * which callers chain into the next row. printInvoice sets up the printer and paints either one
 * marked preview page, or the original followed by an unmarked copy.
 */
#include "invoicing/ui/InvoicePrintout.h"

#include "core/DateText.h"
#include "core/Prompt.h"

#include <QPainter>
#include <QPrinter>

namespace invoicing {

namespace {

QString money(core::Money amount)
{
    return amount.toString();
}

QString quantity(const core::Rate &amount)
{
    return amount.toString();
}

// Label and value on one line, the label in bold.
qreal labelled(QPainter &p, qreal x, qreal y, qreal width, const QString &label, const QString &value)
{
    QFont bold = p.font();
    bold.setBold(true);
    const QFont plain = p.font();
    p.setFont(bold);
    // The label is measured in bold with a trailing space, so the value starts one space after the
    // label ends.
    const qreal labelWidth = p.fontMetrics().horizontalAdvance(label + u' ');
    p.drawText(QRectF(x, y, width, p.fontMetrics().height()), Qt::AlignLeft, label);
    // The font in force on entry is put back for the value, so callers keep their own font after
    // the call.
    p.setFont(plain);
    // The value box is at most three lines high and at least one unit wide. A long value wraps in
    // the space right of the label, and a label wider than the column still leaves a valid box.
    const QRectF rest(x + labelWidth, y, std::max<qreal>(width - labelWidth, 1), p.fontMetrics().height() * 3);
    const QRectF used = p.boundingRect(rest, Qt::AlignLeft | Qt::TextWordWrap, value);
    p.drawText(rest, Qt::AlignLeft | Qt::TextWordWrap, value);
    // Returns the next row's top: the taller of the wrapped value and one line, plus a 0.15-line
    // gap. For example, with a 12-unit line and a value wrapped to 24 units, y grows by 24 + 1.8 =
    // 25.8.
    return y + std::max(used.height(), qreal(p.fontMetrics().height())) + p.fontMetrics().height() * 0.15;
}

} // namespace

void paintInvoice(QPainter &p, const QRectF &page, const InvoiceDocument &d, const QString &mark)
{
    const InvoiceHeader &h = d.header;
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPointSizeF(8.5);
    p.setFont(base);
    p.setPen(Qt::black);
    const qreal line = p.fontMetrics().height();
    // `half` is one column's width: half the page less one line, which leaves a line's gap between
    // the buyer and supplier columns.
    const qreal left = page.left(), width = page.width(), half = width / 2 - line;
    qreal y = page.top();

    QFont title = base;
    title.setPointSizeF(16);
    title.setBold(true);
    p.setFont(title);
    // The title and the mark share one box: the title is centered and the mark sits at its right
    // end.
    p.drawText(QRectF(left, y, width, line * 2.5), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("ФАКТУРА"));
    QFont markFont = base;
    markFont.setPointSizeF(11);
    markFont.setBold(true);
    p.setFont(markFont);
    p.drawText(QRectF(left, y, width, line * 2.5), Qt::AlignRight | Qt::AlignVCenter, mark);
    p.setFont(base);
    y += line * 2.6;
    QFont big = base;
    big.setPointSizeF(10);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRectF(left, y, width, line * 1.5), Qt::AlignHCenter, QStringLiteral("№ ") + h.number);
    p.setFont(base);
    y += line * 1.5;
    p.drawText(QRectF(left, y, width, line), Qt::AlignHCenter,
               QStringLiteral("Дата на издаване: ") + core::dateText(h.date) + QStringLiteral("    Място на сделката: ")
                   + h.place);
    y += line * 1.2;
    // The VAT registration line appears only on a VAT invoice, and it moves everything below it
    // down by 1.2 lines.
    if (h.vat) {
        p.drawText(QRectF(left, y, width, line), Qt::AlignHCenter, QStringLiteral("Регистрация по ЗДДС"));
        y += line * 1.2;
    }
    y += line * 0.5;

    // The buyer on the left, the supplier on the right.
    const bool person = h.buyerKind == BuyerKind::Person;
    // Each column keeps its own y because wrapped values make them differ; the next section starts
    // below the lower of the two.
    qreal yl = y, yr = y;
    QFont heading = base;
    heading.setBold(true);
    heading.setUnderline(true);
    p.setFont(heading);
    p.drawText(QRectF(left, yl, half, line), Qt::AlignLeft, QStringLiteral("Получател"));
    p.drawText(QRectF(left + width / 2, yr, half, line), Qt::AlignLeft, QStringLiteral("Доставчик"));
    p.setFont(base);
    yl += line * 1.2;
    yr += line * 1.2;
    // A person buyer gets person labels in place of the firm labels on the same header fields.
    yl = labelled(p, left, yl, half, person ? QStringLiteral("Име:") : QStringLiteral("Фирма:"), h.clientName);
    yl = labelled(p, left, yl, half, QStringLiteral("Адрес:"), h.address);
    yl = labelled(p, left, yl, half, person ? QStringLiteral("ЕГН:") : QStringLiteral("Данъчен №:"), h.taxNumber);
    yl = labelled(p, left, yl, half, person ? QStringLiteral("Лична карта:") : QStringLiteral("Булстат:"),
                  h.registrationNumber);
    yl = labelled(p, left, yl, half, QStringLiteral("МОЛ:"), h.mol);
    const qreal right = left + width / 2;
    yr = labelled(p, right, yr, half, QStringLiteral("Фирма:"), d.company.name);
    yr = labelled(p, right, yr, half, QStringLiteral("Адрес:"), d.company.adres);
    yr = labelled(p, right, yr, half, QStringLiteral("Данъчен №:"), d.company.ndr);
    yr = labelled(p, right, yr, half, QStringLiteral("Булстат:"), d.company.bulstat);
    yr = labelled(p, right, yr, half, QStringLiteral("МОЛ:"), d.company.mol);
    // Bank details are printed only for bank payment, and the VAT account only when one is set.
    if (h.bank) {
        yr = labelled(p, right, yr, half, QStringLiteral("Банка:"), h.bankName);
        yr = labelled(p, right, yr, half, QStringLiteral("Банков код:"), h.bankCode);
        yr = labelled(p, right, yr, half, QStringLiteral("Сметка:"), h.bankAccount);
        if (!h.vatAccount.isEmpty())
            yr = labelled(p, right, yr, half, QStringLiteral("Сметка по ДДС:"), h.vatAccount);
    }
    y = std::max(yl, yr) + line * 0.6;

    // The lines.
    const qreal columns[] = {0.06, 0.46, 0.10, 0.10, 0.14, 0.14};
    // The captions pair with `columns`, whose fractions add up to 1.0, so the table spans exactly
    // the page width.
    const QString captions[] = {QStringLiteral("№"), QStringLiteral("Стока / услуга"), QStringLiteral("Мярка"),
                                QStringLiteral("К-во"), QStringLiteral("Ед. цена"), QStringLiteral("Стойност")};
    const auto row = [&](const QStringList &cells, bool bold) {
        QFont f = base;
        f.setBold(bold);
        p.setFont(f);
        qreal x = left;
        const qreal height = line * 1.4;
        for (int i = 0; i < 6; ++i) {
            const QRectF cell(x, y, width * columns[i], height);
            p.drawRect(cell);
            // Description and unit are left-aligned; the number, quantity and amounts are
            // right-aligned.
            const Qt::Alignment align = i == 1 || i == 2 ? Qt::AlignLeft : Qt::AlignRight;
            // Each text is elided to the cell less 0.3 line of padding on each side, so a row
            // never grows past 1.4 lines. cells.value gives an empty string for a missing cell.
            p.drawText(cell.adjusted(line * 0.3, 0, -line * 0.3, 0), align | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(cells.value(i), Qt::ElideRight, int(cell.width() - line * 0.6)));
            x += cell.width();
        }
        y += height;
        p.setFont(base);
    };
    // The caption row is bold; line numbers count from 1 in the order of d.lines.
    row(QStringList(std::begin(captions), std::end(captions)), true);
    int n = 0;
    for (const PrintedLine &l : d.lines)
        row({QString::number(++n), l.description, l.unit, quantity(l.quantity), money(l.price), money(l.sum)}, false);

    // The figures.
    y += line * 0.4;
    const auto figure = [&](const QString &label, const QString &value, bool bold) {
        QFont f = base;
        f.setBold(bold);
        p.setFont(f);
        // Labels end at 86 % of the width and values fill the last 14 %, the width of the amount
        // column, so the totals line up under the line sums.
        p.drawText(QRectF(left, y, width * 0.86 - line * 0.3, line * 1.2), Qt::AlignRight, label);
        p.drawText(QRectF(left + width * 0.86, y, width * 0.14 - line * 0.3, line * 1.2), Qt::AlignRight, value);
        y += line * 1.2;
        p.setFont(base);
    };
    // Net and VAT are shown only on a VAT invoice; the amount to pay is always shown.
    if (h.vat) {
        figure(QStringLiteral("Данъчна основа:"), money(d.net), false);
        figure(QStringLiteral("ДДС 20 %:"), money(d.vat), false);
    }
    figure(QStringLiteral("Сума за плащане:"), money(d.total), true);
    y += line * 0.5;
    // Cash and bank wording each get a full-width row with no label, and each is skipped when
    // empty.
    for (const QString &words : {d.cashWords(), d.bankWords()})
        if (!words.isEmpty())
            y = labelled(p, left, y, width, QString(), words);
    y += line;

    // Who received, issued and compiled it.
    y = std::max(yl, labelled(p, left, y, half, QStringLiteral("Получил:"), h.receiver));
    // Stepping back 1.15 lines, the height of a one-line labelled row, puts the receipt date on
    // the right beside the Получил row.
    qreal yy = y - line * 1.15;
    labelled(p, right, yy, half, QStringLiteral("Дата на получаване:"), core::dateText(h.receiptDate));
    y = labelled(p, left, y, half, QStringLiteral("Лична карта №:"), h.idCard);
    y = labelled(p, left, y, half, QStringLiteral("Отговорен получател:"), h.responsibleReceiver);
    // The same step back puts the responsible issuer beside the responsible receiver; the
    // compiler's row then goes below it and sets y.
    labelled(p, right, y - line * 1.15, half, QStringLiteral("Отговорен издател:"), h.responsibleIssuer);
    y = labelled(p, right, y, half, QStringLiteral("Съставил:"), h.compiledBy);
    y += line * 1.5;
    // One signature line per column, 1.5 lines below the last row.
    p.drawText(QRectF(left, y, half, line), Qt::AlignLeft, QStringLiteral("Подпис: ....................."));
    p.drawText(QRectF(right, y, half, line), Qt::AlignLeft, QStringLiteral("Подпис: ....................."));
}

common::ui::PrintOutcome printInvoice(QWidget *parent, common::ui::DialogHost &dialogs, core::Prompt &prompt,
                                      const InvoiceDocument &invoice, bool previewOnly)
{
    // HighResolution paints at the printer's own resolution; the A4 margins are in millimetres, 15
    // on the left and 12 on the other sides.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Фактура № ") + invoice.header.number);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 12, 12, 12), QPageLayout::Millimeter);
    // Set inside the paint callback when the painter cannot begin on the printer, and checked once
    // the preview returns.
    bool failed = false;
    const auto outcome = dialogs.preview(parent, printer, [&](QPrinter &target) {
        QPainter painter;
        if (!painter.begin(&target)) {
            failed = true;
            return;
        }
        // The printable rect in device pixels at the printer's resolution. The area is placed at
        // the origin because the painter's coordinates begin at the printable area.
        const QRectF page = target.pageLayout().paintRectPixels(target.resolution());
        const QRectF area(0, 0, page.width(), page.height());
        // A preview is one page carrying the preview mark.
        if (previewOnly) {
            paintInvoice(painter, area, invoice, QStringLiteral("Преглед на фактура"));
        } else {
            paintInvoice(painter, area, invoice, QStringLiteral("ОРИГИНАЛ"));
            // The original goes first; then, on a new page, a copy with an empty mark.
            target.newPage();
            paintInvoice(painter, area, invoice, QString());
        }
        painter.end();
    });
    // A painter that failed to start is reported and counts as cancelled, whatever the preview
    // returned.
    if (failed) {
        prompt.error(QStringLiteral("Грешка при печат"), QStringLiteral("Проверете дали имате инсталиран принтер!"));
        return common::ui::PrintOutcome::Cancelled;
    }
    return outcome;
}

} // namespace invoicing
