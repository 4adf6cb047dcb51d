// Grid export of 10,000 rows x 60 columns to .xlsx and to .html: the writers over a plain
// table model, and the whole path from a grid over a record set (field texts of names, numbers
// and dates). Also a grid over 100,000 rows: binding, and scrolling page by page to the end.
#include "BenchDatabase.h"
#include "data/records/ClientDataSet.h"
#include "system/GridExport.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times grid export to .xlsx and .html and the grid work around it, from two kinds of source.
// TSampleModel computes each cell's text only when asked, so a model export times the writers plus
// that text building; sampleSet fills a THxClientDataSet that a ThxGridcx is bound to, whose
// ExportTable feeds the same writers. BM_GridTexts reads every cell's text without writing a file,
// and BM_Grid100kBindAndScroll binds, shows and scrolls a larger set. Each exporting benchmark
// writes to a single path in its own temporary folder on every iteration. Iteration counts are
// fixed at registration, and ORGBOOK_BENCH_GUI_MAIN provides main.
class TSampleModel : public QAbstractTableModel {
public:
    TSampleModel(int rows, int cols) : m_rows(rows), m_cols(cols) {}
    int rowCount(const QModelIndex & = {}) const override { return m_rows; }
    int columnCount(const QModelIndex & = {}) const override { return m_cols; }
    // Only the display role has a value. Column mod 4 picks the kind of text: row 7, column 5
    // gives 5 % 4 = 1, so the cell reads "3107.5". Column 3 and every fourth one after it hold &
    // and <, which are special characters in HTML and XML.
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        switch (i.column() % 4) {
        case 0: return QStringLiteral("张三丰%1").arg(i.row());
        case 1: return QString::number(3100.5 + i.row());
        case 2: return QStringLiteral("2011-12-22");
        default: return QStringLiteral("A&B <%1>").arg(i.column());
        }
    }
    // Rows and columns get the same "列N" header, because the orientation is ignored.
    QVariant headerData(int s, Qt::Orientation, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("列%1").arg(s)) : QVariant();
    }
private:
    int m_rows, m_cols;
};

void BM_ExportXlsx(benchmark::State &state)
{
    QTemporaryDir dir;
    TSampleModel model(int(state.range(0)), 60);
    for (auto _ : state) {
        // The model stores no texts, so every iteration rebuilds all 600,000 cell strings inside
        // the writer.
        const TExportResult r = TGridExport::ToXlsx(TModelExportTable(&model), dir.filePath(QStringLiteral("b.xlsx")));
        if (!r.ok)
            state.SkipWithError(r.error.toUtf8().constData());
    }
    // Items are cells: 10,000 rows x 60 columns = 600,000 for each iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 60);
}

void BM_ExportHtml(benchmark::State &state)
{
    QTemporaryDir dir;
    TSampleModel model(int(state.range(0)), 60);
    for (auto _ : state) {
        const TExportResult r = TGridExport::ToHtml(TModelExportTable(&model), dir.filePath(QStringLiteral("b.html")));
        if (!r.ok)
            state.SkipWithError(r.error.toUtf8().constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 60);
}

// A record set of rows x cols: integer, text, float and date columns in turn.
std::unique_ptr<THxClientDataSet> sampleSet(int rows, int cols)
{
    // Columns cycle through integer, text, float and date, and their field names F0, F1, ... are
    // what AddFooterSum and other callers look up.
    auto set = std::make_unique<THxClientDataSet>();
    const TFieldType types[] = {ftInteger, ftWideString, ftFloat, ftDateTime};
    for (int c = 0; c < cols; ++c)
        set->AddFieldDef(types[c % 4], QStringLiteral("F%1").arg(c), 40, true, QStringLiteral("列%1").arg(c));
    set->CreateDataSet();
    // The whole fill runs between DisableControls and EnableControls; any early return added
    // inside must keep that pair matched.
    set->DisableControls();
    const QDateTime day(QDate(2011, 12, 22), QTime());
    for (int r = 0; r < rows; ++r) {
        set->Append();
        for (int c = 0; c < cols; ++c) {
            TField *f = set->Fields(c);
            switch (c % 4) {
            case 0: f->SetValue(r); break;
            case 1: f->SetValue(QStringLiteral("张三丰%1 <&>").arg(r)); break;
            case 2: f->SetValue(3100.5 + r); break;
            // Dates wrap every 365 rows: row 400 gives 400 % 365 = 35 days after 2011-12-22, which
            // is 2012-01-26.
            default: f->SetValue(day.addDays(r % 365)); break;
            }
        }
        set->Post();
    }
    set->EnableControls();
    return set;
}

void BM_GridExport(benchmark::State &state)
{
    QTemporaryDir dir;
    // The set is built once, outside the timing, and the grid stays bound to it for every run.
    const auto set = sampleSet(10000, 60);
    ThxGridcx grid;
    grid.SetDataSet(set.get());
    // Arg 0 selects .xlsx; any other argument selects .html.
    const bool xlsx = state.range(0) == 0;
    for (auto _ : state) {
        // ExportTable is called inside the loop, so building the table is part of each timed run.
        const auto table = grid.ExportTable();
        const TExportResult r = xlsx ? TGridExport::ToXlsx(*table, dir.filePath(QStringLiteral("g.xlsx")))
                                     : TGridExport::ToHtml(*table, dir.filePath(QStringLiteral("g.html")));
        if (!r.ok)
            state.SkipWithError(r.error.toUtf8().constData());
    }
    state.SetLabel(xlsx ? "xlsx" : "html");
}

// What the grid export spends above the writer: every cell's text, as the writer asks for it.
void BM_GridTexts(benchmark::State &state)
{
    const auto set = sampleSet(10000, 60);
    ThxGridcx grid;
    grid.SetDataSet(set.get());
    for (auto _ : state) {
        const auto table = grid.ExportTable();
        qsizetype chars = 0;
        for (int r = 0; r < table->RowCount(); ++r)
            for (int c = 0; c < table->ColumnCount(); ++c)
                chars += table->Text(r, c).size();
        // Summing text lengths gives the loop a result to keep, so the texts are really built.
        benchmark::DoNotOptimize(chars);
    }
}

void BM_Grid100kBindAndScroll(benchmark::State &state)
{
    // 100,000 rows x 12 columns are built once, outside the timing; only the grid work is
    // measured.
    const auto set = sampleSet(100000, 12);
    for (auto _ : state) {
        // A new grid on each iteration times binding, the footer sum and the first layout again
        // every time.
        ThxGridcx grid;
        grid.resize(1000, 700);
        grid.SetDataSet(set.get());
        grid.AddFooterSum(QStringLiteral("F2"));
        grid.show();
        // Lets the events queued by show() run, so the grid is laid out before the scrollbar is
        // used.
        QApplication::processEvents();
        QScrollBar *bar = grid.View()->verticalScrollBar();
        // Page by page through the first 200 pages, then jump to the end, painting each time.
        for (int page = 0; page < 200; ++page) {
            // Each page step is followed by repaint(), which paints at once instead of queuing an
            // update, so the cost of painting every page is counted.
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            grid.View()->viewport()->repaint();
        }
        // Ends on the last page so that the final rows are painted too.
        bar->setValue(bar->maximum());
        grid.View()->viewport()->repaint();
    }
}

} // namespace

// Fixed iteration counts keep these long runs to a few passes each.
BENCHMARK(BM_ExportXlsx)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportHtml)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridTexts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Grid100kBindAndScroll)->Unit(benchmark::kMillisecond)->Iterations(2);

ORGBOOK_BENCH_GUI_MAIN()
