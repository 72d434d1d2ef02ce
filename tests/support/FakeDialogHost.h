#pragma once

#include "common/ui/DialogHost.h"

#include <QList>
#include <QPrinter>
#include <QStringList>

namespace testing {

// Answers the file dialogs and text inputs from the test and "prints" from the preview
// into a PDF file.
class FakeDialogHost final : public common::ui::DialogHost
{
public:
    struct SaveAsked
    {
        QString proposed;
        QString filter;
        QString defaultSuffix;
    };

    QString saveAnswer; // empty: the user cancels
    QString openAnswer; // likewise
    QList<std::optional<QString>> textAnswers; // one per text asked, in order; none left: cancelled
    QString pdfPath;    // where the preview's pages go
    QList<SaveAsked> saves;
    QStringList textsAsked; // the label of every text input shown
    QStringList previews;   // the document name of every preview shown

    QString saveFileName(QWidget *, const QString &proposed, const QString &filter, const QString &defaultSuffix) override
    {
        saves.append({proposed, filter, defaultSuffix});
        return saveAnswer;
    }

    QString openFileName(QWidget *, const QString &, const QString &) override { return openAnswer; }

    std::optional<QString> text(QWidget *, const QString &, const QString &label, bool) override
    {
        textsAsked.append(label);
        return textAnswers.isEmpty() ? std::nullopt : textAnswers.takeFirst();
    }

    void preview(QWidget *, QPrinter &printer, const std::function<void(QPrinter &)> &paint) override
    {
        previews.append(printer.docName());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath.isEmpty() ? QStringLiteral("/dev/null") : pdfPath);
        paint(printer);
    }
};

} // namespace testing
