// Grid export of 10,000 rows x 60 columns to .xlsx and to .html, read through a table model
// the way the grid hands its rows over (display texts: names, numbers, dates).
#include "system/GridExport.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class TSampleModel : public QAbstractTableModel {
public:
    TSampleModel(int rows, int cols) : m_rows(rows), m_cols(cols) {}
    int rowCount(const QModelIndex & = {}) const override { return m_rows; }
    int columnCount(const QModelIndex & = {}) const override { return m_cols; }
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
        const TExportResult r = TGridExport::ToXlsx(TModelExportTable(&model), dir.filePath(QStringLiteral("b.xlsx")));
        if (!r.ok)
            state.SkipWithError(r.error.toUtf8().constData());
    }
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

} // namespace

BENCHMARK(BM_ExportXlsx)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportHtml)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
