/*
 * Totals payroll items over a year and month range, one tab per active account set, each tab a
 * TgzTotalByItemSet shown in its own grid. The constructor builds the filter line, the toolbar and
 * the tabs. OpenClick reads the range and the chosen grouping and reruns the matching query on
 * every tab's set. The department code from PickDeptClick narrows only the employee and
 * employment-type groupings. The export and settings menus follow the tab shown, and layouts and
 * printing key on 40000 plus the account Id.
 */
#include "payroll/forms/GzTotalByItemFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "personnel/Department.h"
#include "payroll/forms/GzFormKit.h"
#include "report/hxRep.h"
#include "system/forms/OptionEditorFrm.h"
#include "ui/controls/hxMenus.h"
#include "ui/controls/hxEdit.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/DeptPicker.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

TgzTotalByItemFrm::TgzTotalByItemFrm(QWidget *parent) : TBasicFrm(parent)
{
    setObjectName(QStringLiteral("gzTotalByItemFrm"));
    setWindowTitle(QStringLiteral("工资项目统计表"));
    QVBoxLayout *root = nullptr;
    ToolBar = AddTextToolBar(this, &root);

    QHBoxLayout *hl = AddHeadLine(this, root);
    QWidget *head = hl->parentWidget();
    edtYear1 = NewNumberEdit(head, 4);
    edtYear2 = NewNumberEdit(head, 4);
    edtMonth1 = NewNumberEdit(head, 2);
    edtMonth2 = NewNumberEdit(head, 2);
    rbDept = new QRadioButton(QStringLiteral("部门"), head);
    rbEmp = new QRadioButton(QStringLiteral("职员"), head);
    rbType = new QRadioButton(QStringLiteral("用工形式"), head);
    auto *group = new QButtonGroup(this);
    for (QRadioButton *rb : {rbDept, rbEmp, rbType})
        group->addButton(rb);
    rbDept->setChecked(true);
    edtDept = new QLineEdit(head);
    edtDept->setReadOnly(true);
    edtDept->setMinimumWidth(130);
    btnDept = new QPushButton(QStringLiteral("..."), head);
    btnDept->setMaximumWidth(28);
    btnOpen = new QPushButton(QStringLiteral("打开"), head);
    AddRangeEdits(hl, QStringLiteral("年度"), edtYear1, edtYear2);
    AddRangeEdits(hl, QStringLiteral("月份"), edtMonth1, edtMonth2);
    hl->addSpacing(12);
    for (QRadioButton *rb : {rbDept, rbEmp, rbType})
        hl->addWidget(rb);
    hl->addSpacing(12);
    hl->addWidget(new QLabel(QStringLiteral("部门"), head));
    hl->addWidget(edtDept);
    hl->addWidget(btnDept);
    hl->addWidget(btnOpen);
    hl->addStretch();

    TabCtl = new QTabWidget(this);
    root->addWidget(TabCtl, 1);
    Progress = AddBottomLine(this, root);

    m_exportMenu = new QMenu(this);
    m_settingsMenu = new QMenu(this);
    m_options = new QAction(QStringLiteral("选项"), this);
    connect(m_options, &QAction::triggered, this, [this] { RunGuarded([this] { OpenOptions(opAll, this); }); });
    ToolBar->addAction(QStringLiteral("打开"), this, [this] { RunGuarded([this] { OpenClick(); }); });
    ToolBar->addSeparator();
    AddMenuAction(ToolBar, QStringLiteral("导出"), m_exportMenu);
    ActPrint = ToolBar->addAction(QStringLiteral("打印"), this, [this] { RunGuarded([this] { PrintClick(); }); });
    AddMenuAction(ToolBar, QStringLiteral("设置"), m_settingsMenu);
    ToolBar->addSeparator();
    ActExit = ToolBar->addAction(QStringLiteral(" 退出 "), this, [this] { close(); });

    RunGuarded([this] {
        DeptSet.Reload();
        for (const RgzAccount &a : TgzAccountSet::AllAccounts()) {
            if (!a.Active)
                continue;
            TTab t;
            t.set = std::make_unique<TgzTotalByItemSet>(a);
            auto *page = new QWidget;
            // Each account's grid has its own layout id, 40000 plus the account Id.
            t.grid = new ThxGridcx(this, 40000 + a.Id, t.set.get(), page);
            // Falls back to the layout stored under 20000 plus the Id when this report has none of
            // its own.
            if (!t.grid->LoadLayout(40000 + a.Id))
                t.grid->LoadLayout(20000 + a.Id);
            // A footer sum is added for every item column, plus Amount and Renchi.
            for (TField *f : t.set->ItemFlds)
                t.grid->AddFooterSum(f->FieldName());
            t.grid->AddFooterSum(QStringLiteral("Amount"));
            t.grid->AddFooterSum(QStringLiteral("Renchi"));
            t.grid->SetFooterCaption(QStringLiteral("ObjectName"), QStringLiteral("合计:"));
            TgzTotalByItemSet *set = t.set.get();
            // Only rows that InGrandTotal accepts enter the footer sums.
            t.grid->SetFooterRows([set](int row) { return set->InGrandTotal(row); });
            t.set->OnProgress = ProgressTo(Progress);
            TabCtl->addTab(page, a.AcountName);
            m_tabs.push_back(std::move(t));
        }
    });
    // Without an active account, no signals are connected and the registered opener discards the
    // window.
    if (m_tabs.empty()) {
        InfoMessage(QStringLiteral("请先至少设置一个工资账套再打开."));
        return;   // the opener drops the window (HasAccounts)
    }
    connect(TabCtl, &QTabWidget::currentChanged, this, [this] { tabChanged(); });
    for (QRadioButton *rb : {rbDept, rbEmp, rbType})
        connect(rb, &QRadioButton::clicked, this, [this] {
            enableDept();
            RunGuarded([this] { OpenClick(); });
        });
    connect(btnOpen, &QPushButton::clicked, this, [this] { RunGuarded([this] { OpenClick(); }); });
    connect(btnDept, &QPushButton::clicked, this, [this] { RunGuarded([this] { PickDeptClick(); }); });
    setTabOrder(edtYear1, edtYear2);
    setTabOrder(edtYear2, edtMonth1);
    setTabOrder(edtMonth1, edtMonth2);
    setTabOrder(edtMonth2, rbDept);
    enableDept();
    tabChanged();
    edtYear1->setFocus();
}

TgzTotalByItemFrm::~TgzTotalByItemFrm()
{
    // The sets in m_tabs are destroyed with the members, before the base widget deletes the grids,
    // so each grid is detached first and never sees a freed set.
    for (TTab &t : m_tabs)
        t.grid->SetDataSet(nullptr);
}

TgzTotalByItemSet *TgzTotalByItemFrm::CurrentSet() const
{
    const int i = TabCtl->currentIndex();
    // Returns nullptr when no tab is current or the index is out of range.
    return i >= 0 && i < int(m_tabs.size()) ? m_tabs[size_t(i)].set.get() : nullptr;
}

ThxGridcx *TgzTotalByItemFrm::CurrentGrid() const
{
    const int i = TabCtl->currentIndex();
    return i >= 0 && i < int(m_tabs.size()) ? m_tabs[size_t(i)].grid : nullptr;
}

void TgzTotalByItemFrm::tabChanged()
{
    // "导出" and "设置" act on the grid of the tab shown.
    FillGridMenus(CurrentGrid(), m_exportMenu, m_settingsMenu, m_options);
}

TgzTotalByItemFrm::TGrouping TgzTotalByItemFrm::Grouping() const
{
    // Department grouping is the default when neither other radio is checked.
    return rbEmp->isChecked() ? ByEmployee : rbType->isChecked() ? ByEmployType : ByDepartment;
}

void TgzTotalByItemFrm::SetGrouping(TGrouping g)
{
    (g == ByEmployee ? rbEmp : g == ByEmployType ? rbType : rbDept)->click();
}

void TgzTotalByItemFrm::enableDept()
{
    // The department filter applies only when grouping by employee or by employment type.
    const bool on = Grouping() != ByDepartment;
    edtDept->setEnabled(on);
    btnDept->setEnabled(on);
}

void TgzTotalByItemFrm::OpenClick()
{
    // Fields go in the order year from, year to, month from, month to; an empty or non-numeric
    // edit reads as 0.
    const TgzPeriod p{edtYear1->text().toInt(), edtYear2->text().toInt(), edtMonth1->text().toInt(), edtMonth2->text().toInt()};
    const TGrouping g = Grouping();
    const TgzBusy busy(Progress);
    for (TTab &t : m_tabs) {
        switch (g) {
        case ByDepartment: t.set->ItemsByDepartment(p); break;
        // The department code is passed only to these two queries; department grouping ignores it.
        case ByEmployee: t.set->ItemsByEmployee(p, m_deptCode); break;
        case ByEmployType: t.set->ItemsByEmployType(p, m_deptCode); break;
        }
    }
}

void TgzTotalByItemFrm::PickDeptClick()
{
    TPickedDept picked;
    // A cancelled pick keeps the code and the shown path unchanged.
    if (!DepartmentPicker()(this, m_deptCode, picked))
        return;
    m_deptCode = picked.Code;
    edtDept->setText(picked.Path);
    OpenClick();
}

void TgzTotalByItemFrm::PrintClick()
{
    // Prints only the current tab's set, with that account's report id.
    if (TgzTotalByItemSet *s = CurrentSet())
        PrintReport({s}, 40000 + s->Account.Id);
}

ORG_REGISTER_MODULE(payrollTotalByItem, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("payroll.totalByItem");
    e.Caption = QStringLiteral("工资项目统计表");
    e.Right = 54;
    e.DeskCodes = {QStringLiteral("206")};
    e.MenuItems = {QStringLiteral("工资/工资项目统计表")};
    e.Open = [](const TOpenArgs &) {
        auto *w = new TgzTotalByItemFrm;
        // The constructor stopped before connecting anything, so the window is deleted instead of
        // being shown.
        if (!w->HasAccounts()) {
            delete w;
            return;
        }
        AddMDIChild(w);
    };
    return e;
}());
