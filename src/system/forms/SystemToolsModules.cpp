// What opens the backup, clearing, tools, tips, feedback and about windows, the tool links of
// the "工具(&T)" menu, and the automatic backup at exit.
#include "system/Backup.h"
#include "system/Link.h"
#include "system/forms/BackupFrm.h"
#include "system/forms/ClearDataFrm.h"
#include "system/forms/FeedbackFrm.h"
#include "system/forms/TipsFrm.h"
#include "system/forms/ToolsFrm.h"
#include "system/forms/aboutFrm.h"
#include "ui/windows/ModuleRegistry.h"
#include "ui/windows/ShellHooks.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

template <typename Dlg>
void runModal(const TOpenArgs &a)
{
    Dlg dlg(a.Parent);
    dlg.exec();
}

TModuleEntry entry(const char *key, const char *caption, int right, const char *menu, std::function<void(const TOpenArgs &)> open)
{
    TModuleEntry e;
    e.Key = QString::fromUtf8(key);
    e.Caption = QString::fromUtf8(caption);
    e.Right = right;
    e.MenuItems = {QString::fromUtf8(menu)};
    e.Open = std::move(open);
    return e;
}

ORG_REGISTER_MODULE(systemClear, entry("system.clear", "数据清理", 0, "文件/初始化数据...", runModal<TClearDataFrm>));
ORG_REGISTER_MODULE(systemBackup, entry("system.backup", "备份设置与恢复", 10005, "文件/备份与恢复",
                                        [](const TOpenArgs &a) { EditBackupSettings(a.Parent); }));
ORG_REGISTER_MODULE(systemTools, entry("system.tools", "工具菜单设置", 10007, "工具/配置...", runModal<TToolsFrm>));
ORG_REGISTER_MODULE(systemTips, entry("system.tips", "每日一贴", -1, "帮助/每日一贴", runModal<TTipsFrm>));
ORG_REGISTER_MODULE(systemFeedback, entry("system.feedback", "用户反馈表", -1, "帮助/在线反馈...", runModal<TFeedbackFrm>));
ORG_REGISTER_MODULE(systemAbout, entry("system.about", "关于...", -1, "帮助/关于...", runModal<TaboutFrm>));

// The shell hooks: tool links in the menu, documents and addresses through the desktop, the
// automatic backup among the exit steps.
const bool hooked = [] {
    ShellHooks::SetToolItemsSource(LinkMenuItems);
    TLink::SetDesktopOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    ShellHooks::AddExitStep([] { TBackup::AutoBackup(); });
    return true;
}();

} // namespace
