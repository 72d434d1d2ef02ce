#pragma once

#include "core/Money.h"
#include "core/Rate.h"
#include "core/Result.h"

#include <QList>
#include <QString>

namespace invoicing {

// Prices with VAT are those without it times this factor (a 20 % rate).
inline constexpr core::Rate kVatFactor = core::Rate::fromMillionths(1200000);
inline constexpr int kMaxLines = 15;
// The words spell nine digits of leva: an invoice stays below a milliard.
inline constexpr core::Money kTotalLimit = core::Money::fromWhole(1000000000);

// One line of an invoice being written. Its price is kept as charged, VAT included, in
// whole stotinki: the total and the words come from it exactly.
struct InvoiceLine
{
    QString description;
    qint64 quantity = 1; // whole pieces
    core::Money grossPrice;
    QString unit; // empty on the discount
    bool discount = false;

    bool operator==(const InvoiceLine &) const = default;
};

// What the line dialog reads.
struct LineForm
{
    QString description;
    QString unit;
    QString quantity;       // digits
    core::Money grossPrice; // with VAT
};

struct DiscountForm
{
    QString description;
    core::Money grossAmount; // with VAT, positive
};

// The price without VAT shown for one with it, and the other way round, to stotinki.
core::Money netOf(core::Money gross);
core::Money grossOf(core::Money net);

// An invoice's lines (at most fifteen, one discount kept last), its figures and the split
// of its total between cash and bank. The keys of refusals: "description", "unit",
// "quantity", "price", "cash".
class InvoiceDraft
{
public:
    static inline const QString kRemoveLine = QStringLiteral("removeLine");

    InvoiceDraft() = default;
    InvoiceDraft(bool withVat, bool cash, bool bank);

    bool withVat() const { return m_vat; }
    // Switching VAT keeps what each line is charged: only the prices without it change.
    void setVat(bool on) { m_vat = on; }
    const QList<InvoiceLine> &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    bool hasDiscount() const;

    // Refusals before the dialogs open.
    core::Result<void> canAddLine() const;
    core::Result<void> canAddDiscount() const;
    core::Result<void> addLine(const LineForm &form);
    core::Result<void> addDiscount(const DiscountForm &form);
    // A line taken as it is (a payment being invoiced, a stored line).
    void append(const InvoiceLine &line);
    // Asks first (kRemoveLine).
    core::Result<void> removeLine(int index, const core::Answers &answers);

    // The price a line is stored and printed with: without VAT when the invoice has it.
    core::Money unitPrice(const InvoiceLine &line) const;
    core::Money lineSum(const InvoiceLine &line) const;
    core::Money total() const;
    core::Money net() const; // the total without VAT, to stotinki
    core::Money vat() const; // total − net

    bool cash() const { return m_cash; }
    bool bank() const { return m_bank; }
    // New ways start all cash, or all bank when cash is not one of them.
    void setWays(bool cash, bool bank);
    core::Money cashPart() const { return m_cashPart; }
    core::Money bankPart() const { return total() - m_cashPart; }
    // A typed part, held between 0 and the total; the other part takes the rest.
    void setCashPart(core::Money part);
    void setBankPart(core::Money part);

    // The checks before the invoice is stored.
    core::Result<void> readyToStore() const;

private:
    void totalChanged();

    bool m_vat = true;
    bool m_cash = true;
    bool m_bank = false;
    QList<InvoiceLine> m_lines;
    core::Money m_cashPart;
};

} // namespace invoicing
