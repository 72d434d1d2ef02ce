/*
 * Makes and checks the random names of status pages. Sixteen bytes from libsodium's random source
 * are written five bits at a time, most significant first, each group picking one character of a
 * 32-character alphabet.
 */
#include "store/StatusToken.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace store {

namespace {

constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz234567";
constexpr int kTokenBytes = 16;
// 128 bits make 25 full groups of five with 3 bits left over, so the count rounds up to 26
// characters.
constexpr int kTokenLength = (kTokenBytes * 8 + 4) / 5; // 26

} // namespace

QString newStatusToken()
{
    if (sodium_init() < 0)
        throw std::runtime_error("the random source cannot be used");
    std::array<unsigned char, kTokenBytes> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    QString token;
    token.reserve(kTokenLength);
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            token += QLatin1Char(kAlphabet[(buffer >> bits) & 31]);
        }
    }
    // The last 3 bits are shifted to the top of a five-bit group, with zero bits filling the rest.
    if (bits > 0)
        token += QLatin1Char(kAlphabet[(buffer << (5 - bits)) & 31]);
    // The random bytes are wiped once they have been encoded.
    sodium_memzero(bytes.data(), bytes.size());
    return token;
}

// Checks only the length and the characters used, not where the token came from.
bool isStatusToken(const QString &text)
{
    if (text.size() != kTokenLength)
        return false;
    for (QChar c : text)
        if (!((c >= u'a' && c <= u'z') || (c >= u'2' && c <= u'7')))
            return false;
    return true;
}

} // namespace store
