// Reloading the shared department set (the parent-position subquery and every path) and
// building the tree nodes from it, for a company of 10 x 10 x 10 departments (1,110 rows) on
// SQLite. Every department dialog, employee list and login reloads the set.
#include "BenchDatabase.h"
#include "personnel/Department.h"

#include <benchmark/benchmark.h>

namespace {

void prepareDatabase()
{
    PrepareBenchDatabase([] {
        auto add = [](const QString &code) {
            Session.Execute(QStringLiteral("insert into department(Code, Name) values (:Code, :Name)"),
                            {MakeParam(QStringLiteral("Code"), code), MakeParam(QStringLiteral("Name"), QString(QStringLiteral("部门") + code))});
        };
        for (int a = 0; a < 10; ++a) {
            const QString ca = QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'));
            add(ca);
            for (int b = 0; b < 10; ++b) {
                const QString cb = ca + QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0'));
                add(cb);
                for (int c = 0; c < 10; ++c)
                    add(cb + QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0')));
            }
        }
    });
}

void BM_ReloadDepartments(benchmark::State &state)
{
    prepareDatabase();
    TDepartmentSet set;
    for (auto _ : state) {
        set.Reload();
        benchmark::DoNotOptimize(set.Count());
    }
    state.SetItemsProcessed(state.iterations() * set.Count());
}
BENCHMARK(BM_ReloadDepartments)->Unit(benchmark::kMillisecond);

void BM_TreeNodes(benchmark::State &state)
{
    prepareDatabase();
    TDepartmentSet set;
    set.Reload();
    for (auto _ : state)
        benchmark::DoNotOptimize(set.TreeNodes());
    state.SetItemsProcessed(state.iterations() * set.Count());
}
BENCHMARK(BM_TreeNodes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
