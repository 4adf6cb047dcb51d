// The module registry as the shell uses it: every command either opens its window or says
// that it is not provided yet, and a missing right stops it before anything opens.
#include "data/ActionGuard.h"
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "payroll/GzAccountSet.h"
#include "session/Operator.h"
#include "support/TestEngine.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ModuleRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own fresh SQLite file inside tmp.
        ASSERT_TRUE(Session.Connect(DefaultConnectionString(FreshSqliteFile(tmp.path()))));
        CurrentOperator.Clear();
        CurrentOperator.LoginId = QStringLiteral("sa");
        // Commands of the employee list and profile open for an employee.
        Session.Execute(QStringLiteral("insert into employee(Id, Name) values(1, '张三')"));
        Session.Execute(QStringLiteral("insert into empjoin(EmpId, Code) values(1, 'A01')"));
        // Payroll windows that need a salary account set find one.
        TgzAccountSet sets;
        sets.Open();
        RgzAccount set;
        set.AcountName = QStringLiteral("职员工资");
        ASSERT_TRUE(sets.SaveAccount(set));
        area.resize(1024, 700);
        // The area must be the MDI host before any entry runs, so that MDIChildren() counts its
        // children.
        SetMdiArea(&area);
    }
    void TearDown() override
    {
        // Every sub-window and every other visible top-level window that a module left behind is
        // closed, so the next test starts with none.
        area.closeAllSubWindows();
        SetMdiArea(nullptr);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &area && w->isVisible())
                w->close();
        CurrentOperator.Clear();
        Session.SetConnected(false);
    }
    // Runs the entry as a desk button or menu item does; returns how many windows it opened
    // (MDI children, other top-level windows, dialogs it ran modally, which are closed again).
    int run(const TModuleEntry &e)
    {
        // Snapshots of the child count and of the visible top-level windows, taken before the run,
        // let only the windows this run creates be counted.
        const int children = MDIChildren().size();
        QList<QWidget *> before;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before << w;
        int modal = 0;
        // A modal dialog blocks Run inside its own event loop. The timer still fires in that loop
        // every 50 ms, counts and closes the active modal widget, and so lets Run return.
        QTimer closer;
        closer.setInterval(50);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                ++modal;
                m->close();
            }
        });
        closer.start();
        TOpenArgs args;
        args.Parent = &area;
        args.EmpId = 1;
        args.EmpCode = QStringLiteral("A01");
        args.EmpName = QStringLiteral("张三");
        RunGuarded([&] { TModuleRegistry::Run(&e, args); });
        closer.stop();
        // Pending events are processed so that windows created during Run are shown before they
        // are counted.
        QApplication::processEvents();
        // New MDI children plus the modal dialogs closed. For example, one new child and one modal
        // give 2.
        int opened = int(MDIChildren().size()) - children + modal;
        // New visible top-level windows that are not the area count as well, and each is closed at
        // once.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w) && w != &area) {
                ++opened;
                w->close();
            }
        // Closing the children again means the next run starts from the same child count.
        area.closeAllSubWindows();
        QApplication::processEvents();
        return opened;
    }
    QTemporaryDir tmp;
    TRecordingMessages msgs;
    TMessageScope scope{&msgs};
    QMdiArea area;
};

TEST_F(ModuleRegistryTest, EveryCommandOpensItsWindowOrSaysItIsNotProvided)
{
    // An empty registry would let the loop below pass without checking anything.
    ASSERT_FALSE(TModuleRegistry::Entries().isEmpty());
    for (const TModuleEntry &e : TModuleRegistry::Entries()) {
        SCOPED_TRACE(e.Key.toStdString());
        EXPECT_FALSE(e.Caption.isEmpty());
        // Each entry must be reachable from at least one of the four places the shell offers.
        EXPECT_FALSE(e.DeskCodes.isEmpty() && e.MenuItems.isEmpty() && e.EmpListActions.isEmpty()
                     && e.ProfileSections.isEmpty())
            << "nothing opens it";
        // Messages are cleared per entry so the counts below belong to this entry alone.
        msgs.clear();
        const int opened = run(e);
        // A provided entry opens at least one window and never shows the not-provided text. Any
        // other entry opens nothing and shows exactly that one message, framed by "\r\n" and "\t".
        if (TModuleRegistry::IsProvided(&e)) {
            EXPECT_GE(opened, 1);
            EXPECT_FALSE(msgs.texts().join(u'|').contains(QStringLiteral("该功能尚未提供")));
        } else {
            EXPECT_EQ(opened, 0);
            ASSERT_EQ(msgs.entries.size(), 1);
            EXPECT_EQ(msgs.entries[0].text, QStringLiteral("\r\n该功能尚未提供\t"));
        }
    }
}

TEST_F(ModuleRegistryTest, RefusedRightShowsItsMessageAndOpensNothing)
{
    CurrentOperator.LoginId = QStringLiteral("nobody");
    // Clearing Rights leaves the operator with no right at all.
    CurrentOperator.Rights.clear();
    int checked = 0;
    for (const TModuleEntry &e : TModuleRegistry::Entries()) {
        // Entries with a negative Right need no right and are skipped.
        if (e.Right < 0)
            continue;
        SCOPED_TRACE(e.Key.toStdString());
        ++checked;
        msgs.clear();
        EXPECT_EQ(run(e), 0);
        ASSERT_EQ(msgs.entries.size(), 1);
        EXPECT_EQ(msgs.entries[0].text, QStringLiteral("\r\n") + NoRightMessage(e.Right) + QStringLiteral("\t"));
    }
    // At least one entry has to demand a right, or this test would prove nothing.
    EXPECT_GT(checked, 0);
    // Every command found by what the shell names leads to the same entry.
    for (const TModuleEntry &e : TModuleRegistry::Entries()) {
        for (const QString &code : e.DeskCodes)
            EXPECT_EQ(TModuleRegistry::ByDesk(code), &e) << code.toStdString();
        for (const QString &item : e.MenuItems)
            EXPECT_EQ(TModuleRegistry::ByMenu(item), &e) << item.toStdString();
        for (const QString &action : e.EmpListActions)
            EXPECT_EQ(TModuleRegistry::ByEmpListAction(action), &e) << action.toStdString();
    }
}

TEST_F(ModuleRegistryTest, EntriesMergeTheSameInEitherOrder)
{
    // The two records share one key. planned holds the right and the three ways to reach it, and
    // module holds a caption and an Open function.
    TModuleEntry planned;
    planned.Key = QStringLiteral("test.order");
    planned.Caption = QStringLiteral("计划");
    planned.Right = 27;
    planned.DeskCodes = {QStringLiteral("998")};
    planned.MenuItems = {QStringLiteral("人事/测试")};
    planned.EmpListActions = {QStringLiteral("测试")};
    int opened = 0;
    TModuleEntry module;
    module.Key = planned.Key;
    module.Caption = QStringLiteral("测试窗口");
    module.Open = [&](const TOpenArgs &) { ++opened; };
    // Registering in either order gives one merged entry: the module's caption and Open, which
    // makes it provided, plus planned's right and lookups. Unregistering inside the loop lets the
    // second order start from an empty key.
    for (bool moduleFirst : {false, true}) {
        SCOPED_TRACE(moduleFirst ? "module first" : "planned first");
        TModuleRegistry::Register(moduleFirst ? module : planned);
        TModuleRegistry::Register(moduleFirst ? planned : module);
        const TModuleEntry *e = TModuleRegistry::ByKey(planned.Key);
        ASSERT_TRUE(e && TModuleRegistry::IsProvided(e));
        EXPECT_EQ(e->Caption, module.Caption);
        EXPECT_EQ(e->Right, 27);
        EXPECT_EQ(TModuleRegistry::ByDesk(QStringLiteral("998")), e);
        EXPECT_EQ(TModuleRegistry::ByMenu(QStringLiteral("人事/测试")), e);
        EXPECT_EQ(TModuleRegistry::ByEmpListAction(QStringLiteral("测试")), e);
        TModuleRegistry::Unregister(planned.Key);
    }
}

} // namespace
