/*
 * Builds the statistics window: a list of attribute names on the left, and tabs holding a count
 * grid and a chart on the right. Choosing an attribute makes TEmployeeCount recount its source
 * set, then refills the grid captions, the first tab's title and the chart, in that order. When no
 * employee set is passed in, the window opens and owns an in-service set itself. Toolbar actions
 * run through RunGuarded, and the module registration opens a fresh window with its own set.
 */
#include "personnel/forms/StatisticianFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "personnel/Department.h"
#include "personnel/EmployeeCount.h"
#include "personnel/forms/AgecountFrm.h"
#include "personnel/forms/CountChart.h"
#include "ui/controls/hxMenus.h"
#include "ui/grid/hxDBGrids.h"
#include "report/hxRep.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString str(const char *s) { return QString::fromUtf8(s); }

} // namespace

TStatisticianFrm::TStatisticianFrm(TDataSet *employees, QWidget *parent) : TBasicFrm(parent), m_count(new TEmployeeCount)
{
    setObjectName(QStringLiteral("StatisticianFrm"));
    setWindowTitle(str("统计"));
    // No caller set: departments are reloaded before the owned in-service set is opened. m_own
    // keeps that set alive for as long as m_count reads from it.
    if (!employees) {
        DeptSet.Reload();
        m_own.reset(new TStatEmployeeSet);
        m_own->OpenInService();
        employees = m_own.get();
    }

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_bar = new QToolBar(this);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    root->addWidget(m_bar);

    auto *split = new QSplitter(this);
    m_attrs = new QListWidget(split);
    m_attrs->setMaximumWidth(180);
    m_tabs = new QTabWidget(split);
    m_grid = new ThxDBGrid(m_tabs);
    // The grid shows the count result under layout 14; the footer sums the Cnt column and labels
    // the Itm column with the total caption.
    m_grid->SetDataSet(m_count.get());
    m_grid->SetLayoutId(14);
    m_grid->AddFooterSum(QStringLiteral("Cnt"));
    m_grid->SetFooterCaption(QStringLiteral("Itm"), str("合计:"));
    m_tabs->addTab(m_grid, QString());
    m_chart = new TCountChart(m_tabs);
    m_tabs->addTab(m_chart, str("图示"));
    split->addWidget(m_attrs);
    split->addWidget(m_tabs);
    split->setStretchFactor(1, 1);
    root->addWidget(split, 1);

    AddMenuButton(m_bar, str("导出"), {m_grid->ActionExport2Excel(), m_grid->ActionExport2Html()});
    auto *print = new QAction(str("打印..."), this);
    auto *printChart = new QAction(str("打印图片"), this);
    auto *saveChart = new QAction(str("另存图片..."), this);
    // Each handler is wrapped in RunGuarded, so a failure inside a print or save action is handled
    // by the guard rather than escaping the Qt slot.
    connect(print, &QAction::triggered, this, [this] { RunGuarded([this] { PrintClick(); }); });
    connect(printChart, &QAction::triggered, this, [this] { RunGuarded([this] { PrintChartClick(); }); });
    connect(saveChart, &QAction::triggered, this, [this] { RunGuarded([this] { SaveChartClick(); }); });
    AddMenuButton(m_bar, str("打印"), {print, printChart, saveChart});
    m_bar->addAction(str("设置"), this, [this] { RunGuarded([this] { AgeBandsClick(); }); });
    m_bar->addAction(str("退出"), this, &QWidget::close);

    QMenu *view = AddMergeMenu(str("视图(&V)"));
    QAction *toolbar = view->addAction(str("工具栏"));
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    connect(toolbar, &QAction::toggled, m_bar, &QWidget::setVisible);

    // The source must be set before the attribute names are read, because the names come from the
    // count object.
    m_count->SetSourceSet(employees);
    m_attrs->addItems(m_count->AttributeNames());
    connect(m_attrs, &QListWidget::currentTextChanged, this, [this](const QString &t) {
        RunGuarded([this, t] { CountBy(t); });
    });
    // Selecting row 0 emits currentTextChanged, which runs the first count; an empty attribute
    // list leaves the grid and chart unfilled.
    if (m_attrs->count() > 0)
        m_attrs->setCurrentRow(0);
    m_attrs->setFocus();
}

// The grid is a child widget and is deleted only after m_count has already been destroyed, so it
// is detached here to avoid pointing at a freed dataset.
TStatisticianFrm::~TStatisticianFrm()
{
    m_grid->SetDataSet(nullptr);
}

// The count has to run first, because the captions, the tab title and the chart all read its new
// result.
void TStatisticianFrm::CountBy(const QString &attribute)
{
    m_count->CountBy(attribute);
    m_grid->RefreshCaptions();
    m_tabs->setTabText(0, attribute);
    m_chart->Refill(*m_count);
}

void TStatisticianFrm::SaveChartClick()
{
    QString filter;
    QString path = QFileDialog::getSaveFileName(this, str("另存图片"), m_count->Attribute() + QStringLiteral(".png"),
                                                str("PNG 图片 (*.png);;SVG 矢量图 (*.svg)"), &filter);
    if (path.isEmpty())
        return;
    // When the chosen name has no suffix, the suffix comes from the selected filter: an SVG filter
    // appends .svg and anything else appends .png.
    if (QFileInfo(path).suffix().isEmpty())
        path += filter.contains(QLatin1String("svg")) ? QStringLiteral(".svg") : QStringLiteral(".png");
    // A chart narrower than 200 pixels, for example one on a tab that has never been shown, is
    // enlarged to 800×560 so the saved image is not tiny.
    if (m_chart->size().width() < 200)
        m_chart->resize(800, 560);
    QString err;
    if (!m_chart->SaveImage(path, &err))
        InfoMessage(err);
}

void TStatisticianFrm::PrintClick()
{
    // Prints the current count result through report layout 38.
    PrintReport({m_count.get()}, 38);
}

void TStatisticianFrm::PrintChartClick()
{
    QPrinter printer;
    // The printer defaults to landscape, and cancelling the print dialog prints nothing.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_chart->PrintTo(printer);
}

void TStatisticianFrm::AgeBandsClick()
{
    TAgecountFrm dlg(this);
    dlg.exec();
    // The bands are read at every age count: show the change at once when age is shown.
    if (m_count->Attribute() == str("年龄"))
        CountBy(m_count->Attribute());
}

// Registers the statistics module under the key statistics and adds a 统计 entry to the employee
// list's actions. Opening it ignores the arguments and adds a new window that counts its own
// in-service set.
ORG_REGISTER_MODULE(statistics, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("statistics");
    e.Caption = QString::fromUtf8("统计");
    e.EmpListActions = {QString::fromUtf8("统计")};
    e.Open = [](const TOpenArgs &) { AddMDIChild(new TStatisticianFrm); };
    return e;
}());
