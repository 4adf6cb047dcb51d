/*
 * Makes code-written SQL runnable on the connected engine: translates `select top N` and `[Name]`,
 * renames left() calls, splits scripts into statements and lists the names a statement uses. Every
 * walker here moves through the text the same way: at each position it asks SqlOpaqueRunEnd
 * whether quoted text or a comment starts there, copies or skips that run whole, and acts only on
 * the code between runs. TranslateTopAndBrackets keeps a stack of Branch entries, one per
 * parenthesis level, and a shared codeEnd mark in its output, so a pending limit can be placed
 * after a select's last code. sqlNames feeds both SqlCalledFunctions and SqlWrittenName.
 */
#include "data/engine/SqlTranslate.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>

// Any character at or above 0x80 counts as part of a name, so non-ASCII text never ends a word.
static bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() >= 0x80; }

int SqlOpaqueRunEnd(const QString &sql, int i, bool *isComment)
{
    const int n = sql.size();
    if (isComment)
        *isComment = false;
    if (i >= n)
        return i;
    const QChar c = sql.at(i);
    const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        if (isComment)
            *isComment = true;
        // The newline itself is not part of the comment, so callers keep it as ordinary text.
        const int nl = sql.indexOf(QLatin1Char('\n'), i);
        return nl < 0 ? n : nl;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        if (isComment)
            *isComment = true;
        int depth = 0;
        for (int j = i; j + 1 < n; ++j) {
            if (sql.at(j) == QLatin1Char('/') && sql.at(j + 1) == QLatin1Char('*')) {
                ++depth;
                ++j;
            } else if (sql.at(j) == QLatin1Char('*') && sql.at(j + 1) == QLatin1Char('/')) {
                ++j;
                if (--depth == 0)
                    return j + 1;
            }
        }
        return n;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        // E'...' (the server engine's escape string): a backslash takes the next character.
        const bool escapes = c == QLatin1Char('\'') && i > 0
            && (sql.at(i - 1) == QLatin1Char('E') || sql.at(i - 1) == QLatin1Char('e'))
            && (i < 2 || !isIdentChar(sql.at(i - 2)));
        int j = i + 1;
        while (j < n) {
            const QChar d = sql.at(j);
            if (escapes && d == QLatin1Char('\\')) { j += 2; continue; }
            if (d == c) {
                // A doubled quote stays inside the run: 'it''s' is one run.
                if (j + 1 < n && sql.at(j + 1) == c) { j += 2; continue; }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    // A $ inside a name, as in "a$b", starts nothing.
    if (c == QLatin1Char('$') && (i == 0 || !isIdentChar(sql.at(i - 1)))) {
        // $tag$ ... $tag$ with an empty tag or a name that does not start with a digit
        int j = i + 1;
        while (j < n && sql.at(j) != QLatin1Char('$') && isIdentChar(sql.at(j)) && sql.at(j) != QLatin1Char('$'))
            ++j;
        // When there is no closing $, or the tag begins with a digit, nothing starts here. This
        // way "$1" stays code.
        if (j >= n || sql.at(j) != QLatin1Char('$') || (j > i + 1 && sql.at(i + 1).isDigit()))
            return i;
        // The tag includes both dollars, and the close is searched after the opener. When no close
        // is found, the run takes the rest of the text.
        const QString tag = sql.mid(i, j - i + 1);
        const int close = sql.indexOf(tag, j + 1);
        return close < 0 ? n : close + tag.size();
    }
    return i;
}

// A name that fails this test (empty, leading digit, a blank or punctuation) must stay
// double-quoted after translation.
static bool isSimpleName(const QString &name)
{
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (QChar c : name)
        if (!isIdentChar(c))
            return false;
    return true;
}

// Words the server engine reserves: a bracketed column or table of that name must stay quoted
// there. Tables are created unquoted (folded to lower case), so the quoted form is lower case.
static bool isReservedWord(const QString &name)
{
    // The set is built once, on the first call.
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w : {"all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric",
                              "authorization", "binary", "both", "case", "cast", "check", "collate", "collation",
                              "column", "concurrently", "constraint", "create", "cross", "current_catalog",
                              "current_date", "current_role", "current_schema", "current_time",
                              "current_timestamp", "current_user", "default", "deferrable", "desc", "distinct",
                              "do", "else", "end", "except", "false", "fetch", "for", "foreign", "freeze", "from",
                              "full", "grant", "group", "having", "ilike", "in", "initially", "inner", "intersect",
                              "into", "is", "isnull", "join", "lateral", "leading", "left", "like", "limit",
                              "localtime", "localtimestamp", "natural", "not", "notnull", "null", "offset", "on",
                              "only", "or", "order", "outer", "overlaps", "placing", "primary", "references",
                              "returning", "right", "select", "session_user", "similar", "some", "symmetric",
                              "table", "tablesample", "then", "to", "trailing", "true", "union", "unique", "user",
                              "using", "variadic", "verbose", "when", "where", "window", "with"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words.contains(name.toLower());
}

static QString quotedName(const QString &name)
{
    // Inner double quotes are doubled, so [a"b] becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Is the whole word `word` (lower case) at i?
static bool wordAt(const QString &sql, int i, QLatin1String word)
{
    const int n = sql.size();
    const int len = int(word.size());
    // Both ends must border a non-name character, so "unions" or "xselect" do not match.
    return (i == 0 || !isIdentChar(sql.at(i - 1))) && i + len <= n
        && QStringView(sql).mid(i, len).compare(word, Qt::CaseInsensitive) == 0
        && (i + len >= n || !isIdentChar(sql.at(i + len)));
}

namespace {
// One select being written out: where it began in the output, where its last code (not blank,
// comment or semicolon) ends, its pending limit, and whether it is a branch of a union.
struct Branch {
    // start is the output position where the branch's text begins: after its "(" or after a union
    // keyword and its blanks.
    int start = 0;
    // limit holds the pending " limit N" text; it is empty when the select had no top.
    QString limit;
    // compound is set once union, except or intersect is seen at this level.
    bool compound = false;
};
}

QString TranslateTopAndBrackets(const QString &sql)
{
    // The pattern is anchored with \G at the offset just past "select". It captures N and takes
    // the blanks after it.
    static const QRegularExpression topRe(QStringLiteral("\\G\\s*(?:distinct\\s+)?top\\s+(\\d+)\\s+"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(sql.size() + 16);
    // Blanks, comments and ';' never advance codeEnd, so a limit lands before them.
    int codeEnd = 0;   // in out: one past the last code character
    // The bottom entry is the statement level. Inside the loop it is never popped, because ')'
    // pops only while more than one entry is open.
    QList<Branch> open{Branch{}};
    int wrapped = 0;
    // Ends the branch at the top of the stack: its limit goes right after its last code. A
    // union branch with a limit becomes a sub-select of its own, so each keeps its limit.
    auto closeBranch = [&] {
        Branch &b = open.last();
        if (b.limit.isEmpty())
            return;
        // For example, "select top 3 a from t -- x" has been written as "select a from t -- x"
        // with codeEnd after "t". The tail is cut off, " limit 3" is appended, and the tail is put
        // back.
        QString tail = out.mid(codeEnd);
        out.truncate(codeEnd);
        // For example, "select top 2 a from t union select b from u" becomes "select * from
        // (select a from t limit 2) as top_1 union select b from u". The counter wrapped gives
        // each wrap a distinct alias.
        if (b.compound) {
            const QString body = out.mid(b.start);
            out.truncate(b.start);
            out += QStringLiteral("select * from (") + body + b.limit + QStringLiteral(") as top_%1").arg(++wrapped);
        } else {
            out += b.limit;
        }
        codeEnd = out.size();
        out += tail;
        // Clearing the limit makes a second close of the same branch do nothing.
        b.limit.clear();
    };
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        bool comment = false;
        const int run = SqlOpaqueRunEnd(sql, i, &comment);
        if (run > i) {
            out += QStringView(sql).mid(i, run - i);
            // Quoted text counts as code, so a limit goes after it. Comments do not count as code.
            if (!comment)
                codeEnd = out.size();
            i = run;
            continue;
        }
        const QChar c = sql.at(i);
        // A '[' with no ']' after it falls through and is copied as an ordinary character.
        if (c == QLatin1Char('[')) {
            const int close = sql.indexOf(QLatin1Char(']'), i + 1);
            if (close > i) {
                const QString name = sql.mid(i + 1, close - i - 1);
                // [My Name] becomes "My Name", [Order] becomes "order" because the word is
                // reserved, and [Name] becomes Name.
                if (!isSimpleName(name))
                    out += quotedName(name);
                else if (isReservedWord(name))
                    out += quotedName(name.toLower());
                else
                    out += name;
                codeEnd = out.size();
                i = close + 1;
                continue;
            }
        }
        if (c == QLatin1Char('(')) {
            out += c;
            codeEnd = out.size();
            // Each "(" opens a level of its own, so a sub-select's top is placed before its
            // closing parenthesis.
            open.append(Branch{int(out.size()), QString(), false});
            ++i;
            continue;
        }
        if (c == QLatin1Char(')')) {
            // A ')' with no matching '(' is only copied.
            if (open.size() > 1) {
                closeBranch();
                open.removeLast();
            }
            out += c;
            codeEnd = out.size();
            ++i;
            continue;
        }
        if (wordAt(sql, i, QLatin1String("union")) || wordAt(sql, i, QLatin1String("except"))
            || wordAt(sql, i, QLatin1String("intersect"))) {
            // The level is marked compound before the close, so a branch with a top that is
            // followed by a union keyword gets wrapped.
            open.last().compound = true;
            closeBranch();
            // The length is chosen by the first letter: union is 5, except is 6, intersect is 9.
            const int len = sql.at(i).toLower() == QLatin1Char('u') ? 5 : sql.at(i).toLower() == QLatin1Char('e') ? 6 : 9;
            out += QStringView(sql).mid(i, len);
            codeEnd = out.size();
            i += len;
            // the next branch starts after "all"/"distinct" and the blanks
            static const QRegularExpression rest(QStringLiteral("\\G(\\s+(?:all|distinct)\\b)?\\s*"),
                                                 QRegularExpression::CaseInsensitiveOption);
            const auto m = rest.match(sql, i);
            out += m.captured(0);
            if (!m.captured(1).isEmpty())
                codeEnd = out.size() - (m.captured(0).size() - m.captured(1).size());
            i = m.capturedEnd();
            // The next branch begins after the blanks, so wrapping it starts at its select.
            open.last().start = out.size();
            continue;
        }
        // For example, "SELECT TOP 5 x from t" is written as "SELECT x from t" with " limit 5"
        // pending. The distinct word is always written in lower case.
        if (!c.isSpace() && c != QLatin1Char(';') && wordAt(sql, i, QLatin1String("select"))) {
            const auto m = topRe.match(sql, i + 6);
            if (m.hasMatch()) {
                const bool distinct = m.captured(0).contains(QLatin1String("distinct"), Qt::CaseInsensitive);
                out += QStringView(sql).mid(i, 6) + (distinct ? QStringLiteral(" distinct ") : QStringLiteral(" "));
                // The space written after the select word is not code.
                codeEnd = out.size() - 1;
                open.last().limit = QStringLiteral(" limit ") + m.captured(1);
                i = m.capturedEnd();
                continue;
            }
        }
        out += c;
        if (!c.isSpace() && c != QLatin1Char(';'))
            codeEnd = out.size();
        ++i;
    }
    // Unclosed levels are dropped together with any limit they still hold.
    while (open.size() > 1)   // unbalanced parentheses: the engine reports them
        open.removeLast();
    // For example, "select top 1 a from t;\n" loses its ';', becomes "select a from t limit 1",
    // and then its trailing blanks are chopped.
    if (!open.first().limit.isEmpty()) {
        // A trailing semicolon would end the statement before the limit.
        QString tail = out.mid(codeEnd);
        tail.remove(QLatin1Char(';'));
        out.truncate(codeEnd);
        out += tail;
        closeBranch();
        while (out.endsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char('\n')) || out.endsWith(QLatin1Char('\r')))
            out.chop(1);
    }
    return out;
}

QString RenameLeftCalls(const QString &sql)
{
    // Text that never mentions "left" is returned unchanged.
    if (!sql.contains(QLatin1String("left"), Qt::CaseInsensitive))
        return sql;
    // This matches only the whole word followed by optional blanks and "(". So "left join" is
    // kept, while "left (" and "Left(" are renamed.
    static const QRegularExpression call(QStringLiteral("\\bleft(?=\\s*\\()"), QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(sql.size() + 8);
    const int n = sql.size();
    int i = 0;
    int code = 0;   // start of the code not yet written
    // Only the code between runs is rewritten. So "left(a, 2) || 'left('" becomes "leftstr(a, 2)
    // || 'left('".
    auto flushCode = [&](int upTo) {
        out += sql.mid(code, upTo - code).replace(call, QStringLiteral("leftstr"));
    };
    while (i < n) {
        const int run = SqlOpaqueRunEnd(sql, i);
        if (run > i) {
            flushCode(i);
            out += QStringView(sql).mid(i, run - i);
            i = code = run;
            continue;
        }
        ++i;
    }
    flushCode(n);
    return out;
}

QStringList SplitSqlStatements(const QString &script)
{
    QStringList out;
    QString cur;
    auto flush = [&] {
        const QString s = cur.trimmed();
        if (!s.isEmpty())
            out << s;
        cur.clear();
    };
    const int n = script.size();
    int i = 0;
    while (i < n) {
        bool comment = false;
        const int run = SqlOpaqueRunEnd(script, i, &comment);
        if (run > i) {
            cur += comment ? QStringView(u" ") : QStringView(script).mid(i, run - i);
            i = run;
            continue;
        }
        const QChar c = script.at(i);
        // Semicolons inside quoted text arrive as part of a run and never split the text. Empty
        // statements such as ";;" are dropped by the trim in flush.
        if (c == QLatin1Char(';'))
            flush();
        else
            cur += c;
        ++i;
    }
    // This keeps a last statement that has no ';' after it.
    flush();
    return out;
}

namespace {

// The statement's names (plain words and quoted names, as written, quotes taken off) in text
// order, each with whether a "(" follows it (comments and white space between count for
// nothing): what a person wrote, with quoted text and comments left out.
struct TSqlName {
    // text is the name as written; called is true when the next code after it is "(".
    QString text;
    bool called = false;
};

QVector<TSqlName> sqlNames(const QString &sql)
{
    QVector<TSqlName> out;
    const int n = sql.size();
    // Unlike isIdentChar, '$' counts here as a name character.
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    // Position of the next character that is neither white space nor comment.
    auto nextCode = [&](int i) {
        for (;;) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            bool comment = false;
            const int run = SqlOpaqueRunEnd(sql, i, &comment);
            if (run > i && comment)
                i = run;
            else
                return i;
        }
    };
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        bool comment = false;
        const int run = SqlOpaqueRunEnd(sql, i, &comment);
        if (run > i) {
            // Only double-quoted runs give names. Single-quoted text, dollar-quoted text and
            // comments give none.
            if (c == u'"' && !comment) {
                QString name = sql.mid(i + 1, run - i - 2);
                out.append({name.replace(QStringLiteral("\"\""), QStringLiteral("\"")), false});
                const int next = nextCode(run);
                out.last().called = next < n && sql.at(next) == u'(';
            }
            i = run;
            continue;
        }
        // A word must start with a letter or '_' at a word boundary, so numbers are skipped.
        // "count (*)" gives count with called set.
        if ((c.isLetter() || c == u'_') && (i == 0 || !isWord(sql.at(i - 1)))) {
            int j = i;
            while (j < n && isWord(sql.at(j)))
                ++j;
            const int next = nextCode(j);
            out.append({sql.mid(i, j - i), next < n && sql.at(next) == u'('});
            i = j;
            continue;
        }
        ++i;
    }
    return out;
}

} // namespace

QStringList SqlCalledFunctions(const QString &sql)
{
    QStringList out;
    // Names are lower-cased and each is kept once, so "Max(a) + max(b)" gives just max.
    for (const TSqlName &name : sqlNames(sql))
        if (name.called && !out.contains(name.text.toLower()))
            out << name.text.toLower();
    return out;
}

QString SqlWrittenName(const QString &sql, const QString &name)
{
    // The first match in text order wins. With "select Sum(x) as Total" and the name "total", the
    // result is "Total".
    for (const TSqlName &written : sqlNames(sql))
        if (written.text.compare(name, Qt::CaseInsensitive) == 0)
            return written.text;
    return name;
}
