// Payroll totals over 10,000 employees and five years of stored months (600,000 month rows,
// every employee under one account set): the monthly totals per employee, department and
// account set, and the item totals per department. SQLite always; PostgreSQL too when
// ORGBOOK_TEST_PG names a server (scripts/with-postgres.sh).
#include "BenchDatabase.h"
#include "payroll/GzSample.h"
#include "payroll/GzTotalSet.h"
#include "personnel/Department.h"
#include "session/Operator.h"

namespace {

constexpr int Employees = 10000;
constexpr int FirstYear = 2021, Years = 5;

RgzAccount g_account[2];

void fill(RgzAccount &account)
{
    Session.Execute(QStringLiteral("delete from department"));
    static const char *const depts[] = {"01", "0101", "0102", "02", "0201", "03"};
    for (const char *d : depts)
        Session.Execute(QStringLiteral("insert into department(Code, Name) values(:C, :N)"),
                        {MakeParam(QStringLiteral("C"), QString::fromLatin1(d)),
                         MakeParam(QStringLiteral("N"), QStringLiteral("部门%1").arg(QString::fromLatin1(d)))});
    FillBenchEmployees(Employees);
    account = CreateSampleAccount(QStringLiteral("职员工资"), nullptr);
    // Sixty months written set-wise: month m has the month rows m*N+1 .. (m+1)*N.
    for (int m = 0; m < Years * 12; ++m) {
        Session.Execute(QStringLiteral("insert into gz_month(Id, YearX, MonthX, Locked) values(:Id, :Y, :M, :L)"),
                        {MakeParam(QStringLiteral("Id"), m + 1), MakeParam(QStringLiteral("Y"), FirstYear + m / 12),
                         MakeParam(QStringLiteral("M"), m % 12 + 1), MakeParam(QStringLiteral("L"), false)});
        Session.Execute(QStringLiteral("insert into gz_monthemp(Id, MonthId, EmpId, EmpDeptId, EmployType, MonthTotal) "
                                       "select ej.EmpId + :Base, :MonthId, ej.EmpId, ej.DutyDeptId, ej.EmployType, "
                                       "3000 + (ej.EmpId * 7 + :Salt) % 5000 + 0.25 from empjoin ej"),
                        {MakeParam(QStringLiteral("Base"), m * Employees), MakeParam(QStringLiteral("MonthId"), m + 1),
                         MakeParam(QStringLiteral("Salt"), m * 13)});
    }
    Session.Execute(QStringLiteral("insert into %1(Id, MonthempId) select Id, Id from gz_monthemp").arg(account.Acountable));
    // Planned for their size, as the program leaves its tables after writing many rows (month
    // creation, copy, import); without statistics the server takes the 600,000 rows for a few
    // and joins them row by row.
    Session.RefreshStatistics({QStringLiteral("gz_month"), QStringLiteral("gz_monthemp"), account.Acountable});
}

// Connects to the engine and, the first time, fills it.
bool prepare(bool server)
{
    CurrentOperator.LoginId = QStringLiteral("sa");
    if (!ConnectBenchEngine(server, QStringLiteral("totals.mdb")))
        return false;
    RgzAccount &a = g_account[server ? 1 : 0];
    if (a.Id <= 0)
        InTransaction([&] { fill(a); });
    DeptSet.Reload();
    return true;
}

void BM_TotalByMonth(benchmark::State &state)
{
    const bool server = state.range(1) == 1;
    if (!prepare(server)) {
        state.SkipWithError("no database");
        return;
    }
    TgzTotalByMonthSet t;
    static const char *const labels[] = {"employees", "departments", "account sets"};
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: t.TotalByEmployee(FirstYear, FirstYear + Years - 1); break;
        case 1: t.TotalByDepartment(FirstYear, FirstYear + Years - 1); break;
        default: t.TotalByAccount(FirstYear, FirstYear + Years - 1); break;
        }
    }
    if (t.RecordCount() == 0)
        state.SkipWithError("no rows");
    state.SetLabel(QStringLiteral("%1, %2").arg(QLatin1String(labels[state.range(0)]), server ? QLatin1String("postgres") : QLatin1String("sqlite")).toStdString());
}

void BM_ItemsByDepartment(benchmark::State &state)
{
    const bool server = state.range(0) == 1;
    if (!prepare(server)) {
        state.SkipWithError("no database");
        return;
    }
    TgzTotalByItemSet t(g_account[server ? 1 : 0]);
    for (auto _ : state)
        t.ItemsByDepartment({FirstYear, FirstYear + Years - 1, 0, 0});
    if (t.RecordCount() == 0)
        state.SkipWithError("no rows");
    state.SetLabel(server ? "postgres" : "sqlite");
}

BENCHMARK(BM_TotalByMonth)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ItemsByDepartment)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

ORGBOOK_BENCH_MAIN()
