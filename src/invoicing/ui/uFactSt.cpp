/*
 * Drives one invoice screen in two modes: a new invoice built up in an InvoiceDraft, and a stored
 * one shown from its InvoiceDocument. Both constructors share build(), which lays out the widgets,
 * wires the buttons and calls refresh(). refresh() redraws the grid and figures from m_printed
 * when it is set, otherwise from the draft, and the line, discount, header and split handlers call
 * it after changing the draft. btnOkClick stores the draft once, freezes the result in m_printed
 * and switches to printOnly(), so later presses only print. reject() asks before leaving while
 * lines are on screen.
 */
#include "invoicing/ui/uFactSt.h"

#include "common/ui/MoneyEdit.h"
#include "invoicing/AmountInWords.h"
#include "invoicing/Services.h"
#include "invoicing/ui/InvoicePrintout.h"
#include "invoicing/ui/uFactAdd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace invoicing {

using common::ui::commandButton;
using common::ui::MoneyEdit;
using common::ui::named;

namespace {

// Button text for an unstored invoice versus a stored one; printOnly() sets kPrint again once
// btnOkClick has stored.
const QString kPrintAndStore = QStringLiteral("Печат и запис");
const QString kPrint = QStringLiteral("Печат");

} // namespace

// New invoice: m_printed stays empty and m_stored false, so refresh() reads the draft and OK
// stores before it prints.
TfmFactSt::TfmFactSt(Services &services, common::ui::ScreenKit &kit, InvoiceHeader header, InvoiceDraft draft,
                     EditHeader editHeader, QList<qint64> payments, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_header(std::move(header))
    , m_draft(std::move(draft))
    , m_editHeader(std::move(editHeader))
    , m_payments(std::move(payments))
{
    build();
}

// Reprint: the draft is seeded only with the stored VAT flag and payment ways and gets no lines;
// m_printed supplies all that is shown, and m_editHeader stays empty, so Button2Click does
// nothing.
TfmFactSt::TfmFactSt(Services &services, common::ui::ScreenKit &kit, InvoiceDocument stored, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_header(stored.header)
    , m_draft(stored.header.vat, stored.header.cash, stored.header.bank)
    , m_printed(std::move(stored))
    , m_stored(true)
{
    build();
}

void TfmFactSt::build()
{
    setObjectName(QStringLiteral("fmFactSt"));
    setWindowTitle(QStringLiteral("Фактура № ") + m_header.number);
    // Five columns, filled by put() in refresh() in this order: description, quantity, unit price,
    // unit, sum.
    grid = named(new QTableWidget(0, 5, this), "grid");
    grid->setHorizontalHeaderLabels({QStringLiteral("Стока / услуга"), QStringLiteral("К-во"),
                                     QStringLiteral("Ед. цена"), QStringLiteral("Мярка"), QStringLiteral("Стойност")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    SumNoDDS = named(new QLabel, "SumNoDDS");
    stDDS = named(new QLabel, "stDDS");
    SumDDS = named(new QLabel, "SumDDS");
    lbBroy = named(new QLabel, "lbBroy");
    lbBank = named(new QLabel, "lbBank");
    lbSumBroy = new QLabel(QStringLiteral("В брой:"));
    lbSumBank = new QLabel(QStringLiteral("По сметка:"));
    sumBroy = named(new MoneyEdit, "sumBroy");
    sumBank = named(new MoneyEdit, "sumBank");
    btnAdd = commandButton("btnAdd", QStringLiteral("&Добави"), this);
    btnOtst = commandButton("btnOtst", QStringLiteral("О&тстъпка"), this);
    btnDel = commandButton("btnDel", QStringLiteral("&Изтрий"), this);
    Button2 = commandButton("Button2", QStringLiteral("Данни за &фактурата"), this);
    btnPrev = commandButton("btnPrev", QStringLiteral("П&реглед"), this);
    btnOk = commandButton("btnOk", m_stored ? kPrint : kPrintAndStore, this);
    btnExit = commandButton("btnExit", QStringLiteral("Из&ход"), this);
    for (QLabel *words : {lbBroy, lbBank})
        words->setWordWrap(true);
    setFields({{QStringLiteral("cash"), sumBroy}});

    auto *figures = new QGridLayout;
    figures->addWidget(new QLabel(QStringLiteral("Сума без ДДС:")), 0, 0);
    figures->addWidget(SumNoDDS, 0, 1);
    figures->addWidget(new QLabel(QStringLiteral("ДДС:")), 1, 0);
    figures->addWidget(stDDS, 1, 1);
    figures->addWidget(new QLabel(QStringLiteral("Общо:")), 2, 0);
    figures->addWidget(SumDDS, 2, 1);
    figures->addWidget(lbSumBroy, 0, 2);
    figures->addWidget(sumBroy, 0, 3);
    figures->addWidget(lbSumBank, 1, 2);
    figures->addWidget(sumBank, 1, 3);
    figures->setColumnStretch(4, 1);
    auto *lineButtons = new QHBoxLayout;
    for (QPushButton *b : {btnAdd, btnOtst, btnDel, Button2})
        lineButtons->addWidget(b);
    lineButtons->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnPrev, btnOk, btnExit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lineButtons);
    layout->addWidget(grid, 1);
    layout->addLayout(figures);
    layout->addWidget(lbBroy);
    layout->addWidget(lbBank);
    layout->addLayout(buttons);
    setPreferredSize(QSize(900, 560));

    connect(btnAdd, &QPushButton::clicked, this, &TfmFactSt::btnAddClick);
    connect(btnOtst, &QPushButton::clicked, this, &TfmFactSt::btnOtstClick);
    connect(btnDel, &QPushButton::clicked, this, &TfmFactSt::btnDelClick);
    connect(Button2, &QPushButton::clicked, this, &TfmFactSt::Button2Click);
    connect(btnPrev, &QPushButton::clicked, this, &TfmFactSt::btnPrevClick);
    connect(btnOk, &QPushButton::clicked, this, &TfmFactSt::btnOkClick);
    connect(btnExit, &QPushButton::clicked, this, &TfmFactSt::btnExitClick);
    // Each part is taken when its edit finishes; an empty or unreadable amount becomes zero Money.
    // refresh() then writes both parts back from the draft, so whatever the draft makes of the
    // other part shows at once.
    connect(sumBroy, &QLineEdit::editingFinished, this, [this] {
        m_draft.setCashPart(sumBroy->amount().value_or(core::Money()));
        refresh();
    });
    connect(sumBank, &QLineEdit::editingFinished, this, [this] {
        m_draft.setBankPart(sumBank->amount().value_or(core::Money()));
        refresh();
    });
    // printOnly() runs before refresh() and markInputSaved(), so a reprint opens already
    // read-only.
    if (m_stored)
        printOnly();
    refresh();
    markInputSaved();
    (btnAdd->isVisible() || !m_stored ? btnAdd : btnOk)->setFocus();
}

void TfmFactSt::printOnly()
{
    for (QPushButton *b : {btnAdd, btnOtst, btnDel, Button2})
        b->hide();
    btnOk->setText(kPrint);
    sumBroy->setReadOnly(true);
    sumBank->setReadOnly(true);
}

void TfmFactSt::refresh()
{
    // The split edits show only when the header takes both cash and bank; with a single way only
    // the labels below carry the amount.
    const bool both = m_header.cash && m_header.bank;
    for (QWidget *w : std::initializer_list<QWidget *>{sumBroy, sumBank, lbSumBroy, lbSumBank})
        w->setVisible(both);
    // Rows are rebuilt from scratch in the order of the lines, so a grid row index is the draft
    // line index that btnDelClick passes to removeLine.
    grid->setRowCount(0);
    const auto put = [this](const QStringList &cells) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        for (int i = 0; i < cells.size(); ++i) {
            auto *item = new QTableWidgetItem(cells[i]);
            // Quantity, unit price and sum are right-aligned.
            if (i == 1 || i == 2 || i == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(row, i, item);
        }
    };
    core::Money net, vat, total, cash, bank;
    // Once stored, the frozen figures are shown instead of being recomputed, so the screen matches
    // what prints.
    if (m_printed) {
        for (const PrintedLine &l : m_printed->lines)
            put({l.description, l.quantity.toString(), l.price.toString(), l.unit, l.sum.toString()});
        net = m_printed->net;
        vat = m_printed->vat;
        total = m_printed->total;
        cash = m_printed->cashPart;
        bank = m_printed->bankPart;
    } else {
        for (const InvoiceLine &l : m_draft.lines())
            put({l.description, QString::number(l.quantity), m_draft.unitPrice(l).toString(), l.unit,
                 m_draft.lineSum(l).toString()});
        net = m_draft.net();
        vat = m_draft.vat();
        total = m_draft.total();
        cash = m_draft.cashPart();
        bank = m_draft.bankPart();
    }
    grid->resizeColumnsToContents();
    // resizeColumnsToContents fixes the description column's width, so the stretch is set again.
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Without VAT the net and VAT labels are blanked and only the total shows.
    const bool withVat = m_printed ? m_printed->header.vat : m_draft.withVat();
    SumNoDDS->setText(withVat ? net.toString() : QString());
    stDDS->setText(withVat ? vat.toString() : QString());
    SumDDS->setText(total.toString());
    sumBroy->setAmount(cash);
    sumBank->setAmount(bank);
    // A way's label is filled only when the header has that way; the other is cleared.
    lbBroy->setText(m_header.cash ? QStringLiteral("В брой: ") + amountLabel(cash) : QString());
    lbBank->setText(m_header.bank ? QStringLiteral("По сметка: ") + amountLabel(bank) : QString());
    // Keeps the discount dialog from opening while the draft already holds a discount;
    // canAddDiscount in btnOtstClick is still checked.
    btnOtst->setEnabled(!m_draft.hasDiscount());
}

void TfmFactSt::btnAddClick()
{
    // A check that fails or is refused through attempt stops here, before the line dialog opens.
    if (!attempt([this] { return m_draft.canAddLine(); }))
        return;
    // TfmFactAdd is given m_draft; only an accepted dialog redraws the grid.
    TfmFactAdd line(m_draft, kit(), this);
    if (line.exec() == QDialog::Accepted)
        refresh();
}

void TfmFactSt::btnOtstClick()
{
    if (!attempt([this] { return m_draft.canAddDiscount(); }))
        return;
    TfrmOtst discount(m_draft, kit(), this);
    if (discount.exec() == QDialog::Accepted)
        refresh();
}

void TfmFactSt::btnDelClick()
{
    // No current row, nothing to delete.
    const int row = grid->currentRow();
    if (row < 0)
        return;
    core::Answers answers;
    // removeLine gets the answers gathered by attemptAsking; the grid is redrawn only when the
    // removal goes through.
    if (attemptAsking(answers, [&](const core::Answers &given) { return m_draft.removeLine(row, given); }))
        refresh();
}

void TfmFactSt::Button2Click()
{
    // Empty for a reprint, where the header can't be changed.
    if (!m_editHeader)
        return;
    // On confirm the VAT flag and payment ways go into the draft, so figures and split follow the
    // new header, and the title follows a changed number.
    if (const auto header = m_editHeader(m_header)) {
        m_header = *header;
        m_draft.setVat(header->vat);
        m_draft.setWays(header->cash, header->bank);
        setWindowTitle(QStringLiteral("Фактура № ") + m_header.number);
        refresh();
    }
}

InvoiceDocument TfmFactSt::document()
{
    // A stored invoice prints its frozen document; otherwise a document is built from header and
    // draft without storing.
    return m_printed ? *m_printed : m_services.invoices.document(m_header, m_draft);
}

void TfmFactSt::btnPrevClick()
{
    // An empty, unstored draft has nothing to preview.
    if (m_draft.isEmpty() && !m_printed)
        return;
    // The screen is disabled while printInvoice runs inside guard, so no edit happens during
    // preview, and is enabled again after.
    setEnabled(false);
    kit().guard([this] { printInvoice(this, kit().dialogs, prompt(), document(), true); });
    setEnabled(true);
}

void TfmFactSt::btnOkClick()
{
    if (!m_stored) {
        // An empty draft is never stored.
        if (m_draft.isEmpty())
            return;
        // A failed store returns here, leaving the screen unstored and editable.
        const auto stored = attempt([this] { return m_services.invoices.store(m_header, m_draft, m_payments); });
        if (!stored)
            return;
        // Stored: whatever the printer does now, only printing remains.
        m_stored = true;
        // The stored number can differ from the header's when renumbered; m_printed is built after
        // taking it, so the printout and title carry the final number.
        m_header.number = stored->number;
        m_printed = m_services.invoices.document(m_header, m_draft);
        // From here a second OK press takes the stored branch below and only prints.
        printOnly();
        setWindowTitle(QStringLiteral("Фактура № ") + m_header.number);
        markInputSaved();
        if (stored->renumbered)
            prompt().information(QStringLiteral("Съобщение"),
                                 QStringLiteral("Номерът беше зает от друго работно място. Фактурата е записана с № ")
                                     + stored->number + u'.');
        // Only Printed closes the screen; any other outcome keeps it open with a warning, and OK
        // then retries printing the same document.
        const auto printed = printInvoice(this, kit().dialogs, prompt(), *m_printed);
        if (printed == common::ui::PrintOutcome::Printed) {
            accept();
            return;
        }
        prompt().warning(QStringLiteral("Съобщение"), QStringLiteral("Фактурата е записана, но не е отпечатана!\n"
                                                                     "Трябва задължително да отпечaтате фактурата"));
        btnOk->setFocus();
        return;
    }
    // Reprint or retry after a failed print: closes only on Printed.
    if (printInvoice(this, kit().dialogs, prompt(), *m_printed) == common::ui::PrintOutcome::Printed)
        accept();
}

void TfmFactSt::btnExitClick()
{
    reject();
}

void TfmFactSt::reject()
{
    // Lines are counted from what is shown, the frozen document once stored, else the draft; with
    // no lines the screen closes without asking.
    const bool lines = m_printed ? !m_printed->lines.isEmpty() : !m_draft.isEmpty();
    if (lines) {
        // The question names storing only while the invoice is not yet stored.
        const QString question = m_stored ? QStringLiteral("Желаете ли да излезете без да отпечатате фактурата?")
                                          : QStringLiteral("Желаете ли да излезете без да отпечатате и без запис на "
                                                           "фактурата?");
        if (!prompt().question(QStringLiteral("Изход"), question, core::PromptIcon::Question, core::DefaultAnswer::No))
            return;
    }
    // Reached with no lines or after a yes; answering no keeps the screen open.
    closeDiscarding();
}

} // namespace invoicing
