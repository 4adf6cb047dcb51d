/*
 * Holds the per-field logic of a data set: reading, converting, displaying and coercing one
 * column's values. Values are always read and written through the owning TDataSet, and the As...
 * readers convert what it returns. Display text is built in layers: TextOf turns a value into
 * text, ShownText applies the field's mask, and FormattedText adds money formatting. TryCoerce and
 * Coerce turn incoming values into the field's own type. Lookup fields get their values either
 * from a resolver function or from another set, and the result is coerced to the field's type.
 */
#include "data/records/FieldDef.h"

#include "data/Money.h"

#include <QHash>
#include <climits>
#include <cmath>

#include "data/records/DataSet.h"
#include "data/hxLib.h"

#include <climits>

// Text types default to a size of 20; every other type defaults to 0.
int DefaultFieldSize(TFieldType type)
{
    switch (type) {
    case ftWideString:
    case ftString:
        return 20;
    default:
        return 0;
    }
}

// Only data fields can start masked here; calculated and lookup fields are never masked by the
// constructor.
TField::TField(TDataSet *set, TFieldType type, const QString &name, TFieldKind kind, int index)
    : m_set(set), m_type(type), m_name(name), m_kind(kind), m_index(index)
{
    // ID and account numbers are covered wherever a set reads them; a phone column may also be
    // a company's, so the sets of people mark theirs.
    if (kind == TFieldKind::Data && FieldMask::OfColumn(name) == TFieldMask::Number)
        m_mask = TFieldMask::Number;
}

// Every As... reader below goes through Value, so they all convert the same value that the owning
// set returns for this field.
QVariant TField::Value() const { return m_set->fieldValue(this); }
void TField::SetValue(const QVariant &value) { m_set->setFieldValue(this, value); }
bool TField::IsNull() const { return Value().isNull(); }
int TField::AsInteger() const { return VarToInt(Value()); }
qint64 TField::AsLargeInt() const { return VarToInt64(Value()); }
double TField::AsFloat() const { return VarToFloat(Value()); }
QString TField::AsString() const
{
    // A null value returns an empty string before TextOf is reached, so OnGetText is never called
    // for a null value here.
    const QVariant v = Value();
    if (v.isNull())
        return QString();
    return TextOf(v);
}
bool TField::AsBoolean() const { return VarToBool(Value()); }
QDateTime TField::AsDateTime() const { return VarToDateTime(Value()); }
QDate TField::AsDate() const { return VarToDate(Value()); }
QByteArray TField::AsBytes() const { return Value().toByteArray(); }

namespace {
// QString::number(d, 'g', 15), the same text, made by hand for what nearly every cell holds:
// whole numbers and amounts with up to four decimals (the general conversion is slow, and a
// grid export or a list converts every cell). Such a value, below 1e15 in its last place, is
// the nearest double to a decimal of at most fifteen digits, which 'g' with fifteen digits gives back.
QString numberText(double d)
{
    // Negative zero is excluded, so it falls through to QString::number. For 12.5, scale 1 rounds
    // to 13 and is rejected; scale 100 gives 1250, which becomes "12.5".
    if (std::isfinite(d) && !(d == 0 && std::signbit(d))) {
        static const double scales[] = {1, 100, 10000};
        for (int p = 0; p < 3; ++p) {
            const double r = std::round(d * scales[p]);
            // The 1e15 bound keeps the scaled integer within fifteen digits, so it fits a qint64.
            // The division check rejects values that have more decimals than this scale can hold.
            if (std::fabs(r) >= 1e15 || r / scales[p] != d)
                continue;
            const int places = p * 2;
            char digits[24];   // backwards
            int nd = 0;
            // The nd == 0 test makes zero produce one digit, "0", instead of none.
            for (qint64 n = qint64(std::fabs(r)); nd == 0 || n > 0; n /= 10)
                digits[nd++] = char('0' + n % 10);
            // Padding supplies the leading zeros. For 0.05 the digits are "5", padded to "500"
            // backwards, which gives "0.05".
            while (nd <= places)
                digits[nd++] = '0';
            char text[40];
            int len = 0;
            if (r < 0)
                text[len++] = '-';
            for (int i = nd - 1; i >= places; --i)
                text[len++] = digits[i];
            // For 1250 at two places, last stops at 1, so the output is ".5" rather than ".50".
            int last = 0;   // trailing zeros of the decimals go
            while (last < places && digits[last] == '0')
                ++last;
            if (last < places) {
                text[len++] = '.';
                for (int i = places - 1; i >= last; --i)
                    text[len++] = digits[i];
            }
            return QString::fromLatin1(text, len);
        }
    }
    return QString::number(d, 'g', 15);
}
} // namespace

QString TField::DisplayText() const { return ShownText(Value()); }

QString TField::ShownText(const QVariant &value) const
{
    const QString text = TextOf(value);
    return m_mask == TFieldMask::None ? text : FieldMask::Shown(m_mask, text);
}

// Examples: an integer field named "EmpId" or "Paid" with no label is technical, because the "Id"
// test is case-insensitive.
bool TField::IsTechnical() const
{
    // A caption that only repeats the field name is no caption.
    if (!m_label.isEmpty() && m_label != m_name)
        return false;
    if (m_type == ftBlob)
        return true;
    return (m_type == ftInteger || m_type == ftVariant) && m_name.endsWith(QLatin1String("Id"), Qt::CaseInsensitive);
}

QString TField::ColumnCaption() const
{
    if (!IsTechnical())
        return DisplayName();
    static const QHash<QString, QString> captions = {
        {QStringLiteral("id"), QStringLiteral("内码")},
        {QStringLiteral("empid"), QStringLiteral("员工内码")},
        {QStringLiteral("contractid"), QStringLiteral("合同内码")},
        {QStringLiteral("courseid"), QStringLiteral("课程内码")},
        {QStringLiteral("jobid"), QStringLiteral("职位内码")},
        {QStringLiteral("certid"), QStringLiteral("证书内码")},
        {QStringLiteral("certimage"), QStringLiteral("证书图片")},
        {QStringLiteral("monthempid"), QStringLiteral("月份人员内码")},
        {QStringLiteral("deptid"), QStringLiteral("部门内码")},
        {QStringLiteral("trainid"), QStringLiteral("培训内码")},
        {QStringLiteral("providerid"), QStringLiteral("培训机构内码")},
        {QStringLiteral("postmoveid"), QStringLiteral("调职内码")},
        {QStringLiteral("vacationid"), QStringLiteral("休假内码")},
        {QStringLiteral("rewardid"), QStringLiteral("奖惩内码")},
        {QStringLiteral("testid"), QStringLiteral("考核内码")},
        {QStringLiteral("tryid"), QStringLiteral("试用内码")},
        {QStringLiteral("joutid"), QStringLiteral("离职内码")},
        {QStringLiteral("itemid"), QStringLiteral("项目内码")},
        {QStringLiteral("accountid"), QStringLiteral("账套内码")},
        {QStringLiteral("setid"), QStringLiteral("账套内码")},
        {QStringLiteral("operid"), QStringLiteral("操作员内码")},
        {QStringLiteral("photo"), QStringLiteral("照片")},
        {QStringLiteral("image"), QStringLiteral("图片")},
    };
    // Names are matched in lower case. Technical names not in the table get a generic caption that
    // includes the field name, with the blob form or the integer form chosen by type.
    const QString known = captions.value(m_name.toLower());
    if (!known.isEmpty())
        return known;
    return m_type == ftBlob ? QStringLiteral("图片(%1)").arg(m_name) : QStringLiteral("内码(%1)").arg(m_name);
}

QString TField::FormattedText(const QVariant &value) const
{
    const QString text = ShownText(value);
    // Money formatting applies only when decimals are set (0 or more), the shown text is not
    // empty, and the field is not masked. It formats the raw value, so OnGetText's text is
    // replaced whenever the value reads as a finite number.
    if (m_moneyDecimals < 0 || text.isEmpty() || Masked())
        return text;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && std::isfinite(d) ? MoneyText(d, m_moneyDecimals) : text;
}

QString TField::TextOf(const QVariant &value) const
{
    // OnGetText takes over completely, including for null values and for every type.
    if (OnGetText)
        return OnGetText(*this, value);
    if (value.isNull())
        return QString();
    switch (m_type) {
    case ftDateTime: {
        const QDateTime dt = value.toDateTime();
        // A value that has no valid date falls back to the variant's own string instead of being
        // shown empty.
        if (!dt.date().isValid())
            return value.toString();
        // Whole days (nearly every date column) show as dates, the rest with their time.
        return dt.time() == QTime(0, 0) ? DateText(dt.date()) : DateTimeText(dt);
    }
    case ftFloat:
        return numberText(value.toDouble());
    case ftBoolean:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case ftBlob:
        return QString();
    case ftVariant:
        // Unlike ftDateTime, a variant datetime always shows its time, even at midnight.
        if (value.typeId() == QMetaType::QDateTime)
            return DateTimeText(value.toDateTime());
        if (value.typeId() == QMetaType::Double)
            return numberText(value.toDouble());
        if (value.typeId() == QMetaType::QByteArray)
            return QString();
        return value.toString();
    default:
        return value.toString();
    }
}

bool TField::TryCoerce(const QVariant &value, QVariant *out) const
{
    // A null or invalid input is accepted as null for every type, so nothing refuses an empty
    // value here.
    if (!value.isValid() || value.isNull()) {
        *out = QVariant();
        return true;
    }
    const int tid = value.typeId();
    switch (m_type) {
    case ftInteger: {
        // 32-bit values travel as int (the engines' integer columns); larger ones stay 64-bit.
        auto num = [](qint64 i) { return i >= INT_MIN && i <= INT_MAX ? QVariant(int(i)) : QVariant(i); };
        // Unsigned 32-bit values are accepted as they are. num keeps values inside the int range
        // as int, so 3000000000 stays a 64-bit value.
        if (tid == QMetaType::Int || tid == QMetaType::LongLong || tid == QMetaType::UInt) {
            *out = num(value.toLongLong());
            return true;
        }
        if (tid == QMetaType::Bool) {
            *out = num(value.toBool() ? 1 : 0);
            return true;
        }
        // Fractions are rounded (0.29*100 is 28.999...: 29); what is not finite or does not fit
        // 64 bits is refused, never wrapped around.
        auto fromDouble = [&](double d) {
            const double r = std::round(d);
            // 2^63 is exactly representable, so the upper bound is exclusive. std::round rounds
            // halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
                return false;
            *out = num(qint64(r));
            return true;
        };
        if (tid == QMetaType::ULongLong) {
            // ULongLong values above LLONG_MAX are refused rather than wrapped to a negative
            // number.
            if (value.toULongLong() > quint64(LLONG_MAX))
                return false;
            *out = num(qint64(value.toULongLong()));
            return true;
        }
        if (tid == QMetaType::Double || tid == QMetaType::Float)
            return fromDouble(value.toDouble());
        const QString s = value.toString().trimmed();
        if (s.isEmpty()) {
            *out = QVariant();
            return true;
        }
        QString digits;
        if (!UngroupNumber(s, &digits))
            return false;
        bool ok = false;
        const qint64 i = digits.toLongLong(&ok);
        // When the ungrouped text is not a whole number, it is read as a double and rounded, so
        // "12.7" is stored as 13.
        if (ok) { *out = num(i); return true; }
        const double d = digits.toDouble(&ok);
        return ok && fromDouble(d);
    }
    case ftFloat: {
        if (tid == QMetaType::QString) {
            const QString s = value.toString().trimmed();
            if (s.isEmpty()) { *out = QVariant(); return true; }
            QString digits;
            if (!UngroupNumber(s, &digits))
                return false;
            bool ok = false;
            const double d = digits.toDouble(&ok);
            // Infinity and NaN are refused, both for text and for other variant types.
            if (!ok || !std::isfinite(d)) return false;
            *out = d;
            return true;
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d)) return false;
        *out = d;
        return true;
    }
    case ftBoolean: {
        if (tid == QMetaType::QString) {
            const QString s = value.toString().trimmed().toLower();
            if (s.isEmpty()) { *out = QVariant(); return true; }
            // Text is compared after lowercasing, and "-1" counts as true. Any other non-empty
            // text is refused, while non-text values are always accepted through VarToBool.
            if (s == u"true" || s == u"1" || s == u"是" || s == u"-1") { *out = true; return true; }
            if (s == u"false" || s == u"0" || s == u"否") { *out = false; return true; }
            return false;
        }
        *out = VarToBool(value);
        return true;
    }
    case ftDateTime: {
        if (tid == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            // A datetime without a valid date becomes null instead of being refused.
            if (!dt.date().isValid()) { *out = QVariant(); return true; }
            // Keep the wall-clock time whatever time-zone kind the driver handed over (also a
            // local midnight the zone skips, which reads as "invalid" but keeps its date).
            *out = WallClock(dt.date(), dt.time());
            return true;
        }
        if (tid == QMetaType::QDate) {
            const QDate d = value.toDate();
            *out = d.isValid() ? QVariant(WallClock(d)) : QVariant();
            return true;
        }
        const QString s = value.toString().trimmed();
        if (s.isEmpty()) { *out = QVariant(); return true; }
        const QDateTime dt = ParseDateTime(s);
        // Text that ParseDateTime cannot read is refused; Coerce turns that refusal into an
        // EConvertError.
        if (!dt.isValid()) return false;
        *out = dt;
        return true;
    }
    case ftWideString:
    case ftString:
    case ftMemo:
        // Datetimes and doubles become the same text TextOf shows for them, and bytes are read as
        // UTF-8. Text fields never refuse a value.
        if (tid == QMetaType::QDateTime)
            *out = DateTimeText(value.toDateTime());
        else if (tid == QMetaType::Double)
            *out = numberText(value.toDouble());
        else if (tid == QMetaType::QByteArray)
            *out = QString::fromUtf8(value.toByteArray());
        else
            *out = value.toString();
        return true;
    case ftBlob:
        *out = value.toByteArray();
        return true;
    case ftVariant:
        *out = value;
        return true;
    }
    // This point is reached only for a type no case handles, and the false return makes Coerce
    // raise.
    return false;
}

QVariant TField::Coerce(const QVariant &value) const
{
    QVariant out;
    if (!TryCoerce(value, &out)) {
        // The message names the kind of value expected, taken from the field type, together with
        // the field's display name.
        const char *what = m_type == ftInteger ? "整数" : m_type == ftFloat ? "数值" : m_type == ftDateTime ? "日期" : "值";
        QString why = QStringLiteral("'%1' 不是有效的%2 (%3)").arg(value.toString(), QString::fromUtf8(what), DisplayName());
        // The comma rule is added only when a numeric field refuses text that contains a comma.
        if (IsNumeric() && value.typeId() == QMetaType::QString && value.toString().contains(QLatin1Char(',')))
            why += QStringLiteral(": 逗号只能作千位分隔符, 每三位数字一个 (如 1,234,567.50), 或者不写逗号");
        throw EConvertError(why);
    }
    return out;
}

void TField::SetLookup(const QString &keyFields, TDataSet *lookupSet, const QString &lookupKeyFields,
                       const QString &lookupResultField)
{
    // The two SetLookup forms exclude each other: setting a lookup set clears the resolver, and
    // setting a resolver clears the set.
    m_keyFields = keyFields;
    m_lookupSet = lookupSet;
    m_lookupKeyFields = lookupKeyFields;
    m_lookupResultField = lookupResultField;
    m_resolver = nullptr;
}

void TField::SetLookup(const QString &keyFields, std::function<QVariant(const QVariant &)> resolver)
{
    m_keyFields = keyFields;
    m_lookupSet = nullptr;
    m_resolver = std::move(resolver);
}

QVariant TField::LookupOf(const QVariant &key) const
{
    QVariant v;
    // A resolver takes priority over a lookup set. With neither, v stays null and the field reads
    // as null.
    if (m_resolver) {
        v = m_resolver(key);
    } else if (m_lookupSet) {
        // Keys made of several fields arrive as a QVariantList and are searched with FindRow from
        // row 0. Single keys go through LookupValue, which is indexed. FieldByName raises when the
        // result field is unknown.
        if (key.typeId() == QMetaType::QVariantList) {
            const int r = m_lookupSet->FindRow(m_lookupKeyFields, key);
            if (r >= 0)
                v = m_lookupSet->CellValue(r, m_lookupSet->FieldByName(m_lookupResultField));
        } else {
            v = m_lookupSet->LookupValue(m_lookupKeyFields, key, m_lookupResultField);
        }
    }
    QVariant out;
    // The found value is coerced to this field's type, and a value that cannot be coerced reads as
    // null instead of raising.
    return TryCoerce(v, &out) ? out : QVariant();
}

QStringList TField::LookupChoices() const
{
    QStringList out;
    // The list is empty when there is no lookup set, when it is closed, or when the result field
    // is unknown.
    if (!m_lookupSet || !m_lookupSet->Active())
        return out;
    const TField *rf = m_lookupSet->FindField(m_lookupResultField);
    if (!rf)
        return out;
    // There is one entry per row, in the lookup set's current order, with duplicates kept.
    for (int r = 0; r < m_lookupSet->RecordCount(); ++r)
        out.append(m_lookupSet->CellText(r, rf->Index()));
    return out;
}
