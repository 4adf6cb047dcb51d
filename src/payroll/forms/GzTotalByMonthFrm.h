#pragma once
// "月工资统计表": the gross totals of each calendar month of a range of years, per department,
// employee or account set, with a bar chart of the months' grand totals beside the grid.
#include "payroll/GzTotalSet.h"
#include "ui/windows/aFrm.h"

#include <QtCharts/QChartView>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolBar;
class ThxGridcx;

// The bar chart of the twelve months' grand totals of a monthly totals table.
class QValueAxis;

class TgzMonthChart : public QChartView {
    Q_OBJECT
public:
    explicit TgzMonthChart(QWidget *parent = nullptr);
    void Refill(const TgzTotalByMonthSet &totals, const QString &title);
    // The bar heights last drawn, January first.
    QList<double> Values() const { return m_values; }
    // A round axis step (1, 2 or 5 times a power of ten) giving about `ticks` steps up to top.
    static double NiceStep(double top, int ticks);
    QValueAxis *ValueAxis() const;

private:
    QList<double> m_values;
};

class TgzTotalByMonthFrm : public TBasicFrm {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 30;
    static constexpr int ReportGroup = 36;
    enum TObjectKind { ByDepartment, ByEmployee, ByAccount };

    explicit TgzTotalByMonthFrm(QWidget *parent = nullptr);
    ~TgzTotalByMonthFrm() override;

    // Computes the totals for the years typed (empty: no bound).
    void Total(TObjectKind kind);
    void PrintClick();

    TgzTotalByMonthSet Totals;
    QToolBar *ToolBar;
    QLineEdit *edtYear1, *edtYear2;
    QLabel *lblSubject;
    ThxGridcx *Grid;
    TgzMonthChart *Chart;
    QProgressBar *Progress;
    QAction *ActDept, *ActEmp, *ActAccount, *ActPrint, *ActExit;
};
