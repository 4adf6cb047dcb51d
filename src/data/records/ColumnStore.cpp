/*
 * Holds one field's values for all rows of a table as a column: a typed vector chosen by the field
 * type plus a parallel null vector, with dates kept as integer milliseconds. Loading goes through
 * pushCell, which reads the engine's native cell, and pushLoaded, which takes a QVariant. Both try
 * fast typed paths first and fall back to the field's TryCoerce. Editing uses set, insertNullAt,
 * erase and permute by row index, and get turns the stored form back into a QVariant. Each
 * operation touches only the null vector and the vector of the column's kind, keeping the two the
 * same length.
 */
#include "data/records/ColumnStore.h"

#include "data/engine/DirectRows.h"
#include "data/hxLib.h"

#include <climits>

namespace {
constexpr qint64 MsPerDay = 86400000;

qint64 encodeDate(const QDateTime &dt)
{
    // The Julian day times ms per day, plus the ms since midnight: day J at 13:00 encodes as
    // J*86400000 + 46800000, and the encoded values order as the date-times do.
    return dt.date().toJulianDay() * MsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime decodeDate(qint64 v)
{
    qint64 day = v / MsPerDay;
    qint64 ms = v % MsPerDay;
    // Division truncates toward zero, so a negative value is moved to the previous day: -1 becomes
    // day -1 at 86399999 ms.
    if (ms < 0) { ms += MsPerDay; --day; }
    return WallClock(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" (also with 'T' and fractions), as SQLite stores dates.
// Hand-written because this runs for every date cell of every row read; c holds n characters
// (QChar, or the engine's UTF-8 bytes).
inline ushort codeOf(QChar c) { return c.unicode(); }
// Goes through uchar so that UTF-8 bytes above 127 compare as large codes rather than negative
// ones.
inline ushort codeOf(char c) { return uchar(c); }

template <typename Ch>
bool fastParseDate(const Ch *c, int n, qint64 *out)
{
    // Accepted lengths are 10, 16, 19, and above 19 with a '.' at index 19; lengths 11 to 15, 17
    // and 18 fail.
    if (n < 10)
        return false;
    auto digits = [&](int at, int len, int *v) {
        int r = 0;
        for (int i = at; i < at + len; ++i) {
            const ushort u = codeOf(c[i]);
            if (u < '0' || u > '9')
                return false;
            r = r * 10 + (u - '0');
        }
        *v = r;
        return true;
    };
    auto is = [&](int at, char ch) { return codeOf(c[at]) == ushort(ch); };
    int y, mo, d, h = 0, mi = 0, se = 0, ms = 0;
    if (!digits(0, 4, &y) || !is(4, '-') || !digits(5, 2, &mo) || !is(7, '-') || !digits(8, 2, &d))
        return false;
    if (n > 10) {
        if ((!is(10, ' ') && !is(10, 'T')) || n < 16 || !digits(11, 2, &h) || !is(13, ':') || !digits(14, 2, &mi))
            return false;
        if (n > 16) {
            if (n < 19 || !is(16, ':') || !digits(17, 2, &se))
                return false;
            if (n > 19) {
                if (!is(19, '.'))
                    return false;
                int frac = 0, len = 0;
                // Only the first three fraction digits are read: '.5' pads to 500 ms and '.123456'
                // gives 123.
                for (int i = 20; i < n && len < 3; ++i, ++len) {
                    const ushort u = codeOf(c[i]);
                    if (u < '0' || u > '9')
                        return false;
                    frac = frac * 10 + (u - '0');
                }
                while (len++ < 3)
                    frac *= 10;
                ms = frac;
            }
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, se, ms);
    // Digits that form no real date or time, such as month 13 or hour 25, fail so that the caller
    // takes its slower path.
    if (!date.isValid() || !time.isValid())
        return false;
    *out = date.toJulianDay() * MsPerDay + time.msecsSinceStartOfDay();
    return true;
}

bool fastParseDate(const QString &s, qint64 *out) { return fastParseDate(s.constData(), int(s.size()), out); }
} // namespace

TColumnStore::TColumnStore(TFieldType t, bool stored) : type(t)
{
    // A column that is not stored keeps kind None, and every operation below then does nothing.
    if (!stored) { kind = None; return; }
    switch (t) {
    case ftInteger: case ftBoolean: case ftDateTime: kind = Int; break;
    case ftFloat: kind = Dbl; break;
    case ftWideString: case ftString: case ftMemo: kind = Str; break;
    case ftBlob: kind = Bytes; break;
    case ftVariant: kind = Var; break;
    }
}

// Empties every vector whatever the kind, leaving zero rows.
void TColumnStore::clear() { i.clear(); d.clear(); s.clear(); b.clear(); v.clear(); null.clear(); }

void TColumnStore::reserve(size_t n)
{
    null.reserve(n);
    switch (kind) {
    case Int: i.reserve(n); break;
    case Dbl: d.reserve(n); break;
    case Str: s.reserve(n); break;
    case Bytes: b.reserve(n); break;
    case Var: v.reserve(n); break;
    case None: break;
    }
}

void TColumnStore::pushNull()
{
    if (kind == None) return;
    // Each push adds to null and to the kind's vector together, which keeps the row indexes of
    // both aligned.
    null.push_back(true);
    switch (kind) {
    case Int: i.push_back(0); break;
    case Dbl: d.push_back(0); break;
    case Str: s.emplace_back(); break;
    case Bytes: b.emplace_back(); break;
    case Var: v.emplace_back(); break;
    case None: break;
    }
}

void TColumnStore::set(size_t r, const QVariant &val)
{
    if (kind == None) return;
    const bool isNull = val.isNull();
    // r must already exist: set overwrites a row and never grows the vectors.
    null[r] = isNull;
    switch (kind) {
    case Int:
        if (type == ftDateTime)
            i[r] = isNull ? 0 : encodeDate(val.toDateTime());
        else if (type == ftBoolean)
            i[r] = isNull ? 0 : (val.toBool() ? 1 : 0);
        else
            i[r] = isNull ? 0 : val.toLongLong();
        break;
    case Dbl: d[r] = isNull ? 0 : val.toDouble(); break;
    case Str: s[r] = isNull ? QString() : val.toString(); break;
    case Bytes: b[r] = isNull ? QByteArray() : val.toByteArray(); break;
    // Variant columns keep the value itself, null included.
    case Var: v[r] = val; break;
    case None: break;
    }
}

QVariant TColumnStore::get(size_t r) const
{
    // An index past the end reads as null instead of failing.
    if (kind == None || r >= null.size() || null[r])
        return QVariant();
    switch (kind) {
    case Int:
        if (type == ftDateTime)
            return decodeDate(i[r]);
        if (type == ftBoolean)
            return bool(i[r]);
        // Integers that fit in an int come back as int, and others as qint64: 3000000000 stays
        // qint64.
        if (i[r] >= INT_MIN && i[r] <= INT_MAX)
            return int(i[r]);
        return i[r];
    case Dbl: return d[r];
    case Str: return s[r];
    case Bytes: return b[r];
    case Var: return v[r];
    case None: break;
    }
    return QVariant();
}

void TColumnStore::insertNullAt(size_t r)
{
    if (kind == None) return;
    // Inserting shifts the later rows of both vectors by one place.
    null.insert(null.begin() + ptrdiff_t(r), true);
    switch (kind) {
    case Int: i.insert(i.begin() + ptrdiff_t(r), 0); break;
    case Dbl: d.insert(d.begin() + ptrdiff_t(r), 0.0); break;
    case Str: s.insert(s.begin() + ptrdiff_t(r), QString()); break;
    case Bytes: b.insert(b.begin() + ptrdiff_t(r), QByteArray()); break;
    case Var: v.insert(v.begin() + ptrdiff_t(r), QVariant()); break;
    case None: break;
    }
}

void TColumnStore::erase(size_t r)
{
    if (kind == None) return;
    null.erase(null.begin() + ptrdiff_t(r));
    switch (kind) {
    case Int: i.erase(i.begin() + ptrdiff_t(r)); break;
    case Dbl: d.erase(d.begin() + ptrdiff_t(r)); break;
    case Str: s.erase(s.begin() + ptrdiff_t(r)); break;
    case Bytes: b.erase(b.begin() + ptrdiff_t(r)); break;
    case Var: v.erase(v.begin() + ptrdiff_t(r)); break;
    case None: break;
    }
}

void TColumnStore::permute(const std::vector<int> &order)
{
    if (kind == None) return;
    // order[k] is the old row that becomes row k, so the result has order.size() rows.
    std::vector<bool> n2(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        n2[k] = null[size_t(order[k])];
    null.swap(n2);
    switch (kind) {
    case Int: permuteVec(i, order); break;
    case Dbl: permuteVec(d, order); break;
    case Str: permuteVec(s, order); break;
    case Bytes: permuteVec(b, order); break;
    case Var: permuteVec(v, order); break;
    case None: break;
    }
}

void TColumnStore::pushLoaded(const QVariant &val, const TField *f)
{
    if (kind == None) return;
    // Each fast path pushes a typed value and returns; a break falls through to the coercion
    // below.
    if (val.isNull()) { pushNull(); return; }
    switch (kind) {
    case Int:
        if (type == ftDateTime) {
            qint64 enc;
            // Date text that fastParseDate rejects, and date-times with an invalid date, fall
            // through to coercion.
            if (val.typeId() == QMetaType::QString) {
                if (fastParseDate(val.toString(), &enc)) {
                    null.push_back(false);
                    i.push_back(enc);
                    return;
                }
            } else if (val.typeId() == QMetaType::QDateTime) {
                // The server driver's value: its date and wall-clock time are what is kept (also
                // of a local midnight the zone skips), no local time is made for it.
                const QDateTime dt = val.toDateTime();
                if (dt.date().isValid()) {
                    null.push_back(false);
                    i.push_back(encodeDate(dt));
                    return;
                }
            }
        } else if (type == ftInteger) {
            bool ok = false;
            // Integer columns take any value that toLongLong accepts; boolean columns have no fast
            // path and always go through coercion.
            const qint64 x = val.toLongLong(&ok);
            if (ok) { null.push_back(false); i.push_back(x); return; }
        }
        break;
    case Dbl: {
        bool ok = false;
        const double x = val.toDouble(&ok);
        if (ok) { null.push_back(false); d.push_back(x); return; }
        break;
    }
    case Str:
        if (val.typeId() == QMetaType::QString) {
            null.push_back(false);
            s.push_back(val.toString());
            return;
        }
        break;
    case Bytes: null.push_back(false); b.push_back(val.toByteArray()); return;
    case Var: null.push_back(false); v.push_back(val); return;
    case None: return;
    }
    QVariant c;
    // A value the field cannot coerce is stored as null rather than rejected.
    if (!f->TryCoerce(val, &c)) {
        pushNull();
        return;
    }
    // Pushes a placeholder row and lets set() write the coerced value and clear its null flag.
    pushNull();
    set(null.size() - 1, c);
}

void TColumnStore::pushCell(const TDirectRows &rows, int col, const TField *f)
{
    if (kind == None) return;
    // The engine's cell kind decides which fast path applies; byte and variant columns and any
    // unmatched cell go through Value() and pushLoaded.
    const TDirectRows::TCell k = rows.Kind(col);
    if (k == TDirectRows::TCell::Null) { pushNull(); return; }
    switch (kind) {
    case Int:
        if (type == ftInteger && k == TDirectRows::TCell::Integer) {
            null.push_back(false);
            i.push_back(rows.Integer(col));
            return;
        }
        if (type == ftDateTime && (k == TDirectRows::TCell::Text || k == TDirectRows::TCell::DateTime)) {
            int bytes = 0;
            const char *text = rows.Utf8(col, &bytes);
            qint64 enc;
            // The server's fractions of a second are left to the driver's rounding.
            if ((k == TDirectRows::TCell::Text || bytes <= 19) && fastParseDate(text, bytes, &enc)) {
                null.push_back(false);
                i.push_back(enc);
                return;
            }
        }
        break;
    case Dbl:
        // Float columns also take integer cells, converted to double.
        if (k == TDirectRows::TCell::Real || k == TDirectRows::TCell::Integer) {
            null.push_back(false);
            d.push_back(k == TDirectRows::TCell::Real ? rows.Real(col) : double(rows.Integer(col)));
            return;
        }
        break;
    case Str:
        if (k == TDirectRows::TCell::Text) {
            null.push_back(false);
            s.push_back(rows.Text(col));
            return;
        }
        break;
    default:
        break;
    }
    pushLoaded(rows.Value(col), f);
}
