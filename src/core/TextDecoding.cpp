/*
 * The byte-order mark is stripped first; then one stateless UTF-8 pass runs, and any error in it
 * switches the whole text to code page 1251.
 */
#include "core/TextDecoding.h"

#include <QStringDecoder>

namespace core {

QString decodeWindowsText(const QByteArray &bytes)
{
    const QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(text);
    if (!utf8.hasError())
        return asUtf8;
    return decodeCodePage1251(text);
}

QString decodeCodePage1251(const QByteArray &bytes)
{
    QStringDecoder cp1251("windows-1251");
    return cp1251.decode(bytes);
}

} // namespace core
