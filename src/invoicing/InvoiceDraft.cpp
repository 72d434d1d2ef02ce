/*
 * Holds an invoice being entered: its lines, whether prices include VAT, and how the total splits
 * between cash and bank. addLine and addDiscount validate a form and add through append, which
 * keeps the single discount line last. Every change to the lines or the payment ways calls
 * totalChanged, which sets the cash part to the whole total when paying in cash and to zero
 * otherwise. Prices are kept gross, and net and VAT are derived from the total.
 */
#include "invoicing/InvoiceDraft.h"

#include <algorithm>

namespace invoicing {

namespace {

core::DomainError notice(const QString &text)
{
    return {text, QStringLiteral("Съобщение"), {}, core::PromptIcon::Information};
}

core::DomainError wrong(const QString &text, const QString &field)
{
    return {text, QStringLiteral("Внимание"), field, core::PromptIcon::Error};
}

const QString kTooMany = QStringLiteral("Можете да въвеждате най-много 15 позиции във фактурата!");

} // namespace

core::Money netOf(core::Money gross)
{
    // When dividedBy gives no value, the net is taken as zero.
    return gross.dividedBy(kVatFactor, core::Rounding::ToCents).value_or(core::Money());
}

core::Money grossOf(core::Money net)
{
    return net.times(kVatFactor, core::Rounding::ToCents);
}

InvoiceDraft::InvoiceDraft(bool withVat, bool cash, bool bank)
    : m_vat(withVat)
{
    setWays(cash, bank);
}

bool InvoiceDraft::hasDiscount() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const InvoiceLine &l) { return l.discount; });
}

core::Result<void> InvoiceDraft::canAddLine() const
{
    if (m_lines.size() >= kMaxLines)
        return notice(kTooMany);
    return {};
}

// Room is checked before emptiness, so a full draft reports the limit, and a draft may hold only
// one discount line.
core::Result<void> InvoiceDraft::canAddDiscount() const
{
    if (m_lines.size() >= kMaxLines)
        return notice(kTooMany);
    if (m_lines.isEmpty())
        return notice(QStringLiteral("Не може да въвеждате отстъпка в празна фактура!"));
    if (hasDiscount())
        return notice(QStringLiteral("Във фактурата вече има отстъпка!"));
    return {};
}

core::Result<void> InvoiceDraft::addLine(const LineForm &form)
{
    if (auto room = canAddLine(); !room)
        return room;
    if (form.description.trimmed().isEmpty())
        return wrong(QStringLiteral("Въведете описание на стоката / услугата!"), QStringLiteral("description"));
    if (form.unit.trimmed().isEmpty())
        return wrong(QStringLiteral("Въведете мярка!"), QStringLiteral("unit"));
    const QString digits = form.quantity.trimmed();
    // Nine digits at most keep the value within range, and no sign, point or blank is accepted;
    // "007" passes as 7.
    bool ok = !digits.isEmpty() && digits.size() <= 9
        && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const qint64 quantity = ok ? digits.toLongLong(&ok) : 0;
    if (!ok || quantity <= 0)
        return wrong(QStringLiteral("Въведете положително число за количество!"), QStringLiteral("quantity"));
    // The positivity check applies to the rounded price, and that rounded price is the one stored.
    const core::Money price = form.grossPrice.rounded();
    if (price <= core::Money())
        return wrong(QStringLiteral("Въведете положително число!"), QStringLiteral("price"));
    append({form.description, quantity, price, form.unit, false});
    return {};
}

core::Result<void> InvoiceDraft::addDiscount(const DiscountForm &form)
{
    if (auto room = canAddDiscount(); !room)
        return room;
    const core::Money amount = form.grossAmount.rounded();
    if (amount <= core::Money())
        return wrong(QStringLiteral("Въведете положително число!"), QStringLiteral("price"));
    // The discount must stay below the total of the other lines, so the total after it remains
    // positive.
    if (amount >= total())
        return wrong(QStringLiteral("Не може да въведете отстъпка по-голяма или равна на стойността на фактурата!"),
                     QStringLiteral("price"));
    if (form.description.trimmed().isEmpty())
        return wrong(QStringLiteral("Въведете основание за направената отстъпка!"), QStringLiteral("description"));
    // Stored as one unit at the negative amount with no unit of measure, so total() subtracts it.
    append({form.description, 1, -amount, QString(), true});
    return {};
}

void InvoiceDraft::append(const InvoiceLine &line)
{
    // The discount stays the last line.
    if (!line.discount && !m_lines.isEmpty() && m_lines.last().discount)
        m_lines.insert(m_lines.size() - 1, line);
    else
        m_lines.append(line);
    totalChanged();
}

core::Result<void> InvoiceDraft::removeLine(int index, const core::Answers &answers)
{
    // An index out of range is ignored and reported as success.
    if (index < 0 || index >= m_lines.size())
        return {};
    // Without the answer, this returns a question keyed kRemoveLine with No as the default; the
    // caller repeats the call with the answer in order to delete.
    if (!answers.contains(kRemoveLine))
        return core::DomainError{QStringLiteral("Ще бъде изтрита позиция във фактурата!\nНаистина ли желаете изтриване?"),
                                 QStringLiteral("Съобщение"), {}, core::PromptIcon::Question, kRemoveLine,
                                 core::DefaultAnswer::No};
    m_lines.removeAt(index);
    totalChanged();
    return {};
}

core::Money InvoiceDraft::unitPrice(const InvoiceLine &line) const
{
    if (!m_vat)
        return line.grossPrice;
    // With VAT, the unit price shown is the net one, derived from the gross price with ToUnit
    // rounding, and lineSum then rounds the product to cents.
    return line.grossPrice.dividedBy(kVatFactor, core::Rounding::ToUnit).value_or(core::Money());
}

core::Money InvoiceDraft::lineSum(const InvoiceLine &line) const
{
    return unitPrice(line).times(core::Rate::fromWhole(line.quantity), core::Rounding::ToCents);
}

core::Money InvoiceDraft::total() const
{
    core::Money sum;
    for (const InvoiceLine &line : m_lines)
        sum += line.grossPrice * line.quantity;
    return sum;
}

core::Money InvoiceDraft::net() const
{
    return m_vat ? netOf(total()) : total();
}

core::Money InvoiceDraft::vat() const
{
    // VAT is the remainder, so net plus VAT equals the total.
    return total() - net();
}

void InvoiceDraft::setWays(bool cash, bool bank)
{
    m_cash = cash;
    m_bank = bank;
    totalChanged();
}

void InvoiceDraft::setCashPart(core::Money part)
{
    // Keeps the cash part between zero and the total, with a negative total treated as zero.
    m_cashPart = std::clamp(part, core::Money(), std::max(total(), core::Money()));
}

void InvoiceDraft::setBankPart(core::Money part)
{
    const core::Money whole = std::max(total(), core::Money());
    // Only the cash part is stored, so setting the bank part stores the clamped rest: a total of
    // 100 with a bank part of 30 leaves 70 in cash.
    m_cashPart = whole - std::clamp(part, core::Money(), whole);
}

void InvoiceDraft::totalChanged()
{
    // Any change to the lines or the ways discards a split the user entered.
    m_cashPart = m_cash ? total() : core::Money();
}

core::Result<void> InvoiceDraft::readyToStore() const
{
    if (m_lines.isEmpty())
        return notice(QStringLiteral("Няма въведени позиции във фактурата!"));
    // When both ways are ticked, each must carry part of the amount.
    if (m_cash && m_bank && (cashPart().isZero() || bankPart().isZero()))
        return core::DomainError{QStringLiteral("Отбелязали сте, че фактурата е платена едновременно и по сметка, и в брой,\n"
                                                " а едната от сумите е 0"),
                                 QStringLiteral("Съобщение"), QStringLiteral("cash"), core::PromptIcon::Warning};
    // Checked after the split, so a split error is the one reported first.
    if (total() <= core::Money())
        return core::DomainError{QStringLiteral("Не може стойността на фактурата да е отрицателно число или нула!"),
                                 QStringLiteral("Съобщение"), {}, core::PromptIcon::Error};
    if (total() >= kTotalLimit)
        return core::DomainError{QStringLiteral("Стойността на фактурата трябва да е под 1 000 000 000 лв.!"),
                                 QStringLiteral("Съобщение"), {}, core::PromptIcon::Error};
    return {};
}

} // namespace invoicing
