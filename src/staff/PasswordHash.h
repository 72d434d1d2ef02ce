#pragma once

#include <QString>

namespace staff {

// Login passwords are kept as salted Argon2id hashes (libsodium's encoded form, which
// carries its own salt and cost), never as the text typed.
class PasswordHash
{
public:
    static QString hash(const QString &password);
    // Constant-time check of a typed password against a stored hash; false for anything
    // that is not a hash of ours.
    static bool verify(const QString &storedHash, const QString &password);
    // Older databases keep the typed text; such a value is not a hash.
    static bool isHash(const QString &stored);
};

} // namespace staff
