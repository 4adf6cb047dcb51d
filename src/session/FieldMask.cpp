/*
 * Maps employee columns to masks by name, ignoring case; Applies checks the current operator's
 * rights, and Cover rewrites the text. Shown combines the two, so callers only cover text when the
 * operator lacks the matching right.
 */
#include "session/FieldMask.h"

#include "session/Operator.h"

TFieldMask FieldMask::OfColumn(const QString &column)
{
    for (const char *c : {"IdCode", "BankId", "YiBaoId", "YangBaoId"})
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return TFieldMask::Number;
    if (column.compare(QLatin1String("Tel"), Qt::CaseInsensitive) == 0)
        return TFieldMask::Phone;
    return TFieldMask::None;
}

bool FieldMask::Applies(TFieldMask mask)
{
    switch (mask) {
    case TFieldMask::Number:
    case TFieldMask::Phone:
        // Numbers and phones share one right.
        return !CurrentOperator.HasRight(NumberRight);
    case TFieldMask::Money:
        return !CurrentOperator.HasRight(MoneyRight);
    case TFieldMask::None:
        break;
    }
    return false;
}

QString FieldMask::Cover(TFieldMask mask, const QString &text)
{
    if (mask == TFieldMask::None || text.isEmpty())
        return text;
    if (mask == TFieldMask::Money)
        return QStringLiteral("***");
    // An 18-character ID keeps 4 + 10 stars + 4, and an 11-digit phone keeps 3 + 4 stars + 4. An
    // 8-character number is at the limit and becomes 8 stars.
    const int head = mask == TFieldMask::Phone ? 3 : 4, tail = 4;
    // Too short to keep both ends: nothing of it is shown.
    if (text.size() <= head + tail)
        return QString(text.size(), QLatin1Char('*'));
    return text.left(head) + QString(text.size() - head - tail, QLatin1Char('*')) + text.right(tail);
}

QString FieldMask::Shown(TFieldMask mask, const QString &text) { return Applies(mask) ? Cover(mask, text) : text; }
