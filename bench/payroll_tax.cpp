// Wage tax: opening December of a 10,000-employee set made from the wage-tax template, every row
// calculated, with the year-to-date sums of the eleven months before it (stored and saved as
// the sheet saves them) and the 专项附加扣除 of a third of the employees.
// SQLite always; PostgreSQL too when ORGBOOK_TEST_PG names a server (scripts/with-postgres.sh).
#include "BenchDatabase.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzSample.h"
#include "payroll/GzTemplate.h"
#include "session/Operator.h"

#include <QDate>

namespace {

constexpr int Employees = 10000;
constexpr int Year = 2026;

RgzAccount g_account[2];

// Connects to the engine and, the first time, fills it: employees, a third of them with a
// deduction, the template's set, and January to December, each month but December saved.
bool prepare(bool server)
{
    CurrentOperator.LoginId = QStringLiteral("sa");
    if (!ConnectBenchEngine(server, QStringLiteral("payroll_tax.mdb")))
        return false;
    RgzAccount &a = g_account[server ? 1 : 0];
    if (a.Id > 0)
        return true;
    bool ok = true;
    InTransaction([&] {
        // A server database may hold what an earlier run left.
        TgzMonthSet::DeleteAllMonths();
        FillBenchEmployees(Employees);
        Session.Execute(QStringLiteral("delete from empdeduction"));
        Session.Execute(QStringLiteral("insert into empdeduction (Id, EmpId, Kind, Amount, BeginDate) select EmpId, EmpId, "
                                       "'子女教育', 2000, :B from empjoin where EmpId % 3 = 0"),
                        {MakeParam(QStringLiteral("B"), QDate(Year, 1, 1))});
        a.AcountName = QStringLiteral("职员工资");
        TgzAccountSet sets;
        sets.Open();
        if (!GzCreateAccount(sets, a, gzTemplateWageTax)) {
            ok = false;
            return;
        }
        Session.Execute(QStringLiteral("delete from gz_accountemp"));
        Session.Execute(QStringLiteral("insert into gz_accountemp (EmpId, AccountId) select EmpId, :A from empjoin"),
                        {MakeParam(QStringLiteral("A"), a.Id)});
    });
    if (!ok)
        return false;
    RgzAccountfields typed;
    for (const RgzAccountfield &f : TgzAccountfieldsSet::ReadItems(a.Id))
        if (!f.HasFormula())
            typed.append(f);
    QRandomGenerator rng(7);
    TgzAccountableSet sheet(a);
    for (int m = 1; m <= 12; ++m) {
        if (!TgzMonthSet::CreateMonthCopying({Year, m}, m > 1))
            return false;
        FillWageTaxMonth(a, typed, {Year, m}, rng);
        if (m < 12) {
            sheet.OpenSheet(Year, m, QString(), false);
            if (!sheet.SaveSheet())
                return false;
        }
    }
    if (server)
        Session.Execute(QStringLiteral("analyze"));
    return true;
}

void BM_OpenTaxSheet(benchmark::State &state)
{
    const bool server = state.range(0) == 1;
    if (!prepare(server)) {
        state.SkipWithError("no database");
        return;
    }
    TgzAccountableSet s(g_account[server ? 1 : 0]);
    for (auto _ : state) {
        s.OpenSheet(Year, 12, QString(), false);
        if (s.RecordCount() != Employees || !s.FormulaErrors().isEmpty())
            state.SkipWithError("sheet not as expected");
    }
    state.SetItemsProcessed(state.iterations() * Employees);
    state.SetLabel(server ? "postgres, 12th month" : "sqlite, 12th month");
}

BENCHMARK(BM_OpenTaxSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

ORGBOOK_BENCH_MAIN()
