/*
 * Builds new account sets from templates. GzCreateAccount saves the set record; then, for the
 * wage-tax template, GzAddTemplateItems turns the fixed WageTaxItems table into numeric
 * two-decimal items that GzAddItems saves one by one. Both steps run inside one AllOrNothing call,
 * and GzCreateAccount writes the stored record back into r only when both succeed.
 */
#include "payroll/GzTemplate.h"

#include "payroll/GzDbs.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace {

struct TTemplateItem {
    const char *label;
    const char *formula;   // empty: typed in
    bool total;
    // NaN rather than 0 marks "no default", because 0 could be a real default; entries that give
    // only three values keep NaN.
    double defaultValue = std::numeric_limits<double>::quiet_NaN();   // NaN: none
};

const TTemplateItem WageTaxItems[] = {
    {"基本工资", "", false},
    {"岗位工资", "", false},
    {"绩效工资", "", false},
    {"加班费", "", false},
    {"其他补贴", "", false},
    {"应发合计", "基本工资+岗位工资+绩效工资+加班费+其他补贴", true},
    {"社保基数", "", false},
    {"养老保险", "社保基数*8%", false},
    {"医疗保险", "社保基数*2%", false},
    {"失业保险", "社保基数*0.5%", false},
    {"公积金基数", "", false},
    {"公积金比例", "", false, 12},
    {"住房公积金", "公积金基数*公积金比例%", false},
    {"专项扣除合计", "养老保险+医疗保险+失业保险+住房公积金", false},
    {"专项附加", "专项附加扣除", false},
    {"累计应纳税所得额", "累计(应发合计) - 累计(专项扣除合计) - 累计(专项附加) - 5000*本年月数", false},
    {"个人所得税", "max(0, 累计预扣税额(累计应纳税所得额) - 上月累计(个人所得税))", false},
    {"其他扣款", "", false},
    {"实发工资", "应发合计-专项扣除合计-个人所得税-其他扣款", false},
};

} // namespace

QStringList GzTemplateNames()
{
    return {QStringLiteral("空账套"), QStringLiteral("工资账套 (含个税, 累计预扣法)")};
}

bool GzAddTemplateItems(const RgzAccount &a, int tpl, RgzAccountfields *typed)
{
    // The empty template, like any number other than gzTemplateWageTax, adds nothing and counts as
    // success.
    if (tpl != gzTemplateWageTax)
        return true;
    RgzAccountfields items;
    for (const TTemplateItem &d : WageTaxItems) {
        RgzAccountfield f;
        f.FieldLabel = QString::fromUtf8(d.label);
        f.FieldFormula = QString::fromUtf8(d.formula);
        f.FieldType = gzNumeric;
        f.Xiaoshu = 2;
        f.IsTotal = d.total;
        // Only entries that give a fourth value set DefaultValue; the rest keep whatever
        // RgzAccountfield starts with.
        if (!std::isnan(d.defaultValue))
            f.DefaultValue = d.defaultValue;
        items.append(f);
    }
    return GzAddItems(a, items, typed);
}

bool GzCreateAccount(TgzAccountSet &sets, RgzAccount &r, int tpl)
{
    // Works on a copy, so r keeps its old contents when saving the set or its items fails.
    RgzAccount stored = r;
    if (!AllOrNothing([&] { return sets.SaveAccount(stored) && GzAddTemplateItems(stored, tpl); })) {
        // Reads the list of sets again after the failure.
        sets.Open();
        return false;
    }
    r = stored;
    return true;
}

bool GzAddItems(const RgzAccount &a, RgzAccountfields &items, RgzAccountfields *typed)
{
    const bool ok = AllOrNothing([&] {
        TgzAccountfieldsSet set;
        set.OpenItems(a.Id);
        for (RgzAccountfield &f : items) {
            f.AcountId = a.Id;
            if (!set.SaveItem(f))
                return false;
        }
        return true;
    });
    // typed is filled only after every item was saved, so a failed call leaves it untouched;
    // entries are appended, not replacing what it held.
    if (ok && typed)
        for (const RgzAccountfield &f : items)
            if (!f.HasFormula())
                typed->append(f);
    return ok;
}
