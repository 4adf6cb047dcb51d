#pragma once
// "统计": the employees of a result counted by one attribute at a time, as a table with shares
// (first tab, captioned with the attribute) and as a pie chart ("图示").
#include "ui/windows/aFrm.h"

#include <memory>

class QAction;
class QListWidget;
class QTabWidget;
class QToolBar;
class TCountChart;
class TDataSet;
class TEmployeeCount;
class TStatEmployeeSet;
class ThxDBGrid;

class TStatisticianFrm : public TBasicFrm {
    Q_OBJECT
public:
    // Counts the given employee set (the employee list's result); without one, the in-service
    // employees the operator may see.
    explicit TStatisticianFrm(TDataSet *employees = nullptr, QWidget *parent = nullptr);
    ~TStatisticianFrm() override;

    TEmployeeCount *Count() const { return m_count.get(); }
    QListWidget *AttributeList() const { return m_attrs; }
    QTabWidget *Tabs() const { return m_tabs; }
    ThxDBGrid *Grid() const { return m_grid; }
    TCountChart *Chart() const { return m_chart; }

    // Counts by the attribute with that label and refills grid, tab caption and chart.
    void CountBy(const QString &attribute);
    // "另存图片...": the chart as PNG or SVG (by the chosen file's type).
    void SaveChartClick();
    void PrintClick();
    void PrintChartClick();
    void AgeBandsClick();

private:
    std::unique_ptr<TStatEmployeeSet> m_own;
    std::unique_ptr<TEmployeeCount> m_count;
    QToolBar *m_bar;
    QListWidget *m_attrs;
    QTabWidget *m_tabs;
    ThxDBGrid *m_grid;
    TCountChart *m_chart;
};
