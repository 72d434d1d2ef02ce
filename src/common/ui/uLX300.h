#pragma once

#include "printing/DotMatrix.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;

namespace core { class Prompt; }

namespace common {

// Sends the lines to the dot-matrix printer in sheets of `pageHeight` lines and
// `pageWidth` characters (0: any), asking (OK/Cancel) before each sheet that says which
// one to put in. Gives the number of sheets sent: it stops at a Cancel, or at the first
// sheet the printer refuses, which the user is told.
int printSheets(const QStringList &lines, int pageHeight, int pageWidth, const printing::RawPrinter &printer,
                core::Prompt &prompt);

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
    // Whether any sheet went to the printer since the window opened.
    bool printed() const { return m_printed; }

public Q_SLOTS:
    void BitBtn1Click();

private:
    printing::RawPrinter m_printer;
    core::Prompt &m_prompt;
    QPlainTextEdit *m_edit;
    QLineEdit *m_height;
    QLineEdit *m_width;
    bool m_printed = false;
};

} // namespace common
