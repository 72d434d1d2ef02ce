#pragma once

#include "printing/DotMatrix.h"
#include "printing/ServiceCard.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace common::ui { class ScreenKit; }
namespace core { class Prompt; }

namespace orders {

// The dot-matrix printing window: the text to print, still editable, and the paper's size
// in lines and characters.
class TLX300 : public QDialog
{
    Q_OBJECT

public:
    TLX300(const QStringList &lines, const printing::RawPrinter &printer, core::Prompt &prompt,
           QWidget *parent = nullptr);

    int pageHeight() const;
    int pageWidth() const;

public Q_SLOTS:
    void BitBtn1Click();

private:
    printing::RawPrinter m_printer;
    core::Prompt &m_prompt;
    QPlainTextEdit *m_edit;
    QLineEdit *m_height;
    QLineEdit *m_width;
};

// Fills the service card's template and prints it: previewed for the system's printers,
// through the dot-matrix window otherwise. A missing or wrong template is said and
// nothing is printed; whatever the caller saved stays saved.
void printServiceCard(QWidget *parent, common::ui::ScreenKit &kit, const printing::CardValues &values);

} // namespace orders
