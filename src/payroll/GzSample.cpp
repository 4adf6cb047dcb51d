#include "payroll/GzSample.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"

#include <QSqlQuery>
#include <iterator>

namespace {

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
    {"应税所得", "max(应发合计-社保合计-5000, 0)", 2, gzNumeric, false},
    {"个人所得税", "case when 应税所得<=3000 then 应税所得*3% when 应税所得<=12000 then 应税所得*10%-210 "
                   "when 应税所得<=25000 then 应税所得*20%-1410 else 应税所得*25%-2660 end", 2, gzNumeric, false},
    {"扣款合计", "社保合计+个人所得税+其他扣款", 2, gzNumeric, false},
    {"实发工资", "应发合计-扣款合计", 2, gzNumeric, false},
    {"工资档次", "iif(应发合计>=8000, '高', iif(应发合计>=5000, '中', '低'))", 0, gzText, false},
};

} // namespace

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
    TgzAccountfieldsSet items;
    items.OpenItems(a.Id);
    for (const TSampleItem &d : SampleItems) {
        RgzAccountfield f;
        f.AcountId = a.Id;
        f.FieldLabel = QString::fromUtf8(d.label);
        f.FieldFormula = QString::fromUtf8(d.formula);
        f.Xiaoshu = d.xiaoshu;
        f.FieldType = d.type;
        f.IsTotal = d.total;
        if (!items.SaveItem(f))
            throw EDatabaseError(QStringLiteral("示例工资项目 %1 没有保存").arg(f.FieldLabel));
        if (!f.HasFormula() && typed)
            typed->append(f);
    }
    return a;
}

int FillSampleValues(const RgzAccount &a, const RgzAccountfields &typed, QRandomGenerator &r)
{
    QVector<int> ids;
    QSqlQuery q = Session.Select(QStringLiteral("select Id from ") + a.Acountable + QStringLiteral(" order by Id"));
    while (q.next())
        ids.append(q.value(0).toInt());
    QString assign;
    for (const RgzAccountfield &f : typed)
        assign += QStringLiteral(", %1=:%1").arg(f.FieldName);
    if (assign.isEmpty())
        return 0;
    const QString sql = QStringLiteral("update %1 set %2 where Id=:Id").arg(a.Acountable, assign.mid(2));
    static const char *const notes[] = {"", "", "", "银行卡已更换", "补发上月加班"};
    InTransaction([&] {
        for (int id : ids) {
            const double values[] = {2500.0 + 100 * r.bounded(60), 500 + 50.0 * r.bounded(40), 1000 + 100.0 * r.bounded(20),
                                     double(r.bounded(30)), r.bounded(10) < 8 ? 21.75 : 18.0 + r.bounded(4),
                                     double(r.bounded(10) < 9 ? 0 : r.bounded(3)), double(r.bounded(10) < 9 ? 0 : r.bounded(3)),
                                     double(50 * r.bounded(5)), double(10 * r.bounded(3))};
            TDBParameters p;
            int n = 0;
            for (const RgzAccountfield &f : typed)
                p.append(MakeParam(f.FieldName, f.IsTextItem() ? QVariant(QString::fromUtf8(notes[r.bounded(5)]))
                                                               : QVariant(n < int(std::size(values)) ? values[n++] : 0.0)));
            p.append(MakeParam(QStringLiteral("Id"), id));
            Session.Execute(sql, p);
        }
    });
    return int(ids.size());
}
