/*
 * Builds the WHERE text of a module's filter row. Each declaring helper goes through Custom, which
 * adds a field to the row and stores a fragment callback for that field in the same order.
 * Criteria flushes pending control values, then runs every stored fragment against one TCriteria
 * and returns its text. Expiry builds its text through ExpiryCondition, which asks the session for
 * the current-time and days-between expressions.
 */
#include "data/records/ModuleWhere.h"

#include "data/engine/Database.h"

TModuleWhere::TModuleWhere(QObject *parent) : TCustomWhere(parent) {}

QString TModuleWhere::Criteria()
{
    // Without the flush, a value still in a control and not yet in its field would be left out of
    // the text.
    FlushEdits();
    TCriteria c;
    for (const TCriterion &k : m_criteria)
        k.fragment(c, k.field);
    return c.Text();
}

void TModuleWhere::SetCriterion(TField *f, const QVariant &value)
{
    // A field can only take a value while the filter row is in edit or insert state.
    if (!Editing())
        Edit();
    f->SetValue(value);
}

TField *TModuleWhere::Custom(TFieldType type, const QString &name, int size, TFragment fragment)
{
    // The field and its fragment are added together, so m_criteria keeps declaration order, and
    // Criteria relies on that order.
    TField *f = AddFieldDef(type, name, size);
    m_criteria.push_back({f, std::move(fragment)});
    return f;
}

TField *TModuleWhere::Key(const QString &name, const QString &column)
{
    return Custom(ftInteger, name, 0, [column](TCriteria &c, const TField *f) { c.KeyEquals(column, f); });
}

TField *TModuleWhere::KeySet(const QString &name, const QString &column)
{
    return Custom(ftInteger, name, 0,
                  [column](TCriteria &c, const TField *f) { c.NumberCompare(column, QStringLiteral("="), f); });
}

TField *TModuleWhere::Contains(const QString &name, int size, const QString &column)
{
    return Custom(ftWideString, name, size, [column](TCriteria &c, const TField *f) { c.Contains(column, f); });
}

TField *TModuleWhere::Equals(const QString &name, int size, const QString &column)
{
    return Custom(ftWideString, name, size, [column](TCriteria &c, const TField *f) { c.TextEquals(column, f); });
}

TField *TModuleWhere::DateFrom(const QString &name, const QString &column)
{
    return Custom(ftDateTime, name, 0, [column](TCriteria &c, const TField *f) { c.DateFrom(column, f); });
}

TField *TModuleWhere::DateTo(const QString &name, const QString &column)
{
    return Custom(ftDateTime, name, 0, [column](TCriteria &c, const TField *f) { c.DateTo(column, f); });
}

TField *TModuleWhere::NumberFrom(TFieldType type, const QString &name, const QString &column)
{
    return Custom(type, name, 0,
                  [column](TCriteria &c, const TField *f) { c.NumberCompare(column, QStringLiteral(">="), f); });
}

TField *TModuleWhere::NumberTo(TFieldType type, const QString &name, const QString &column)
{
    return Custom(type, name, 0,
                  [column](TCriteria &c, const TField *f) { c.NumberCompare(column, QStringLiteral("<="), f); });
}

TField *TModuleWhere::Unused(TFieldType type, const QString &name, int size)
{
    // The empty fragment still keeps the field in m_criteria, so the field exists in the row but
    // never adds text.
    return Custom(type, name, size, [](TCriteria &, const TField *) {});
}

TField *TModuleWhere::Expiry(const QString &name, const QString &column, std::function<int()> reminderDays)
{
    // reminderDays is called each time Criteria runs, not at declaration, so a changed setting
    // applies to the next query.
    return Custom(ftWideString, name, 50, [column, reminderDays](TCriteria &c, const TField *f) {
        const QString state = f->AsString();
        // Only the Due state uses the day count; the other states get 0, which ExpiryCondition
        // does not read for them.
        if (state == ExpiryWords::Due)
            c.Add(ExpiryCondition(state, column, reminderDays()));
        else
            c.Add(ExpiryCondition(state, column, 0));
    });
}

QString ExpiryCondition(const QString &state, const QString &column, int reminderDays)
{
    const QString now = Session.NowExpr();
    if (state == ExpiryWords::Expired)
        return QStringLiteral(" and %1 < %2").arg(column, now);
    if (state == ExpiryWords::Valid)
        return QStringLiteral(" and (%1 > %2 or %1 is Null)").arg(column, now);
    if (state == ExpiryWords::NoEnd || state == ExpiryWords::Permanent)
        return QStringLiteral(" and (%1 is Null)").arg(column);
    // With reminderDays 30 this gives " and c.Invalidate > now and <days between> <= 30", using
    // the session's own expressions.
    if (state == ExpiryWords::Due)
        // The difference in days goes through the dialect: text dates cannot be subtracted on
        // the file engine, and timestamps give an interval on the server.
        return QStringLiteral(" and %1 > %2 and %3 <= %4")
            .arg(column, now, Session.DaysBetweenExpr(column, now))
            .arg(reminderDays);
    // Any other state, including the Any word and empty text, adds no condition.
    return QString();
}
