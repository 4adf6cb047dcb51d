// Screenshots of the payroll set-up and totals windows: "工资帐套" with the item dialog and the
// new-set dialog with its templates,
// "员工设置", "月工资统计表" (by department, with its chart) and "工资项目统计表".
#include "cli/Screenshots.h"

#include "payroll/GzAccountSet.h"
#include "payroll/forms/GzAccountEditFrm.h"
#include "payroll/forms/GzAccountFrm.h"
#include "payroll/forms/GzAccountempFrm.h"
#include "payroll/forms/GzItemEditFrm.h"
#include "payroll/forms/GzTotalByItemFrm.h"
#include "payroll/forms/GzTotalByMonthFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

// The demo company's first set (made from the wage-tax template).
RgzAccount firstAccount()
{
    const QVector<RgzAccount> all = TgzAccountSet::AllAccounts();
    return all.isEmpty() ? RgzAccount{} : all.first();
}

TScreenshotRegistrar regAccounts(QStringLiteral("gz_accounts"), [] {
    auto *w = new TgzAccountFrm;
    w->OpenAccount(firstAccount().Id);
    w->resize(1000, 640);
    return w;
});

// The item dialog on the first set's item with this label.
TgzItemEditFrm *itemDialog(const QString &label)
{
    const RgzAccount a = firstAccount();
    RgzAccountfield item;
    for (const RgzAccountfield &f : TgzAccountfieldsSet::ReadItems(a.Id))
        if (f.FieldLabel == label)
            item = f;
    return new TgzItemEditFrm(a, item, {});
}

TScreenshotRegistrar regItem(QStringLiteral("gz_item_edit"), []() -> QWidget * {
    TgzItemEditFrm *d = itemDialog(QStringLiteral("个人所得税"));
    d->ToggleHelp();
    return d;
});

// A typed item with the default new salary rows start with.
TScreenshotRegistrar regItemDefault(QStringLiteral("gz_item_default"), []() -> QWidget * {
    return itemDialog(QStringLiteral("公积金比例"));
});

TScreenshotRegistrar regNew(QStringLiteral("gz_account_new"), []() -> QWidget * {
    RgzAccount a;
    a.Active = true;
    auto *d = new TgzAccountEditFrm(a, {});
    d->cboTemplate->setCurrentIndex(1);
    return d;
});

TScreenshotRegistrar regAssign(QStringLiteral("gz_accountemp"), [] {
    auto *w = new TgzAccountempFrm;
    // Every employee in service, whatever the set.
    w->chkUnassigned->setChecked(false);
    w->SearchClick();
    w->resize(1000, 600);
    return w;
});

TScreenshotRegistrar regByMonth(QStringLiteral("gz_total_by_month"), [] {
    auto *w = new TgzTotalByMonthFrm;
    w->Total(TgzTotalByMonthFrm::ByDepartment);
    w->resize(1500, 600);
    return w;
});

TScreenshotRegistrar regByItem(QStringLiteral("gz_total_by_item"), [] {
    auto *w = new TgzTotalByItemFrm;
    w->OpenClick();
    w->resize(1100, 600);
    return w;
});

} // namespace
