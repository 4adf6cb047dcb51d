/*
 * Builds the fixed list of 55 import fields and turns one workbook cell into the value a field
 * takes, or into a message for the user. Targets builds the list once, on first use.
 * EmployeeImportTargets and EmployeeImportTargetIndex expose it by position and by name. Convert
 * first sorts the cell by its variant type (empty, failed formula, number shown through a format,
 * bool, number, string), then by the field's kind. It uses Text to render values the way the
 * preview shows them, Length to measure against the column width, and DateOfText for dates written
 * as text.
 */
#include "personnel/import/ImportTarget.h"

#include "personnel/import/NumberFormat.h"
#include "personnel/import/WorkbookReader.h"
#include "system/EmpLabels.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace {

using K = TImportKind;

// Widths are those of the shipped database's columns.
const QVector<TImportTarget> &Targets()
{
    // Built once by the lambda on the first call. The order is 25 named fields, then S1–S12, F1–F3
    // and D1–D3, then 12 job fields: 55 in all. Positions are the target indexes used everywhere,
    // and they stay below 64, which the preview's key row*64+target relies on.
    static const QVector<TImportTarget> list = [] {
        QVector<TImportTarget> t = {
            {"Name", "", K::Text, 50},          {"NickName", "", K::Text, 30},
            {"ComeFrom", "聘用来源", K::Text, 50}, {"Sex", "性别", K::Text, 20},
            {"IsMry", "婚否", K::Text, 50},       {"Folk", "民族", K::Text, 50},
            {"Diploma", "学历", K::Text, 50},     {"Degree", "学位", K::Text, 10},
            {"Party", "", K::Text, 20},          {"JobTitle", "职称", K::Text, 20},
            {"Native", "籍贯", K::Text, 40},      {"BirthPlace", "出生地", K::Text, 50},
            {"IdCode", "", K::Text, 50},         {"Birthday", "出生日期", K::Date, 0},
            {"Tel", "", K::Text, 50},            {"Hukou", "户口地址", K::Text, 50},
            {"Address", "居住地址", K::Text, 150}, {"Milivice", "兵役状况", K::Text, 20},
            {"Stature", "身高", K::Integer, 0},   {"Bloodtype", "血型", K::Text, 10},
            {"Religion", "宗教信仰", K::Text, 20}, {"School", "毕业学校", K::Text, 50},
            {"GraduateDate", "毕业日期", K::Date, 0}, {"Specialty", "", K::Text, 50},
            {"OtherNote", "备注", K::Text, 0},
        };
        // These generated fields have an empty label, so Caption falls back to the renamed label
        // from EmpLabels.
        for (int i = 1; i <= 12; ++i)
            t.append({QStringLiteral("S%1").arg(i), QString(), K::Text, 50});
        for (int i = 1; i <= 3; ++i)
            t.append({QStringLiteral("F%1").arg(i), QString(), K::Float, 0});
        for (int i = 1; i <= 3; ++i)
            t.append({QStringLiteral("D%1").arg(i), QString(), K::Date, 0});
        t += QVector<TImportTarget>{
            {"Code", "", K::Text, 50},           {"DutyDeptId", "部门编码", K::Text, 50},
            {"DutyName", "", K::Text, 50},       {"Joindate", "入职日期", K::Date, 0},
            {"BankId", "", K::Text, 50},         {"YangBaoId", "", K::Text, 50},
            {"YiBaoId", "", K::Text, 50},        {"EmployType", "", K::Text, 50},
            {"Gangchi", "岗次", K::Text, 50},     {"GangchiBZ", "岗次标准", K::Float, 0},
            {"Jineng", "技能", K::Text, 50},      {"JinengBZ", "技能标准", K::Float, 0},
        };
        return t;
    }();
    return list;
}

// Whole numbers below 1e15 come out without exponent or ".0" (19850721.0 gives "19850721"); others
// come out with 15 significant digits.
QString NumberText(double d) { return TNumberFormat::General(d); }

// "1985年7月21日" captures 1985, 7 and 21. Impossible parts such as month 13 yield an invalid QDate,
// which Plausible later refuses.
QDate DateOfText(const QString &text)
{
    // Year, month and day in that order with any of the usual separators, an optional time.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?(?:[ T]+\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Eight characters that parse as an int are read as yyyyMMdd. When they are no real date (or
    // "-1234567"), the result is an invalid date.
    if (text.size() == 8) {
        bool ok = false;
        text.toInt(&ok);
        if (ok)
            return QDate::fromString(text, QStringLiteral("yyyyMMdd"));
    }
    return QDate();
}

// Why a whole number of 15 or more digits cannot go into a text field: the workbook kept only
// 15 of its digits.
QString LostDigits(double d)
{
    // Fractions and whole numbers below 1e15 give an empty text, which means no problem. An
    // 18-digit ID stored as a number is refused, and the message shows its 15 kept digits.
    if (std::floor(d) != d || std::fabs(d) < 1e15)
        return QString();
    return QStringLiteral("是数字单元格(%1), Excel只保留15位有效数字, 后面的位数已丢失. "
                          "请把该列设为文本格式, 重新输入后再导入")
        .arg(QString::number(d, 'g', 15));
}

// Years 1800 to 9999 only, so a stray serial number or two-digit year is refused rather than
// stored.
bool Plausible(const QDate &d) { return d.isValid() && d.year() >= 1800 && d.year() <= 9999; }

QString Quoted(const QString &text)
{
    // Cuts at 30 QChar units and marks the cut with "...", so long cells keep messages short.
    return QStringLiteral("\"%1\"").arg(text.size() > 30 ? text.left(30) + QStringLiteral("...") : text);
}

} // namespace

QString TImportTarget::Caption() const
{
    return label.isEmpty() ? EmpLabels.Caption(field) : label;
}

const QVector<TImportTarget> &EmployeeImportTargets() { return Targets(); }

int EmployeeImportTargetIndex(const QString &field)
{
    const QVector<TImportTarget> &t = Targets();
    // Linear, case-insensitive search; the first match wins.
    for (int i = 0; i < t.size(); ++i)
        if (t[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TCellConverter::Length(const QString &text)
{
    // A surrogate pair advances i twice but n once, so "a😀" counts 2, not 3. A lone surrogate
    // counts as one character.
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return n;
}

QString TCellConverter::Text(const QVariant &value)
{
    // A formula without a stored result shows a fixed placeholder; another error shows its code.
    if (value.typeId() == qMetaTypeId<TCellError>()) {
        const TCellError e = value.value<TCellError>();
        return e.noResult() ? QStringLiteral("(公式)") : e.code;
    }
    if (value.typeId() == qMetaTypeId<TShownNumber>())
        return value.value<TShownNumber>().text;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    // Through NumberText, so a whole double 401.0 shows "401", as the user typed it.
    case QMetaType::Double:
        return NumberText(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return value.toString();
    }
}

// A null cell gives a null value and no error: an empty cell is never a problem here.
TConverted TCellConverter::Convert(const QVariant &cell, const TImportTarget &target)
{
    TConverted out;
    if (cell.isNull())
        return out;
    // A formula that failed in the workbook has no value to take, whatever the field.
    if (cell.typeId() == qMetaTypeId<TCellError>()) {
        if (cell.value<TCellError>().noResult())
            out.error = QStringLiteral("是公式, 文件中没有保存它的计算结果, 无法读取公式结果. "
                                       "请在Excel中打开该文件, 保存后再导入");
        else
            out.error = QStringLiteral("是错误值 %1(公式没有算出结果), 请在Excel中改正后再导入").arg(Text(cell));
        return out;
    }
    // A number shown through its number format: text fields take what it shows ("00401"),
    // the others its value.
    if (cell.typeId() == qMetaTypeId<TShownNumber>()) {
        const TShownNumber shown = cell.value<TShownNumber>();
        // Non-text fields take the number underneath, recursively. Text fields first refuse a
        // number that lost digits, then convert the shown text as a string, so "00401" keeps its
        // zeros and still meets the width check.
        if (target.kind != K::Text)
            return Convert(shown.value, target);
        out.error = LostDigits(shown.value);   // a number that has lost digits stays refused
        return out.error.isEmpty() ? Convert(shown.text, target) : out;
    }
    const int type = cell.typeId();
    const bool isNumber = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
    // Only string cells have text, trimmed. A cell of blanks therefore counts as empty, not as an
    // error.
    const QString text = type == QMetaType::QString ? cell.toString().trimmed() : QString();
    if (type == QMetaType::QString && text.isEmpty())
        return out;

    switch (target.kind) {
    case K::Text: {
        // A yes/no cell would become the text TRUE or FALSE, which no one typed.
        if (type == QMetaType::Bool) {
            out.error = QStringLiteral("是是/否(%1)单元格, \"%2\"要填文字; 请把该列设为文本格式, 重新输入后再导入")
                            .arg(Text(cell), target.Caption());
            return out;
        }
        // Numbers with more than 15 digits are refused before they are rendered; the assignment
        // keeps the reason in out.error.
        if (isNumber && !(out.error = LostDigits(cell.toDouble())).isEmpty())
            return out;
        // Non-string cells are rendered by Text: a double 13800138000 becomes "13800138000", not
        // "1.38e+10".
        const QString s = type == QMetaType::QString ? text : Text(cell);
        // Width 0 means no limit. With Degree's width 10, an 11-character text is refused with its
        // length in the message.
        const int len = target.width > 0 ? Length(s) : 0;
        if (target.width > 0 && len > target.width) {
            out.error = QStringLiteral("内容%1有%2个字符, 超过了该项的长度%3").arg(Quoted(s)).arg(len).arg(target.width);
            return out;
        }
        out.value = s;
        return out;
    }
    case K::Integer:
    case K::Float: {
        double d = 0;
        bool ok = false;
        if (isNumber) {
            d = cell.toDouble();
            ok = std::isfinite(d);
        } else if (type == QMetaType::QString) {
            // Thousands commas are dropped, so "1,234.5" reads as 1234.5; texts such as "inf" fail
            // the finite check.
            QString s = text;
            s.remove(u',');
            d = s.toDouble(&ok);
            ok = ok && std::isfinite(d);
        }
        if (!ok) {
            out.error = QStringLiteral("%1不是数字").arg(Quoted(Text(cell)));
            return out;
        }
        if (target.kind == K::Integer) {
            // Integer fields need a whole value within ±2147483647: 175.0 becomes 175, while 175.5
            // and 3e9 are refused.
            if (std::floor(d) != d || std::fabs(d) > 2147483647.0) {
                out.error = QStringLiteral("%1不是整数").arg(Quoted(Text(cell)));
                return out;
            }
            out.value = int(d);
        } else {
            out.value = d;
        }
        return out;
    }
    case K::Date: {
        QDate d;
        if (type == QMetaType::QDate)
            d = cell.toDate();
        else if (type == QMetaType::QDateTime)
            d = cell.toDateTime().date();
        else if (type == QMetaType::QString)
            d = DateOfText(text);
        else if (isNumber && std::floor(cell.toDouble()) == cell.toDouble())
            d = DateOfText(NumberText(cell.toDouble()));   // 19850721 typed as a number
        // Numbers get their own message, since a number in a date column usually needs the
        // column's format changed.
        if (!Plausible(d)) {
            out.error = isNumber ? QStringLiteral("%1是数字, 不是日期; 请把该列设为日期格式或写成 yyyy-mm-dd")
                                       .arg(Quoted(Text(cell)))
                                 : QStringLiteral("%1不是日期, 应写成 yyyy-mm-dd").arg(Quoted(Text(cell)));
            return out;
        }
        out.value = d;
        return out;
    }
    }
    // Reached only for a kind outside the switch; it returns no value and no error.
    return out;
}
