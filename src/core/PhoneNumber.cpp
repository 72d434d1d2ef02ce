/*
 * Reduces typed phone numbers to one key: digits are collected, a country code is recognised, and
 * Bulgarian numbers come out national with a leading 0.
 */
#include "core/PhoneNumber.h"

#include <QRegularExpression>

namespace core {

namespace {

constexpr int kShortestNumber = 6;
const QString kBulgaria = QStringLiteral("359");

// A national mobile number without its leading 0: 87…, 88…, 89…, 98…, 99… and seven more.
bool mobileWithoutTrunk(const QString &digits)
{
    static const QRegularExpression mobile(QStringLiteral("^(8[789]|9[89])[0-9]{7}$"));
    return mobile.match(digits).hasMatch();
}

} // namespace

QString phoneKey(const QString &number)
{
    QString digits;
    bool plus = false;
    for (const QChar c : number) {
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c == u'+' && digits.isEmpty())
            plus = true;
    }
    if (digits.size() < kShortestNumber)
        return {};
    QString international;
    if (plus)
        international = digits;
    else if (digits.startsWith(QLatin1String("00")))
        international = digits.mid(2);
    else if (digits.startsWith(kBulgaria) && digits.size() >= 11) // 359 and a national number without its 0
        international = digits;
    // No country code was recognised: nine digits with a mobile prefix gain their 0, so
    // "888123456" becomes "0888123456"; any other digits stay as they are.
    if (international.isNull())
        return mobileWithoutTrunk(digits) ? u'0' + digits : digits;
    if (!international.startsWith(kBulgaria))
        return QStringLiteral("00") + international;
    QString national = international.mid(kBulgaria.size());
    // "+359 (0) 888 123 456" gives digits "3590888123456", national "0888123456", then
    // "888123456", and is returned as "0888123456".
    if (national.startsWith(u'0')) // "+359 (0) 888 …"
        national.remove(0, 1);
    return u'0' + national;
}

QString firstPhoneKey(const QString &phones)
{
    static const QRegularExpression separators(QStringLiteral("[,;/\\n]"));
    // Pieces under six digits give no key and are passed over.
    for (const QString &number : phones.split(separators, Qt::SkipEmptyParts))
        if (const QString key = phoneKey(number); !key.isEmpty())
            return key;
    return {};
}

} // namespace core
