#pragma once
// Operator passwords are kept as salted, slow hashes. The stored form has to fit the operator
// table's 50-character password column, which older databases share, so it is compact:
//
//   "$pb$" <iterations in thousands> "$" <salt, 12 bytes base64> "$" <key, 18 bytes base64>
//
// (at most 49 characters). Rows written before hashing hold the password in plain text; they
// still verify and are replaced by a hash at the next successful login or password change.
#include <QByteArray>
#include <QString>

class TPasswordHash {
public:
    // A new hash of the password with a fresh random salt.
    static QString Hash(const QString &password);
    // True when the password matches the stored text (a hash or a plain-text legacy value).
    // The comparison takes the same time wherever the texts differ.
    static bool Verify(const QString &password, const QString &stored);
    // True when the stored text is a hash of this system (anything else is plain text).
    static bool IsHash(const QString &stored);
    // Iterations (in thousands) used for new hashes. The count travels inside each hash, so
    // lowering it (tests do, to stay quick) never invalidates stored passwords.
    static int Iterations();
    static void SetIterations(int thousands);
    // Byte comparison whose time depends only on the lengths.
    static bool ConstantTimeEquals(const QByteArray &a, const QByteArray &b);
};
