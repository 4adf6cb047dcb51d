// Reports over a list of 8 columns: the preview of 1,000 rows (laid out, first page painted
// in the window), PDF of 1,000 and 10,000 rows. peak_MB is the process's peak resident size
// so far: run the 10,000-row case alone (--benchmark_filter=Pdf/10000) to read its peak.
#include "BenchDatabase.h"
#include "data/records/ClientDataSet.h"
#include "report/RptAuto.h"
#include "report/RptEngine.h"
#include "report/RptExport.h"
#include "report/forms/RptPreviewFrm.h"

#include <QApplication>
#include <QScrollArea>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// Builds an in-memory eight-column set; the last AddFieldDef argument is the caption shown in the
// report. For r = 3 the row is EmpId 4, Sex 男, DeptName 生产部/第3车间, JoinDate 2011-12-25, Pay 3103.5,
// Tel 0755-88880003.
std::unique_ptr<THxClientDataSet> listSet(int rows)
{
    auto set = std::make_unique<THxClientDataSet>();
    set->AddFieldDef(ftInteger, QStringLiteral("EmpId"), 0, true, QStringLiteral("编号"));
    set->AddFieldDef(ftWideString, QStringLiteral("EmpName"), 20, true, QStringLiteral("姓名"));
    set->AddFieldDef(ftWideString, QStringLiteral("Sex"), 4, true, QStringLiteral("性别"));
    set->AddFieldDef(ftWideString, QStringLiteral("DeptName"), 30, true, QStringLiteral("部门"));
    set->AddFieldDef(ftWideString, QStringLiteral("Post"), 30, true, QStringLiteral("职务"));
    set->AddFieldDef(ftDateTime, QStringLiteral("JoinDate"), 0, true, QStringLiteral("入职日期"));
    set->AddFieldDef(ftFloat, QStringLiteral("Pay"), 0, true, QStringLiteral("工资"));
    set->AddFieldDef(ftWideString, QStringLiteral("Tel"), 20, true, QStringLiteral("电话"));
    set->CreateDataSet();
    // Appending happens between DisableControls and EnableControls, and EnableControls is called
    // before the set is returned.
    set->DisableControls();
    const QDateTime day(QDate(2011, 12, 22), QTime());
    for (int r = 0; r < rows; ++r) {
        set->Append();
        set->Fields(0)->SetValue(r + 1);
        set->Fields(1)->SetValue(QStringLiteral("张三丰%1").arg(r));
        set->Fields(2)->SetValue(r % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        set->Fields(3)->SetValue(QStringLiteral("生产部/第%1车间").arg(r % 7));
        set->Fields(4)->SetValue(QStringLiteral("技术员"));
        set->Fields(5)->SetValue(day.addDays(r));
        set->Fields(6)->SetValue(3100.5 + r);
        // The number is taken modulo 10,000 and padded to four digits, so r = 12345 gives
        // 0755-88882345.
        set->Fields(7)->SetValue(QStringLiteral("0755-8888%1").arg(r % 10000, 4, 10, QLatin1Char('0')));
        set->Post();
    }
    set->EnableControls();
    return set;
}

// The report template refers to the set as d0 and can print the u_Company variable.
TRptData dataOf(TDataSet *set)
{
    TRptData d;
    d.AddDataSet(QStringLiteral("d0"), set);
    d.SetVariable(QStringLiteral("u_Company"), QStringLiteral("澄岳机械有限公司"));
    return d;
}

// ru_maxrss is the peak resident size since the process started; on Linux it is in kilobytes, so
// dividing by 1024 gives megabytes.
double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// Each iteration builds a fresh template, document and preview window, so layout is included in
// the time; repaint paints the scroll area's content widget immediately rather than queueing it.
void BM_ReportPreviewFirstPage(benchmark::State &state)
{
    auto set = listSet(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        TRptPreviewFrm w(std::make_unique<TRptDocument>(RptAutoTemplate(set.get(), QStringLiteral("员工名册")), dataOf(set.get())),
                         QStringLiteral("员工名册"));
        w.show();
        w.findChild<QScrollArea *>()->widget()->repaint();
        pages = w.PageCount();
    }
    state.counters["pages"] = pages;
}

// Every iteration writes to the same b.pdf inside a temporary directory that is removed when dir
// goes out of scope.
void BM_ReportPdf(benchmark::State &state)
{
    auto set = listSet(int(state.range(0)));
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        TRptDocument doc(RptAutoTemplate(set.get(), QStringLiteral("员工名册")), dataOf(set.get()));
        const TExportResult r = RptExportFile(doc, dir.filePath(QStringLiteral("b.pdf")), QStringLiteral("pdf"));
        if (!r.ok)
            state.SkipWithError(r.error.toUtf8().constData());
        pages = r.rows;
    }
    state.counters["pages"] = pages;
    // Sampled once, after all iterations, so it covers every benchmark this process has already
    // run.
    state.counters["peak_MB"] = peakMb();
}

} // namespace

BENCHMARK(BM_ReportPreviewFirstPage)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The GUI main is needed because the preview benchmark creates and shows widgets.
ORGBOOK_BENCH_GUI_MAIN()
