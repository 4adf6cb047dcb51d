// Demo step 50: a salary account set made from the wage-tax template, every employee in service
// assigned to it, 专项附加扣除 for every third of them (and two kinds for the
// employee the profile pictures show), and twelve months of payroll up to this month, each
// created from the month before (values copied), given its own performance pay and overtime,
// calculated and saved as the salary sheet saves it, tax withheld under the cumulative method.
// The older months are locked, as an office locks paid months.
#include "cli/Demo.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzAccountempSet.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzSample.h"
#include "payroll/GzTemplate.h"
#include "session/Operator.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <iterator>

namespace {

constexpr int DemoMonths = 12;
constexpr int OpenMonths = 2;   // the latest months stay open for typing

// Employees who joined after the month was over were not paid in it.
void dropLaterJoiners(const RgzAccount &a, const TYearMonth &ym)
{
    const QDate end = QDate(ym.Year, ym.Month, 1).addMonths(1);
    const TDBParameters p{MakeParam(QStringLiteral("YearX"), ym.Year), MakeParam(QStringLiteral("MonthX"), ym.Month),
                          MakeParam(QStringLiteral("MonthEnd"), end)};
    const QString rows = QStringLiteral("select me.Id from gz_monthemp me, gz_month m where me.MonthId=m.Id and "
                                        "m.YearX=:YearX and m.MonthX=:MonthX and me.Joindate >= :MonthEnd");
    Session.Execute(QStringLiteral("delete from %1 where MonthempId in (%2)").arg(a.Acountable, rows), p);
    Session.Execute(QStringLiteral("delete from gz_monthemp where Id in (%1)").arg(rows), p);
}

// Every third employee in service has 专项附加扣除 from the first demo month,
// and the sample employee two kinds of them.
int addDeductions(const TYearMonth &from)
{
    struct TKind { const char *kind; double amount; };
    static const TKind kinds[] = {{"子女教育", 2000}, {"赡养老人", 3000}, {"住房租金", 1500}, {"住房贷款利息", 1000}};
    QVector<int> emps;
    QSqlQuery q = Session.Select(QStringLiteral("select Id from employee where JoutId is null order by Id"));
    while (q.next())
        emps.append(q.value(0).toInt());
    int id = VarToInt(Session.SelectValue(QStringLiteral("select max(Id) from empdeduction")));
    auto add = [&](int emp, const TKind &k) {
        Session.Execute(QStringLiteral("insert into empdeduction(Id, EmpId, Kind, Amount, BeginDate, EndDate, Notes) "
                                       "values(:Id, :EmpId, :Kind, :Amount, :BeginDate, null, null)"),
                        {MakeParam(QStringLiteral("Id"), ++id), MakeParam(QStringLiteral("EmpId"), emp),
                         MakeParam(QStringLiteral("Kind"), QString::fromUtf8(k.kind)),
                         MakeParam(QStringLiteral("Amount"), k.amount),
                         MakeParam(QStringLiteral("BeginDate"), QDate(from.Year, from.Month, 1))});
    };
    QHash<int, size_t> kindOf;   // employee -> his first kind
    InTransaction([&] {
        for (int i = 0; i < emps.size(); i += 3) {
            kindOf.insert(emps.at(i), size_t(i / 3) % std::size(kinds));
            add(emps.at(i), kinds[kindOf.value(emps.at(i))]);
        }
        const int sample = DemoSampleEmployee();
        if (emps.contains(sample)) {
            if (!kindOf.contains(sample)) {
                kindOf.insert(sample, 0);
                add(sample, kinds[0]);
            }
            add(sample, kinds[kindOf.value(sample) == 3 ? 0 : 3]);
        }
    });
    return int(kindOf.size());
}

void runPayrollDemo(TDemoContext &c)
{
    // The sheet applies the operator's payroll rights: the demo works as the superuser.
    const TOperator saved = CurrentOperator;
    CurrentOperator.LoginId = QStringLiteral("sa");
    struct Restore { const TOperator &op; ~Restore() { CurrentOperator = op; } } restore{saved};

    RgzAccount a;
    a.AcountName = QStringLiteral("职员工资");
    a.AcountNotes = QStringLiteral("公司职员的月工资, 含社保、公积金和个人所得税 (累计预扣法)");
    a.Architect = QStringLiteral("sa");
    a.Architime = QDateTime::currentDateTime();
    TgzAccountSet sets;
    sets.Open();
    if (!GzCreateAccount(sets, a, gzTemplateWageTax))
        throw EDatabaseError(QStringLiteral("示例工资账套没有保存"));
    RgzAccountfields typed;
    for (const RgzAccountfield &f : TgzAccountfieldsSet::ReadItems(a.Id))
        if (!f.HasFormula())
            typed.append(f);
    // Every employee in service is paid under the sample set.
    TgzAccountempSet::AddMissingAssignments();
    Session.Execute(QStringLiteral("update gz_accountemp set AccountId=:A where EmpId in "
                                   "(select Id from employee where JoutId is null)"), {MakeParam(QStringLiteral("A"), a.Id)});
    const QDate today = QDate::currentDate();
    TYearMonth ym{today.year(), today.month()};
    for (int k = 1; k < DemoMonths; ++k)
        ym = ym.Prior();
    const int withDeductions = addDeductions(ym);
    TgzAccountableSet sheet(a);
    int rows = 0;
    for (int k = 0; k < DemoMonths; ++k, ym = ym.Next()) {
        if (!TgzMonthSet::CreateMonthCopying(ym, k > 0))
            throw EDatabaseError(QStringLiteral("示例工资月份 %1年%2月没有建立").arg(ym.Year).arg(ym.Month));
        dropLaterJoiners(a, ym);
        // Half-way through the year everybody's base pay rises by 5%.
        rows = FillWageTaxMonth(a, typed, ym, c.Rng, k == DemoMonths / 2 ? 0.05 : 0);
        sheet.OpenSheet(ym.Year, ym.Month, QString(), false);
        if (!sheet.SaveSheet() || !sheet.FormulaErrors().isEmpty())
            throw EDatabaseError(QStringLiteral("示例工资 %1年%2月没有保存").arg(ym.Year).arg(ym.Month));
        if (k < DemoMonths - OpenMonths)
            TgzMonthSet::SetMonthLocked(ym, true);
    }
    c.Progress(QStringLiteral("  工资: 账套 %1, %2 个月, 本月 %3 人, %4 人有专项附加扣除").arg(a.AcountName).arg(DemoMonths).arg(rows)
                   .arg(withDeductions));
}

// The month creation takes the statistics of the salary tables that it fills.
TDemoRegistrar reg({50, QStringLiteral("工资账套与十二个月工资"), runPayrollDemo,
                    QStringList{QStringLiteral("empdeduction"), QStringLiteral("gz_accountemp")}});

} // namespace
