/*
 * Stores the bank transfer layouts of table gz_bankformat and checks them. All and ByName share
 * one select statement and readRow, which turns each row back into an RgzBankFormat; the column
 * list lives in one text field as a compact JSON array, written by GzBankColumnsToJson and read by
 * GzBankColumnsFromJson. Save first asks Problem() whether the layout can write a file. It then
 * runs in a transaction under a table lock: it refuses a name another layout holds, and otherwise
 * updates the row by Id or inserts one under a new key.
 */
#include "payroll/GzBankFormat.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "data/records/QuerySet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>

const QString GzBankFieldAccount = QStringLiteral("工资帐号");
const QString GzBankFieldName = QStringLiteral("姓名");
const QString GzBankFieldCode = QStringLiteral("档案号");
const QString GzBankFieldIdCard = QStringLiteral("身份证号");
const QString GzBankFieldDept = QStringLiteral("部门");

// Built once on the first call and then shared; Problem() accepts a field column only when its
// Source is exactly one of these names.
const QStringList &GzBankFields()
{
    static const QStringList fields{GzBankFieldAccount, GzBankFieldName, GzBankFieldCode, GzBankFieldIdCard, GzBankFieldDept};
    return fields;
}

const QStringList &GzBankPlaceholders()
{
    static const QStringList words{QStringLiteral("{笔数}"), QStringLiteral("{合计}"), QStringLiteral("{日期}"),
                                   QStringLiteral("{单位}")};
    return words;
}

// A kind outside the three file kinds gives an empty name.
QString GzBankFileKindName(int kind)
{
    switch (kind) {
    case bfDelimited: return QStringLiteral("分隔符文本");
    case bfFixedWidth: return QStringLiteral("定长文本");
    case bfXlsx: return QStringLiteral("Excel工作簿(.xlsx)");
    }
    return {};
}

// Compares every stored property, Title and Pad included, so two columns that show the same
// caption can still differ.
bool RgzBankColumn::operator==(const RgzBankColumn &o) const
{
    return Kind == o.Kind && Source == o.Source && Title == o.Title && Width == o.Width && AlignRight == o.AlignRight
        && Pad == o.Pad && Decimals == o.Decimals;
}

// Only the first bcItem column counts as the amount; any later item column is written like any
// other column.
int RgzBankFormat::AmountColumn() const
{
    for (int i = 0; i < Columns.size(); ++i)
        if (Columns.at(i).Kind == bcItem)
            return i;
    return -1;
}

// Returns only the first problem found, in this order: name, encoding, columns, delimiter, each
// column in turn, amount column. Encoding must match exactly, so "gbk" in lower case is refused.
QString RgzBankFormat::Problem() const
{
    if (Name.trimmed().isEmpty())
        return QStringLiteral("格式名称必须填写");
    if (Encoding != QLatin1String("GBK") && Encoding != QLatin1String("UTF-8"))
        return QStringLiteral("编码只能是 GBK 或 UTF-8");
    if (Columns.isEmpty())
        return QStringLiteral("至少要有一列");
    if (FileKind == bfDelimited && Delimiter.isEmpty())
        return QStringLiteral("分隔符文本必须指定分隔符");
    for (int i = 0; i < Columns.size(); ++i) {
        const RgzBankColumn &c = Columns.at(i);
        // Columns are numbered from 1 in messages, so the column at index 0 is reported as 第1列.
        const QString which = QStringLiteral("第%1列").arg(i + 1);
        if (c.Kind == bcField && !GzBankFields().contains(c.Source))
            return QStringLiteral("%1: 没有字段 %2").arg(which, c.Source);
        if (c.Kind == bcItem && c.Source.trimmed().isEmpty())
            return QStringLiteral("%1: 请填写工资项目").arg(which);
        // Every column kind is checked here, not only items, so a stored decimals value outside
        // 0..6 blocks even a text column.
        if (c.Decimals < 0 || c.Decimals > 6)
            return QStringLiteral("%1: 小数位应在 0 到 6 之间").arg(which);
        // Width and pad are checked only for fixed width; delimited and workbook layouts may keep
        // width 0.
        if (FileKind == bfFixedWidth) {
            if (c.Width <= 0)
                return QStringLiteral("%1: 定长文本的每一列都要有宽度").arg(which);
            if (c.Pad.size() != 1)
                return QStringLiteral("%1: 填充字符应为一个字符").arg(which);
        }
    }
    // Runs after the per-column checks, so a layout with a bad column reports that column before
    // it reports a missing amount.
    if (AmountColumn() < 0)
        return QStringLiteral("至少要有一列金额 (工资项目, 如 实发工资)");
    return {};
}

// Writes each key only when it differs from the default that GzBankColumnsFromJson restores: title
// when set, width when positive, align only for right, pad only when it is not a single space,
// decimals only for items. A round trip therefore resets a non-item column's decimals to 2.
QString GzBankColumnsToJson(const RgzBankColumns &columns)
{
    static const char *kinds[] = {"field", "item", "text", "row"};
    QJsonArray a;
    for (const RgzBankColumn &c : columns) {
        QJsonObject o;
        // qBound keeps the array index in range: a negative Kind is stored as "field" and one
        // above 3 as "row".
        o[QStringLiteral("kind")] = QLatin1String(kinds[qBound(0, c.Kind, 3)]);
        o[QStringLiteral("source")] = c.Source;
        if (!c.Title.isEmpty())
            o[QStringLiteral("title")] = c.Title;
        if (c.Width > 0)
            o[QStringLiteral("width")] = c.Width;
        if (c.AlignRight)
            o[QStringLiteral("align")] = QStringLiteral("right");
        if (c.Pad != QLatin1String(" "))
            o[QStringLiteral("pad")] = c.Pad;
        if (c.Kind == bcItem)
            o[QStringLiteral("decimals")] = c.Decimals;
        a.append(o);
    }
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Text that does not parse as a JSON array gives an empty list, which Problem() then reports as
// having no columns.
RgzBankColumns GzBankColumnsFromJson(const QString &json)
{
    RgzBankColumns out;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        RgzBankColumn c;
        const QString kind = o.value(QStringLiteral("kind")).toString();
        // Any kind word other than item, text or row, a missing one included, reads as a field
        // column.
        c.Kind = kind == QLatin1String("item") ? bcItem : kind == QLatin1String("text") ? bcText
               : kind == QLatin1String("row") ? bcRowNo : bcField;
        c.Source = o.value(QStringLiteral("source")).toString();
        c.Title = o.value(QStringLiteral("title")).toString();
        c.Width = o.value(QStringLiteral("width")).toInt();
        c.AlignRight = o.value(QStringLiteral("align")).toString() == QLatin1String("right");
        // A missing pad reads as a single space and missing decimals as 2, the same defaults that
        // GzBankColumnsToJson leaves out when writing.
        c.Pad = o.value(QStringLiteral("pad")).toString(QStringLiteral(" "));
        c.Decimals = o.value(QStringLiteral("decimals")).toInt(2);
        out.append(c);
    }
    return out;
}

namespace {

const QString SelectSql = QStringLiteral(
    "select Id, Name, FileKind, Encoding, Delimiter, TitleRow, Columns, HeaderLine, TrailerLine from gz_bankformat");

// Reads each value by column name rather than by position, so the order of columns in SelectSql
// does not matter here.
RgzBankFormat readRow(const QSqlQuery &q)
{
    const QSqlRecord r = q.record();
    auto v = [&](const char *name) { return r.value(QLatin1String(name)); };
    RgzBankFormat f;
    f.Id = VarToInt(v("Id"));
    f.Name = VarToStr(v("Name"));
    f.FileKind = VarToInt(v("FileKind"));
    f.Encoding = VarToStr(v("Encoding"));
    f.Delimiter = VarToStr(v("Delimiter"));
    f.TitleRow = VarToBool(v("TitleRow"));
    f.Columns = GzBankColumnsFromJson(VarToStr(v("Columns")));
    f.HeaderLine = VarToStr(v("HeaderLine"));
    f.TrailerLine = VarToStr(v("TrailerLine"));
    return f;
}

// The name is trimmed, so the stored name matches the trimmed lookups of ByName and of the
// duplicate check in Save.
TDBParameters params(const RgzBankFormat &f)
{
    return {MakeParam(QStringLiteral("Name"), f.Name.trimmed()), MakeParam(QStringLiteral("FileKind"), f.FileKind),
            MakeParam(QStringLiteral("Encoding"), f.Encoding), MakeParam(QStringLiteral("Delimiter"), f.Delimiter),
            MakeParam(QStringLiteral("TitleRow"), f.TitleRow),
            MakeParam(QStringLiteral("Columns"), GzBankColumnsToJson(f.Columns)),
            MakeParam(QStringLiteral("HeaderLine"), f.HeaderLine), MakeParam(QStringLiteral("TrailerLine"), f.TrailerLine)};
}

} // namespace

RgzBankFormats TgzBankFormatSet::All()
{
    RgzBankFormats out;
    // Sorted by name for the caller's list.
    QSqlQuery q = Session.Select(SelectSql + QStringLiteral(" order by Name"));
    while (q.next())
        out.append(readRow(q));
    return out;
}

RgzBankFormat TgzBankFormatSet::ByName(const QString &name)
{
    // The name is trimmed before the lookup. When no row matches, a default layout comes back, and
    // its Id 0 tells the caller so.
    QSqlQuery q = Session.Select(SelectSql + QStringLiteral(" where Name=:Name"), {MakeParam(QStringLiteral("Name"), name.trimmed())});
    return q.next() ? readRow(q) : RgzBankFormat();
}

bool TgzBankFormatSet::Save(RgzBankFormat &f)
{
    // A layout that cannot write a file is refused before the database is touched.
    const QString problem = f.Problem();
    if (!problem.isEmpty()) {
        InfoMessage(problem);
        return false;
    }
    // Written back into f, so the caller keeps the trimmed name as stored.
    f.Name = f.Name.trimmed();
    return InTransaction([&] {
        // The lock is taken before the duplicate-name query, so two sessions cannot both find the
        // name free and both store it.
        Session.LockTable(QStringLiteral("gz_bankformat"));
        // Id<>:Id excludes the layout itself. A new layout has Id 0, so any existing row with the
        // same name counts as a clash.
        const QVariant other = Session.SelectValue(QStringLiteral("select Id from gz_bankformat where Name=:Name and Id<>:Id"),
                                                   {MakeParam(QStringLiteral("Name"), f.Name), MakeParam(QStringLiteral("Id"), f.Id)});
        if (!other.isNull()) {
            InfoMessage(QStringLiteral("已有名为 %1 的代发文件格式, 请换一个名称").arg(f.Name));
            return false;
        }
        if (f.Id > 0) {
            TDBParameters p = params(f);
            p.append(MakeParam(QStringLiteral("Id"), f.Id));
            const int n = Session.Execute(QStringLiteral("update gz_bankformat set Name=:Name, FileKind=:FileKind, Encoding=:Encoding, "
                                                         "Delimiter=:Delimiter, TitleRow=:TitleRow, Columns=:Columns, "
                                                         "HeaderLine=:HeaderLine, TrailerLine=:TrailerLine where Id=:Id"),
                                          p);
            // Anything other than one changed row means the Id no longer exists.
            if (n != 1) {
                InfoMessage(QStringLiteral("代发文件格式 %1 已被其他用户删除, 没有保存.").arg(f.Name));
                return false;
            }
            return true;
        }
        // The callback receives the candidate key k and binds it as :Id together with the other
        // parameters.
        const int key = TQuerySet::InsertWithNewKey(QStringLiteral("gz_bankformat"), QStringLiteral("Id"), [&](int k) {
            TDBParameters p = params(f);
            p.append(MakeParam(QStringLiteral("Id"), k));
            return Session.Execute(QStringLiteral("insert into gz_bankformat (Id, Name, FileKind, Encoding, Delimiter, TitleRow, "
                                                  "Columns, HeaderLine, TrailerLine) values (:Id, :Name, :FileKind, :Encoding, "
                                                  ":Delimiter, :TitleRow, :Columns, :HeaderLine, :TrailerLine)"),
                                   p);
        });
        // A key of 0 means the insert failed, and f keeps Id 0.
        if (key == 0)
            return false;
        // With its new Id, a later Save of the same f updates this row instead of inserting
        // another one.
        f.Id = key;
        return true;
    });
}

bool TgzBankFormatSet::Delete(int id)
{
    // True only when exactly one row was removed; an unknown id gives false.
    return Session.Execute(QStringLiteral("delete from gz_bankformat where Id=:Id"), {MakeParam(QStringLiteral("Id"), id)}) == 1;
}
