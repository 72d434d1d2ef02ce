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
    QStringDecoder cp1251("windows-1251");
    return cp1251.decode(text);
}

} // namespace core
