/*
 * Hosts every list and edit window of the system as subwindows of one MDI area, builds the frame's
 * four menus and status bar, and rebuilds the menu bar whenever the active child changes. Menu
 * commands are made through two helpers that run each command inside the action guard;
 * "registered" commands look up their window by a "menu/item" key in the module registry at the
 * moment they run. The window menu lists open children by reading each child's own action.
 * Re-login and closing both close every child first. Closing then emits Closed so start-up can
 * finish shutting down.
 */
#include "MainFrm.h"

#include "AppTexts.h"
#include "SessionLink.h"
#include "gzDeskFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "personnel/forms/DeptPickFrm.h"
#include "session/forms/OperatorsFrm.h"
#include "session/forms/PasswordChangerFrm.h"
#include "session/forms/UserRightsFrm.h"
#include "system/forms/CompanyInfoFrm.h"
#include "system/forms/NoticeForwarder.h"
#include "system/forms/OptionEditorFrm.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/aFrm.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include "ui/windows/ModuleRegistry.h"
#include "ui/windows/ShellHooks.h"

#include <QStatusBar>
#include <QUrl>
#include <QUrlQuery>

namespace {
// A guarded pointer, so MainForm() returns null once the frame is destroyed instead of a dangling
// address.
QPointer<TmainFrm> g_main;

const QString kWebSite = QStringLiteral("http://www.chengyue.example/");
const QString kSalesMail = QStringLiteral("sales@chengyue.example");

// Runs a menu command inside the action guard: errors end it with their message.
template <class Fn>
QAction *command(QMenu *menu, const QString &text, QObject *ctx, Fn fn)
{
    // The action's context is ctx, so the connection ends when ctx is destroyed; fn is copied into
    // the slot and every error it raises is handled by RunGuarded.
    QAction *a = menu->addAction(text);
    QObject::connect(a, &QAction::triggered, ctx, [fn] { RunGuarded(fn); });
    return a;
}

// A command whose window a module registers under "menu/item".
QAction *registered(QMenu *menu, const QString &menuName, const QString &text, QObject *ctx)
{
    // The key is resolved only when triggered, so a module may register its window after the menus
    // are built; for example "文件" and "备份与恢复" give "文件/备份与恢复".
    const QString key = menuName + QLatin1Char('/') + text;
    return command(menu, text, ctx, [key] { TModuleRegistry::Run(TModuleRegistry::ByMenu(key)); });
}
} // namespace

TmainFrm *MainForm() { return g_main.data(); }

TmainFrm::TmainFrm(QWidget *parent) : QMainWindow(parent)
{
    // Set first so MainForm() already answers during the rest of construction.
    g_main = this;
    setObjectName(QStringLiteral("mainFrm"));
    setWindowTitle(QStringLiteral("%1 - %2").arg(AppTitle, EditionText));
    resize(800, 600);
    m_area = new QMdiArea(this);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    // Made known to the shared window helpers before any child can be added.
    SetMdiArea(m_area);
    InstallNoticeForwarding();   // captions and pick lists changed: every child window hears it
    connect(m_area, &QMdiArea::subWindowActivated, this, &TmainFrm::subWindowActivated);

    // Four panels: 50, 50, 50 and 200 pixels; the first takes what the others leave.
    const int widths[] = {0, 50, 50, 200};
    // Index 0 gets stretch factor 1 and no fixed width, so its 0 in widths is never read; Relogin
    // writes the login name into panel 1.
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(this);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 0)
            statusBar()->addWidget(l, 1);
        else {
            l->setFixedWidth(widths[i]);
            statusBar()->addWidget(l);
        }
        m_panels << l;
    }
    // Default login step, replaceable through SetLoginFn; Relogin returns false when it is empty.
    m_login = [](QWidget *parent) { return RunLoginDialog(parent); };
    buildMenus();
    // Needs the menus built just above; with no active child this puts only the frame's own menus
    // on the bar.
    MergeMenus();
}

TmainFrm::~TmainFrm()
{
    // The children go after this body; their activation changes must not reach a half-gone frame.
    disconnect(m_area, nullptr, this, nullptr);
    // Clears the shared area only while it is still this frame's, so an area registered by another
    // frame is left in place.
    if (::MdiArea() == m_area)
        SetMdiArea(nullptr);
}


void TmainFrm::buildMenus()
{
    m_file = new QMenu(QStringLiteral("文件(&F)"), this);
    command(m_file, QStringLiteral("公司信息"), this, [this] { CompanyInfo(); });
    command(m_file, QStringLiteral("操作员及权限"), this, [this] { TOperatorsFrm::Execute(this); });
    command(m_file, QStringLiteral("操作员高级权限"), this, [this] { OpenUserRights(this); });
    m_file->addSeparator();
    command(m_file, QStringLiteral("部门设置"), this, [this] { OpenDeptSettings(this); });
    command(m_file, QStringLiteral("选项设置"), this, [this] { OpenOptions(opAll, this); });
    m_file->addSeparator();
    registered(m_file, QStringLiteral("文件"), QStringLiteral("初始化数据..."), this);
    registered(m_file, QStringLiteral("文件"), QStringLiteral("备份与恢复"), this);
    registered(m_file, QStringLiteral("文件"), QStringLiteral("修改记录"), this);
    m_file->addAction(QStringLiteral("数据库升级..."));   // no action
    m_file->addSeparator();
    command(m_file, QStringLiteral("更改密码"), this, [this] { TPasswordChangerFrm::ChangePassword(this); });
    command(m_file, QStringLiteral("重新登陆"), this, [this] { Relogin(); });
    m_file->addSeparator();
    command(m_file, QStringLiteral("退出系统"), this, [this] { close(); });

    m_tools = new QMenu(QStringLiteral("工具(&T)"), this);
    command(m_tools, QStringLiteral("记事本"), this, [this] { OpenNotepad(); });
    command(m_tools, QStringLiteral("计算器"), this, [this] { OpenCalculator(); });
    m_tools->addSeparator();
    command(m_tools, QStringLiteral("配置..."), this, [this] {
        TModuleRegistry::Run(TModuleRegistry::ByMenu(QStringLiteral("工具/配置...")));
        // Rebuilt right after the configuration window returns, so edited tool links appear
        // without a restart.
        FillToolsMenu();
    });
    m_tools->addSeparator();

    m_window = new QMenu(QStringLiteral("窗口(&W)"), this);
    command(m_window, QStringLiteral("重叠"), this, [this] { m_area->cascadeSubWindows(); });
    command(m_window, QStringLiteral("横向并排"), this, [this] { tile(Qt::Horizontal); });
    command(m_window, QStringLiteral("竖向并排"), this, [this] { tile(Qt::Vertical); });
    m_window->addSeparator();
    command(m_window, QStringLiteral("全部最小化"), this, [this] {
        for (QMdiSubWindow *s : m_area->subWindowList()) s->showMinimized();
    });
    command(m_window, QStringLiteral("全部最大化"), this, [this] {
        for (QMdiSubWindow *s : m_area->subWindowList()) s->showMaximized();
    });
    command(m_window, QStringLiteral("全部还原"), this, [this] {
        for (QMdiSubWindow *s : m_area->subWindowList()) s->showNormal();
    });
    m_window->addSeparator();
    m_window->addAction(QStringLiteral("全部关闭"));   // no action
    m_window->addSeparator();
    // Everything up to here is fixed; UpdateWindowList only looks for child items after this
    // count.
    m_fixedWindowItems = m_window->actions().size();
    // The list is refreshed lazily, just before the menu is shown, instead of on every window
    // change.
    connect(m_window, &QMenu::aboutToShow, this, &TmainFrm::UpdateWindowList);

    m_help = new QMenu(QStringLiteral("帮助(&H)"), this);
    QAction *helpFile = command(m_help, QStringLiteral("帮助文件"), this, [this] { ShowHelp(); });
    // Ctrl+F1 always opens the main window's help; plain F1 below depends on the active child.
    helpFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    command(m_help, QStringLiteral("每日一贴"), this, [this] { TipOfTheDay(); });
    command(m_help, QStringLiteral("常见问题"), this, [this] { ShowHelp(QStringLiteral("faq")); });
    m_help->addSeparator();
    command(m_help, QStringLiteral("自述文件"), this, [] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(ProgramDir()).filePath(QStringLiteral("readme.txt"))));
    });
    command(m_help, QStringLiteral("最新功能"), this, [] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(ProgramDir()).filePath(QStringLiteral("whatsnew.txt"))));
    });
    m_help->addSeparator();
    command(m_help, QStringLiteral("澄岳官方网站"), this, [] { QDesktopServices::openUrl(QUrl(kWebSite)); });
    command(m_help, QStringLiteral("给澄岳发电子邮件"), this, [] {
        QUrl mail(QStringLiteral("mailto:") + kSalesMail);
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("subject"), QStringLiteral("%1 购买咨询").arg(AppTitle));
        mail.setQuery(q);
        QDesktopServices::openUrl(mail);
    });
    registered(m_help, QStringLiteral("帮助"), QStringLiteral("在线反馈..."), this);
    m_help->addSeparator();
    registered(m_help, QStringLiteral("帮助"), QStringLiteral("关于..."), this);

    // F1 anywhere in the frame: the active child's page, else the main window's.
    auto *f1 = new QAction(this);
    f1->setShortcut(QKeySequence(Qt::Key_F1));
    // WindowShortcut lets F1 fire while focus is anywhere inside this window, including inside a
    // child, without the action being in any menu.
    f1->setShortcutContext(Qt::WindowShortcut);
    connect(f1, &QAction::triggered, this, [this] {
        QMdiSubWindow *sub = m_area->activeSubWindow();
        // Only children of type TaFrm have their own help page; any other child falls back to the
        // main window's.
        if (auto *frm = sub ? qobject_cast<TaFrm *>(sub->widget()) : nullptr)
            frm->ShowHelp();
        else
            ShowHelp();
    });
    addAction(f1);
}

void TmainFrm::ShowHelp(const QString &topic)
{
    // An empty topic is replaced by the topic this frame itself carries.
    ShowHelpTopic(topic.isEmpty() ? HelpTopicOf(this) : topic);
}

void TmainFrm::CompanyInfo()
{
    // A refusal ends the command here, so the company dialog never opens without right 10000.
    RequireRight(10000);
    EditCompany(false, this);
}

void TmainFrm::TipOfTheDay() { TModuleRegistry::Run(TModuleRegistry::ByMenu(QStringLiteral("帮助/每日一贴"))); }

void TmainFrm::StartupTip()
{
    // Quietly nothing while no tips window is registered.
    const TModuleEntry *e = TModuleRegistry::ByMenu(QStringLiteral("帮助/每日一贴"));
    // TipOfTheDay runs the entry unconditionally; this check keeps start-up quiet when no module
    // provides the tips window.
    if (TModuleRegistry::IsProvided(e))
        TModuleRegistry::Run(e);
}

const QStringList &TmainFrm::EditorPrograms()
{
    static const QStringList list = {QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
                                     QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("xed"),
                                     QStringLiteral("pluma"), QStringLiteral("featherpad"), QStringLiteral("leafpad"),
                                     QStringLiteral("xedit")};
    return list;
}

const QStringList &TmainFrm::CalculatorPrograms()
{
    static const QStringList list = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
                                     QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("qalculate-qt"),
                                     QStringLiteral("xcalc")};
    return list;
}

QString TmainFrm::FindProgram(const QStringList &candidates)
{
    // The list order is the preference: the first name found on PATH wins, and an empty string
    // means none was found.
    for (const QString &name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void TmainFrm::OpenNotepad()
{
    const QString prog = FindProgram(EditorPrograms());
    // One message covers both cases, no program found and the program failing to start; it starts
    // detached with no arguments, so it does not depend on this process.
    if (prog.isEmpty() || !QProcess::startDetached(prog, {}))
        InfoMessage(QStringLiteral("没有找到可用的文本编辑器."));
}

void TmainFrm::OpenCalculator()
{
    // The window manager places the calculator; nothing here moves other programs' windows.
    const QString prog = FindProgram(CalculatorPrograms());
    if (prog.isEmpty() || !QProcess::startDetached(prog, {}))
        InfoMessage(QStringLiteral("没有找到可用的计算器."));
}

void TmainFrm::FillToolsMenu()
{
    QList<QAction *> items = m_tools->actions();
    // Walks backwards from the last item down to index 5, which keeps the five fixed items (记事本,
    // 计算器, separator, 配置..., separator) while removing earlier tool links.
    for (int i = items.size() - 1; i >= 5; --i) {
        m_tools->removeAction(items.at(i));
        // Only actions owned by the menu or the frame are deleted; an action parented elsewhere is
        // just taken off the menu.
        if (items.at(i)->parent() == m_tools || items.at(i)->parent() == this)
            delete items.at(i);
    }
    for (const TToolMenuItem &item : ShellHooks::ToolItems()) {
        QAction *a = m_tools->addAction(item.Title);
        a->setStatusTip(item.Hint);
        a->setToolTip(item.Hint);
        // The run function is copied into the slot, so it stays valid after the stored tool item
        // list changes.
        const auto run = item.Run;
        connect(a, &QAction::triggered, this, [run] { RunGuarded(run); });
    }
}

void TmainFrm::UpdateWindowList()
{
    const QList<QAction *> all = m_window->actions();
    QMdiSubWindow *active = m_area->activeSubWindow();
    // Creation order gives a stable list: a window keeps its place in the menu however often the
    // stacking order changes.
    for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::CreationOrder)) {
        QWidget *w = sub->widget();
        if (!w)
            continue;
        // The item belongs to the window: it goes when the window goes.
        QAction *item = nullptr;
        // A child's item is found by its parent rather than by its title, so a renamed window
        // keeps its one item and only its text is updated.
        for (QAction *a : all.mid(m_fixedWindowItems))
            if (a->parent() == w)
                item = a;
        if (!item) {
            // Parented to the child widget, so the item is deleted with that widget and leaves the
            // menu on its own; windows without a widget get no item.
            item = new QAction(w);
            item->setCheckable(true);
            connect(item, &QAction::triggered, this, [w] { ActivateMDIChild(w); });
            m_window->addAction(item);
        }
        item->setText(w->windowTitle());
        // Unchecks every other item on each refresh, so only the active window shows a check.
        item->setChecked(sub == active);
    }
}

void TmainFrm::MergeMenus()
{
    struct Entry { QMenu *menu; int group; };
    // Group numbers fix the order on the bar: 文件 is group 0, the other three share group 4.
    QList<Entry> own = {{m_file, 0}, {m_tools, 4}, {m_window, 4}, {m_help, 4}};
    QList<Entry> child;
    QMdiSubWindow *sub = m_area->activeSubWindow();
    if (auto *frm = sub ? qobject_cast<TBasicFrm *>(sub->widget()) : nullptr)
        for (const TMergeMenu &m : frm->MergeMenus())
            if (m.menu)
                child.append({m.menu, m.group});
    // A child's group replaces the main window's menus of the same group.
    QList<Entry> merged;
    for (const Entry &e : own) {
        bool replaced = false;
        // Example: a child offering one menu of group 0 removes 文件; merged becomes tools, window,
        // help (4) plus the child's menu (0), and the stable sort gives child, 工具, 窗口, 帮助.
        for (const Entry &c : child)
            replaced = replaced || c.group == e.group;
        if (!replaced)
            merged.append(e);
    }
    merged.append(child);
    // A stable sort keeps menus of equal group in the order they were added, the frame's before
    // the child's.
    std::stable_sort(merged.begin(), merged.end(), [](const Entry &a, const Entry &b) { return a.group < b.group; });
    // Clearing only takes the menus off the bar; they stay alive because the frame or the child
    // owns them.
    menuBar()->clear();
    for (const Entry &e : merged)
        menuBar()->addMenu(e.menu);
}

void TmainFrm::subWindowActivated(QMdiSubWindow *sub)
{
    // Also runs when the area reports no active subwindow (sub is null), which puts the frame's
    // own menus back.
    MergeMenus();
    if (auto *frm = sub ? qobject_cast<TBasicFrm *>(sub->widget()) : nullptr)
        frm->ActivateFrm();
}

void TmainFrm::tile(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> subs;
    // Minimised and hidden windows are left where they are and are not counted in n.
    for (QMdiSubWindow *s : m_area->subWindowList(QMdiArea::StackingOrder))
        if (!s->isMinimized() && s->isVisible())
            subs << s;
    if (subs.isEmpty())
        return;
    const QRect r = m_area->viewport()->rect();
    const int n = subs.size();
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *s = subs.at(i);
        // Restored first, because a maximised window would not take the new geometry.
        s->showNormal();
        if (orientation == Qt::Horizontal) {   // one above the other, each the full width
            // Example: a 600-pixel-high viewport with 3 windows gives h = 200 at y = 0, 200 and
            // 400; what integer division leaves over stays empty at the bottom or right.
            const int h = r.height() / n;
            s->setGeometry(0, i * h, r.width(), h);
        } else {                                // side by side, each the full height
            const int w = r.width() / n;
            s->setGeometry(i * w, 0, w, r.height());
        }
    }
}

bool TmainFrm::CloseChildren()
{
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        // Stops at the first refusal, so windows earlier in the list are already closed and later
        // ones stay open.
        if (!sub->close())
            return false;
    }
    // Flushes pending deferred deletions so the closed windows are really gone before the
    // emptiness check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m_area->subWindowList().isEmpty();
}

bool TmainFrm::Relogin()
{
    // A cancelled login returns before anything is closed, which keeps the old session's windows
    // and rights.
    if (!m_login || !m_login(this))
        return false;
    // The old session's windows go, each through its own close check.
    for (QMdiSubWindow *sub : m_area->subWindowList())
        sub->close();
    // The old windows are destroyed before the new rights load, so none of them sees the new
    // operator.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LoadOperatorRights();
    m_panels.at(1)->setText(CurrentLoginId());
    // The new desk is held through a guarded pointer, so Desk() returns null once it is closed.
    m_desk = new TgzDeskFrm;
    AddMDIChild(m_desk);
    return true;
}

void TmainFrm::closeEvent(QCloseEvent *e)
{
    // Every child is asked first; one that refuses (unsaved changes) stops the exit.
    if (!CloseChildren()) {
        // Ignoring the event keeps the frame open; the refusing child stays open too.
        e->ignore();
        return;
    }
    e->accept();
    hide();
    // Emitted only after every child is gone and the frame is hidden; start-up connects it to its
    // shut-down.
    Q_EMIT Closed();
}
