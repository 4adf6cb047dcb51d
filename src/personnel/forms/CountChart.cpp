/*
 * Draws a count table as a pie chart. Refill reads the item, count and rate cells row by row,
 * drops empty groups, folds the smallest groups into one slice when there are too many, and labels
 * each slice with its item and rate. SaveImage and PrintTo render the view as it stands, so they
 * show only what the last Refill put there.
 */
#include "personnel/forms/CountChart.h"

#include "data/hxLib.h"
#include "personnel/EmployeeCount.h"

#include <QFileInfo>
#include <algorithm>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QtSvg/QSvgGenerator>
#include <QtCharts/QChart>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

TCountChart::TCountChart(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setAnimationOptions(QChart::NoAnimation);
    QFont title = chart()->titleFont();
    title.setPointSize(title.pointSize() + 3);
    title.setBold(true);
    chart()->setTitleFont(title);
}

void TCountChart::Refill(const TEmployeeCount &count)
{
    // The chart owns its series, and removing them also deletes them, so each Refill starts from
    // an empty chart.
    chart()->removeAllSeries();
    chart()->setTitle(count.Attribute());
    auto *series = new QPieSeries;
    struct Slice { QString item; QString rate; int n; };
    QList<Slice> slices;
    for (int row = 0; row < count.RecordCount(); ++row) {
        const int n = VarToInt(count.CellValue(row, count.CntFld));
        // Zero or negative counts are skipped, so SliceCount can be smaller than the table's row
        // count.
        if (n <= 0)
            continue;
        QString item = VarToStr(count.CellValue(row, count.ItmFld));
        if (item.isEmpty())
            item = QStringLiteral("(未填)");
        slices.append({item, VarToStr(count.CellValue(row, count.RateFld)), n});
    }
    // Many groups (50 departments): the largest keep their slices, the smallest share one
    // slice "其他", so that slices and legend stay readable.
    if (slices.size() > MaxSlices) {
        QList<Slice> bySize = slices;
        std::stable_sort(bySize.begin(), bySize.end(), [](const Slice &a, const Slice &b) { return a.n > b.n; });
        // The threshold is the 14th largest count, because 14 slices are kept and the 15th is
        // "其他". Example: with 20 groups whose 14th largest count is 3, groups with 3 or more are
        // kept in table order until 14 are kept. The rest, including later ties at 3, are summed
        // into "其他".
        const int threshold = bySize.at(MaxSlices - 2).n;
        int kept = 0, others = 0;
        QList<Slice> shown;
        for (const Slice &s : std::as_const(slices)) {
            if (s.n >= threshold && kept < MaxSlices - 1) {
                shown.append(s);
                ++kept;
            } else {
                others += s.n;
            }
        }
        // The rate of "其他" is worked out from the summed count against Total, in the same way as
        // the table's own rates.
        shown.append({QStringLiteral("其他"), TEmployeeCount::RateText(others, count.Total()), others});
        slices = shown;
    }
    for (const Slice &s : std::as_const(slices)) {
        QPieSlice *slice = series->append(QStringLiteral("%1 %2").arg(s.item, s.rate), s.n);
        slice->setLabelVisible(true);
    }
    series->setPieSize(0.62);
    chart()->addSeries(series);
}

int TCountChart::SliceCount() const
{
    const auto all = chart()->series();
    // Only the first series is counted, because Refill adds exactly one.
    return all.isEmpty() ? 0 : static_cast<QPieSeries *>(all.first())->count();
}

bool TCountChart::SaveImage(const QString &path, QString *error)
{
    // The picture is at least 400×300, even when the view is hidden or smaller than that.
    const QSize size = this->size().expandedTo(QSize(400, 300));
    bool ok;
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator gen;
        gen.setFileName(path);
        gen.setSize(size);
        gen.setViewBox(QRect(QPoint(0, 0), size));
        gen.setTitle(chart()->title());
        QPainter p;
        ok = p.begin(&gen);
        if (ok) {
            render(&p, QRectF(QPointF(0, 0), size), QRect(QPoint(0, 0), size));
            ok = p.end();
        }
    } else {
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels and PNG keeps transparency, so it is filled white
        // first.
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        render(&p, QRectF(img.rect()), QRect(QPoint(0, 0), size));
        p.end();
        ok = img.save(path, "PNG");
    }
    if (!ok && error)
        *error = QStringLiteral("无法写入文件 %1, 请检查文件夹是否存在并且可以写入.").arg(path);
    return ok;
}

void TCountChart::PrintTo(QPrinter &printer)
{
    QPainter p(&printer);
    const QRect page = p.viewport();
    QSize target = size().scaled(page.size(), Qt::KeepAspectRatio);
    // The view is scaled to fit the page while keeping its shape. It is centred horizontally and
    // placed at the top. Example: a 400×600 view on a 1000×1000 page becomes 667×1000, offset by
    // (1000−667)/2 ≈ 166 from the left.
    render(&p, QRectF(QPointF(page.x() + (page.width() - target.width()) / 2.0, page.y()), target), rect());
}
