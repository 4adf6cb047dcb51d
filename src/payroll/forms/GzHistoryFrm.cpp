/*
 * Shows saved payroll records, which cannot be edited, either for one employee or for a department
 * in a chosen month. The constructor builds the pages and records whether it worked in m_built.
 * Open gets the window through ShowMDIChildIf with a test on m_built, then shows an employee. The
 * "部门" and "职员" actions lead through a picker to ShowDepartmentMonth or ShowEmployee. Each of
 * these sets the heading and reopens every page's set. m_deptCode and m_empId hold the current
 * choice, and a department choice clears the employee.
 */
#include "payroll/forms/GzHistoryFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "payroll/GzAccountempSet.h"
#include "payroll/forms/GzOpenMonthFrm.h"
#include "ui/controls/hxMenus.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/DeptPicker.h"
#include "ui/windows/EmpPicker.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolBar>

TgzHistoryFrm::TgzHistoryFrm(QWidget *parent) : TgzSheetBaseFrm(false, 30000, 50000, parent)
{
    setObjectName(QStringLiteral("gzHistoryFrm"));
    SetHeading(QStringLiteral("工资记录明细表"));
    QToolBar *tb = ToolBar();
    ActDept = tb->addAction(QStringLiteral("部门"), this, [this] { RunGuarded([this] { DepartmentClick(); }); });
    ActEmp = tb->addAction(QStringLiteral("职员"), this, [this] { RunGuarded([this] { EmployeeClick(); }); });
    auto *query = new QMenu(this);
    query->addAction(QStringLiteral("打开某部门的工资记录表"), this, [this] { RunGuarded([this] { DepartmentClick(); }); });
    query->addAction(QStringLiteral("打开某员工记录表"), this, [this] { RunGuarded([this] { EmployeeClick(); }); });
    ActQuery = AddMenuAction(tb, QStringLiteral("查询"), query);
    tb->addSeparator();
    AddOutputActions();
    HintLabel()->setText(QStringLiteral(" 提示: 这里显示保存过的工资数据, 不能修改; 点\"部门\"或\"职员\"查看其他记录."));
    // Kept so Open can tell whether the pages were built.
    RunGuarded([this] { m_built = BuildPages(); });
    if (TSheetPage *p = CurrentPage())
        p->Grid->View()->setFocus();
}

TgzHistoryFrm *TgzHistoryFrm::Open(int empId)
{
    TgzHistoryFrm *f = ShowMDIChildIf<TgzHistoryFrm>([](const TgzHistoryFrm &h) { return h.m_built; });
    if (!f)
        return nullptr;
    // Without an employee the lowest employee Id is used; with no employees nothing is shown.
    if (empId <= 0)
        empId = VarToInt(Session.SelectValue(QStringLiteral("select min(Id) from employee")));
    if (empId > 0)
        f->ShowEmployee(empId);
    return f;
}

void TgzHistoryFrm::ShowEmployee(int empId)
{
    RunGuarded([&] {
        int account = 0;
        // The account is switched only when the lookup succeeds with a positive account.
        if (TgzAccountempSet::AccountOf(empId, &account) && account > 0)
            SelectAccount(account);
        const QString name = VarToStr(Session.SelectValue(QStringLiteral("select Name from employee where Id=:Id"),
                                                          {MakeParam(QStringLiteral("Id"), empId)}));
        m_empId = empId;
        SetHeading(QStringLiteral("%1的工资表").arg(name));
        for (int i = 0; i < PageCount(); ++i)
            Page(i).Set->OpenSheet(0, 0, m_deptCode, true, empId);
    });
}

void TgzHistoryFrm::ShowDepartmentMonth(const QString &code, const TYearMonth &ym)
{
    RunGuarded([&] {
        const QString name = VarToStr(Session.SelectValue(QStringLiteral("select Name from department where Code=:Code"),
                                                          {MakeParam(QStringLiteral("Code"), code)}));
        m_deptCode = code;
        // A department view drops the employee shown before.
        m_empId = 0;
        // For 2026, month 3 and a department named "X" this reads "2026年3月X工资表".
        SetHeading(QStringLiteral("%1年%2月%3工资表").arg(ym.Year).arg(ym.Month).arg(name));
        for (int i = 0; i < PageCount(); ++i)
            Page(i).Set->OpenSheet(ym.Year, ym.Month, code, true);
    });
}

void TgzHistoryFrm::DepartmentClick()
{
    TPickedDept d;
    if (!DepartmentPicker()(this, m_deptCode, d))
        return;
    // The code is stored before the month is asked for, so it stays even if the month dialog is
    // cancelled.
    m_deptCode = d.Code;
    const QDate today = QDate::currentDate();
    // The month dialog starts at today's month; the callback returns true after showing.
    TgzOpenMonthFrm::OpenMonth({today.year(), today.month()}, [this, code = d.Code](const TYearMonth &ym) {
        ShowDepartmentMonth(code, ym);
        return true;
    }, this);
}

void TgzHistoryFrm::EmployeeClick()
{
    // The picker calls back later, so a QPointer guards against the window having been closed
    // meanwhile.
    QPointer<TgzHistoryFrm> self(this);
    ScopedEmployeePicker()(this, TPickScope::Everyone, [self](const TPickedEmployee &e) {
        if (self)
            self->ShowEmployee(e.Id);
        return true;
    });
}

ORG_REGISTER_MODULE(payrollHistory, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("payroll.history");
    e.Caption = QStringLiteral("工资记录明细表");
    // Right 51 opens the module, which also appears under desk code 204.
    e.Right = 51;
    e.DeskCodes = {QStringLiteral("204")};
    e.MenuItems = {QStringLiteral("工资/工资记录明细表")};
    e.Open = [](const TOpenArgs &a) { TgzHistoryFrm::Open(a.EmpId); };
    return e;
}());
