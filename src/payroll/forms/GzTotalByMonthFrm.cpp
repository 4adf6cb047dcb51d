/*
 * Computes monthly gross totals for a range of years into the member set Totals, shows them in a
 * grid with footer sums, and draws a bar chart of the twelve months' grand totals beside it. The
 * toolbar buttons, the 统计 menu button, the subject label's context menu and the merged main menu
 * all trigger the same actions. Each action runs Total with a kind through RunGuarded. Total fills
 * Totals under a busy indicator, then sets the subject label and calls Chart->Refill. Each refill
 * first drops the chart's previous series and axes, then records the new bar heights.
 */
#include "payroll/forms/GzTotalByMonthFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "payroll/forms/GzFormKit.h"
#include "report/hxRep.h"
#include "system/forms/OptionEditorFrm.h"
#include "ui/controls/hxEdit.h"
#include "ui/controls/hxMenus.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QLocale>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

// Divides top into ticks raw steps, then rounds the step's leading digit up to 1, 2, 5 or 10.
// Example: top 105000 and 5 ticks give raw 21000, power 10000 and f 2.1, so the step is 50000. The
// negated test also sends a NaN top to the fallback of 1.
double TgzMonthChart::NiceStep(double top, int ticks)
{
    if (!(top > 0) || ticks <= 0)
        return 1;
    const double raw = top / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * power;
}

// Returns null until Refill has attached a vertical axis, or when that axis is not a value axis.
QValueAxis *TgzMonthChart::ValueAxis() const
{
    const auto axes = chart()->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
}

TgzMonthChart::TgzMonthChart(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->setAnimationOptions(QChart::NoAnimation);
    chart()->legend()->hide();
    setMinimumWidth(340);
}

void TgzMonthChart::Refill(const TgzTotalByMonthSet &totals, const QString &title)
{
    QChart *c = chart();
    // Without clearing the old series and axes, each refill would stack another series and axis
    // pair on the chart.
    c->removeAllSeries();
    for (QAbstractAxis *a : c->axes())
        c->removeAxis(a);
    c->setTitle(title);
    m_values.clear();
    auto *bars = new QBarSet(QStringLiteral("合计"));
    QStringList months;
    double top = 0;
    // Index 0 of MonthFld is January. Negative totals never lower top below 0, so the axis always
    // starts at 0.
    for (int m = 0; m < 12; ++m) {
        const double v = totals.GrandTotal(totals.MonthFld[size_t(m)]);
        m_values << v;
        *bars << v;
        top = std::max(top, v);
        months << QString::number(m + 1);
    }
    auto *series = new QBarSeries;
    series->append(bars);
    c->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(months);
    x->setTitleText(QStringLiteral("月"));
    // Twelve labels side by side: 10, 11 and 12 are shown whole, not cut to "...".
    QFont small = x->labelsFont();
    small.setPointSize(std::max(6, small.pointSize() - 1));
    x->setLabelsFont(small);
    x->setTruncateLabels(false);
    auto *y = new QValueAxis;
    // Round ticks (1, 2 or 5 times a power of ten, about five of them) labelled with thousands
    // separators: 0, 20,000, 40,000 ...
    const double step = NiceStep(top > 0 ? top * 1.05 : 1, 5);
    // The range ends on the first step multiple at or above top plus 5%. Example: top 100000 gives
    // 105000 and a step of 50000, so the axis ends at ceil(2.1)·50000 = 150000. With all bars
    // zero, NiceStep(1, 5) is 0.2, and max keeps the range at 0 to 0.2 rather than empty.
    y->setRange(0, std::max(step, std::ceil(top * 1.05 / step) * step));
    y->setTickType(QValueAxis::TicksDynamic);
    // Anchoring at 0 with the step as interval puts every tick on an exact multiple of the step.
    y->setTickAnchor(0);
    y->setTickInterval(step);
    // The step drops below 1 only when every total is tiny or zero; two decimals keep ticks such
    // as 0.20 and 0.40 apart.
    y->setLabelFormat(step < 1 ? QStringLiteral("%.2f") : QStringLiteral("%.0f"));
    c->setLocalizeNumbers(true);
    c->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    // The axes are added to the chart before they are attached to the series, because attachAxis
    // needs axes the chart already holds.
    series->attachAxis(x);
    series->attachAxis(y);
}

TgzTotalByMonthFrm::TgzTotalByMonthFrm(QWidget *parent) : TBasicFrm(parent)
{
    setObjectName(QStringLiteral("gzTotalByMonthFrm"));
    setWindowTitle(QStringLiteral("月工资统计表"));
    QVBoxLayout *root = nullptr;
    ToolBar = AddTextToolBar(this, &root);

    QHBoxLayout *hl = AddHeadLine(this, root);
    QWidget *head = hl->parentWidget();
    edtYear1 = NewNumberEdit(head, 4);
    edtYear2 = NewNumberEdit(head, 4);
    lblSubject = NewSubjectLabel(QStringLiteral("请选择统计对象"), head);
    lblSubject->setContextMenuPolicy(Qt::CustomContextMenu);
    AddRangeEdits(hl, QStringLiteral("年度"), edtYear1, edtYear2);
    hl->addSpacing(20);
    hl->addWidget(lblSubject, 1);

    auto *split = new QSplitter(this);
    auto *gridPanel = new QWidget(split);
    // The grid shows the member set Totals and saves its column layout under LayoutKey.
    Grid = new ThxGridcx(this, LayoutKey, &Totals, gridPanel);
    Chart = new TgzMonthChart(split);
    split->addWidget(gridPanel);
    split->addWidget(Chart);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 1);
    root->addWidget(split, 1);
    // Footer sums cover each month column plus the Tot column.
    for (TField *m : Totals.MonthFld)
        Grid->AddFooterSum(m->FieldName());
    Grid->AddFooterSum(QStringLiteral("Tot"));
    Grid->SetFooterCaption(QStringLiteral("ItemName"), QStringLiteral("合计:"));
    // Parent departments repeat their children's sums: the footer adds each amount once.
    Grid->SetFooterRows([this](int row) { return Totals.InGrandTotal(row); });

    Progress = AddBottomLine(this, root);
    Totals.OnProgress = ProgressTo(Progress);

    // Builds one slot per kind. Each slot captures its kind and goes through RunGuarded, so an
    // exception from the computation does not escape the Qt event loop.
    auto total = [this](TObjectKind k) { return [this, k] { RunGuarded([this, k] { Total(k); }); }; };
    ActDept = ToolBar->addAction(QStringLiteral("部门"), this, total(ByDepartment));
    ActEmp = ToolBar->addAction(QStringLiteral("职员"), this, total(ByEmployee));
    ActAccount = ToolBar->addAction(QStringLiteral("账套"), this, total(ByAccount));
    auto *byMenu = new QMenu(this);
    byMenu->addAction(QStringLiteral("按部门统计"), this, total(ByDepartment));
    byMenu->addAction(QStringLiteral("按职员统计"), this, total(ByEmployee));
    byMenu->addAction(QStringLiteral("按账套统计"), this, total(ByAccount));
    AddMenuButton(ToolBar, QStringLiteral("统计"), byMenu->actions());
    connect(lblSubject, &QLabel::customContextMenuRequested, this,
            [this, byMenu](const QPoint &p) { byMenu->exec(lblSubject->mapToGlobal(p)); });
    ToolBar->addSeparator();
    AddMenuButton(ToolBar, QStringLiteral("导出"), {Grid->ActionExport2Excel(), Grid->ActionExport2Html()});
    ActPrint = ToolBar->addAction(QStringLiteral("打印"), this, [this] { RunGuarded([this] { PrintClick(); }); });
    auto *options = new QAction(QStringLiteral("选项"), this);
    connect(options, &QAction::triggered, this, [this] { RunGuarded([this] { OpenOptions(opAll, this); }); });
    auto *sep = new QAction(this);
    sep->setSeparator(true);
    AddMenuButton(ToolBar, QStringLiteral("设置"), {Grid->ActionColVisible(), Grid->ActionTableStyleSave(), sep, options});
    ToolBar->addSeparator();
    ActExit = ToolBar->addAction(QStringLiteral(" 退出 "), this, [this] { close(); });

    QMenu *menu = AddMergeMenu(QStringLiteral("统计(&T)"));
    // The main menu reuses byMenu's QAction objects, so all three entry points trigger identical
    // actions.
    menu->addActions(byMenu->actions());

    setTabOrder(edtYear1, edtYear2);
    setTabOrder(edtYear2, Grid->View());
    edtYear1->setFocus();
}

// Totals, a member, is destroyed before the base class deletes the child widgets. The grid is
// therefore detached first, so it never reaches a destroyed set.
TgzTotalByMonthFrm::~TgzTotalByMonthFrm() { Grid->SetDataSet(nullptr); }

void TgzTotalByMonthFrm::Total(TObjectKind kind)
{
    static const char *const subjects[] = {"部门工资月统计表", "职员工资月统计表", "账套工资月统计表"};
    // Empty or non-numeric text converts to 0, which is passed on as the bound for that side.
    const int y1 = edtYear1->text().toInt(), y2 = edtYear2->text().toInt();
    {
        const TgzBusy busy(Progress);
        switch (kind) {
        case ByDepartment: Totals.TotalByDepartment(y1, y2); break;
        case ByEmployee: Totals.TotalByEmployee(y1, y2); break;
        case ByAccount: Totals.TotalByAccount(y1, y2); break;
        }
    }
    // subjects follows the order of TObjectKind, so the kind's value indexes its title.
    const QString subject = QString::fromUtf8(subjects[kind]);
    lblSubject->setText(subject);
    QString years;
    // Only set bounds are shown. Example: 2020 with an empty end gives " (2020-)"; both empty give
    // no suffix.
    if (y1 > 0 || y2 > 0)
        years = QStringLiteral(" (%1-%2)").arg(y1 > 0 ? QString::number(y1) : QString(), y2 > 0 ? QString::number(y2) : QString());
    Chart->Refill(Totals, QStringLiteral("各月工资合计") + years);
}

void TgzTotalByMonthFrm::PrintClick()
{
    PrintReport({&Totals}, ReportGroup);
}

ORG_REGISTER_MODULE(payrollTotalByMonth, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("payroll.totalByMonth");
    e.Caption = QStringLiteral("月工资统计表");
    e.Right = 54;
    e.DeskCodes = {QStringLiteral("205")};
    e.MenuItems = {QStringLiteral("工资/月份工资统计表")};
    // Created for each use: several range views can stand side by side.
    e.Open = [](const TOpenArgs &) { AddMDIChild(new TgzTotalByMonthFrm); };
    return e;
}());
