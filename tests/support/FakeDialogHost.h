#pragma once

#include "report/ui/DialogHost.h"

#include <QList>
#include <QPrinter>
#include <QStringList>

namespace testing {

// Answers the save dialog from the test and "prints" from the preview into a PDF file.
class FakeDialogHost final : public report::ui::DialogHost
{
public:
    struct SaveAsked
    {
        QString proposed;
        QString filter;
        QString defaultSuffix;
    };

    QString saveAnswer; // empty: the user cancels
    QString pdfPath;    // where the preview's pages go
    QList<SaveAsked> saves;
    QStringList previews; // the document name of every preview shown

    QString saveFileName(QWidget *, const QString &proposed, const QString &filter, const QString &defaultSuffix) override
    {
        saves.append({proposed, filter, defaultSuffix});
        return saveAnswer;
    }

    void preview(QWidget *, QPrinter &printer, const std::function<void(QPrinter &)> &paint) override
    {
        previews.append(printer.docName());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        paint(printer);
    }
};

} // namespace testing
