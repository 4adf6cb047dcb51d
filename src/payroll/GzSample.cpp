/*
 * Builds a sample salary set and fills its salary rows with random but plausible typed values.
 * CreateSampleAccount saves the set, then its items made from the SampleItems table through
 * GzAddItems, which hands back the typed items in *typed; the fill functions write only those
 * items. Each fill function reads the target row ids first and then writes every row inside one
 * InTransaction call. FillSampleValues and FillSampleMonth run one prepared update per row, while
 * FillWageTaxMonth groups rows by the set of columns they set. All random values come from the
 * caller's generator.
 */
#include "payroll/GzSample.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "payroll/GzDbs.h"
#include "payroll/GzFormula.h"
#include "payroll/GzRowCalc.h"
#include "payroll/GzTemplate.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// One item of the sample set as a literal: label and formula are UTF-8 text turned into QString
// when saved, xiaoshu becomes Xiaoshu (the decimals Entered rounds to), type is one of the gz type
// constants, and total marks the gross-total item (only 应发合计 here).
struct TSampleItem {
    const char *label;
    const char *formula;   // empty: typed in
    int xiaoshu;
    int type;
    bool total;
};

// Typed items first, then the calculated ones in the order they need each other.
const TSampleItem SampleItems[] = {
    {"基本工资", "", 2, gzNumeric, false},
    {"岗位工资", "", 2, gzNumeric, false},
    {"绩效基数", "", 2, gzNumeric, false},
    {"加班小时", "", 1, gzNumeric, false},
    {"出勤天数", "", 1, gzNumeric, false},
    {"病假天数", "", 1, gzNumeric, false},
    {"事假天数", "", 1, gzNumeric, false},
    {"其他补贴", "", 2, gzNumeric, false},
    {"其他扣款", "", 2, gzNumeric, false},
    {"备注", "", 0, gzText, false},
    {"工龄工资", "[AgeOfWork]*20", 2, gzNumeric, false},
    {"日工资", "round((基本工资+岗位工资)/21.75, 2)", 2, gzNumeric, false},
    {"加班工资", "加班小时*日工资/8*1.5", 2, gzNumeric, false},
    {"病假扣款", "病假天数*日工资*0.4", 2, gzNumeric, false},
    {"事假扣款", "事假天数*日工资", 2, gzNumeric, false},
    {"绩效工资", "绩效基数*iif(出勤天数>=21.75, 1, 出勤天数/21.75)", 2, gzNumeric, false},
    {"交通补贴", "case when [Duty]='经理' then 800 else 300 end", 2, gzNumeric, false},
    {"餐费补贴", "出勤天数*15", 2, gzNumeric, false},
    {"高温补贴", "iif([MonthX]>=6 and [MonthX]<=9, 200, 0)", 2, gzNumeric, false},
    {"应发合计", "基本工资+岗位工资+工龄工资+加班工资+绩效工资+交通补贴+餐费补贴+高温补贴+其他补贴-病假扣款-事假扣款", 2, gzNumeric, true},
    {"养老保险", "应发合计*8%", 2, gzNumeric, false},
    {"医疗保险", "应发合计*2%", 2, gzNumeric, false},
    {"失业保险", "应发合计*0.5%", 2, gzNumeric, false},
    {"住房公积金", "应发合计*12%", 0, gzNumeric, false},
    {"社保合计", "养老保险+医疗保险+失业保险+住房公积金", 2, gzNumeric, false},
    {"专项附加", "专项附加扣除", 2, gzNumeric, false},
    // Withheld under the cumulative method: the year's taxable income less what was withheld.
    {"个人所得税", "max(0, 累计预扣税额(累计(应发合计) - 累计(社保合计) - 累计(专项附加) - 5000*本年月数) "
                   "- 上月累计(个人所得税))", 2, gzNumeric, false},
    {"扣款合计", "社保合计+个人所得税+其他扣款", 2, gzNumeric, false},
    {"实发工资", "应发合计-扣款合计", 2, gzNumeric, false},
    {"工资档次", "iif(应发合计>=8000, '高', iif(应发合计>=5000, '中', '低'))", 0, gzText, false},
};

} // namespace

// Saves the set, then adds the 30 items in table order; if either save fails, EDatabaseError is
// thrown and no set is returned.
RgzAccount CreateSampleAccount(const QString &name, RgzAccountfields *typed)
{
    TgzAccountSet sets;
    sets.Open();
    RgzAccount a;
    a.AcountName = name;
    a.AcountNotes = QStringLiteral("公司职员的月工资, 含社保、公积金和个人所得税");
    a.Architect = QStringLiteral("sa");
    if (!sets.SaveAccount(a))
        throw EDatabaseError(QStringLiteral("示例工资账套没有保存"));
    RgzAccountfields items;
    // Items are appended in SampleItems order, which puts every formula after the items it reads.
    for (const TSampleItem &d : SampleItems) {
        RgzAccountfield f;
        f.FieldLabel = QString::fromUtf8(d.label);
        f.FieldFormula = QString::fromUtf8(d.formula);
        f.Xiaoshu = d.xiaoshu;
        f.FieldType = d.type;
        f.IsTotal = d.total;
        items.append(f);
    }
    if (!GzAddItems(a, items, typed))
        throw EDatabaseError(QStringLiteral("示例工资项目没有保存"));
    return a;
}

namespace {

// The items typed each month (attendance and the like) follow the pay items (the first three).
constexpr int MonthlyFrom = 3;

// Three of the five entries are empty, so a text item gets a note in about two rows of five.
const char *const SampleNotes[] = {"", "", "", "银行卡已更换", "补发上月加班"};

// One row's typed values, in the order of the typed items.
QVariantList sampleRow(const RgzAccountfields &typed, QRandomGenerator &r)
{
    // The nine figures follow the nine numeric typed items of the sample set in order (bounded(n)
    // yields 0 to n-1): base pay 2500 to 8400 in steps of 100, post pay 500 to 2450, performance
    // base 1000 to 2900, overtime 0 to 29 hours, attendance 21.75 days in eight rows of ten and
    // otherwise 18 to 21, each leave kind 0 in nine rows of ten and otherwise 0 to 2 days,
    // allowance 0 to 200 in fifties, deduction 0, 10 or 20.
    const double values[] = {2500.0 + 100 * r.bounded(60), 500 + 50.0 * r.bounded(40), 1000 + 100.0 * r.bounded(20),
                             double(r.bounded(30)), r.bounded(10) < 8 ? 21.75 : 18.0 + r.bounded(4),
                             double(r.bounded(10) < 9 ? 0 : r.bounded(3)), double(r.bounded(10) < 9 ? 0 : r.bounded(3)),
                             double(50 * r.bounded(5)), double(10 * r.bounded(3))};
    QVariantList out;
    int n = 0;
    // Text items take a note and use up no figure; numeric items take the figures in turn, and any
    // numeric item past the ninth gets 0. The list therefore holds one value per typed item, which
    // writeRow indexes by item position.
    for (const RgzAccountfield &f : typed)
        out.append(f.IsTextItem() ? QVariant(QString::fromUtf8(SampleNotes[r.bounded(5)]))
                                  : QVariant(n < int(std::size(values)) ? values[n++] : 0.0));
    return out;
}

// Builds "update <table> set F1=:F1, F2=:F2 where Id=:Id" over the typed items from index from on,
// each field name serving as both column and parameter name; mid(2) drops the leading ", ". With
// no items from there the result is empty, which callers treat as nothing to write.
QString updateText(const RgzAccount &a, const RgzAccountfields &typed, int from)
{
    QString assign;
    for (int k = from; k < typed.size(); ++k)
        assign += QStringLiteral(", %1=:%1").arg(typed.at(k).FieldName);
    return assign.isEmpty() ? QString() : QStringLiteral("update %1 set %2 where Id=:Id").arg(a.Acountable, assign.mid(2));
}

// values is indexed by typed position, so it must hold an entry for every typed item even when
// from skips the first ones.
void writeRow(const QString &sql, const RgzAccountfields &typed, int from, const QVariantList &values, int id)
{
    TDBParameters p;
    // Only what the items can hold: 21.75 days go into a one-decimal item as 21.8, as if typed.
    for (int k = from; k < typed.size(); ++k)
        p.append(MakeParam(typed.at(k).FieldName, TgzRowCalc::Entered(typed.at(k), values.at(k))));
    p.append(MakeParam(QStringLiteral("Id"), id));
    Session.Execute(sql, p);
}

} // namespace

int FillSampleValues(const RgzAccount &a, const RgzAccountfields &typed, QRandomGenerator &r)
{
    QVector<int> ids;
    // All ids are read before the transaction starts, in Id order, so rows are filled in a fixed
    // order and each draws from r in turn.
    QSqlQuery q = Session.Select(QStringLiteral("select Id from ") + a.Acountable + QStringLiteral(" order by Id"));
    while (q.next())
        ids.append(q.value(0).toInt());
    const QString sql = updateText(a, typed, 0);
    if (sql.isEmpty())
        return 0;
    // Every row is written in one InTransaction call; the count returned is the number of ids
    // read.
    InTransaction([&] {
        for (int id : ids)
            writeRow(sql, typed, 0, sampleRow(typed, r), id);
    });
    return int(ids.size());
}

int FillSampleMonth(const RgzAccount &a, const RgzAccountfields &typed, const TYearMonth &ym, QRandomGenerator &rng,
                    double raise)
{
    // Without typed items there is no base column to test, so nothing is read or written.
    if (typed.isEmpty())
        return 0;
    // The first typed item (基本工资 in the sample set) tells new rows from old: a row still null
    // there has never been filled.
    const QString base = typed.first().FieldName;
    struct TRow { int id; QVariant base; };
    QVector<TRow> rows;
    // The month's salary rows are found through gz_monthemp (MonthempId) and gz_month (YearX,
    // MonthX); the base value is read alongside to decide per row.
    QSqlQuery q = Session.Select(QStringLiteral("select d.Id, d.%1 from %2 d, gz_monthemp me, gz_month m where "
                                                "d.MonthempId=me.Id and me.MonthId=m.Id and m.YearX=:YearX and "
                                                "m.MonthX=:MonthX order by d.Id").arg(base, a.Acountable),
                                 {MakeParam(QStringLiteral("YearX"), ym.Year), MakeParam(QStringLiteral("MonthX"), ym.Month)});
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1)});
    // Two statements: all writes every typed item, monthly only those from MonthlyFrom on, leaving
    // an existing row's pay items as they are.
    const QString all = updateText(a, typed, 0), monthly = updateText(a, typed, MonthlyFrom);
    InTransaction([&] {
        for (const TRow &row : rows) {
            // A full row of values is drawn for every row; an existing row uses only its monthly
            // part.
            QVariantList values = sampleRow(typed, rng);
            if (row.base.isNull()) {
                writeRow(all, typed, 0, values, row.id);
                continue;
            }
            // The raise touches the base item only, rounded to a whole number: 5000 with raise
            // 0.05 becomes 5250, and 4321 gives 4537.05, stored as 4537.
            if (raise != 0)
                Session.Execute(QStringLiteral("update %1 set %2=:V where Id=:Id").arg(a.Acountable, base),
                                {MakeParam(QStringLiteral("V"), RoundShown(VarToFloat(row.base) * (1 + raise), 0)),
                                 MakeParam(QStringLiteral("Id"), row.id)});
            if (!monthly.isEmpty())
                writeRow(monthly, typed, MonthlyFrom, values, row.id);
        }
    });
    return int(rows.size());
}

int FillWageTaxMonth(const RgzAccount &a, const RgzAccountfields &typed, const TYearMonth &ym, QRandomGenerator &r,
                     double raise)
{
    // Items are found by label; an absent label yields a default item, which the Id <= 0 checks
    // treat as missing.
    QHash<QString, RgzAccountfield> byLabel;
    for (const RgzAccountfield &f : typed)
        byLabel.insert(f.FieldLabel, f);
    const RgzAccountfield base = byLabel.value(QStringLiteral("基本工资"));
    // Without a 基本工资 item new rows cannot be told from old and no raise can be written, so nothing
    // is done.
    if (base.Id <= 0)
        return 0;
    struct TRow { int id; QVariant base; };
    QVector<TRow> rows;
    QSqlQuery q = Session.Select(QStringLiteral("select d.Id, d.%1 from %2 d, gz_monthemp me, gz_month m where "
                                                "d.MonthempId=me.Id and me.MonthId=m.Id and m.YearX=:YearX and "
                                                "m.MonthX=:MonthX order by d.Id").arg(base.FieldName, a.Acountable),
                                 {MakeParam(QStringLiteral("YearX"), ym.Year), MakeParam(QStringLiteral("MonthX"), ym.Month)});
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1)});
    // The rows are written set-wise, one run of statements per shape of row (the items it
    // sets), values as the items hold them (rounded as if typed).
    struct TShape {
        // types starts with integer for the Id key that heads each row, then gets one entry per
        // column, in the same order as columns and each row's values.
        QStringList columns, types{QStringLiteral("integer")};
        std::vector<QVariantList> rows;
    };
    QHash<QString, TShape> shapes;
    QStringList order;   // shapes in the order of their first row
    // Turns one row's label-value pairs into a row of the shape they set: labels the set lacks are
    // dropped and values are rounded by Entered. The joined column names form the key, so rows
    // setting the same items in the same order share one statement.
    auto write = [&](int id, const QList<QPair<const char *, double>> &values) {
        QStringList columns;
        QVariantList row{id};
        for (const auto &[label, v] : values) {
            const RgzAccountfield f = byLabel.value(QString::fromUtf8(label));
            if (f.Id <= 0)
                continue;
            columns << f.FieldName;
            row << TgzRowCalc::Entered(f, v);
        }
        if (columns.isEmpty())
            return;
        const QString key = columns.join(QLatin1Char(','));
        auto it = shapes.find(key);
        if (it == shapes.end()) {
            it = shapes.insert(key, TShape{columns});
            // An item stored as gzInteger is sent as integer, every other one as float, matched by
            // field name.
            for (const QString &c : columns)
                for (const RgzAccountfield &f : typed)
                    if (f.FieldName == c)
                        it->types << (f.FieldType == gzInteger ? QStringLiteral("integer") : QStringLiteral("float"));
            order << key;
        }
        it->rows.push_back(std::move(row));
    };
    for (const TRow &row : rows) {
        // Every row gets this month's variable pay: performance pay 300 to 1000, overtime 0 in six
        // rows of ten and otherwise 40 to 960, allowance 0 to 200, deduction 0 in eight rows of
        // ten and otherwise 10 to 90.
        QList<QPair<const char *, double>> v{
            {"绩效工资", 300 + 50.0 * r.bounded(15)},
            {"加班费", r.bounded(10) < 6 ? 0.0 : 40.0 * r.bounded(1, 25)},
            {"其他补贴", 50.0 * r.bounded(5)},
            {"其他扣款", r.bounded(10) < 8 ? 0.0 : 10.0 * r.bounded(1, 10)},
        };
        if (row.base.isNull()) {
            // A quarter of the staff earn below the tax threshold in every month, the others
            // (12,000 to 25,000 base pay) above it whatever their deductions; the insurance
            // bases follow the pay within their bounds.
            const bool low = r.bounded(4) == 0;
            const double pay = low ? 2600 + 100.0 * r.bounded(5) : 12000 + 100.0 * r.bounded(130);
            const double post = low ? 300 + 50.0 * r.bounded(5) : 1000 + 100.0 * r.bounded(20);
            // Insurance bases are the pay rounded to hundreds and held between 4500 and 36000:
            // 2700 + 350 gives 30.5 hundreds, rounds to 3100 and rises to 4500; 15000 + 2000 stays
            // 17000.
            const double bases = std::clamp(std::round((pay + post) / 100) * 100, 4500.0, 36000.0);
            v += {{"基本工资", pay}, {"岗位工资", post}, {"社保基数", bases}, {"公积金基数", bases}};
            // One new row in five gets a housing-fund rate of 8; the others leave that item unset.
            if (r.bounded(5) == 0)
                v.append({"公积金比例", 8});
        } else if (raise != 0) {
            // An existing row changes only its base pay, and only when raise is set; post pay and
            // bases stay as stored.
            v.append({"基本工资", RoundShown(VarToFloat(row.base) * (1 + raise), 0)});
        }
        write(row.id, v);
    }
    // All values were drawn before this point, so the transaction only writes: one
    // UpdateRowsSetwise call per shape, in first-seen order.
    InTransaction([&] {
        for (const QString &key : std::as_const(order)) {
            const TShape &s = *shapes.constFind(key);
            // UpdateRowsSetwise reports how many rows it changed; fewer than sent means a row read
            // above is gone, and the exception leaves the transaction.
            if (UpdateRowsSetwise(a.Acountable, QStringLiteral("Id"), s.columns, s.types, s.rows) != int(s.rows.size()))
                throw EDatabaseError(QStringLiteral("示例工资没有全部写入: 有的行已不存在"));
        }
    });
    return int(rows.size());
}
