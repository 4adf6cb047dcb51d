// Payroll: the formula evaluator alone, and month creation (empty, and copying the month
// before), opening a sheet with every row
// calculated and saving it, for 10,000 employees under the sample account set (30 items, 20
// calculated); then the same month in the salary sheet window (opened with its grid and
// footer sums, and saved from the toolbar). SQLite always; PostgreSQL too when ORGBOOK_TEST_PG
// names a server (scripts/with-postgres.sh).
#include "BenchDatabase.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzFormula.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzSample.h"
#include "payroll/forms/GzSheetFrm.h"
#include "session/Operator.h"
#include "ui/grid/hxDBGrids.h"

#include <QApplication>
#include <QDate>

namespace {

constexpr int Employees = 10000;
const TYearMonth SheetMonth{2026, 6};

RgzAccount g_account[2];

// Connects to the engine and, the first time, fills it: employees, the sample set, one month
// with typed values.
bool prepare(bool server)
{
    CurrentOperator.LoginId = QStringLiteral("sa");
    if (!ConnectBenchEngine(server, QStringLiteral("payroll.mdb")))
        return false;
    RgzAccount &a = g_account[server ? 1 : 0];
    if (a.Id > 0)
        return true;
    InTransaction([&] {
        FillBenchEmployees(Employees);
        RgzAccountfields typed;
        a = CreateSampleAccount(QStringLiteral("职员工资"), &typed);
        Session.Execute(QStringLiteral("insert into gz_accountemp (EmpId, AccountId) select EmpId, :A from empjoin"),
                        {MakeParam(QStringLiteral("A"), a.Id)});
        if (!TgzMonthSet::CreateMonth(SheetMonth))
            throw EDatabaseError(QStringLiteral("month not created"));
        QRandomGenerator rng(7);
        FillSampleValues(a, typed, rng);
    });
    return true;
}

void BM_FormulaEvaluate(benchmark::State &state)
{
    const QVector<TgzSymbol> symbols{{QStringLiteral("基本工资"), 0, false, {}},
                                     {QStringLiteral("岗位工资"), 1, false, {}},
                                     {QStringLiteral("[AgeOfWork]"), 2, false, {}}};
    TgzFormula f;
    QString err;
    const char *const texts[] = {"基本工资*5%", "基本工资+岗位工资+[AgeOfWork]*20",
                                 "iif(基本工资>3000, (基本工资-3000)*10%, 0)"};
    if (!f.Compile(QString::fromUtf8(texts[state.range(0)]), symbols, &err)) {
        state.SkipWithError("compile");
        return;
    }
    TgzValue row[3] = {TgzValue::Number(3001), TgzValue::Number(800), TgzValue::Number(5)};
    TgzValue out;
    for (auto _ : state) {
        row[0].Num += 1;
        f.Evaluate(row, out, &err);
        benchmark::DoNotOptimize(out.Num);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(texts[state.range(0)]);
}

void BM_CreateMonth(benchmark::State &state)
{
    const bool server = state.range(0) == 1;
    if (!prepare(server)) {
        state.SkipWithError("no database");
        return;
    }
    TYearMonth ym{2030, 1};
    for (auto _ : state) {
        if (!TgzMonthSet::CreateMonth(ym))
            state.SkipWithError("not created");
        state.PauseTiming();
        TgzMonthSet::DeleteMonth(ym);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Employees);
    state.SetLabel(server ? "postgres" : "sqlite");
}

// "新建" of the month after the sheet's, copying its values: the month rows and salary rows are
// inserted and then updated from the month before in the same transaction.
void BM_CreateMonthCopying(benchmark::State &state)
{
    const bool server = state.range(0) == 1;
    if (!prepare(server)) {
        state.SkipWithError("no database");
        return;
    }
    const TYearMonth next = SheetMonth.Next();
    for (auto _ : state) {
        if (!TgzMonthSet::CreateMonthCopying(next, true))
            state.SkipWithError("not created");
        state.PauseTiming();
        TgzMonthSet::DeleteMonth(next);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Employees);
    state.SetLabel(server ? "postgres" : "sqlite");
}

void BM_OpenSheet(benchmark::State &state)
{
    const bool server = state.range(0) == 1;
    if (!prepare(server)) {
        state.SkipWithError("no database");
        return;
    }
    TgzAccountableSet s(g_account[server ? 1 : 0]);
    for (auto _ : state) {
        s.OpenSheet(SheetMonth.Year, SheetMonth.Month, QString(), false);
        if (s.RecordCount() != Employees || !s.FormulaErrors().isEmpty())
            state.SkipWithError("sheet not as expected");
    }
    state.SetItemsProcessed(state.iterations() * Employees);
    state.SetLabel(server ? "postgres" : "sqlite");
}

// Types a new value of the first typed item into the first `rows` rows (as a clerk would),
// so that the next save has that many rows to write.
void typeIntoRows(TgzAccountableSet &s, int rows)
{
    TField *typed = nullptr;
    for (const TgzAccountableSet::TItemColumn &c : s.ItemColumns())
        if (!c.item.HasFormula() && !c.item.IsTextItem()) {
            typed = c.stored;
            break;
        }
    int r = 0;
    for (s.First(); !s.Eof() && r < rows; s.Next(), ++r) {
        s.Edit();
        typed->SetValue(VarToFloat(typed->Value()) + 1);
        s.Post();
    }
}

// Arg 1: how many rows were typed into before the save (every row, or one).
void BM_SaveSheet(benchmark::State &state)
{
    const bool server = state.range(0) == 1;
    const int typedRows = int(state.range(1));
    if (!prepare(server)) {
        state.SkipWithError("no database");
        return;
    }
    TgzAccountableSet s(g_account[server ? 1 : 0]);
    s.OpenSheet(SheetMonth.Year, SheetMonth.Month, QString(), false);
    s.SaveSheet();
    for (auto _ : state) {
        state.PauseTiming();
        typeIntoRows(s, typedRows);
        state.ResumeTiming();
        if (!s.SaveSheet() || s.LastSavedRows() != typedRows)
            state.SkipWithError("not saved");
    }
    state.SetItemsProcessed(state.iterations() * typedRows);
    state.SetLabel(QStringLiteral("%1, %2 rows typed").arg(server ? "postgres" : "sqlite").arg(typedRows).toStdString());
}

// The window as a clerk opens the month: every tab read and calculated, the grid laid out
// and painted with its footer sums.
void BM_SheetWindowOpen(benchmark::State &state)
{
    const bool server = state.range(0) == 1;
    if (!prepare(server)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        TgzSheetFrm f;
        f.resize(1200, 700);
        f.show();
        f.OpenMonth(SheetMonth);
        f.Page(0).Grid->FooterText(QStringLiteral("MonthPayment"));
        QApplication::processEvents();
        if (f.Page(0).Grid->RowCount() != Employees || !BenchMessages().texts().isEmpty())
            state.SkipWithError("sheet window not as expected");
    }
    state.SetItemsProcessed(state.iterations() * Employees);
    state.SetLabel(server ? "postgres" : "sqlite");
}

// "保存" on the open month after a value was typed into every row, with the grid and the
// progress bar attached.
void BM_SheetWindowSave(benchmark::State &state)
{
    const bool server = state.range(0) == 1;
    if (!prepare(server)) {
        state.SkipWithError("no database");
        return;
    }
    TgzSheetFrm f;
    f.show();
    f.OpenMonth(SheetMonth);
    for (auto _ : state) {
        state.PauseTiming();
        typeIntoRows(*f.Page(0).Set, Employees);
        state.ResumeTiming();
        f.Page(0).Modified = true;
        f.SaveClick();
        if (f.Page(0).Modified)
            state.SkipWithError("not saved");
    }
    state.SetItemsProcessed(state.iterations() * Employees);
    state.SetLabel(server ? "postgres" : "sqlite");
}

BENCHMARK(BM_FormulaEvaluate)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_CreateMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CreateMonthCopying)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveSheet)->Args({0, Employees})->Args({0, 1})->Args({1, Employees})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SheetWindowOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SheetWindowSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

ORGBOOK_BENCH_GUI_MAIN()
