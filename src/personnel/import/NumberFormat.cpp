/*
 * Renders a number as a spreadsheet number format shows it, so that a cell's displayed text
 * ("00401", "¥1,234.00") can be kept beside its value. TNumberFormat takes a format id and code,
 * using the built-in code when the code is empty. It classifies the format as date, time or number
 * from the first section. For numbers, Show splits the code into sections of tokens (Sections,
 * Bracket), picks a section by sign, zero or condition, and lets Render lay out the digits that
 * Digits produces. Cell returns a date or time through TWorkbookReader, the plain double when the
 * shown text equals General's, or a TShownNumber holding both.
 */
#include "personnel/import/NumberFormat.h"

#include <QStringList>
#include <QTime>
#include <QVector>
#include <cmath>

namespace {

// Case-insensitive match at position at; *length lets the caller skip the whole word.
bool IsGeneralWord(const QString &code, qsizetype at, qsizetype *length)
{
    // "General", and the Chinese spreadsheet programs' "G/通用格式".
    for (const QString &word : {QStringLiteral("General"), QStringLiteral("G/通用格式")}) {
        if (code.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
            *length = word.size();
            return true;
        }
    }
    return false;
}

// One piece of a format section.
struct TToken {
    enum Type { Literal, Digit, Point, Comma, Percent, Exponent, General, Fraction } type;
    QString text;   // Literal: the text; Digit: '0', '#' or '?'; Exponent: "+" or "-"
};

struct TSection {
    QVector<TToken> tokens;
    bool hasCondition = false;
    QString op;
    double limit = 0;
    bool text = false;   // holds "@": the section of text cells

    // Only consulted when hasCondition is set. Any operator other than the five listed, "="
    // included, tests equality.
    bool matches(double v) const
    {
        if (op == u"<") return v < limit;
        if (op == u"<=") return v <= limit;
        if (op == u">") return v > limit;
        if (op == u">=") return v >= limit;
        if (op == u"<>") return v != limit;
        return v == limit;
    }
};

// "[Red]" and "[$-804]" show nothing; "[$¥-804]" shows its currency sign; "[>=100]" is a
// condition of the section.
void Bracket(const QString &inner, TSection &s)
{
    // "$¥-804" yields the sign "¥"; "$-804" has an empty sign and adds nothing.
    if (inner.startsWith(u'$')) {
        const QString sign = inner.mid(1).section(u'-', 0, 0);
        if (!sign.isEmpty())
            s.tokens.append(TToken{TToken::Literal, sign});
        return;
    }
    // "[>=100]" gives op ">=" and limit 100. When the rest is no number, the bracket is ignored,
    // as are "[Red]" and other words.
    if (!inner.isEmpty() && QStringLiteral("<>=").contains(inner[0])) {
        qsizetype n = 0;
        while (n < inner.size() && QStringLiteral("<>=").contains(inner[n]))
            ++n;
        bool ok = false;
        const double limit = inner.mid(n).trimmed().toDouble(&ok);
        if (ok) {
            s.hasCondition = true;
            s.op = inner.left(n);
            s.limit = limit;
        }
    }
}

QVector<TSection> Sections(const QString &code)
{
    // Starts with one section; each ';' opens the next. s is fetched again on every pass because
    // append may reallocate out.
    QVector<TSection> out(1);
    for (qsizetype i = 0; i < code.size(); ++i) {
        TSection &s = out.last();
        const QChar ch = code[i];
        qsizetype wordLength = 0;
        // Adjacent literal pieces merge into one token, so Render sees "¥" and "-" as a single
        // text.
        auto literal = [&s](const QString &text) {
            if (!s.tokens.isEmpty() && s.tokens.last().type == TToken::Literal)
                s.tokens.last().text += text;
            else
                s.tokens.append(TToken{TToken::Literal, text});
        };
        if (ch == u';') {
            out.append(TSection());
        } else if (ch == u'"') {
            // Quoted text is taken up to the next quote. An unterminated quote takes the rest of
            // the code and ends parsing.
            const qsizetype end = code.indexOf(u'"', i + 1);
            literal(code.mid(i + 1, end < 0 ? -1 : end - i - 1));
            i = end < 0 ? code.size() : end;
        } else if (ch == u'\\') {
            if (i + 1 < code.size())
                literal(code.mid(++i, 1));
        } else if (ch == u'_') {
            // Skips the padded character and leaves one space in its place, as "_ " and "_)" look
            // in a cell.
            ++i;   // the width of the next character: a space
            literal(QStringLiteral(" "));
        } else if (ch == u'*') {
            ++i;   // fill the column with the next character: nothing in a text
        } else if (ch == u'[') {
            // An unclosed bracket stops parsing, keeping the tokens read so far.
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                break;
            Bracket(code.mid(i + 1, end - i - 1), s);
            i = end;
        } else if (ch == u'0' || ch == u'#' || ch == u'?') {
            s.tokens.append(TToken{TToken::Digit, QString(ch)});
        } else if (ch == u'.') {
            // Only the first '.' before any exponent is the decimal point; later dots are literal
            // text.
            bool seen = false;
            for (const TToken &t : s.tokens)
                seen = seen || t.type == TToken::Point || t.type == TToken::Exponent;
            if (seen)
                literal(QStringLiteral("."));
            else
                s.tokens.append(TToken{TToken::Point, {}});
        } else if (ch == u',') {
            s.tokens.append(TToken{TToken::Comma, {}});
        } else if (ch == u'%') {
            s.tokens.append(TToken{TToken::Percent, {}});
        } else if ((ch == u'E' || ch == u'e') && i + 1 < code.size() && (code[i + 1] == u'+' || code[i + 1] == u'-')) {
            s.tokens.append(TToken{TToken::Exponent, code.mid(++i, 1)});
        } else if (ch == u'/') {
            s.tokens.append(TToken{TToken::Fraction, {}});
        } else if (ch == u'@') {
            // A text section shows a number as General would.
            s.text = true;
            s.tokens.append(TToken{TToken::General, {}});
        } else if (IsGeneralWord(code, i, &wordLength)) {
            s.tokens.append(TToken{TToken::General, {}});
            i += wordLength - 1;
        } else {
            literal(QString(ch));
        }
    }
    return out;
}

// The digits of |x| rounded half away from zero to `decimals` places, taken from its 15
// significant digits as the spreadsheet programs show numbers: "0" or the whole digits
// without leading zeros, and exactly `decimals` fraction digits.
void Digits(double x, int decimals, QString &whole, QString &fraction)
{
    // 'e' with 14 decimals gives 15 significant digits. For 1234.5 with 0 decimals: digits
    // "123450000000000", point 4, whole "1234", fraction "5…", rounded up to "1235".
    const QString e = QString::number(std::fabs(x), 'e', 14);   // d.dddddddddddddde+XX
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.left(ePos).remove(u'.');
    int point = e.mid(ePos + 1).toInt() + 1;   // digits before the decimal point
    // 0.05 has point -1, so one zero is prepended and the whole part is empty, reported as "0".
    if (point <= 0) {
        digits = QString(-point, u'0') + digits;
        point = 0;
    } else if (point > digits.size()) {
        digits += QString(point - digits.size(), u'0');
    }
    QString w = digits.left(point);
    QString f = digits.mid(point);
    if (f.size() > decimals) {
        const bool up = f[decimals] >= u'5';
        f.truncate(decimals);
        if (up) {
            QString all = w + f;
            qsizetype k = all.size() - 1;
            // Carry through nines: 9.996 with 2 decimals gives "999", then "000", then "1000", so
            // whole "10" and fraction "00".
            for (; k >= 0 && all[k] == u'9'; --k)
                all[k] = u'0';
            if (k >= 0)
                all[k] = QChar(all[k].unicode() + 1);
            else
                all.prepend(u'1');
            w = all.left(all.size() - decimals);
            f = all.right(decimals);
        }
    } else {
        f += QString(decimals - f.size(), u'0');
    }
    while (w.size() > 1 && w[0] == u'0')
        w.remove(0, 1);
    whole = w.isEmpty() ? QStringLiteral("0") : w;
    fraction = f;
}

// A comma goes before every third digit from the right; non-digits such as blanks from "?" places
// are not counted. "1234567" becomes "1,234,567".
QString Grouped(const QString &digits)
{
    QString out;
    int n = 0;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i].isDigit() && n > 0 && n % 3 == 0)
            out.prepend(u',');
        out.prepend(digits[i]);
        if (digits[i].isDigit())
            ++n;
    }
    return out;
}

// The text of a non-negative number under one section; false for what this does not show
// (fractions), which then shows the plain digits.
bool Render(const TSection &s, double x, QString &out)
{
    const QVector<TToken> &t = s.tokens;
    qsizetype point = -1, exponent = -1;
    int percents = 0;
    bool general = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        switch (t[i].type) {
        case TToken::Point: point = i; break;
        case TToken::Exponent: if (exponent < 0) exponent = i; break;
        case TToken::Percent: ++percents; break;
        case TToken::General: general = true; break;
        // Fractions are not rendered; Show then falls back to General.
        case TToken::Fraction: return false;
        default: break;
        }
    }
    // Each % multiplies by 100: 0.125 under "0.0%" becomes 12.5, shown as "12.5%".
    for (int p = 0; p < percents; ++p)
        x *= 100;
    if (general) {
        for (const TToken &k : t)
            out += k.type == TToken::General ? TNumberFormat::General(x)
                   : k.type == TToken::Percent ? QStringLiteral("%")
                   : k.type == TToken::Literal ? k.text : QString();
        return true;
    }
    // Digit tokens before the point (or the exponent) are whole places, those between point and
    // exponent fraction places, those after the exponent exponent places.
    const qsizetype intEnd = point >= 0 ? point : exponent >= 0 ? exponent : t.size();
    const qsizetype fracEnd = exponent >= 0 ? exponent : t.size();
    QVector<qsizetype> intDigits, fracDigits, expDigits;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i].type == TToken::Digit)
            (i < intEnd ? intDigits : i < fracEnd ? fracDigits : expDigits).append(i);
    if (intDigits.isEmpty() && fracDigits.isEmpty()) {   // literals only: "男"
        for (const TToken &k : t)
            out += k.type == TToken::Literal ? k.text : k.type == TToken::Percent ? QStringLiteral("%") : QString();
        return true;
    }

    // Commas between the digits of the whole part group thousands; commas right after them
    // count in thousands.
    bool grouping = false;
    QVector<bool> scaling(t.size(), false);
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Under "#,##0," the first comma lies inside the whole places and sets grouping; the last
        // follows them and divides by 1000. So 1234567 shows "1,235".
        if (t[i].type != TToken::Comma || intDigits.isEmpty() || i < intDigits.first())
            continue;
        if (i < intDigits.last())
            grouping = true;
        else if (i < intEnd && exponent < 0) {
            scaling[i] = true;
            x /= 1000;
        }
    }

    // exp is the power of ten of the leading digit. "0.00E+00" shows 12345 as 1.23E+04. "##0.0E+0"
    // rounds the exponent down to a multiple of 3, so 12345 shows 12.3E+3.
    int exp = 0;
    if (exponent >= 0 && x != 0) {
        const int step = std::max<int>(1, int(intDigits.size()));
        exp = int(std::floor(std::log10(x)));
        if (step > 1)   // "##0.0E+0" keeps exponents in steps of its whole digits
            exp = int(std::floor(double(exp) / step)) * step;
        else
            exp -= std::max<int>(0, int(intDigits.size()) - 1);
        x /= std::pow(10.0, exp);
    }
    QString whole, fraction;
    Digits(x, int(fracDigits.size()), whole, fraction);
    // 9.996 under "0.00E+00" rounds to "10.00", so exp grows by one and 0.9996 is rendered again
    // as "1.00".
    if (exponent >= 0 && x != 0 && whole.size() > std::max<qsizetype>(1, intDigits.size())) {
        // 9.99 rounded to 10.0: one exponent more
        exp += 1;
        Digits(x / 10, int(fracDigits.size()), whole, fraction);
    }
    // A lone zero is cleared so that "#" places show nothing, 0.5 under "#.00" showing ".50"; "0"
    // places put the zero back below.
    if (whole == u"0")
        whole.clear();

    // Fraction digits: the zeros at the end of "#" places are left out, of "?" places blank.
    QVector<QString> fracText(fracDigits.size());
    bool keep = false;
    // Walks from the right. Trailing zeros vanish for "#" and become blanks for "?" until a kept
    // digit is met: 1.5 under "0.0#" shows "1.5".
    for (qsizetype k = fracDigits.size() - 1; k >= 0; --k) {
        const QChar place = t[fracDigits[k]].text[0];
        const QChar d = fraction[k];
        if (!keep && d == u'0' && place != u'0')
            fracText[k] = place == u'?' ? QStringLiteral(" ") : QString();
        else {
            keep = true;
            fracText[k] = QString(d);
        }
    }

    // Whole digits fill the places from the right; the first place takes all that are left.
    QVector<QString> intText(intDigits.size());
    qsizetype left = whole.size();
    // Digits fill the places from the right; the first place takes every digit left over, so 12345
    // under "0" shows "12345".
    for (qsizetype k = intDigits.size() - 1; k >= 0; --k) {
        const QChar place = t[intDigits[k]].text[0];
        if (k == 0 && left > 0)
            intText[k] = whole.left(left), left = 0;
        else if (left > 0)
            intText[k] = QString(whole[--left]);
        else
            intText[k] = place == u'0' ? QStringLiteral("0") : place == u'?' ? QStringLiteral(" ") : QString();
    }
    bool interleaved = false;
    // When a literal sits between the first and last whole place, thousands grouping is not
    // applied, so digits are not moved across the literal.
    for (qsizetype i = intDigits.isEmpty() ? 0 : intDigits.first(); !intDigits.isEmpty() && i < intDigits.last(); ++i)
        interleaved = interleaved || t[i].type == TToken::Literal;
    if (grouping && !interleaved) {
        QString all;
        for (const QString &d : intText)
            all += d;
        intText.fill(QString());
        intText[0] = Grouped(all);
    }

    QString expText;
    if (exponent >= 0) {
        // The exponent is zero-padded to the count of its places. "-" appears for negative
        // exponents, "+" only when the format says E+.
        QString e = QString::number(std::abs(exp));
        e = QString(std::max<qsizetype>(0, expDigits.size() - e.size()), u'0') + e;
        expText = (exp < 0 ? QStringLiteral("-") : t[exponent].text == u"+" ? QStringLiteral("+") : QString()) + e;
    }

    bool expDone = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const TToken &k = t[i];
        switch (k.type) {
        case TToken::Literal: out += k.text; break;
        case TToken::Percent: out += u'%'; break;
        case TToken::Point: out += u'.'; break;
        case TToken::Comma:
            // Commas that grouped or scaled are not written again; those before the first whole
            // place or after the whole part print as text.
            if (!scaling[i] && (intDigits.isEmpty() || i < intDigits.first() || i >= intEnd))
                out += u',';
            break;
        case TToken::Exponent: out += u'E'; break;
        case TToken::Digit:
            if (i < intEnd)
                out += intText[intDigits.indexOf(i)];
            else if (i < fracEnd)
                out += fracText[fracDigits.indexOf(i)];
            else if (!expDone) {
                out += expText;
                expDone = true;
            }
            break;
        default: break;
        }
    }
    return true;
}

} // namespace

TNumberFormat::TNumberFormat(int id, const QString &code)
    : m_code(code.isEmpty() ? BuiltIn(id) : code), m_kind(KindOf(id, code))
{
    // A number format counts as general when its code is empty, "@" or exactly the General word.
    // Cell then returns the plain double.
    if (m_kind == Kind::Number) {
        const QString c = m_code.trimmed();
        qsizetype n = 0;
        m_general = c.isEmpty() || c == u"@" || (IsGeneralWord(c, 0, &n) && n == c.size());
    } else {
        m_general = false;
    }
}

// Codes for the built-in ids without a stored code. Other ids give an empty code, which counts as
// general when the kind is Number.
QString TNumberFormat::BuiltIn(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 5: return QStringLiteral("\"¥\"#,##0;\"¥\"\\-#,##0");
    case 6: return QStringLiteral("\"¥\"#,##0;[Red]\"¥\"\\-#,##0");
    case 7: return QStringLiteral("\"¥\"#,##0.00;\"¥\"\\-#,##0.00");
    case 8: return QStringLiteral("\"¥\"#,##0.00;[Red]\"¥\"\\-#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?\?/??");
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 41: return QStringLiteral("_ * #,##0_ ;_ * \\-#,##0_ ;_ * \"-\"_ ;_ @_ ");
    case 42: return QStringLiteral("_ \"¥\"* #,##0_ ;_ \"¥\"* \\-#,##0_ ;_ \"¥\"* \"-\"_ ;_ @_ ");
    case 43: return QStringLiteral("_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * \"-\"??_ ;_ @_ ");
    case 44: return QStringLiteral("_ \"¥\"* #,##0.00_ ;_ \"¥\"* \\-#,##0.00_ ;_ \"¥\"* \"-\"??_ ;_ @_ ");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return QString();
    }
}

TNumberFormat::Kind TNumberFormat::KindOf(int id, const QString &code)
{
    if (code.isEmpty()) {
        // With no code, the id alone decides: these built-in ids are dates, the next list times,
        // all others numbers.
        if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36
            || (id >= 50 && id <= 54) || id == 57 || id == 58)
            return Kind::Date;
        if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
            return Kind::Time;
        return Kind::Number;
    }
    qsizetype n = 0;
    bool date = false, time = false, month = false;
    // Scans the first section only, skipping quoted text, escaped and padded characters, brackets
    // and General words. A bracket of one repeated h, m or s ("[h]", "[mm]") marks elapsed time.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == u';')
            break;   // the first section decides
        if (ch == u'"') {
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i;
        } else if (ch == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (!inner.isEmpty() && inner.count(inner[0]) == inner.size()
                && (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's'))
                time = true;   // elapsed hours, minutes or seconds
            i = end;
        } else if (IsGeneralWord(code, i, &n)) {
            i += n - 1;
        } else {
            switch (ch.toLower().unicode()) {
            case u'y': case u'd': date = true; break;
            case u'h': case u's': time = true; break;
            case u'm': month = true; break;
            default: break;
            }
        }
    }
    // y or d means a date. m without h or s is a month ("yyyy-mm", "mm"), while "hh:mm" is a time.
    if (date || (month && !time))
        return Kind::Date;
    return time ? Kind::Time : Kind::Number;
}

QString TNumberFormat::General(double value)
{
    // 401.0 gives "401"; 0.1 gives "0.1"; 1e20 gives "1e+20", since 'g' with 15 digits switches to
    // an exponent.
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString TNumberFormat::Show(double value) const
{
    // NaN and infinities bypass the sections and show as General does.
    if (m_general || !std::isfinite(value))
        return General(value);
    const QVector<TSection> all = Sections(m_code);
    QVector<TSection> sections;
    // '@' sections are dropped unless they are first, so the positive, negative and zero sections
    // keep indexes 0 to 2.
    for (const TSection &s : all)
        if (!s.text || sections.isEmpty())
            sections.append(s);
    // Which section shows the number, and whether it shows the minus sign itself.
    const TSection *s = &sections[0];
    bool ownSign = false;   // the section shows the sign: the number is shown without minus
    // With conditions, the first section is used when its condition holds, else the second when it
    // has none or it holds, else the third. Under "[>=100]0;0.0", 5 shows "5.0".
    if (sections[0].hasCondition || (sections.size() > 1 && sections[1].hasCondition)) {
        if (sections[0].hasCondition && sections[0].matches(value))
            s = &sections[0];
        else if (sections.size() > 1 && (!sections[1].hasCondition || sections[1].matches(value)))
            s = &sections[1];
        else if (sections.size() > 2)
            s = &sections[2];
        ownSign = s != &sections[0] && value < 0 && !s->hasCondition;
    } else if (value < 0 && sections.size() > 1) {
        s = &sections[1];
        ownSign = true;
    } else if (value == 0 && sections.size() > 2) {
        s = &sections[2];
    }
    QString text;
    if (!Render(*s, std::fabs(value), text))
        return General(value);
    if (value < 0 && !ownSign) {
        // A minus is added only when a nonzero digit is shown, so -0.001 under "0" shows "0", not
        // "-0".
        bool nonZero = false;
        for (QChar c : text)
            nonZero = nonZero || (c.isDigit() && c != u'0');
        if (nonZero)
            text.prepend(u'-');
    }
    return text;
}

QVariant TNumberFormat::Cell(double value, bool date1904) const
{
    switch (m_kind) {
    case Kind::Date:
        return TWorkbookReader::SerialValue(value, date1904);
    case Kind::Time:
        // A time below one day becomes hh:mm:ss: 0.5 gives 43200 seconds, "12:00:00". Other values
        // go through SerialValue like dates.
        if (value >= 0 && value < 1)
            return QTime(0, 0).addSecs(int(std::llround(value * 86400)) % 86400).toString(QStringLiteral("hh:mm:ss"));
        return TWorkbookReader::SerialValue(value, date1904);
    case Kind::Number:
        break;
    }
    if (m_general)
        return value;
    const QString shown = Show(value);
    // When the format shows nothing beyond General, the plain double is returned and the converter
    // treats the cell as an ordinary number.
    if (shown == General(value))
        return value;
    return QVariant::fromValue(TShownNumber{value, shown});
}
