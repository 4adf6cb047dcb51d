// The main window (menus, merging, window list, re-login) and the navigation desk.
#include "app/DeskPictures.h"
#include "app/MainFrm.h"
#include "app/gzDeskFrm.h"

#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "support/TestEngine.h"
#include "session/Operator.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"
#include "ui/controls/hxImgBtn.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList titles(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Pictures drawn once for every test of this file.
const QString &pictureDir()
{
    // The folder lives until the program ends, and function-local static initialisation runs the
    // generator lambda only once, so every test in this file shares one set of desk pictures.
    static QTemporaryDir dir;
    static const bool made = [] {
        QString err;
        return GenerateDeskPictures(dir.path(), &err);
    }();
    // Checked on each call, so a failed picture generation is reported in every test that asks for
    // the folder, not only in the first one.
    EXPECT_TRUE(made);
    return *new QString(dir.path());
}

class MainFrmTest : public ::testing::Test {
protected:
    // SetUp sets the picture folder before the main window is built, because a desk reports each
    // missing picture in its constructor (see MissingPictureReportsItsCode).
    void SetUp() override
    {
        TgzDeskFrm::SetPictureFolder(pictureDir());
        // Logins read the operator's department rights.
        ASSERT_TRUE(Session.Connect(DefaultConnectionString(FreshSqliteFile(tmp.path()))));
        // The operator is reset to "sa" before the window is built, so status panels and desk
        // hints start from that login id.
        CurrentOperator.Clear();
        CurrentOperator.LoginId = QStringLiteral("sa");
        main = std::make_unique<TmainFrm>();
        // The login callback replaces the dialog. An empty loginAs counts as a cancel: it leaves
        // LoginId untouched and returns false. Any other value becomes the operator and succeeds,
        // so each test steers Relogin's result through loginAs.
        main->SetLoginFn([this](QWidget *) {
            if (!loginAs.isEmpty())
                CurrentOperator.LoginId = loginAs;
            return !loginAs.isEmpty();
        });
        main->resize(1024, 700);
        main->show();
    }
    void TearDown() override
    {
        // The window is destroyed before the shared state it used is cleared. The static picture
        // folder is then emptied so later tests, such as FindProgram, do not inherit it.
        main.reset();
        TgzDeskFrm::SetPictureFolder(QString());
        CurrentOperator.Clear();
        Session.SetConnected(false);
    }
    QTemporaryDir tmp;
    TRecordingMessages msgs;
    // The scope is declared after msgs, so it is destroyed first and never routes a message into a
    // destroyed recorder.
    TMessageScope scope{&msgs};
    std::unique_ptr<TmainFrm> main;
    QString loginAs = QStringLiteral("sa");
};

// A bare MDI child with no menus of its own, used to take the active slot away from the desk.
class Child : public TBasicFrm {};

TEST_F(MainFrmTest, MenusInOrderAndDeskMenusMergedByGroup)
{
    // Before any login only the four fixed top-level menus exist.
    EXPECT_EQ(titles(main->menuBar()->actions()),
              (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("工具(&T)"), QStringLiteral("窗口(&W)"), QStringLiteral("帮助(&H)")}));
    EXPECT_EQ(titles(main->FileMenu()->actions()),
              (QStringList{QStringLiteral("公司信息"), QStringLiteral("操作员及权限"), QStringLiteral("操作员高级权限"), QStringLiteral("-"),
                           QStringLiteral("部门设置"), QStringLiteral("选项设置"), QStringLiteral("-"), QStringLiteral("初始化数据..."),
                           QStringLiteral("备份与恢复"), QStringLiteral("修改记录"), QStringLiteral("数据库升级..."), QStringLiteral("-"), QStringLiteral("更改密码"),
                           QStringLiteral("重新登陆"), QStringLiteral("-"), QStringLiteral("退出系统")}));
    EXPECT_EQ(titles(main->ToolsMenu()->actions()),
              (QStringList{QStringLiteral("记事本"), QStringLiteral("计算器"), QStringLiteral("-"), QStringLiteral("配置..."), QStringLiteral("-")}));
    // Logging in opens the desk. Its two menus are merged into the bar between the file menu and
    // the tools menu, not appended after help.
    ASSERT_TRUE(main->Relogin());
    EXPECT_EQ(titles(main->menuBar()->actions()),
              (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("人事(&R)"), QStringLiteral("工资(&G)"), QStringLiteral("工具(&T)"),
                           QStringLiteral("窗口(&W)"), QStringLiteral("帮助(&H)")}));
    // Another child without menus becomes active: the desk's menus leave the bar.
    AddMDIChild(new Child);
    // With the menuless child active, the bar drops back to the same four fixed menus it had
    // before login.
    EXPECT_EQ(main->menuBar()->actions().size(), 4);
    // Refilling the tools menu leaves it at five entries, the same count as after construction, so
    // a refill does not duplicate items.
    main->FillToolsMenu();
    EXPECT_EQ(main->ToolsMenu()->actions().size(), 5);
}

TEST_F(MainFrmTest, WindowListFollowsCaptions)
{
    auto *a = new Child;
    a->setWindowTitle(QStringLiteral("合同"));
    auto *b = new Child;
    b->setWindowTitle(QStringLiteral("证照"));
    AddMDIChild(a);
    AddMDIChild(b);
    // The first ten entries of the window menu are its fixed commands, so the per-window items
    // begin at index 10.
    main->UpdateWindowList();
    QStringList list = titles(main->WindowMenu()->actions()).mid(10);
    EXPECT_EQ(list, (QStringList{QStringLiteral("合同"), QStringLiteral("证照")}));
    a->setWindowTitle(QStringLiteral("合同 - 到期"));
    main->UpdateWindowList();
    const QList<QAction *> items = main->WindowMenu()->actions().mid(10);
    // A second UpdateWindowList after a caption change renames the existing item instead of adding
    // another one.
    ASSERT_EQ(items.size(), 2);   // renamed, not duplicated
    EXPECT_EQ(items.at(0)->text(), QStringLiteral("合同 - 到期"));
    EXPECT_FALSE(items.at(0)->isChecked());
    // b was added last and is still the active child, so only its item carries the check mark.
    EXPECT_TRUE(items.at(1)->isChecked());   // the active child
    items.at(0)->trigger();
    EXPECT_EQ(main->MdiArea()->activeSubWindow()->widget(), a);
    b->close();
    // close() only schedules deletion. Flushing DeferredDelete destroys b, and its item is
    // removed, leaving 10 fixed entries plus a's item, which makes 11.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->WindowMenu()->actions().size(), 11);   // the closed window's item went with it
}

TEST_F(MainFrmTest, ReloginCancelKeepsEverythingSuccessReplacesWindows)
{
    ASSERT_TRUE(main->Relogin());
    QPointer<TgzDeskFrm> firstDesk = main->Desk();
    QPointer<Child> other = new Child;
    AddMDIChild(other);
    // Status panel 1 carries the login id of the current operator.
    EXPECT_EQ(main->StatusPanel(1)->text(), QStringLiteral("sa"));

    // With loginAs empty, the login callback reports a cancel.
    loginAs.clear();   // cancelled
    EXPECT_FALSE(main->Relogin());
    // A cancelled relogin closes nothing and keeps the previous operator.
    EXPECT_FALSE(firstDesk.isNull());
    EXPECT_FALSE(other.isNull());
    EXPECT_EQ(CurrentOperator.LoginId, QStringLiteral("sa"));

    loginAs = QStringLiteral("zhang");
    EXPECT_TRUE(main->Relogin());
    // A successful relogin closes every child, the old desk included, and opens one new desk,
    // which shows the new login id.
    EXPECT_TRUE(firstDesk.isNull());
    EXPECT_TRUE(other.isNull());
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->StatusPanel(1)->text(), QStringLiteral("zhang"));
}

TEST_F(MainFrmTest, StatusPanelWidths)
{
    EXPECT_EQ(main->StatusPanel(1)->width(), 50);
    EXPECT_EQ(main->StatusPanel(2)->width(), 50);
    EXPECT_EQ(main->StatusPanel(3)->width(), 200);
    // Panels 1 to 3 have fixed widths. Panel 0 takes what is left of the 1024-pixel window, so it
    // is wider than the widest fixed panel.
    EXPECT_GT(main->StatusPanel(0)->width(), 200);
}

TEST(FindProgram, MissingProgramsGiveEmpty)
{
    // FindProgram yields an empty result only when no candidate is found. Adding "sh", which the
    // test machine is expected to have on its path, makes the result non-empty.
    EXPECT_TRUE(TmainFrm::FindProgram({QStringLiteral("no-such-program-xyz")}).isEmpty());
    EXPECT_FALSE(TmainFrm::FindProgram({QStringLiteral("no-such-program-xyz"), QStringLiteral("sh")}).isEmpty());
}

// DeskTest reuses the main-window fixture so that the picture folder, session and operator are
// already set.
class DeskTest : public MainFrmTest {};

TEST_F(DeskTest, NarrowScreenHidesDecorations)
{
    TgzDeskFrm desk;
    desk.resize(900, 600);
    desk.show();
    // The widths sit on both sides of the threshold and alternate, checking that decorations hide
    // and come back. 800 itself hides them because the rule is strictly greater than 800, and 801
    // shows them.
    for (const int width : {800, 1024, 640, 801}) {
        desk.ApplyScreenWidth(width);
        const bool shown = width > 800;
        EXPECT_EQ(desk.Banner()->isVisible(), shown) << width;
        EXPECT_EQ(desk.Button(QStringLiteral("001"))->isVisible(), shown) << width;
        EXPECT_EQ(desk.PageTitle()->isVisible(), shown) << width;
        EXPECT_EQ(desk.BottomPicture()->isVisible(), shown) << width;
        EXPECT_EQ(desk.HintLabel()->isVisible(), shown) << width;
        // Button 003 belongs to the parts that stay visible at any screen width.
        EXPECT_TRUE(desk.Button(QStringLiteral("003"))->isVisible()) << width;
    }
    // No message was recorded, meaning every picture file the desk asked for was found.
    EXPECT_TRUE(msgs.entries.isEmpty());   // every picture was found
}

TEST_F(DeskTest, PagesHoverHintsAndCommands)
{
    TgzDeskFrm desk;
    // A width above 800 keeps the decorations, hint label included, visible.
    desk.ApplyScreenWidth(1280);
    desk.resize(1000, 640);
    desk.show();
    EXPECT_EQ(desk.CurrentPage(), 0);
    EXPECT_TRUE(desk.Page(0)->isVisible());
    // The Hover state reported by buttons follows the page shown: 003 reports it only after page 1
    // is shown, and 004 does not.
    EXPECT_FALSE(desk.Button(QStringLiteral("003"))->Hover());
    desk.ShowPage(1);
    EXPECT_FALSE(desk.Page(0)->isVisible());
    EXPECT_TRUE(desk.Page(1)->isVisible());
    EXPECT_TRUE(desk.Button(QStringLiteral("003"))->Hover());
    EXPECT_FALSE(desk.Button(QStringLiteral("004"))->Hover());

    ThxImgBtn *b = desk.Button(QStringLiteral("203"));
    // Entering a button puts its caption and description into the hint label. Leaving it restores
    // the greeting built from the login id.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(b, &enter);
    EXPECT_EQ(desk.HintLabel()->text(), QStringLiteral("工资表\n\n每月工资数据录入,查看,打印等"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(b, &leave);
    EXPECT_EQ(desk.HintLabel()->text(), QStringLiteral("sa: 您好! 欢迎您使用本系统."));

    // A window that comes later says so; a missing right stops before it.
    TModuleEntry planned;
    planned.Key = QStringLiteral("test.planned");
    planned.DeskCodes = {QStringLiteral("999")};
    TModuleRegistry::Register(planned);
    desk.RunButton(QStringLiteral("999"));
    TModuleRegistry::Unregister(planned.Key);
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_EQ(msgs.entries.last().text, QStringLiteral("\r\n该功能尚未提供\t"));
    // The operator "nobody" lacks right 51, so running 203 shows only the no-right message naming
    // that right.
    CurrentOperator.LoginId = QStringLiteral("nobody");
    desk.RunButton(QStringLiteral("203"));
    ASSERT_EQ(msgs.entries.size(), 2);
    EXPECT_TRUE(msgs.entries.last().text.contains(QStringLiteral("(51)")));
}

TEST(DeskPictures, EveryModuleHasItsOwnEmblem)
{
    QList<QImage> seen;
    for (const TDeskPicture &pic : DeskPictures()) {
        // Only pictures of kind 0 are module emblems. Each one is compared with every emblem drawn
        // before it, so any two equal emblems fail.
        if (pic.kind != 0)
            continue;
        const QImage emblem = DrawDeskEmblem(pic.code);
        for (const QImage &other : seen)
            EXPECT_NE(emblem, other) << pic.code.toStdString();
        seen << emblem;
    }
    EXPECT_EQ(seen.size(), 16);
}

TEST_F(DeskTest, SmallWindowScrollsAndTheBannerKeepsItsShape)
{
    TgzDeskFrm desk;
    desk.ApplyScreenWidth(1280);
    // The window is smaller than the desk's layout height, which forces the page to scroll.
    desk.resize(800, 520);   // a main window of 800x600 on a larger screen
    desk.show();
    // Every button of the page can be reached: the canvas holds them all and the area scrolls.
    const QWidget *canvas = desk.ScrollArea()->widget();
    // Each button of page 0 lies wholly inside the scrolled canvas and no lower than the top of
    // the bottom picture.
    for (ThxImgBtn *b : desk.Page(0)->findChildren<ThxImgBtn *>()) {
        const QRect r(b->mapTo(canvas, QPoint(0, 0)), b->size());
        EXPECT_TRUE(canvas->rect().contains(r)) << b->Code().toStdString();
        EXPECT_LE(r.bottom(), desk.BottomPicture()->y()) << b->Code().toStdString();
    }
    // The canvas is taller than the viewport, so the scroll area really scrolls.
    EXPECT_GT(canvas->height(), desk.ScrollArea()->viewport()->height());
    // Both pages' buttons stand in rows of five, in view above where a reminder strip of
    // three lines takes its room.
    const int stripRoom = 80;
    // Each button on each page keeps its bottom at least stripRoom (80) pixels above the
    // viewport's bottom edge.
    for (int page : {0, 1}) {
        desk.ShowPage(page);
        for (ThxImgBtn *b : desk.Page(page)->findChildren<ThxImgBtn *>()) {
            const QRect r(b->mapTo(canvas, QPoint(0, 0)), b->size());
            EXPECT_LE(r.bottom(), desk.ScrollArea()->viewport()->height() - stripRoom) << b->Code().toStdString();
        }
    }
    // The banner is drawn at its own size, not squeezed to the window's width.
    EXPECT_FALSE(desk.Banner()->hasScaledContents());
    EXPECT_EQ(desk.Banner()->pixmap().size(), QSize(1280, 90));
}

TEST_F(DeskTest, MissingPictureReportsItsCode)
{
    QTemporaryDir empty;
    // An empty folder makes every picture missing. The desk reports the first one, prefixed with
    // its code "201:", during construction and still opens on page 0.
    TgzDeskFrm::SetPictureFolder(empty.path());
    TgzDeskFrm desk;
    ASSERT_FALSE(msgs.entries.isEmpty());
    EXPECT_TRUE(msgs.entries.first().text.startsWith(QStringLiteral("201:")));
    EXPECT_EQ(desk.CurrentPage(), 0);   // the desk opens all the same
}

} // namespace
