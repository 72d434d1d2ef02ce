#pragma once

#include "printing/DotMatrix.h"
#include "printing/ServiceCard.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace core { class Prompt; }
namespace report::ui { class DialogHost; }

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

// Where the cards of this workstation go.
struct CardPrinting
{
    QString templatesFolder; // the database's folder
    printing::PrinterKind printer = printing::PrinterKind::Windows;
    printing::RawPrinter matrix;   // the dot-matrix printer's queue or device
    QString footer;                // the printed pages' footer
    report::ui::DialogHost *dialogs = nullptr;
};

// Fills the service card's template and prints it: previewed for the system's printers,
// through the dot-matrix window otherwise. A missing or wrong template is said and
// nothing is printed; whatever the caller saved stays saved.
void printServiceCard(QWidget *parent, core::Prompt &prompt, const CardPrinting &how, const printing::CardValues &values);

} // namespace orders
