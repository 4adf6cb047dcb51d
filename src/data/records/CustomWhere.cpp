/*
 * Holds the one-row criteria record and the builder that turns its fields into SQL WHERE text.
 * TCustomWhere keeps exactly one appended row in insert state, and Reset swaps in a fresh one.
 * TCriteria collects " and " fragments, one per condition whose field is set, and quotes text by
 * doubling single quotes. AppendTo then joins the collected text to a list query: if HasWhere
 * finds a WHERE at the top level of the query, the text is added as it is; otherwise AsWhere first
 * turns the leading " and " into " where ".
 */
#include "data/records/CustomWhere.h"

#include "data/engine/Database.h"
#include "data/engine/SqlDialect.h"
#include "data/hxLib.h"

TCustomWhere::TCustomWhere(QObject *parent) : THxClientDataSet(parent) {}

void TCustomWhere::CreateDataSet()
{
    THxClientDataSet::CreateDataSet();
    // Append leaves the set in insert state on its one row, so bound criteria controls can write
    // to it at once.
    Append();
}

void TCustomWhere::Reset()
{
    // A closed record has no row to drop, so opening it through CreateDataSet is enough.
    if (!Active()) {
        CreateDataSet();
        return;
    }
    // Cancel comes first: in insert state it removes the pending row, and DeleteAllRows then
    // clears whatever is left before the new empty row is appended.
    Cancel();
    DeleteAllRows();
    Append();
}

QString QuotedSqlText(const QString &text)
{
    QString s = text;
    return s.replace(QLatin1Char('\''), QLatin1String("''"));
}

TCriteria &TCriteria::KeyEquals(const QString &column, const TField *f)
{
    // Zero and negative keys count as not set and add no condition.
    if (f && f->AsLargeInt() > 0)
        m_text += QStringLiteral(" and %1=%2").arg(column).arg(f->AsLargeInt());
    return *this;
}

TCriteria &TCriteria::Contains(const QString &column, const TField *f)
{
    if (f && !f->AsString().isEmpty())
        m_text += QStringLiteral(" and ") + ContainsCondition(column, f->AsString());
    return *this;
}

QString TCriteria::ContainsCondition(const QString &column, const QString &text)
{
    // The "%%3" keeps a literal % before and after the quoted text. For column e.Name and text
    // O'Brien, the middle becomes '%O''Brien%', with the dialect's operator before it and its
    // escape clause after it.
    return QStringLiteral("%1 %2 '%%3%'%4")
        .arg(column, Session.Dialect().LikeOperator(), QuotedSqlText(text), Session.Dialect().LikeEscape());
}

TCriteria &TCriteria::TextEquals(const QString &column, const TField *f)
{
    if (f && !f->AsString().isEmpty())
        m_text += QStringLiteral(" and %1='%2'").arg(column, QuotedSqlText(f->AsString()));
    return *this;
}

TCriteria &TCriteria::DateCompare(const QString &column, const QString &op, const TField *f)
{
    // Null and invalid dates add nothing; the literal's format comes from Session.DateLiteral.
    if (f && !f->IsNull() && f->AsDateTime().isValid())
        m_text += QStringLiteral(" and %1%2%3").arg(column, op, Session.DateLiteral(f->AsDateTime()));
    return *this;
}

TCriteria &TCriteria::DateFrom(const QString &column, const TField *f) { return DateCompare(column, QStringLiteral(">="), f); }
TCriteria &TCriteria::DateTo(const QString &column, const TField *f) { return DateCompare(column, QStringLiteral("<="), f); }

TCriteria &TCriteria::NumberCompare(const QString &column, const QString &op, const TField *f)
{
    if (f && !f->IsNull()) {
        // Integer fields print exactly. Other fields use 15 significant digits, so 0.1 prints as
        // "0.1" rather than its longer binary expansion.
        const QString num = f->DataType() == ftInteger ? QString::number(f->AsLargeInt())
                                                       : QString::number(f->AsFloat(), 'g', 15);
        m_text += QStringLiteral(" and %1%2%3").arg(column, op, num);
    }
    return *this;
}

TCriteria &TCriteria::Add(const QString &fragment)
{
    m_text += fragment;
    return *this;
}

QString TCriteria::AsWhere(const QString &criteria)
{
    QString s = criteria;
    // Only the first occurrence changes: " and a=1 and b=2" becomes " where a=1 and b=2".
    const int at = s.indexOf(QLatin1String(" and "));
    if (at >= 0)
        s.replace(at, 5, QStringLiteral(" where "));
    return s;
}

bool TCriteria::HasWhere(const QString &sql)
{
    int depth = 0;
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // Skips a quoted literal up to its closing quote. A doubled quote reads as a close
        // followed by a reopen, which gives the same result.
        if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n && sql.at(i) != QLatin1Char('\''))
                ++i;
            continue;
        }
        // Depth counts parentheses, so a WHERE inside a subquery does not count as the statement's
        // own.
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (c == QLatin1Char('w') || c == QLatin1Char('W'))
                 && sql.mid(i, 5).compare(QLatin1String("where"), Qt::CaseInsensitive) == 0
                 && (i == 0 || !sql.at(i - 1).isLetterOrNumber())
                 && (i + 5 >= n || !(sql.at(i + 5).isLetterOrNumber() || sql.at(i + 5) == QLatin1Char('_'))))
            return true;
    }
    return false;
}

QString TCriteria::AppendTo(const QString &listSql, const QString &criteria)
{
    // Empty criteria leave the list SQL untouched. For example, "select * from t" plus " and a=1"
    // gives "select * from t where a=1".
    if (criteria.isEmpty())
        return listSql;
    return listSql + (HasWhere(listSql) ? criteria : AsWhere(criteria));
}
