/*
 * Compiles a salary formula into a flat list of stack-machine instructions and runs it against one
 * row's values. TgzFormulaParser reads tokens on demand through next() and parses by recursive
 * descent, with precedence rising from or through and, not, one comparison, + - &, * / and unary
 * minus to primary. Each rule emits instructions through put(), which tracks the stack depth so
 * that m_maxStack can size the evaluator's stack. Compile resets the formula, runs the parser and
 * keeps the code only when it succeeds. Evaluate takes the double-only runNumeric when no text
 * literal or text item was seen, and runGeneral otherwise.
 */
#include "payroll/GzFormula.h"

#include "payroll/GzTaxRate.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// Any Unicode letter or digit counts, so Chinese labels and words are word characters too.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
// Only ASCII word characters fall under the stand-alone rule of labelAt; a Chinese label may touch
// the characters around it.
bool isAsciiWordChar(QChar c) { return c.unicode() < 128 && isWordChar(c); }

// With 15 significant digits, 0.1+0.2 prints as "0.3" instead of its 17-digit form. The zero case
// also catches -0.0, which compares equal to 0 and so prints "0" rather than "-0".
QString numberText(double d)
{
    if (d == 0)
        return QStringLiteral("0");
    return QString::number(d, 'g', 15);
}

const QString WordSum = QStringLiteral("累计");
const QString WordPriorSum = QStringLiteral("上月累计");
const QString WordIncomeTax = QStringLiteral("累计预扣税额");
const QString WordBonusTax = QStringLiteral("年终奖个税");

} // namespace

// next() takes a function word at a position unless a label that is strictly longer also matches
// there.
const QStringList &GzFunctionWords()
{
    // Longest first: the tokenizer takes the first that matches.
    static const QStringList words = {WordIncomeTax, WordBonusTax, WordPriorSum, WordSum};
    return words;
}

// Numbers pass through unchanged. Text is trimmed and parsed, so " 12.5 " gives 12.5, while "abc"
// gives false and the caller reports it.
bool TgzValue::ToNumber(double *out) const
{
    if (!IsText) {
        *out = Num;
        return true;
    }
    const QString t = Text.trimmed();
    if (t.isEmpty()) {   // an empty text item counts as 0, like every empty value
        *out = 0;
        return true;
    }
    bool ok = false;
    *out = t.toDouble(&ok);
    return ok;
}

QString TgzValue::ToText() const { return IsText ? Text : numberText(Num); }

// ---------------------------------------------------------------------------------------------
// Parsing: tokens straight into instructions, by recursive descent.

class TgzFormulaParser {
public:
    // m_sorted points into symbols, so that vector must outlive the parser. stable_sort keeps the
    // given order among names of equal length, so of two identical labels the first one given
    // wins.
    TgzFormulaParser(TgzFormula &f, const QString &text, const QVector<TgzSymbol> &symbols)
        : m_f(f), m_s(text), m_symbols(symbols)
    {
        // Longest first, so that the first label that matches at a place is the longest one.
        for (const TgzSymbol &s : symbols)
            if (!s.Name.isEmpty())
                m_sorted.append(&s);
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [](const TgzSymbol *a, const TgzSymbol *b) { return a->Name.size() > b->Name.size(); });
    }

    // Reads the first token before parsing. A text of only spaces is reported as empty, and a
    // token left after a complete expression, as in "1 2", is reported as extra.
    bool run(QString *error)
    {
        next();
        if (m_tok == End && m_error.isEmpty())
            return fail(QStringLiteral("公式是空的"), error);
        expr();
        if (m_error.isEmpty() && m_tok != End)
            setError(QStringLiteral("多余的 \"%1\"").arg(tokenText()));
        if (!m_error.isEmpty())
            return fail(m_error, error);
        return true;
    }

private:
    enum Tok { End, Number, Text, Var, Word, Sym, LParen, RParen, Comma };

    bool fail(const QString &why, QString *error)
    {
        if (error)
            *error = why;
        return false;
    }
    // Keeps only the first error. Making the current token End ends every grammar loop, since none
    // of them continues on End.
    void setError(const QString &e)
    {
        if (m_error.isEmpty())
            m_error = e;
        m_tok = End;   // stop consuming
    }
    // The source text of the current token, used in error messages, so they show what the user
    // typed.
    QString tokenText() const { return m_s.mid(m_tokStart, m_pos - m_tokStart); }

    // The symbol whose label starts at position p (longest wins), or nullptr.
    const TgzSymbol *labelAt(int p) const
    {
        // Longest labels come first, so the first match is the longest one at p.
        for (const TgzSymbol *s : m_sorted) {
            const int n = int(s->Name.size());
            if (QStringView(m_s).mid(p, n) != s->Name)
                continue;
            // ASCII words must stand alone: the label "a" is not the start of "abs".
            if (p + n < m_s.size() && isAsciiWordChar(s->Name.back()) && isAsciiWordChar(m_s.at(p + n)))
                continue;
            // The same rule on the left: an ASCII label must not be preceded by an ASCII word
            // character.
            if (p > 0 && isAsciiWordChar(s->Name.front()) && isAsciiWordChar(m_s.at(p - 1)))
                continue;
            return s;
        }
        return nullptr;
    }

    // Where the word that starts at p ends: word characters, except that ASCII letters after
    // other letters begin a word of their own (工资and is 工资 followed by and).
    int wordEnd(int p) const
    {
        // Only an ASCII letter after a non-ASCII character ends the word. A digit does not, so 奖金2
        // stays one word, and and工资 is also one word.
        const int n = int(m_s.size());
        int e = p;
        while (e < n && isWordChar(m_s.at(e))) {
            if (e > p && m_s.at(e).unicode() < 128 && m_s.at(e).isLetter() && m_s.at(e - 1).unicode() >= 128)
                break;
            ++e;
        }
        return e;
    }

    // Example "50%": the token 50, then "%" gives the symbol "/" and sets the pending flag, and
    // this call returns 100, so the parser reads 50/100.
    void next()
    {
        if (m_pendingPercent) {
            // "%" reads "/100": the "/" came last time, the 100 now.
            m_pendingPercent = false;
            m_tok = Number;
            m_num = 100;
            return;
        }
        const int n = int(m_s.size());
        while (m_pos < n && m_s.at(m_pos).isSpace())
            ++m_pos;
        m_tokStart = m_pos;
        if (m_pos >= n) {
            m_tok = End;
            return;
        }
        // The label is looked up first so that a function word can be compared with it by length.
        const TgzSymbol *s = labelAt(m_pos);
        // A function word wins over a label that only starts like it (累计 before 累计应纳税所得额
        // loses, since that label is longer).
        for (const QString &w : GzFunctionWords())
            if (QStringView(m_s).mid(m_pos, w.size()) == w && (!s || s->Name.size() <= w.size())) {
                m_pos += int(w.size());
                m_tok = Word;
                m_word = w;
                return;
            }
        if (s) {
            // Whole words first: a label that only begins a longer word (奖金 in 奖金系数) does
            // not stand for it; the word is unknown.
            const int end = wordEnd(m_pos);
            // Example: with the label 奖金, the text 奖金系数 ends its word after 系数, past the label, so
            // the whole word is reported as unknown instead of being read as 奖金 followed by
            // something else.
            if (end > m_pos + int(s->Name.size())) {
                m_pos = end;
                setError(QStringLiteral("不认识的词 \"%1\"").arg(tokenText()));
                return;
            }
            m_pos += int(s->Name.size());
            // A symbol that may not be used here carries the reason, which is shown after its
            // name.
            if (!s->Refused.isEmpty()) {
                setError(QStringLiteral("\"%1\" %2").arg(s->Name, s->Refused));
                return;
            }
            m_tok = Var;
            m_sym = s;
            return;
        }
        const QChar c = m_s.at(m_pos);
        // Accepts "12", "12.5", ".5", "1e3" and "1.5E-2". An exponent is taken only when a digit
        // follows it, so in "2e" the "e" stays and the word check below rejects "2e".
        if (c.isDigit() || (c == QLatin1Char('.') && m_pos + 1 < n && m_s.at(m_pos + 1).isDigit())) {
            int p = m_pos;
            while (p < n && m_s.at(p).isDigit())
                ++p;
            if (p < n && m_s.at(p) == QLatin1Char('.')) {
                ++p;
                while (p < n && m_s.at(p).isDigit())
                    ++p;
            }
            if (p < n && (m_s.at(p) == QLatin1Char('e') || m_s.at(p) == QLatin1Char('E'))) {
                int q = p + 1;
                if (q < n && (m_s.at(q) == QLatin1Char('+') || m_s.at(q) == QLatin1Char('-')))
                    ++q;
                if (q < n && m_s.at(q).isDigit()) {
                    while (q < n && m_s.at(q).isDigit())
                        ++q;
                    p = q;
                }
            }
            bool ok = false;
            m_num = m_s.mid(m_pos, p - m_pos).toDouble(&ok);
            m_pos = p;
            // A word character right after the number is an error unless a label starts there, and
            // the whole run of word characters is shown in the message.
            if (!ok || (p < n && isWordChar(m_s.at(p)) && !labelAt(p))) {
                while (m_pos < n && isWordChar(m_s.at(m_pos)))
                    ++m_pos;
                setError(QStringLiteral("不认识的词 \"%1\"").arg(tokenText()));
                return;
            }
            m_tok = Number;
            return;
        }
        // Text literals use single quotes, and a doubled quote stands for one quote: 'it''s' gives
        // it's.
        if (c == QLatin1Char('\'')) {
            QString t;
            int p = m_pos + 1;
            for (;;) {
                if (p >= n) {
                    m_pos = n;
                    setError(QStringLiteral("文字缺少结尾的单引号"));
                    return;
                }
                if (m_s.at(p) == QLatin1Char('\'')) {
                    if (p + 1 < n && m_s.at(p + 1) == QLatin1Char('\'')) {
                        t += QLatin1Char('\'');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                t += m_s.at(p++);
            }
            m_pos = p;
            m_tok = Text;
            m_text = t;
            return;
        }
        // A bracketed name is reported as an unknown word, with everything up to the closing
        // bracket (or to the end) shown in the message.
        if (c == QLatin1Char('[')) {
            const int close = int(m_s.indexOf(QLatin1Char(']'), m_pos));
            m_pos = close < 0 ? n : close + 1;
            setError(QStringLiteral("不认识的词 \"%1\"").arg(tokenText()));
            return;
        }
        // A plain word stops where a label begins after its first character, and it is lowercased
        // so that IIF, Case and AND match the keywords.
        if (isWordChar(c)) {
            int p = m_pos;
            while (p < n && isWordChar(m_s.at(p)) && (p == m_pos || !labelAt(p)))
                ++p;
            m_pos = p;
            m_tok = Word;
            m_word = tokenText().toLower();
            return;
        }
        // The character is consumed before the operator is classified, so tokenText() below
        // includes it.
        ++m_pos;
        switch (c.unicode()) {
        case '(': m_tok = LParen; return;
        case ')': m_tok = RParen; return;
        case ',': m_tok = Comma; return;
        case '%':
            m_tok = Sym;
            m_word = QStringLiteral("/");
            m_pendingPercent = true;
            return;
        // "<" may become "<>" or "<=".
        case '<':
            if (m_pos < n && (m_s.at(m_pos) == QLatin1Char('>') || m_s.at(m_pos) == QLatin1Char('=')))
                ++m_pos;
            break;
        case '>':
        // ">" may become ">=", and "!" is valid only as "!=".
        case '!':
            if (m_pos < n && m_s.at(m_pos) == QLatin1Char('='))
                ++m_pos;
            else if (c == QLatin1Char('!'))
                return setError(QStringLiteral("不认识的符号 \"!\""));
            break;
        // A lone "|" is refused; only "||" is concatenation.
        case '|':
            if (m_pos < n && m_s.at(m_pos) == QLatin1Char('|')) {
                ++m_pos;
                break;
            }
            return setError(QStringLiteral("不认识的符号 \"|\""));
        case '+': case '-': case '*': case '/': case '=': case '&':
            break;
        default:
            return setError(QStringLiteral("不认识的符号 \"%1\"").arg(c));
        }
        m_tok = Sym;
        // The two-character spellings end up in m_word, so isSym("<=") and isSym("||") compare
        // against them.
        m_word = tokenText();
    }

    bool isSym(const char *s) const { return m_tok == Sym && m_word == QLatin1String(s); }
    bool isWord(const char *w) const { return m_tok == Word && m_word == QLatin1String(w); }

    // Tracks the depth the code will reach when run: pushes and Dup add one, unary operators and
    // Jmp keep it, Min and Max pop n arguments and push one result, and binary operators, JmpFalse
    // and Pop remove one. The returned index lets patch() set a jump target later.
    int put(TgzFormula::Op op, int arg = 0, double num = 0)
    {
        m_f.m_code.push_back({op, arg, num});
        switch (op) {
        case TgzFormula::PushNum: case TgzFormula::PushVar: case TgzFormula::PushText: case TgzFormula::Dup:
            ++m_depth;
            break;
        case TgzFormula::Neg: case TgzFormula::Not: case TgzFormula::Jmp: case TgzFormula::Round:
        case TgzFormula::Int: case TgzFormula::Abs: case TgzFormula::IncomeTax: case TgzFormula::BonusTax:
            break;
        case TgzFormula::Min: case TgzFormula::Max:
            m_depth -= arg - 1;
            break;
        default:   // binary operators, JmpFalse, Pop
            --m_depth;
        }
        m_f.m_maxStack = std::max(m_f.m_maxStack, m_depth);
        return int(m_f.m_code.size()) - 1;
    }
    // Points the jump at the next instruction to be emitted, that is, just past the code emitted
    // so far.
    void patch(int at) { m_f.m_code[size_t(at)].arg = int(m_f.m_code.size()); }

    // On a match the token is consumed. Otherwise the error says either that the formula ended
    // early or which token stood in the wrong place.
    void expect(Tok t, const QString &what)
    {
        if (m_tok != t) {
            if (m_error.isEmpty())
                setError(m_tok == End ? QStringLiteral("公式不完整, 缺少 %1").arg(what)
                                      : QStringLiteral("\"%1\" 处应为 %2").arg(tokenText(), what));
            return;
        }
        next();
    }

    // Left-associative, with or binding loosest: "a or b and c" compiles as a or (b and c).
    void expr()
    {
        andExpr();
        while (isWord("or")) {
            next();
            andExpr();
            put(TgzFormula::Or);
        }
    }
    void andExpr()
    {
        notExpr();
        while (isWord("and")) {
            next();
            notExpr();
            put(TgzFormula::And);
        }
    }
    void notExpr()
    {
        if (isWord("not")) {
            next();
            notExpr();
            put(TgzFormula::Not);
            return;
        }
        comparison();
    }
    // Allows at most one comparison. In "1<2<3" the second "<" is left over, and run() reports it
    // as extra.
    void comparison()
    {
        additive();
        static const struct { const char *s; TgzFormula::Op op; } ops[] = {
            {"=", TgzFormula::Eq}, {"<>", TgzFormula::Ne}, {"!=", TgzFormula::Ne}, {"<", TgzFormula::Lt},
            {"<=", TgzFormula::Le}, {">", TgzFormula::Gt}, {">=", TgzFormula::Ge}};
        for (const auto &o : ops)
            if (isSym(o.s)) {
                next();
                additive();
                put(o.op);
                return;
            }
    }
    // "&" and "||" both concatenate and share the precedence of "+" and "-".
    void additive()
    {
        term();
        for (;;) {
            TgzFormula::Op op;
            if (isSym("+"))
                op = TgzFormula::Add;
            else if (isSym("-"))
                op = TgzFormula::Sub;
            else if (isSym("&") || isSym("||"))
                op = TgzFormula::Concat;
            else
                return;
            next();
            term();
            put(op);
        }
    }
    void term()
    {
        unary();
        for (;;) {
            TgzFormula::Op op;
            if (isSym("*"))
                op = TgzFormula::Mul;
            else if (isSym("/"))
                op = TgzFormula::Div;
            else
                return;
            next();
            unary();
            put(op);
        }
    }
    // Unary minus binds tighter than "*": "-a*b" compiles as (-a)*b. A unary "+" emits nothing.
    void unary()
    {
        if (isSym("-")) {
            next();
            unary();
            put(TgzFormula::Neg);
            return;
        }
        if (isSym("+")) {
            next();
            unary();
            return;
        }
        primary();
    }
    // Arguments of a function call after its name; returns how many.
    int arguments()
    {
        expect(LParen, QStringLiteral("\"(\""));
        int n = 0;
        if (m_tok == RParen) {
            next();
            return 0;
        }
        for (;;) {
            expr();
            ++n;
            if (m_tok == Comma) {
                next();
                continue;
            }
            expect(RParen, QStringLiteral("\")\""));
            return n;
        }
    }
    void primary()
    {
        switch (m_tok) {
        case Number:
            put(TgzFormula::PushNum, 0, m_num);
            next();
            return;
        // A text literal makes the whole formula go through runGeneral; the literal itself is
        // stored in m_texts and found by its index.
        case Text:
            m_f.m_numeric = false;
            m_f.m_texts.append(m_text);
            put(TgzFormula::PushText, int(m_f.m_texts.size()) - 1);
            next();
            return;
        // A text item also forces the general path. m_used collects each slot once, in the order
        // of first use.
        case Var:
            if (m_sym->IsText)
                m_f.m_numeric = false;
            if (!m_f.m_used.contains(m_sym->Slot))
                m_f.m_used.append(m_sym->Slot);
            put(TgzFormula::PushVar, m_sym->Slot);
            next();
            return;
        case LParen:
            next();
            expr();
            expect(RParen, QStringLiteral("\")\""));
            return;
        case Word:
            word();
            return;
        // Reached when the text ends where a value is needed, as in "1+".
        case End:
            if (m_error.isEmpty())
                setError(QStringLiteral("公式不完整"));
            return;
        default:
            setError(QStringLiteral("\"%1\" 处应为数值或项目").arg(tokenText()));
        }
    }
    void word()
    {
        const QString w = m_word;
        // The text as typed, kept for messages, since w is the lowercased form.
        const QString shown = tokenText();
        if (w == QLatin1String("case")) {
            next();
            caseExpr();
            return;
        }
        if (w == WordSum || w == WordPriorSum) {
            next();
            priorSum(w);
            return;
        }
        // The tax functions take exactly one argument, and m_usesTax tells the caller that tax
        // tables must be supplied.
        if (w == WordIncomeTax || w == WordBonusTax) {
            next();
            const int n = arguments();
            if (!m_error.isEmpty())
                return;
            if (n != 1) {
                setError(QStringLiteral("函数 %1 的参数个数不对").arg(shown));
                return;
            }
            put(w == WordIncomeTax ? TgzFormula::IncomeTax : TgzFormula::BonusTax);
            m_f.m_usesTax = true;
            return;
        }
        struct Fn { const char *name; int minArgs, maxArgs; };
        // The allowed argument counts: round takes one or two, and min and max take up to 64.
        static const Fn fns[] = {{"iif", 3, 3}, {"round", 1, 2}, {"int", 1, 1}, {"abs", 1, 1},
                                 {"min", 1, 64}, {"max", 1, 64}};
        const Fn *fn = nullptr;
        for (const Fn &f : fns)
            if (w == QLatin1String(f.name))
                fn = &f;
        if (!fn) {
            setError(QStringLiteral("不认识的词 \"%1\"").arg(shown));
            return;
        }
        next();
        // Code layout: condition, JmpFalse to the else branch, then branch, Jmp to the end, else
        // branch. Only one branch runs, so in iif(y=0, 0, x/y) the division is not evaluated when
        // y is 0.
        if (w == QLatin1String("iif")) {
            expect(LParen, QStringLiteral("\"(\""));
            expr();
            const int jf = put(TgzFormula::JmpFalse);
            expect(Comma, QStringLiteral("\",\""));
            expr();
            const int j = put(TgzFormula::Jmp);
            --m_depth;   // only one branch leaves its value
            patch(jf);
            expect(Comma, QStringLiteral("\",\""));
            expr();
            patch(j);
            expect(RParen, QStringLiteral("\")\""));
            return;
        }
        const int n = arguments();
        if (!m_error.isEmpty())
            return;
        if (n < fn->minArgs || n > fn->maxArgs) {
            setError(QStringLiteral("函数 %1 的参数个数不对").arg(shown));
            return;
        }
        // round(x) rounds to 0 places, while round(x, n) pops n as well. Min and Max carry their
        // argument count so the evaluator knows how many values to take.
        if (w == QLatin1String("round"))
            put(n == 2 ? TgzFormula::Round2 : TgzFormula::Round);
        else if (w == QLatin1String("int"))
            put(TgzFormula::Int);
        else if (w == QLatin1String("abs"))
            put(TgzFormula::Abs);
        else
            put(w == QLatin1String("min") ? TgzFormula::Min : TgzFormula::Max, n);
    }
    // After 累计 or 上月累计: "(" an item label ")". 累计 adds this row's value, so the item must be
    // calculated before this one; 上月累计 reads stored months only and may name any numeric item.
    void priorSum(const QString &w)
    {
        // Without "(" the error comes from expect(), with the same wording as other missing
        // brackets.
        if (m_tok != LParen) {
            expect(LParen, QStringLiteral("\"(\""));
            return;
        }
        // The label is read here, not as a token: a refused label (this item, a later one) is
        // fine for 上月累计.
        const int n = int(m_s.size());
        while (m_pos < n && m_s.at(m_pos).isSpace())
            ++m_pos;
        m_tokStart = m_pos;
        const TgzSymbol *s = labelAt(m_pos);
        // The label must have a slot for prior months. Otherwise the text up to ")" is consumed so
        // the message quotes what stood in the brackets.
        if (!s || s->PriorSlot < 0) {
            while (m_pos < n && m_s.at(m_pos) != QLatin1Char(')'))
                ++m_pos;
            setError(QStringLiteral("%1 的括号内应为一个数值项目, 不是 \"%2\"").arg(w, tokenText().trimmed()));
            return;
        }
        m_pos += int(s->Name.size());
        // Refused labels are turned down only for 累计, which reads this row's value.
        if (w == WordSum && !s->Refused.isEmpty()) {
            setError(QStringLiteral("\"%1\" %2 (上月累计 可以)").arg(s->Name, s->Refused));
            return;
        }
        m_f.m_readsPrior = true;
        if (!m_f.m_used.contains(s->PriorSlot))
            m_f.m_used.append(s->PriorSlot);
        put(TgzFormula::PushVar, s->PriorSlot);
        if (w == WordSum) {
            if (!m_f.m_used.contains(s->Slot))
                m_f.m_used.append(s->Slot);
            put(TgzFormula::PushVar, s->Slot);
            put(TgzFormula::Add);
        }
        // Reads the token after the label, which must be ")".
        next();
        expect(RParen, QStringLiteral("\")\""));
    }
    // After "case": the searched form (case when c then v ... end) or the simple one
    // (case x when v then r ... end).
    void caseExpr()
    {
        const bool simple = !isWord("when");
        if (simple)
            expr();
        std::vector<int> ends;
        bool any = false;
        while (isWord("when") && m_error.isEmpty()) {
            any = true;
            next();
            if (simple) {
                put(TgzFormula::Dup);
                expr();
                put(TgzFormula::Eq);
            } else {
                expr();
            }
            const int jf = put(TgzFormula::JmpFalse);
            if (!isWord("then")) {
                setError(m_tok == End ? QStringLiteral("公式不完整, 缺少 then") : QStringLiteral("\"%1\" 处应为 then").arg(tokenText()));
                return;
            }
            next();
            if (simple)
                put(TgzFormula::Pop);
            expr();
            ends.push_back(put(TgzFormula::Jmp));
            // The Jmp leaves the branch's value on the stack, but the next when starts from the
            // depth before that branch.
            --m_depth;
            if (simple)
                ++m_depth;   // the tested value is still there on the path that goes on
            patch(jf);
        }
        if (!any && m_error.isEmpty()) {
            setError(QStringLiteral("case 后缺少 when"));
            return;
        }
        if (simple)
            put(TgzFormula::Pop);
        if (isWord("else")) {
            next();
            expr();
        } else {
            // With no else and no matching when, the result is 0.
            put(TgzFormula::PushNum, 0, 0);   // no branch taken and no else: empty, which counts 0
        }
        if (!isWord("end")) {
            if (m_error.isEmpty())
                setError(m_tok == End ? QStringLiteral("公式不完整, 缺少 end") : QStringLiteral("\"%1\" 处应为 end").arg(tokenText()));
            return;
        }
        next();
        // Every matched branch jumps past the else branch.
        for (int at : ends)
            patch(at);
    }

    TgzFormula &m_f;
    const QString &m_s;
    const QVector<TgzSymbol> &m_symbols;
    QVector<const TgzSymbol *> m_sorted;
    int m_pos = 0, m_tokStart = 0;
    Tok m_tok = End;
    double m_num = 0;
    QString m_text, m_word, m_error;
    const TgzSymbol *m_sym = nullptr;
    bool m_pendingPercent = false;
    int m_depth = 0;
};

// Resets every part of the compiled state, so a reused TgzFormula keeps nothing from an earlier
// text. On failure the code is cleared and m_valid stays false, so Evaluate refuses to run.
bool TgzFormula::Compile(const QString &text, const QVector<TgzSymbol> &symbols, QString *error)
{
    m_code.clear();
    m_texts.clear();
    m_used.clear();
    m_maxStack = 0;
    m_numeric = true;
    m_readsPrior = false;
    m_usesTax = false;
    m_valid = false;
    TgzFormulaParser p(*this, text, symbols);
    if (!p.run(error)) {
        m_code.clear();
        return false;
    }
    m_valid = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

namespace {

const QString DivideByZero = QStringLiteral("除数为零");

// The tax of x by the year's tables; false without them.
bool taxOf(TgzFormula::Op op, double x, const TgzTaxTables *tax, double *out, QString *error)
{
    // Chooses the income or the bonus table. Missing tables or an empty table give an error naming
    // the year, which is 0 when no tables were passed.
    const TgzTaxTable *t = !tax ? nullptr : op == TgzFormula::IncomeTax ? &tax->Income : &tax->Bonus;
    if (!t || t->IsEmpty()) {
        if (error)
            *error = QStringLiteral("没有适用于%1年的%2税率表").arg(tax ? tax->Year : 0)
                         .arg(op == TgzFormula::IncomeTax ? GzTaxKindIncome : GzTaxKindBonus);
        return false;
    }
    *out = op == TgzFormula::IncomeTax ? t->Tax(x) : t->BonusTax(x);
    return true;
}

// The place count is cut toward zero and clamped to -15..15, so round(x, 2.7) uses 2 places and
// round(x, 99) uses 15.
double roundTo(double v, double places)
{
    const int p = int(places);
    return RoundShown(v, std::clamp(p, -15, 15));
}

// min/max of the top n values (numbers).
double extreme(const double *first, int n, bool wantMax)
{
    double r = first[0];
    for (int i = 1; i < n; ++i)
        r = wantMax ? std::max(r, first[i]) : std::min(r, first[i]);
    return r;
}

} // namespace

// vars is indexed by slot, so it must cover every slot the formula uses (Used(), prior-month slots
// included).
bool TgzFormula::Evaluate(const TgzValue *vars, TgzValue &result, QString *error, const TgzTaxTables *tax) const
{
    if (!m_valid) {
        if (error)
            *error = QStringLiteral("公式有误");
        return false;
    }
    if (m_numeric) {
        double d = 0;
        if (!runNumeric(vars, d, error, tax))
            return false;
        result.IsText = false;
        result.Num = d;
        // The text is cleared only when it is set, so the common case assigns nothing.
        if (!result.Text.isNull())
            result.Text = QString();
        return true;
    }
    return runGeneral(vars, result, error, tax);
}

bool TgzFormula::runNumeric(const TgzValue *vars, double &out, QString *error, const TgzTaxTables *tax) const
{
    // Stacks of up to 32 values live in a local array; deeper formulas get a heap vector of
    // exactly m_maxStack.
    double stackBuf[32];
    std::vector<double> big;
    double *st = stackBuf;
    if (m_maxStack > 32) {
        big.resize(size_t(m_maxStack));
        st = big.data();
    }
    int sp = -1;
    const TInstr *code = m_code.data();
    const int n = int(m_code.size());
    for (int pc = 0; pc < n; ++pc) {
        const TInstr &in = code[pc];
        switch (in.op) {
        case PushNum: st[++sp] = in.num; break;
        // Only Num is read, because a formula with a text item never takes this path.
        case PushVar: st[++sp] = vars[in.arg].Num; break;
        case Neg: st[sp] = -st[sp]; break;
        case Add: st[sp - 1] += st[sp]; --sp; break;
        case Sub: st[sp - 1] -= st[sp]; --sp; break;
        case Mul: st[sp - 1] *= st[sp]; --sp; break;
        case Div:
            if (st[sp] == 0) {
                if (error)
                    *error = DivideByZero;
                return false;
            }
            st[sp - 1] /= st[sp];
            --sp;
            break;
        case Concat: st[sp - 1] = 0; --sp; break;   // never emitted without texts
        // Comparisons and logic leave 1 for true and 0 for false; JmpFalse and Not treat any
        // nonzero value as true.
        case Eq: st[sp - 1] = st[sp - 1] == st[sp]; --sp; break;
        case Ne: st[sp - 1] = st[sp - 1] != st[sp]; --sp; break;
        case Lt: st[sp - 1] = st[sp - 1] < st[sp]; --sp; break;
        case Le: st[sp - 1] = st[sp - 1] <= st[sp]; --sp; break;
        case Gt: st[sp - 1] = st[sp - 1] > st[sp]; --sp; break;
        case Ge: st[sp - 1] = st[sp - 1] >= st[sp]; --sp; break;
        case And: st[sp - 1] = (st[sp - 1] != 0 && st[sp] != 0); --sp; break;
        case Or: st[sp - 1] = (st[sp - 1] != 0 || st[sp] != 0); --sp; break;
        case Not: st[sp] = st[sp] == 0; break;
        // pc is set one before the target because the loop increments it next.
        case Jmp: pc = in.arg - 1; break;
        case JmpFalse:
            if (st[sp--] == 0)
                pc = in.arg - 1;
            break;
        case Dup: st[sp + 1] = st[sp]; ++sp; break;
        case Pop: --sp; break;
        case Round: st[sp] = RoundShown(st[sp], 0); break;
        case Round2: st[sp - 1] = roundTo(st[sp - 1], st[sp]); --sp; break;
        // Int uses floor, so int(-2.5) gives -3, not -2.
        case Int: st[sp] = std::floor(st[sp]); break;
        case Abs: st[sp] = std::fabs(st[sp]); break;
        // sp moves down to the first argument, and the result replaces it. Example: max(3, 7, 5)
        // leaves 7 where 3 was.
        case Min:
        case Max:
            sp -= in.arg - 1;
            st[sp] = extreme(st + sp, in.arg, in.op == Max);
            break;
        case PushText: st[++sp] = 0; break;   // never emitted in numeric formulas
        case IncomeTax:
        case BonusTax:
            // The tax replaces the argument in place on the stack.
            if (!taxOf(in.op, st[sp], tax, &st[sp], error))
                return false;
            break;
        }
    }
    // A complete formula leaves exactly one value, at the bottom of the stack.
    out = st[0];
    return true;
}

bool TgzFormula::runGeneral(const TgzValue *vars, TgzValue &out, QString *error, const TgzTaxTables *tax) const
{
    // The stack has at least one slot, so st[0] exists when the result is read.
    std::vector<TgzValue> st(size_t(std::max(m_maxStack, 1)));
    int sp = -1;
    // Converts a value to a number or fails, naming the text that could not be read.
    auto num = [&](const TgzValue &v, double *d) {
        if (v.ToNumber(d))
            return true;
        if (error)
            *error = QStringLiteral("\"%1\" 不是数值").arg(v.Text);
        return false;
    };
    auto setNum = [](TgzValue &v, double d) {
        v.IsText = false;
        v.Num = d;
    };
    const int n = int(m_code.size());
    for (int pc = 0; pc < n; ++pc) {
        const TInstr &in = m_code[size_t(pc)];
        switch (in.op) {
        case PushNum: setNum(st[size_t(++sp)], in.num); break;
        case PushVar: st[size_t(++sp)] = vars[in.arg]; break;
        case PushText: st[size_t(++sp)] = TgzValue::String(m_texts.at(in.arg)); break;
        case Dup: st[size_t(sp + 1)] = st[size_t(sp)]; ++sp; break;
        case Pop: --sp; break;
        case Jmp: pc = in.arg - 1; break;
        case JmpFalse: {
            double d = 0;
            // A text condition must read as a number: '' counts as false, while 'abc' is an error.
            if (!num(st[size_t(sp--)], &d))
                return false;
            if (d == 0)
                pc = in.arg - 1;
            break;
        }
        case Concat: {
            TgzValue &a = st[size_t(sp - 1)];
            // Numbers become text through ToText: 1.5 & '元' gives "1.5元".
            a = TgzValue::String(a.ToText() + st[size_t(sp)].ToText());
            --sp;
            break;
        }
        case Eq: case Ne: case Lt: case Le: case Gt: case Ge: {
            TgzValue &a = st[size_t(sp - 1)];
            const TgzValue &b = st[size_t(sp)];
            int c = 0;
            double x = 0, y = 0;
            // Two texts compare by QString::compare, so '10' < '9'. A text and a number compare as
            // numbers when the text reads as one, so '' = 0 is true; otherwise both are compared
            // as texts.
            if (a.IsText && b.IsText)
                c = a.Text.compare(b.Text);
            else if (a.ToNumber(&x) && b.ToNumber(&y))
                c = x < y ? -1 : (x > y ? 1 : 0);
            else
                c = a.ToText().compare(b.ToText());   // a number against a word: compared as texts
            bool r = false;
            switch (in.op) {
            case Eq: r = c == 0; break;
            case Ne: r = c != 0; break;
            case Lt: r = c < 0; break;
            case Le: r = c <= 0; break;
            case Gt: r = c > 0; break;
            default: r = c >= 0; break;
            }
            setNum(a, r ? 1 : 0);
            --sp;
            break;
        }
        case Add:
            // Only two texts join. '12'+3 gives 15, and 'ab'+3 fails as not numeric.
            if (st[size_t(sp - 1)].IsText && st[size_t(sp)].IsText) {   // 'a'+'b' joins
                TgzValue &a = st[size_t(sp - 1)];
                a.Text += st[size_t(sp)].Text;
                --sp;
                break;
            }
            [[fallthrough]];
        case Sub: case Mul: case Div: case And: case Or: case Round2: {
            double x = 0, y = 0;
            if (!num(st[size_t(sp - 1)], &x) || !num(st[size_t(sp)], &y))
                return false;
            double r = 0;
            switch (in.op) {
            case Add: r = x + y; break;
            case Sub: r = x - y; break;
            case Mul: r = x * y; break;
            case Div:
                if (y == 0) {
                    if (error)
                        *error = DivideByZero;
                    return false;
                }
                r = x / y;
                break;
            case And: r = (x != 0 && y != 0); break;
            case Or: r = (x != 0 || y != 0); break;
            // The only other opcode in this group is Round2: round(x, y).
            default: r = roundTo(x, y); break;
            }
            setNum(st[size_t(sp - 1)], r);
            --sp;
            break;
        }
        case Neg: case Not: case Round: case Int: case Abs: case IncomeTax: case BonusTax: {
            double x = 0;
            if (!num(st[size_t(sp)], &x))
                return false;
            double r = 0;
            switch (in.op) {
            case IncomeTax:
            case BonusTax:
                if (!taxOf(in.op, x, tax, &r, error))
                    return false;
                break;
            case Neg: r = -x; break;
            case Not: r = x == 0; break;
            case Round: r = RoundShown(x, 0); break;
            case Int: r = std::floor(x); break;
            default: r = std::fabs(x); break;
            }
            setNum(st[size_t(sp)], r);
            break;
        }
        case Min: case Max: {
            // Every argument must read as a number before the result replaces the first of them.
            const int first = sp - in.arg + 1;
            std::vector<double> v(size_t(in.arg));
            for (int i = 0; i < in.arg; ++i)
                if (!num(st[size_t(first + i)], &v[size_t(i)]))
                    return false;
            sp = first;
            setNum(st[size_t(sp)], extreme(v.data(), in.arg, in.op == Max));
            break;
        }
        }
    }
    out = st[0];
    return true;
}

