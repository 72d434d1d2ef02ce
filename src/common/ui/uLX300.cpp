/*
 * The dot-matrix print window. The editable text and the two size fields feed printSheets, which
 * splits the text into sheets through the printing library, asks before each sheet that carries a
 * prompt, and sends each sheet's bytes raw. The window remembers whether any sheet went out.
 */
#include "common/ui/uLX300.h"

#include "core/Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace common {

namespace {
// Reads a size field: e.g. " 66 " gives 66, while blank, "abc", "0" or "-5" all give 0.
int sizeOf(const QLineEdit *field)
{
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}
} // namespace

// The printer is kept as a copy, the prompt by reference, so the Prompt must outlive the window.
TLX300::TLX300(const QStringList &lines, const printing::RawPrinter &printer, core::Prompt &prompt, QWidget *parent)
    : QDialog(parent)
    , m_printer(printer)
    , m_prompt(prompt)
    , m_edit(new QPlainTextEdit)
    , m_height(new QLineEdit(QStringLiteral("0")))
    , m_width(new QLineEdit(QStringLiteral("0")))
{
    setObjectName(QStringLiteral("LX300"));
    setWindowTitle(QStringLiteral("Печат на матричен принтер"));
    m_edit->setObjectName(QStringLiteral("Edit"));
    QFont courier(QStringLiteral("Courier New"), 10);
    courier.setStyleHint(QFont::TypeWriter);
    m_edit->setFont(courier);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The lines are joined with newlines here and split on them again at print time, so the user's
    // edits, including added or removed lines, reach the printer.
    m_edit->setPlainText(lines.join(u'\n'));
    m_height->setObjectName(QStringLiteral("PprHeight"));
    m_width->setObjectName(QStringLiteral("PprWidth"));
    auto *print = new QPushButton(QStringLiteral("Печат"));
    print->setObjectName(QStringLiteral("BitBtn1"));
    auto *close = new QPushButton(QStringLiteral("Затвори"));
    close->setObjectName(QStringLiteral("BitBtn2"));
    connect(print, &QPushButton::clicked, this, &TLX300::BitBtn1Click);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *sizes = new QFormLayout;
    sizes->addRow(QStringLiteral("Редове на страница:"), m_height);
    sizes->addRow(QStringLiteral("Знаци на ред:"), m_width);
    auto *buttons = new QHBoxLayout;
    buttons->addLayout(sizes);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    resize(760, 560);
    print->setFocus();
}

int TLX300::pageHeight() const { return sizeOf(m_height); }
int TLX300::pageWidth() const { return sizeOf(m_width); }

void TLX300::BitBtn1Click()
{
    // m_printed only ever becomes true; a later click that sends nothing leaves it set.
    if (printSheets(m_edit->toPlainText().split(u'\n'), pageHeight(), pageWidth(), m_printer, m_prompt) > 0)
        m_printed = true;
}

int printSheets(const QStringList &lines, int pageHeight, int pageWidth, const printing::RawPrinter &printer,
                core::Prompt &prompt)
{
    int sent = 0;
    for (const printing::Sheet &sheet : printing::dotMatrixSheets(lines, pageHeight, pageWidth)) {
        if (!sheet.prompt.isEmpty() && !prompt.okOrCancel(QStringLiteral("Печат"), sheet.prompt))
            break;
        // A failed send stops the loop before the count goes up, so the result counts only the
        // sheets sent before the failure.
        if (const auto done = printing::sendRaw(printing::sheetBytes(sheet), printer); !done) {
            prompt.show(done.error());
            break;
        }
        ++sent;
    }
    return sent;
}

} // namespace common
