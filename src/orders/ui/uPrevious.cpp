/*
 * Shows the earlier-repairs text read-only in a monospaced font, with Print and Close buttons.
 * Printing copies the shown text, adds the kit's print footer after a blank line, and hands the
 * document to the kit's preview dialog.
 */
#include "orders/ui/uPrevious.h"

#include "common/ui/DialogHost.h"

#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orders {

TfrmPrevious::TfrmPrevious(const QString &text, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_text(new QTextEdit)
{
    setObjectName(QStringLiteral("frmPrevious"));
    setWindowTitle(QStringLiteral("Предишни ремонти"));
    m_text->setObjectName(QStringLiteral("RichEdit1"));
    m_text->setReadOnly(true);
    m_text->setPlainText(text);
    m_text->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    auto *print = new QPushButton(QStringLiteral("Печат"));
    print->setObjectName(QStringLiteral("btnPrn"));
    auto *close = new QPushButton(QStringLiteral("Затвори"));
    close->setObjectName(QStringLiteral("btnClose"));
    connect(print, &QPushButton::clicked, this, &TfrmPrevious::btnPrnClick);
    connect(close, &QPushButton::clicked, this, &TfrmPrevious::btnCloseClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    resize(640, 480);
    print->setFocus();
}

void TfrmPrevious::btnPrnClick()
{
    QPrinter printer;
    printer.setDocName(windowTitle());
    QTextDocument document;
    // The two newlines leave one empty line between the text and the footer.
    document.setPlainText(m_text->toPlainText() + QStringLiteral("\n\n") + kit().print.footer());
    // The callback prints the document built above, so the preview shows the same text plus the
    // footer.
    kit().dialogs.preview(this, printer, [&document](QPrinter &target) { document.print(&target); });
}

void TfrmPrevious::btnCloseClick()
{
    // Close ends the dialog as accepted. Nothing is saved.
    accept();
}

} // namespace orders
