// Screenshots of the data grids (both roles, the editing grid) and their dialogs.
#include "cli/Screenshots.h"

#include "data/records/ClientDataSet.h"
#include "data/records/RecordSetModel.h"
#include "ui/grid/GridColumnDialog.h"
#include "ui/grid/GridSortDialog.h"
#include "ui/grid/GridTitleHeader.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace {

// A salary-like list owned by the widget that shows it.
THxClientDataSet *sampleSet(QObject *owner)
{
    // The owner becomes the set's parent, so the set is deleted with the widget that shows it.
    auto *set = new THxClientDataSet(owner);
    set->AddFieldDef(ftInteger, QStringLiteral("Id"), 0, true, QStringLiteral("编号"));
    set->AddFieldDef(ftWideString, QStringLiteral("Name"), 20, true, QStringLiteral("姓名"));
    set->AddFieldDef(ftWideString, QStringLiteral("Dept"), 30, true, QStringLiteral("部门"));
    set->AddFieldDef(ftWideString, QStringLiteral("Post"), 30, true, QStringLiteral("职务"));
    set->AddFieldDef(ftFloat, QStringLiteral("Base"), 0, true, QStringLiteral("基本工资"));
    set->AddFieldDef(ftFloat, QStringLiteral("Bonus"), 0, true, QStringLiteral("岗位津贴及奖金"));
    set->AddFieldDef(ftDateTime, QStringLiteral("JoinDate"), 0, true, QStringLiteral("入职日期"));
    set->AddFieldDef(ftWideString, QStringLiteral("Code"), 10, false, QStringLiteral("工号"));
    // Fields are all defined before the set is created, and rows are appended only after.
    set->CreateDataSet();
    struct Row { const char *name, *dept, *post; double base, bonus; const char *joined; };
    const Row rows[] = {
        {"王建国", "总经理办公室", "总经理", 12000, 3500.5, "2001-05-08"},
        {"李秀英", "人力资源部", "人事经理", 8500, 1200, "2005-03-01"},
        {"张伟", "人力资源部", "招聘专员", 5200, 860.25, "2012-09-17"},
        {"刘芳", "财务部", "会计", 6100, 900, "2008-06-02"},
        {"陈明", "生产部/一车间", "车间主任", 7300, 1500, "2003-02-20"},
        {"杨静", "生产部/一车间", "质检员", 4800, 620.75, "2015-04-07"},
        {"赵磊", "生产部/二车间", "技术员", 5600, 700, "2016-08-22"},
        {"黄丽", "销售部", "销售代表", 4500, 3100.5, "2014-11-03"},
    };
    // Pre-increment numbers the rows 1 to 8, and Code pads the number to three digits: id 1 gives
    // A001, id 8 gives A008.
    int id = 0;
    for (const Row &r : rows) {
        set->Append();
        set->FieldByName(QStringLiteral("Id"))->SetValue(++id);
        set->FieldByName(QStringLiteral("Name"))->SetValue(QString::fromUtf8(r.name));
        set->FieldByName(QStringLiteral("Dept"))->SetValue(QString::fromUtf8(r.dept));
        set->FieldByName(QStringLiteral("Post"))->SetValue(QString::fromUtf8(r.post));
        set->FieldByName(QStringLiteral("Base"))->SetValue(r.base);
        set->FieldByName(QStringLiteral("Bonus"))->SetValue(r.bonus);
        // Dates are parsed with the yyyy-MM-dd pattern into a QDateTime.
        set->FieldByName(QStringLiteral("JoinDate"))->SetValue(QDateTime::fromString(QString::fromLatin1(r.joined), QStringLiteral("yyyy-MM-dd")));
        set->FieldByName(QStringLiteral("Code"))->SetValue(QStringLiteral("A%1").arg(id, 3, 10, QLatin1Char('0')));
        set->Post();
    }
    // Moves back to the first record, since the appends leave the last one current.
    set->First();
    for (const char *f : {"Name", "Post", "JoinDate"})
        set->FieldByName(QString::fromLatin1(f))->SetDisplayWidth(80);
    set->FieldByName(QStringLiteral("Dept"))->SetDisplayWidth(110);
    set->FieldByName(QStringLiteral("Id"))->SetDisplayWidth(45);
    set->FieldByName(QStringLiteral("Bonus"))->SetDisplayWidth(70);
    return set;
}

// Wraps a grid in a plain window that owns both the grid and its data set. setup runs after the
// set is attached, so it can refer to the fields by name.
template <typename Grid>
QWidget *gridWindow(const QString &title, const std::function<void(Grid *)> &setup)
{
    auto *w = new QWidget;
    w->setWindowTitle(title);
    auto *lay = new QVBoxLayout(w);
    auto *grid = new Grid(w);
    lay->addWidget(grid);
    grid->SetDataSet(sampleSet(w));
    setup(grid);
    w->resize(720, 320);
    return w;
}

TScreenshotRegistrar regGrid(QStringLiteral("grid"), [] {
    return gridWindow<ThxGridcx>(QStringLiteral("数据表格"), [](ThxGridcx *g) {
        // Over the eight rows these columns add up to 36, 54000 and 12382.
        g->AddFooterSum(QStringLiteral("Id"));
        g->AddFooterSum(QStringLiteral("Base"));
        g->AddFooterSum(QStringLiteral("Bonus"));
        // Selects the third row.
        g->View()->selectRow(2);
    });
});

TScreenshotRegistrar regDbGrid(QStringLiteral("grid_dbgrid"), [] {
    return gridWindow<ThxDBGrid>(QStringLiteral("选择表格"), [](ThxDBGrid *g) {
        // Lists five fields, each with a flag and a width; Code and JoinDate are left out.
        g->SetLayout(QStringLiteral("Name=True80\r\nDept=True110\r\nBase=True80\r\nId=False45\r\nPost=True80\r\n"));
        // Dept's title is clicked once and Base's twice, so the header shows one column after a
        // single click and another after a repeated one.
        g->TitleClick(g->ColumnOfField(QStringLiteral("Dept")));
        g->TitleClick(g->ColumnOfField(QStringLiteral("Base")));
        g->TitleClick(g->ColumnOfField(QStringLiteral("Base")));
    });
});

TScreenshotRegistrar regEditGrid(QStringLiteral("grid_edit"), [] {
    return gridWindow<TGzGrid>(QStringLiteral("工资表"), [](TGzGrid *g) {
        g->SetColumnReadOnly(QStringLiteral("Name"), true);
        g->AddFooterSum(QStringLiteral("Base"));
        g->AddFooterSum(QStringLiteral("Bonus"));
        // Makes the second row's Bonus cell current.
        g->View()->setCurrentIndex(g->DataSource()->index(1, g->ColumnOfField(QStringLiteral("Bonus"))));
    });
});

TScreenshotRegistrar regSort(QStringLiteral("grid_sort"), [] {
    // Each pair is a field name and its caption; the last argument is the sort already in force.
    return new TGridSortDlg({{QStringLiteral("Id"), QStringLiteral("编号")},
                             {QStringLiteral("Name"), QStringLiteral("姓名")},
                             {QStringLiteral("Dept"), QStringLiteral("部门")},
                             {QStringLiteral("Base"), QStringLiteral("基本工资")},
                             {QStringLiteral("JoinDate"), QStringLiteral("入职日期")},
                             {QStringLiteral("Code"), QStringLiteral("工号")}},
                            QStringLiteral("Dept ASC,Base DESC"));
});

TScreenshotRegistrar regColumns(QStringLiteral("grid_columns"), [] {
    // Each entry is a column caption with a flag; two of the seven columns have it false.
    return new TGridColumnDlg({{QStringLiteral("编号"), false},
                               {QStringLiteral("姓名"), true},
                               {QStringLiteral("部门"), true},
                               {QStringLiteral("职务"), true},
                               {QStringLiteral("基本工资"), true},
                               {QStringLiteral("岗位津贴及奖金"), false},
                               {QStringLiteral("入职日期"), true}});
});

} // namespace
