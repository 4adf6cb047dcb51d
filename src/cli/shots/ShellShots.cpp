// Screenshots of the base windows and the message box.
#include "cli/Screenshots.h"

#include "ui/windows/GuiMessages.h"
#include "ui/windows/aFrm.h"

#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

TScreenshotRegistrar regInfo(QStringLiteral("message_info"), [] {
    // The text keeps its leading CR LF and trailing tab as given. The last argument is false here
    // and true in the delete warning.
    return CreateMessageBox(TMessageHandler::Information, QStringLiteral("信息"),
                            QStringLiteral("\r\n数据已保存.\t"), false);
});

TScreenshotRegistrar regDelete(QStringLiteral("message_delete"), [] {
    // %1 is filled before the text reaches the message box.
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

#include "system/forms/CompanyInfoFrm.h"
#include "system/hxProj.h"
#include "ui/windows/HelpFrm.h"

#include <QPainter>

#include <algorithm>

namespace {

// The help window over the dialog that asked for it. Windows of the offscreen platform are not
// composed on one screen, so the two are drawn together here as a window manager shows them.
TScreenshotRegistrar regHelpOverDialog(QStringLiteral("help_over_dialog"), [] {
    // The dialog lives on the stack only during this lambda. Its picture is grabbed before return,
    // and the returned label keeps only pixels.
    TCompanyInfoFrm dlg;
    dlg.ShowCompany(CompanyInfo);
    dlg.show();
    // HelpTopicOf is given the shown dialog, so the help window opens on that dialog's topic.
    THelpFrm *help = THelpFrm::Instance();
    help->ShowTopic(HelpTopicOf(&dlg));
    const QPixmap dlgPic = dlg.grab();
    const QPixmap helpPic = help->grab();
    // The help window comes from a shared Instance, so it is closed once its picture is taken
    // rather than left open.
    help->close();
    // Draws a 25-pixel title bar above rectangle r with the title inset 8 pixels, and a 1-pixel
    // border around r.
    auto frame = [](QPainter &p, const QRect &r, const QString &title) {
        p.fillRect(QRect(r.left() - 1, r.top() - 25, r.width() + 2, 25), QColor(0x3a, 0x6e, 0xa5));
        p.setPen(Qt::white);
        p.drawText(QRect(r.left() + 8, r.top() - 25, r.width() - 16, 25), Qt::AlignVCenter, title);
        p.setPen(QColor(0x3a, 0x6e, 0xa5));
        p.drawRect(r.adjusted(-1, -1, 0, 0));
    };
    const QRect d(QPoint(30, 50), dlgPic.size());
    // The help window overlaps the dialog's right edge by 80 pixels. For a dialog 400 wide,
    // d.right() is 30+400-1 = 429, so the help starts at x 349 and y 110.
    const QRect h(QPoint(d.right() - 80, 110), helpPic.size());
    // The canvas ends 30 pixels past the help window's right edge, and 30 pixels below whichever
    // window reaches lower.
    QPixmap screen(h.right() + 30, std::max(d.bottom(), h.bottom()) + 30);
    screen.fill(QColor(0x50, 0x60, 0x70));
    QPainter p(&screen);
    p.drawPixmap(d.topLeft(), dlgPic);
    frame(p, d, dlg.windowTitle());
    p.drawPixmap(h.topLeft(), helpPic);
    frame(p, h, help->windowTitle());
    p.end();
    // Returns a label sized to the composed picture, so the screenshot is that image.
    auto *label = new QLabel;
    label->setPixmap(screen);
    label->resize(screen.size());
    return label;
});

} // namespace
