#pragma once

#include <QByteArray>
#include <QObject>
#include "printing/PageSetup.h"
#include <QString>

// RTF as word processors write it: card.rtf and letter.rtf were made once from card.html
// and letter.fodt beside them (soffice --headless --convert-to 'rtf:Rich Text Format',
// with --infilter='HTML (StarWriter)' for the page); wordpad.rtf is written by hand the
// way Windows editors save code page 1251 text, nested.rtf the way they write a table
// inside a table cell.
QByteArray fixture(const QString &name);
QString shippedTemplate(const QString &name);

Q_DECLARE_METATYPE(printing::PageSetup)

class RtfReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTextOfWordProcessorFiles_data();
    void keepsTextOfWordProcessorFiles();
    void keepsFormattingOfHtmlExport();
    void keepsFormattingOfOpenDocumentExport();
    void keepsFormattingOfCodePageFile();
    void readsTablesIntoTextTables();
    void readsNestedTables();
    void readsPageSetup_data();
    void readsPageSetup();
    void decodesEscapesAndSkipsDestinations_data();
    void decodesEscapesAndSkipsDestinations();
    void refusesBadInput_data();
    void refusesBadInput();
    void survivesTruncatedAndDamagedFiles();
};

class TemplateFillTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacesInOrderAndNeverAgain_data();
    void replacesInOrderAndNeverAgain();
    void valueTakesFormattingOfPlaceholdersFirstCharacter();
    void findsPlaceholdersSplitAcrossRunsAndCases();
    void missingTemplateIsReportedWithItsPath_data();
    void missingTemplateIsReportedWithItsPath();
    void templateWithoutServiceNameIsRefused();
    void brokenRichTextTemplateIsReported();
    void shippedTemplatesTakeEveryPlaceholder_data();
    void shippedTemplatesTakeEveryPlaceholder();
    void pageSetupReachesThePaper_data();
    void pageSetupReachesThePaper();
    void filledCardPrintsWithinItsMargins();
    void matrixServiceNameIsWrappedInControlCharacters();
    void textTemplatesReadCp1251AndUtf8_data();
    void textTemplatesReadCp1251AndUtf8();
    void installsOnlyMissingTemplates();
};

class DotMatrixTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutsPagesAndStrips_data();
    void cutsPagesAndStrips();
    void stripsHoldTheirColumns();
    void convertsToPrinterCodePage_data();
    void convertsToPrinterCodePage();
    void printsCardBytesToDevice();
    void handsJobToQueueWithoutShell();
    void reportsPrinterFailures();
    void theSettingNamesAQueueOrADevice();
};
