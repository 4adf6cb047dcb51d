#pragma once
// The SQL text as the code writes it, made runnable on the connected engine: `select top N`
// and `[Name]` translated, and the one scanner that knows what of a statement is quoted text
// or comment (never to be touched by a translation).
#include <QString>
#include <QStringList>

// End (one past) of the quoted text, quoted name or comment that starts at i: '...' (quotes
// doubled inside), E'...' (backslash escapes), "...", $tag$...$tag$, -- to the end of the
// line, /* ... */ (nested). Returns i when none starts there; an unclosed run ends the text.
// isComment tells a comment from quoted text.
int SqlOpaqueRunEnd(const QString &sql, int i, bool *isComment = nullptr);

// `select top N ...` -> `... limit N` at the end of that select (before a closing
// parenthesis, before a trailing comment; a branch of a union keeps its own limit);
// `[Name]` -> Name, or "name" where the server reserves the word. Quoted text and comments
// are left alone.
QString TranslateTopAndBrackets(const QString &sql);

// left(a, n) -> leftstr(a, n): the embedded engine's parser takes "left" for the join word.
QString RenameLeftCalls(const QString &sql);

// The statements of a script, split at semicolons outside quoted text; comments dropped.
QStringList SplitSqlStatements(const QString &script);

// The names followed by "(" in the statement (lower case, quotes taken off, each once): the
// functions it calls, and words such as "in" or "values" that take a parenthesis.
QStringList SqlCalledFunctions(const QString &sql);

// A result column's name as the statement spells it (the server folds unquoted names to lower
// case): the first name of the text that equals it in any letter case, else the name itself.
QString SqlWrittenName(const QString &sql, const QString &name);
