// The employee windows' data paths over a database that `orgbook-cli demo --employees N` filled
// (see bench/employees.sh, which prepares SQLite and PostgreSQL databases of 10,000 and 100,000
// employees and runs this program on each): the list's first search with the tree's root
// selected (the query, the rows into memory and the grid model), the keyword search, reading
// one profile, and opening the whole list window.
//
// ORGBOOK_BENCH_CONN is the connection string (or the SQLite file) of the filled database.
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "personnel/Employee.h"
#include "personnel/forms/EmponEditFrm.h"
#include "personnel/forms/EmponListFrm.h"
#include "session/Operator.h"
#include "system/hxProj.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

int middleId()
{
    return VarToInt(Session.SelectValue(QStringLiteral("select max(Id) from employee"))) / 2 + 1;
}

void BM_SearchRoot(benchmark::State &state)
{
    TEmployeeSet set;
    TEmployeeWhere where;
    int n = 0;
    for (auto _ : state)
        n = set.Search(where);
    state.counters["rows"] = n;
}
BENCHMARK(BM_SearchRoot)->Unit(benchmark::kMillisecond);

void BM_KeywordSearch(benchmark::State &state)
{
    TEmployeeSet set;
    TEmployeeWhere where;
    int n = 0;
    for (auto _ : state) {
        where.Reset();
        where.DisyesFld->SetValue(true);
        where.KeywordFld->SetValue(QStringLiteral("王"));
        n = set.Search(where);
    }
    state.counters["rows"] = n;
}
BENCHMARK(BM_KeywordSearch)->Unit(benchmark::kMillisecond);

void BM_FetchProfile(benchmark::State &state)
{
    const int id = middleId();
    REmployees r;
    for (auto _ : state)
        benchmark::DoNotOptimize(TEmployeeSet::FetchEmployee(id, 0, r));
}
BENCHMARK(BM_FetchProfile)->Unit(benchmark::kMillisecond);

void BM_OpenProfileWindow(benchmark::State &state)
{
    const int id = middleId();
    for (auto _ : state) {
        REmployees r;
        TEmployeeSet::FetchEmployee(id, 0, r);
        TEmponEditFrm w;
        w.ShowEmployee(r);
        benchmark::DoNotOptimize(w.Current().Employee.Id);
    }
}
BENCHMARK(BM_OpenProfileWindow)->Unit(benchmark::kMillisecond);

void BM_OpenListWindow(benchmark::State &state)
{
    for (auto _ : state) {
        TEmponListFrm w;   // builds the tree and runs the search of "在职人员"
        benchmark::DoNotOptimize(w.Set()->RecordCount());
    }
}
BENCHMARK(BM_OpenListWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    static TConsoleMessages msgs;
    SetMessageHandler(&msgs);
    QString conn = qEnvironmentVariable("ORGBOOK_BENCH_CONN");
    if (!conn.isEmpty() && !conn.contains(QLatin1Char('=')))
        conn = DefaultConnectionString(conn);   // a database file
    if (conn.isEmpty() || !Session.Connect(conn)) {
        fprintf(stderr, "ORGBOOK_BENCH_CONN must name a database filled by orgbook-cli demo\n");
        return 2;
    }
    LoadAppObjects();
    CurrentOperator.LoadOperator(QStringLiteral("sa"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
