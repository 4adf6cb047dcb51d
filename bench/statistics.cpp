// Personnel statistics over 100,000 in-service employees in 110 departments on SQLite:
// counting an already loaded result by department and by age band (what clicking an
// attribute costs), and loading the result itself.
#include "BenchDatabase.h"
#include "personnel/Department.h"
#include "personnel/EmployeeCount.h"

#include <QDate>

namespace {

constexpr int Employees = 100000;

// Builds 110 codes: ten two-digit parents, each followed by its ten four-digit children (00, 0000
// … 0009, 01, 0100 …).
void prepareDatabase()
{
    PrepareBenchDatabase([] {
        QStringList codes;
        for (int a = 0; a < 10; ++a) {
            const QString ca = QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'));
            codes << ca;
            for (int b = 0; b < 10; ++b)
                codes << ca + QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0'));
        }
        for (const QString &c : codes)
            Session.Execute(QStringLiteral("insert into department(Code, Name) values (:Code, :Name)"),
                            {MakeParam(QStringLiteral("Code"), c), MakeParam(QStringLiteral("Name"), QString(QStringLiteral("部门") + c))});
        // Birthdays are set relative to the current year, so ages stay 18 to 64 whenever the
        // benchmark runs; for i = 101, 101 % 47 is 7, giving age 25 and month 6, and every 50th
        // employee (i % 50 == 0) has no birthday.
        const int year = QDate::currentDate().year();
        for (int i = 1; i <= Employees; ++i) {
            Session.Execute(QStringLiteral("insert into employee(Id, Name, Sex, Birthday) values (:Id, :Name, :Sex, :Birthday)"),
                            {MakeParam(QStringLiteral("Id"), i), MakeParam(QStringLiteral("Name"), QStringLiteral("E%1").arg(i)),
                             MakeParam(QStringLiteral("Sex"), i % 2 ? QStringLiteral("男") : QStringLiteral("女")),
                             MakeParam(QStringLiteral("Birthday"), i % 50 ? QVariant(QDate(year - 18 - i % 47, 1 + i % 12, 1)) : QVariant())});
            // Employees are spread round-robin over all 110 codes, parents included: i = 1 goes to
            // 0000, i = 110 to 00.
            Session.Execute(QStringLiteral("insert into empjoin(EmpId, Code, DutyDeptId) values (:EmpId, :Code, :Dept)"),
                            {MakeParam(QStringLiteral("EmpId"), i), MakeParam(QStringLiteral("Code"), QStringLiteral("C%1").arg(i)),
                             MakeParam(QStringLiteral("Dept"), codes[i % codes.size()])});
        }
    });
    // Reloaded after filling so the cached department list matches the department rows just
    // written.
    DeptSet.Reload();
}

// The in-service set is loaded once outside the timed loop, so only CountBy over already loaded
// rows is measured.
void countBy(benchmark::State &state, const char *attribute)
{
    prepareDatabase();
    TStatEmployeeSet emps;
    emps.OpenInService();
    TEmployeeCount count;
    count.SetSourceSet(&emps);
    for (auto _ : state) {
        count.CountBy(QString::fromUtf8(attribute));
        benchmark::DoNotOptimize(count.RecordCount());
    }
    // Items are the loaded record count per iteration, not the 100,000 written.
    state.SetItemsProcessed(state.iterations() * emps.RecordCount());
}

void BM_CountByDepartment(benchmark::State &state) { countBy(state, "所在部门"); }
BENCHMARK(BM_CountByDepartment)->Unit(benchmark::kMillisecond);

void BM_CountByAgeBand(benchmark::State &state) { countBy(state, "年龄"); }
BENCHMARK(BM_CountByAgeBand)->Unit(benchmark::kMillisecond);

// Times only the load; items assume all 100,000 employees come back rather than using RecordCount.
void BM_LoadInService(benchmark::State &state)
{
    prepareDatabase();
    TStatEmployeeSet emps;
    for (auto _ : state)
        benchmark::DoNotOptimize(emps.OpenInService());
    state.SetItemsProcessed(state.iterations() * Employees);
}
BENCHMARK(BM_LoadInService)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

ORGBOOK_BENCH_MAIN()
