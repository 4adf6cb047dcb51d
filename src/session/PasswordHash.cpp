/*
 * Hashes operator passwords with PBKDF2-HMAC-SHA256 into a compact "$pb$" text and verifies typed
 * passwords against either such text or a plain-text legacy value. Hash draws a fresh salt and
 * writes the current iteration count into the text; parse splits a stored text back into count,
 * salt and key and checks each part strictly. Verify derives a key with the stored count and salt,
 * so hashes made with any earlier count still verify. The iteration count is a single process-wide
 * value set through SetIterations.
 */
#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const QString Prefix = QStringLiteral("$pb$");
// Twelve bytes give 16 base64 characters with no padding; Hash also relies on it being a multiple
// of four.
constexpr int SaltBytes = 12;
// Eighteen bytes give 24 base64 characters with no padding, so the text is at most 4 + 3 + 1 + 16
// + 1 + 24 = 49 characters.
constexpr int KeyBytes = 18;
constexpr int MaxThousands = 999;   // three digits keep the text within the column
// Default of 200, meaning 200,000 PBKDF2 iterations.
int g_thousands = 200;

QByteArray derive(const QString &password, const QByteArray &salt, int thousands)
{
    // The password is hashed as UTF-8, so the same characters give the same key on every platform.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              thousands * 1000, KeyBytes);
}

struct Parsed {
    int thousands = 0;
    QByteArray salt, key;
    bool ok = false;
};

// The stored text without the blanks a fixed-width column may have added.
QString withoutTrailingBlanks(const QString &stored)
{
    qsizetype n = stored.size();
    while (n > 0 && stored.at(n - 1).isSpace())
        --n;
    return stored.left(n);
}

Parsed parse(const QString &storedText)
{
    Parsed p;
    const QString stored = withoutTrailingBlanks(storedText);
    if (!stored.startsWith(Prefix))
        return p;
    // Exactly three parts are required: count, salt and key; an extra "$" makes the text invalid.
    const QStringList parts = stored.mid(Prefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return p;
    bool num = false;
    p.thousands = parts[0].toInt(&num);
    // The count must be a whole number from 1 to 999, the same range SetIterations enforces.
    if (!num || p.thousands < 1 || p.thousands > MaxThousands)
        return p;
    // Strict decoding: any invalid base64 character makes the text invalid rather than being
    // skipped.
    const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.size() != SaltBytes || key.decoded.size() != KeyBytes)
        return p;
    p.salt = salt.decoded;
    p.key = key.decoded;
    p.ok = true;
    return p;
}
}

int TPasswordHash::Iterations() { return g_thousands; }

// Clamped into 1 to 999: 0 becomes 1 and 5000 becomes 999.
void TPasswordHash::SetIterations(int thousands) { g_thousands = qBound(1, thousands, MaxThousands); }

bool TPasswordHash::ConstantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // A length mismatch alone already marks the arrays as different.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const qsizetype n = qMax(a.size(), b.size());
    // Runs over the longer length, padding the shorter array with zeros, so the loop never exits
    // early.
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= x ^ y;
    }
    return diff == 0;
}

QString TPasswordHash::Hash(const QString &password)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // SaltBytes / 4 words of 32 bits each fill the 12 bytes from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    const QByteArray key = derive(password, salt, g_thousands);
    return Prefix + QString::number(g_thousands) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
        + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool TPasswordHash::IsHash(const QString &stored) { return parse(stored).ok; }

bool TPasswordHash::Verify(const QString &password, const QString &stored)
{
    const Parsed p = parse(stored);
    if (!p.ok) {
        // Something that starts like a hash but does not parse (cut short, damaged) is a hash
        // nobody can match: typing the stored text itself must not log in.
        if (withoutTrailingBlanks(stored).startsWith(Prefix))
            return false;
        // A row from before hashing: the plain text itself, compared exactly.
        return ConstantTimeEquals(password.toUtf8(), stored.toUtf8());
    }
    // Derived with the count and salt stored in the text, not the current setting.
    return ConstantTimeEquals(derive(password, p.salt, p.thousands), p.key);
}
