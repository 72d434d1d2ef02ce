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

    QString saveAnswer;       // empty: the user cancels
    QString saveFilterAnswer; // empty: the first filter offered
    QString openAnswer;       // empty: the user cancels
    QList<std::optional<QString>> textAnswers; // one per text asked, in order; none left: cancelled
    common::ui::PrintOutcome previewAnswer = common::ui::PrintOutcome::Printed; // what the user does in the preview
    QString pdfPath;    // where the pages of a preview or print go
    QList<SaveAsked> saves;
    QStringList textsAsked; // the label of every text input shown
    QStringList opensAt;    // where every open-file dialog opened
    QStringList previews;   // the document name of every preview shown
    QStringList prints;     // the document name of every print without a preview
    QList<QPageLayout> pages; // the printer's page layout at every preview and print

    std::optional<common::ui::SaveTarget> saveFileName(QWidget *, const QString &proposed, const QString &filters,
                                                       const QString &defaultSuffix) override
    {
        saves.append({proposed, filters, defaultSuffix});
        if (saveAnswer.isEmpty())
            return std::nullopt;
        return common::ui::SaveTarget{saveAnswer,
                                      saveFilterAnswer.isEmpty() ? filters.split(QStringLiteral(";;")).constFirst()
                                                                 : saveFilterAnswer};
    }

    QString openFileName(QWidget *, const QString &, const QString &, const QString &proposed = QString()) override
    {
        opensAt.append(proposed);
        return openAnswer;
    }

    std::optional<QString> text(QWidget *, const QString &, const QString &label, bool) override
    {
        textsAsked.append(label);
        return textAnswers.isEmpty() ? std::nullopt : textAnswers.takeFirst();
    }

    common::ui::PrintOutcome preview(QWidget *, QPrinter &printer, const std::function<void(QPrinter &)> &paint) override
    {
        previews.append(printer.docName());
        pages.append(printer.pageLayout());
        toPdf(printer);
        paint(printer);
        return previewAnswer;
    }

    void print(QPrinter &printer, const std::function<void(QPrinter &)> &paint) override
    {
        prints.append(printer.docName());
        pages.append(printer.pageLayout());
        toPdf(printer);
        paint(printer);
    }

private:
    void toPdf(QPrinter &printer) const
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath.isEmpty() ? QStringLiteral("/dev/null") : pdfPath);
    }
};

} // namespace testing
