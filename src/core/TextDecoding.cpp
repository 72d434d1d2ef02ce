#include "core/TextDecoding.h"

#include <QStringDecoder>

namespace core {

QString decodeWindowsText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return asUtf8;
    QStringDecoder cp1251("windows-1251");
    return cp1251.decode(bytes);
}

} // namespace core
