#pragma once
// The pie chart of a count table: one slice per group, titled with the counted attribute. It
// saves itself as a picture (PNG, or SVG by the file's extension) and prints on a page.
#include <QtCharts/QChartView>

class TEmployeeCount;
class QPrinter;

class TCountChart : public QChartView {
    Q_OBJECT
public:
    explicit TCountChart(QWidget *parent = nullptr);
    // At most this many slices: beyond, the smallest groups share the slice "其他".
    static constexpr int MaxSlices = 15;
    // Rebuilds the slices from the count table (groups without employees get no slice).
    void Refill(const TEmployeeCount &count);
    int SliceCount() const;
    // Writes the chart at its current size; ".svg" gives SVG, anything else PNG. False with
    // the reason in *error when the file cannot be written.
    bool SaveImage(const QString &path, QString *error = nullptr);
    // The chart scaled onto the printer's page.
    void PrintTo(QPrinter &printer);
};
