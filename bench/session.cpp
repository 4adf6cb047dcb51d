// The session's statement path: a parameterised single-row write as saves run it (a salary
// sheet of 10,000 rows writes one such row each), and a keyed read. SQLite always; PostgreSQL
// too when ORGBOOK_TEST_PG names a server (scripts/with-postgres.sh).
#include "BenchDatabase.h"
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Thirteen named parameters, each supplied by rowParams.
const QString InsertSql = QStringLiteral(
    "insert into gz_monthemp (Id, MonthId, EmpId, EmpDeptId, EmpDuty, EmployType, Joindate, Gangchi, GangchiBZ, "
    "Jineng, JinengBZ, MonthTotal, MonthPayment) values (:Id, :MonthId, :EmpId, :EmpDeptId, :EmpDuty, :EmployType, "
    ":Joindate, :Gangchi, :GangchiBZ, :Jineng, :JinengBZ, :MonthTotal, :MonthPayment)");

// Only Id and EmpId vary with id; every other value is the same in each row, and all rows go to
// MonthId 1.
TDBParameters rowParams(int id)
{
    return {MakeParam(QStringLiteral("Id"), id), MakeParam(QStringLiteral("MonthId"), 1),
            MakeParam(QStringLiteral("EmpId"), id), MakeParam(QStringLiteral("EmpDeptId"), QStringLiteral("0101")),
            MakeParam(QStringLiteral("EmpDuty"), QStringLiteral("技术员")), MakeParam(QStringLiteral("EmployType"), QStringLiteral("合同工")),
            MakeParam(QStringLiteral("Joindate"), QDate(2010, 3, 1)), MakeParam(QStringLiteral("Gangchi"), QStringLiteral("三岗")),
            MakeParam(QStringLiteral("GangchiBZ"), 1200.5), MakeParam(QStringLiteral("Jineng"), QStringLiteral("中级")),
            MakeParam(QStringLiteral("JinengBZ"), 300.0), MakeParam(QStringLiteral("MonthTotal"), 4321.25),
            MakeParam(QStringLiteral("MonthPayment"), 4000.0)};
}

void BM_InsertRows(benchmark::State &state)
{
    const bool server = state.range(0) == 1;
    if (!ConnectBenchEngine(server, QStringLiteral("bench.mdb"))) {
        state.SkipWithError("no database");
        return;
    }
    // Numbering starts above the highest stored Id, so rows left by earlier runs or earlier
    // iterations never collide with new ones.
    int next = VarToInt(Session.SelectValue(QStringLiteral("select max(Id) from gz_monthemp"))) + 1;
    for (auto _ : state) {
        // One transaction per 1,000 rows, as a sheet save brackets its writes.
        InTransaction([&] {
            // Execute returns the affected row count; any count other than 1 marks the benchmark
            // as errored, but the batch still runs to its 1,000th row.
            for (int i = 0; i < 1000; ++i, ++next)
                if (Session.Execute(InsertSql, rowParams(next)) != 1)
                    state.SkipWithError("row not written");
        });
    }
    // Each iteration writes 1,000 rows, so items per second equals rows per second.
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel(server ? "postgres" : "sqlite");
}

// Reads one Name by primary key per iteration, cycling through the 1,000 rows written here.
void BM_ReadByKey(benchmark::State &state)
{
    const bool server = state.range(0) == 1;
    if (!ConnectBenchEngine(server, QStringLiteral("bench.mdb"))) {
        state.SkipWithError("no database");
        return;
    }
    // Cleared first so the 1,000 inserts below cannot clash with ids already present.
    Session.Execute(QStringLiteral("delete from employee"));
    InTransaction([] {
        for (int i = 1; i <= 1000; ++i)
            Session.Execute(QStringLiteral("insert into employee (Id, Name) values (:Id, :Name)"),
                            {MakeParam(QStringLiteral("Id"), i), MakeParam(QStringLiteral("Name"), QStringLiteral("职员%1").arg(i))});
    });
    int id = 0;
    for (auto _ : state) {
        // Starting from 0 this yields 1, 2 … 1000 and then 1 again, so every read hits an existing
        // row.
        id = id % 1000 + 1;
        benchmark::DoNotOptimize(Session.SelectValue(QStringLiteral("select Name from employee where Id = :Id"),
                                                     {MakeParam(QStringLiteral("Id"), id)}));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(server ? "postgres" : "sqlite");
}

BENCHMARK(BM_InsertRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Reported in microseconds because a single keyed read is far shorter than a 1,000-row batch.
BENCHMARK(BM_ReadByKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

ORGBOOK_BENCH_MAIN()
