#include "orders/ui/uPrevious.h"

#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orders {

TfrmPrevious::TfrmPrevious(const QString &text, const QString &footer, QWidget *parent)
    : QDialog(parent)
    , m_text(new QTextEdit)
    , m_footer(footer)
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
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument document;
    document.setPlainText(m_text->toPlainText() + QStringLiteral("\n\n") + m_footer);
    document.print(&printer);
}

void TfrmPrevious::btnCloseClick()
{
    accept();
}

} // namespace orders
