/*
 * Converts between a list of column states and the layout text kept in syscols. It also reads or
 * writes that text by key through the shared Session. Compose and Apply only transform values,
 * while Load and Save touch the database.
 */
#include "GridLayout.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"

#include <QHash>
#include <QRegularExpression>

QString TGridLayout::Compose(const QList<TGridColumnState> &columns)
{
    QString text;
    for (const auto &c : columns) {
        text += c.field;
        text += c.visible ? QLatin1String("=True") : QLatin1String("=False");
        // For example {Name, visible, 80} gives "Name=True80\r\n".
        text += QString::number(c.width);
        text += QLatin1String("\r\n");
    }
    return text;
}

QList<TGridColumnState> TGridLayout::Apply(const QList<TGridColumnState> &built, const QString &text)
{
    QList<TGridColumnState> cols = built;
    // Empty text keeps the built order and widths and shows every column.
    if (text.isEmpty()) {
        for (auto &c : cols)
            c.visible = true;
        return cols;
    }
    for (auto &c : cols)
        c.visible = false;

    // name -> (line number, value) of the first line for that name; names match in any case.
    struct Line { int pos; QString value; };
    QHash<QString, Line> lines;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList raw = text.split(lineBreak);
    for (int i = 0; i < raw.size(); ++i) {
        const qsizetype eq = raw.at(i).indexOf(u'=');
        // Lines without "=", or starting with it, are skipped, and a repeated name keeps its first
        // line.
        if (eq <= 0)
            continue;
        const QString key = raw.at(i).left(eq).toLower();
        if (!lines.contains(key))
            lines.insert(key, {i, raw.at(i).mid(eq + 1)});
    }

    static const QRegularExpression flags(QStringLiteral("true|false"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (auto &c : cols) {
        const auto it = lines.constFind(c.field.toLower());
        if (it == lines.constEnd())
            continue;
        // Visibility looks for "True" in that exact case, while the flag words are removed in any
        // case before the width is read. So "False64" gives a hidden column of width 64.
        c.visible = it->value.contains(QLatin1String("True"));
        QString digits = it->value;
        digits.remove(flags);
        bool ok = false;
        const int width = digits.trimmed().toInt(&ok);
        if (!ok || width < 0)
            return cols;     // a damaged layout: the rest and the order stay as built
        c.width = width;
    }

    // A stable sort on line position puts named columns in their line order, and unnamed ones
    // (position INT_MAX) keep their built order at the end. For example, built A,B,C with lines
    // "C=True50" and "A=False60" gives C, A, B.
    std::stable_sort(cols.begin(), cols.end(), [&](const TGridColumnState &a, const TGridColumnState &b) {
        const auto la = lines.constFind(a.field.toLower());
        const auto lb = lines.constFind(b.field.toLower());
        const int pa = la == lines.constEnd() ? INT_MAX : la->pos;
        const int pb = lb == lines.constEnd() ? INT_MAX : lb->pos;
        return pa < pb;
    });
    return cols;
}

bool TGridLayout::Load(int key, QString *text)
{
    QSqlQuery q = Session.Select(QStringLiteral("select F06 from syscols where F02=:KeyId"),
                                 {MakeParam(QStringLiteral("KeyId"), key)});
    const bool found = q.next();
    // text may be null when only the existence of the row matters.
    if (text)
        *text = found ? VarToStr(q.value(0)) : QString();
    return found;
}

bool TGridLayout::Save(int key, const QString &text)
{
    // The check first chooses between update and insert. Execute's count of rows written then
    // decides the result.
    const bool exists = !Session.SelectValue(QStringLiteral("select 1 from syscols where F02=:Id"),
                                             {MakeParam(QStringLiteral("Id"), key)}).isNull();
    if (exists)
        return Session.Execute(QStringLiteral("update syscols set F06=:Value where F02=:KeyId"),
                               {MakeParam(QStringLiteral("Value"), text),
                                MakeParam(QStringLiteral("KeyId"), key)}) == 1;
    return Session.Execute(QStringLiteral("insert into syscols (F02,F06) values (:Id, :S)"),
                           {MakeParam(QStringLiteral("Id"), key), MakeParam(QStringLiteral("S"), text)}) == 1;
}
