/*
 * Wraps libsodium's crypto_pwhash string functions. hash makes an encoded Argon2id string with the
 * interactive cost limits, verify checks a typed password against such a string, and isHash tells
 * these strings apart from older plain values by libsodium's prefix.
 */
#include "staff/PasswordHash.h"

#include <sodium.h>

#include <QByteArray>
#include <stdexcept>

namespace staff {

namespace {
void initialiseSodium()
{
    // sodium_init returns 1 when already initialised, so calling it before each use is harmless;
    // only a negative result fails.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}
} // namespace

QString PasswordHash::hash(const QString &password)
{
    initialiseSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("not enough memory to hash a password");
    // The encoded string is NUL-terminated ASCII, so Latin-1 reads it whole.
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString &storedHash, const QString &password)
{
    if (!isHash(storedHash))
        return false;
    initialiseSodium();
    const QByteArray encoded = storedHash.toLatin1();
    // A value of STRBYTES or more would leave no room for the terminating zero, so it is refused
    // rather than cut short.
    if (encoded.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buffer[crypto_pwhash_STRBYTES] = {};
    std::copy(encoded.cbegin(), encoded.cend(), buffer);
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(buffer, utf8.constData(), quint64(utf8.size())) == 0;
}

bool PasswordHash::isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

} // namespace staff
