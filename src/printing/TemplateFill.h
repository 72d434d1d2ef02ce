#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QTextDocument>

namespace printing {

// One placeholder of a print template, "%name%" signs included, and its value.
struct Placeholder
{
    QString name;
    QString value;
    // When set, the placeholder becomes this picture, `imageWidth` wide and as high (in
    // the document's units), in place of the value.
    QImage image = {};
    qreal imageWidth = 0;
};

// The longest value a template takes; a longer one is cut.
constexpr int kTemplateValueLimit = 255;

// Whether the document's text holds the placeholder (any case, across formatting runs).
bool containsPlaceholder(const QTextDocument &document, const QString &name);

// Replaces every occurrence of each placeholder, in the order given, by its value cut to
// kTemplateValueLimit characters. Placeholders are found in the document's text whatever
// their case and however a word processor split them into formatting runs; the value
// takes the formatting of the placeholder's first character. Text a replacement inserted
// is never searched again, so a value that looks like a placeholder is printed as it is.
void fillPlaceholders(QTextDocument &document, const QList<Placeholder> &placeholders);

} // namespace printing
