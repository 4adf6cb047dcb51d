// Screenshots of the options dialog's pages, the company dialog, the department dialog and the
// advanced-rights window.
#include "cli/Screenshots.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "personnel/forms/DeptPickFrm.h"
#include "session/forms/UserRightsFrm.h"
#include "system/forms/CompanyInfoFrm.h"
#include "system/forms/OptionEditorFrm.h"
#include "system/hxProj.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Builds the options editor with every page (opAll) and switches it to the given tab index. The
// five registrars below map tabs 0 to 4 to one screenshot name each, so a page added in the middle
// shifts every later picture.
QWidget *optionsAt(int tab)
{
    auto *dlg = new TOptionEditorFrm(opAll);
    dlg->Tabs()->setCurrentIndex(tab);
    return dlg;
}

// Each registrar pairs a screenshot name with a lambda that builds a fresh widget and returns it.
TScreenshotRegistrar regPick(QStringLiteral("options_pickitems"), [] { return optionsAt(0); });
TScreenshotRegistrar regLabels(QStringLiteral("options_labels"), [] { return optionsAt(1); });
TScreenshotRegistrar regContract(QStringLiteral("options_contract"), [] { return optionsAt(2); });
TScreenshotRegistrar regCert(QStringLiteral("options_certificate"), [] { return optionsAt(3); });
TScreenshotRegistrar regTest(QStringLiteral("options_test"), [] { return optionsAt(4); });

TScreenshotRegistrar regCompany(QStringLiteral("company_info"), [] {
    // Writes into the shared CompanyInfo record before the dialog is built, so ShowCompany shows
    // these sample values. The record keeps them after this lambda returns, and the feedback and
    // help shots read the same record.
    CompanyInfo.CompanyName = QStringLiteral("澄岳机械制造有限公司");
    CompanyInfo.Manager = QStringLiteral("王建国");
    CompanyInfo.Tel = QStringLiteral("0571-88886666");
    CompanyInfo.Address = QStringLiteral("杭州市西湖区文三路 100 号");
    CompanyInfo.Zip = QStringLiteral("310012");
    CompanyInfo.Profile = QStringLiteral("主营精密机械零部件的设计与制造。");
    auto *dlg = new TCompanyInfoFrm;
    dlg->ShowCompany(CompanyInfo);
    return dlg;
});

TScreenshotRegistrar regDept(QStringLiteral("dept_pick"), [] { return new TDeptPickFrm; });

TScreenshotRegistrar regDeptSelect(QStringLiteral("dept_pick_select"), [] {
    auto *dlg = new TDeptPickFrm;
    // Sets a pick callback that returns 1 and expands the whole tree before SelectCode, so the
    // selected row is visible even when it is nested.
    dlg->SetOnDeptPicked([](const RDepartment &) { return 1; });
    dlg->TreeView1->expandAll();
    dlg->SelectCode(QStringLiteral("0401"));
    return dlg;
});

TScreenshotRegistrar regDeptEdit(QStringLiteral("dept_pick_edit"), [] {
    auto *dlg = new TDeptPickFrm;
    // Selects 04 first so that AddSubClick adds the new entry under that department, then types
    // the name as a user would.
    dlg->SelectCode(QStringLiteral("04"));
    dlg->AddSubClick();
    dlg->edtName1->setText(QStringLiteral("三车间"));
    return dlg;
});

TScreenshotRegistrar regUserRights(QStringLiteral("user_rights"), [] {
    // The two sample operators are added only when no operator other than sa exists, so repeated
    // runs insert no duplicates. The first operator's XRights holds key=value lines separated by
    // CR LF.
    if (VarToInt(Session.SelectValue(QStringLiteral("select count(*) from operator where LoginId<>'sa'"))) == 0) {
        Session.Execute(QStringLiteral("insert into operator(LoginId, Name, Rights, XRights) values ('lisi', '李四', '', :X)"),
                        {MakeParam(QStringLiteral("X"), QStringLiteral("EmpViewAllDept=0\r\nEmpViewDept0=02\r\nEmpViewDept1=04\r\nGzViewAllDept=0"))});
        Session.Execute(QStringLiteral("insert into operator(LoginId, Name, Rights, XRights) values ('zhangsan', '张三', '', null)"));
    }
    return new TUserRightsFrm;
});

} // namespace
