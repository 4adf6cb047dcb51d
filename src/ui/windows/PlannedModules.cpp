// Every command of the desk, the main menu and the employee list, with the right it checks,
// as the shell offers it before the module behind it is built. A module registers its entry
// under the same key with its opener; until then the command answers "该功能尚未提供".
#include "ModuleRegistry.h"

namespace {

// One command as UTF-8 literals: key, caption, right (-1: none), then desk codes, "menu/item"
// entries and employee-list action names.
struct TPlanned {
    const char *key, *caption;
    int right;
    std::initializer_list<const char *> desk, menu, empList;
};

// fromUtf8 keeps the Chinese literals intact. An empty list gives an empty QStringList, which
// Register's merge fills from the other entry under the same key.
QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *s : list)
        out << QString::fromUtf8(s);
    return out;
}

// The immediately invoked lambda registers the whole table during this file's static
// initialization; the stored true only forces the call. Order against the modules' own
// registrations does not matter, because Register lets the entry with an opener decide and fills
// its empty fields from this one.
const bool planned = [] {
    const TPlanned all[] = {
        {"employee.list", "职员列表", -1, {"100"}, {}, {}},
        {"recruit.jobs", "招聘项目", -1, {"101/招聘项目"}, {"人事/招聘项目"}, {}},
        {"recruit.interviews", "面试记录", -1, {"101/面试信息"}, {"人事/面试信息"}, {}},
        {"probation.list", "试用记录", -1, {"101/试用记录"}, {"人事/试用记录"}, {}},
        {"transfer.list", "调职查询", -1, {"102"}, {"人事/调职记录"}, {"调职记录"}},
        {"transfer.edit", "调职", -1, {}, {}, {"调职"}},
        {"leave.list", "复职记录", -1, {"103"}, {"人事/离职记录"}, {}},
        {"leave.edit", "复职", -1, {}, {}, {"离职"}},
        {"reward.list", "奖惩记录", -1, {"105"}, {"人事/奖惩记录"}, {}},
        {"reward.edit", "奖惩", -1, {}, {}, {"奖惩"}},
        {"test.list", "考核记录", -1, {"106"}, {"人事/考核记录"}, {}},
        {"test.edit", "考核", -1, {}, {}, {"考核"}},
        {"vacation.list", "休假记录", -1, {"107"}, {"人事/休假记录"}, {"休假记录"}},
        {"vacation.edit", "休假", -1, {}, {}, {"休假"}},
        {"certificate.list", "证照库", -1, {"108"}, {"人事/证照记录"}, {}},
        {"contract.list", "合同库", -1, {"109"}, {"人事/合同记录"}, {}},
        {"train.organs", "培训机构", -1, {"110/培训机构"}, {"人事/培训机构"}, {}},
        {"train.courses", "培训课程", -1, {"110/培训课程"}, {"人事/培训课程"}, {}},
        {"train.list", "培训记录", -1, {"110/培训记录"}, {"人事/培训记录"}, {}},
        {"train.edit", "培训", -1, {}, {}, {"培训"}},
        {"statistics", "统计", -1, {}, {}, {"统计"}},
        {"import.employees", "导入", -1, {}, {}, {"从Excel导入..."}},
        {"payroll.accounts", "工资帐套", 44, {"201"}, {"工资/工资帐套"}, {}},
        {"payroll.assign", "员工设置", 45, {"202"}, {"工资/员工账套"}, {}},
        {"payroll.sheet", "工资表", 51, {"203"}, {"工资/工资表"}, {}},
        {"payroll.history", "工资记录明细表", 51, {"204"}, {"工资/工资记录明细表"}, {}},
        {"payroll.totalByMonth", "月工资统计表", 54, {"205"}, {"工资/月份工资统计表"}, {}},
        {"payroll.totalByItem", "工资项目统计表", 54, {"206"}, {"工资/工资项目统计表"}, {}},
        {"payroll.rights", "工资表权限", 52, {}, {"工资/工资权限设置"}, {}},
        {"system.clear", "数据清理", 0, {}, {"文件/初始化数据..."}, {}},
        {"system.backup", "备份设置与恢复", 10005, {}, {"文件/备份与恢复"}, {}},
        {"system.tools", "工具菜单设置", 10007, {}, {"工具/配置..."}, {}},
        {"system.tips", "每日一贴", -1, {}, {"帮助/每日一贴"}, {}},
        {"system.feedback", "用户反馈表", -1, {}, {"帮助/在线反馈..."}, {}},
        {"system.about", "关于...", -1, {}, {"帮助/关于..."}, {}},
    };
    // These entries carry no opener, so IsProvided is false for each until a module registers the
    // same key. Run still checks the right listed here first.
    for (const TPlanned &p : all) {
        TModuleEntry e;
        e.Key = QString::fromUtf8(p.key);
        e.Caption = QString::fromUtf8(p.caption);
        e.Right = p.right;
        e.DeskCodes = texts(p.desk);
        e.MenuItems = texts(p.menu);
        e.EmpListActions = texts(p.empList);
        // Keys are distinct within the table, so each call appends unless a module has already
        // registered that key, in which case it merges.
        TModuleRegistry::Register(e);
    }
    return true;
}();

} // namespace
