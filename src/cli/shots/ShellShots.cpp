// Screenshots of the base windows and the message box.
#include "cli/Screenshots.h"

#include "ui/windows/GuiMessages.h"
#include "ui/windows/aFrm.h"

#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

TScreenshotRegistrar regInfo(QStringLiteral("message_info"), [] {
    return CreateMessageBox(TMessageHandler::Information, QStringLiteral("信息"),
                            QStringLiteral("\r\n数据已保存.\t"), false);
});

TScreenshotRegistrar regDelete(QStringLiteral("message_delete"), [] {
    return CreateMessageBox(TMessageHandler::Warning, QStringLiteral("警告"),
                            QStringLiteral("\r您确定要删除 %1 吗?\t\t").arg(QStringLiteral("当前记录")), true);
});

TScreenshotRegistrar regDlg(QStringLiteral("base_dialog"), [] {
    auto *dlg = new TADlgFrm;
    dlg->setWindowTitle(QStringLiteral("对话框"));
    auto *lay = new QVBoxLayout(dlg->Body());
    lay->addWidget(new QLabel(QStringLiteral("每个对话框都有 \"确定(&O)\"、\"取消\" 和 \"帮助\" 三个按钮。")));
    return dlg;
});

} // namespace
