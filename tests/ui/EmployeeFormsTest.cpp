// The employee list, the profile, the pick and the find dialogs over a small company.
#include "personnel/Department.h"
#include "personnel/forms/EmpFindFrm.h"
#include "personnel/forms/EmpPickFrm.h"
#include "personnel/forms/EmponEditFrm.h"
#include "personnel/forms/EmponListFrm.h"
#include "session/Operator.h"
#include "session/OperatorRightSet.h"
#include "support/TestEngine.h"
#include "system/hxProj.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxPhoto.h"
#include "ui/controls/hxTreeView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/MdiHost.h"
#include "data/records/RecordSetModel.h"

#include <QAction>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Fixture run once per database engine: each test starts with departments 01, 0101 and 02 and
// employees 1 to 3, with forms opening as subwindows of the fixture's own MDI area.
class EmployeeFormsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ResetAppObjects();
        // The department rows are written before LoadAppObjects runs, so they are already in the
        // database when the application objects load.
        for (const char *c : {"01", "0101", "02"})
            Session.Execute("insert into department(Code, Name) values (:C, :N)",
                            {MakeParam("C", c), MakeParam("N", QString(QString("部门") + c))});
        LoadAppObjects();
        CurrentOperator.LoadOperator("sa");
        CurrentOperatorRight = ROperatorRight{};
        // Forms opened by the tests become subwindows of this area; TearDown detaches it again
        // after closing them.
        SetMdiArea(&area);
        // Employee 1 is in 01, employee 2 in 0101 and employee 3 in 02; with Ids 1 to 3 taken, the
        // next saved employee is expected to get Id 4.
        add(1, "张三", "01");
        add(2, "李四", "0101");
        add(3, "王张", "02");
    }
    void TearDown() override
    {
        // Subwindows are closed and pending events processed before the area is detached, so close
        // handling still finds the area set.
        area.closeAllSubWindows();
        QApplication::processEvents();
        SetMdiArea(nullptr);
        CurrentOperator.Clear();
        ResetAppObjects();
        DeptSet.Clear();
        EngineTest::TearDown();
    }
    // Writes the employee row and its join row; the join code is "A" plus the id, so employee 2
    // gets "A2", which the pick test checks.
    void add(int id, const QString &name, const QString &dept)
    {
        Session.Execute("insert into employee(Id, Name) values(:Id, :N)", {MakeParam("Id", id), MakeParam("N", name)});
        Session.Execute("insert into empjoin(EmpId, Code, DutyDeptId) values(:Id, :C, :D)",
                        {MakeParam("Id", id), MakeParam("C", QString("A%1").arg(id)), MakeParam("D", dept)});
    }
    // The leave row always has Id 1, so a test can mark only one employee as gone; setting JoutId
    // links the employee to that row.
    void leave(int id)
    {
        Session.Execute("insert into empjout(Id, EmpId, Disdate, Distype) values(1, :E, '2025-01-02 00:00:00', '辞职')",
                        {MakeParam("E", id)});
        Session.Execute("update employee set JoutId=1 where Id=:E", {MakeParam("E", id)});
    }
    // Collects the captions of the root's direct children in tree order, so the tests can compare
    // group order as one list.
    static QStringList groupTexts(TEmponListFrm &l)
    {
        QStringList out;
        for (int i = 0; i < l.RootNode()->childCount(); ++i)
            out << l.RootNode()->child(i)->text(0);
        return out;
    }
    QMdiArea area;
};

// Hiding and showing 职称 again must put it back at index 2, not at the end; with every group hidden
// the root has no children, and showing only 所在部门 lists its two top-level departments.
TEST_P(EmployeeFormsTest, ListTreeKeepsItsGroupOrder)
{
    auto *list = TEmponListFrm::Open();
    const QStringList all = {"所在部门", "岗位", "职称", "学历", "婚姻", "政貌", "聘用来源", "用工形式"};
    EXPECT_EQ(groupTexts(*list), all);
    EXPECT_EQ(list->Set()->RecordCount(), 3);                        // the root searched at once
    list->SetGroupVisible(TEmponListFrm::gJobTitle, false);
    list->SetGroupVisible(TEmponListFrm::gJobTitle, true);
    EXPECT_EQ(groupTexts(*list), all);                               // back between post and education
    for (int g = 0; g < TEmponListFrm::GroupCount; ++g)
        list->SetGroupVisible(TEmponListFrm::TGroup(g), false);
    EXPECT_TRUE(groupTexts(*list).isEmpty());
    list->SetGroupVisible(TEmponListFrm::gDept, true);
    QTreeWidgetItem *dept = list->GroupNode(TEmponListFrm::gDept);
    ASSERT_EQ(dept->childCount(), 2);
    list->TreeView1->setCurrentItem(dept->child(0));                 // 部门01 with its sub-department
    // Node 01 yields two records, employee 1 in 01 and employee 2 in 0101.
    EXPECT_EQ(list->Set()->RecordCount(), 2);
    EXPECT_EQ(TEmponListFrm::Open(), list);                          // one list window only
}

// The option dialog lists the eight groups in tree order, so row 2 is 职称; after OK the test
// expects KeyId 18 to hold false and KeyId 19 to hold true.
TEST_P(EmployeeFormsTest, ListOptionsAreStored)
{
    auto *list = TEmponListFrm::Open();
    TEmpListOptionFrm dlg(list);
    ASSERT_EQ(dlg.CheckList->count(), 8);
    dlg.CheckList->item(2)->setCheckState(Qt::Unchecked);            // 职称
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(list->GroupVisible(TEmponListFrm::gJobTitle));
    EXPECT_FALSE(VarToBool(Session.SelectValue("select Vbool from keyvalue where KeyId=18")));
    EXPECT_TRUE(VarToBool(Session.SelectValue("select Vbool from keyvalue where KeyId=19")));
}

// The opening list leaves out the leaver, 2 of 3 rows; a keyword search for "张" matches 张三 and the
// leaver 王张.
TEST_P(EmployeeFormsTest, QuickSearchFindsALeaverInRedWhoCannotLeaveAgain)
{
    leave(3);
    auto *list = TEmponListFrm::Open();
    EXPECT_EQ(list->Set()->RecordCount(), 2);
    list->edtKeyword->setText("张");
    QTest::mouseClick(list->btnFind, Qt::LeftButton);
    ASSERT_EQ(list->Set()->RecordCount(), 2);                        // 张三 and the leaver 王张
    ASSERT_TRUE(list->Set()->Locate("Id", 3));
    const int row = list->Set()->CurrentRow();
    const QModelIndex idx = list->Grid->DataSource()->index(row, 0);
    // The leaver's row is drawn in red; the second check confirms that a row in service has no
    // foreground colour at all.
    EXPECT_EQ(idx.data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(list->ModuleAct("离职")->isEnabled());
    EXPECT_TRUE(list->ModuleAct("调职")->isEnabled());
    // The record label reads "current / count", with the current row counted from 1, so row 0
    // shows "1 / 2".
    EXPECT_EQ(list->lblRec1->text(), QString("%1 / 2").arg(row + 1));
    list->Set()->Locate("Id", 1);
    EXPECT_TRUE(list->ModuleAct("离职")->isEnabled());
    EXPECT_FALSE(list->Grid->DataSource()->index(list->Set()->CurrentRow(), 0).data(Qt::ForegroundRole).isValid());

    // Choosing the department group and then the root runs the root's search again, which drops
    // the leaver.
    list->TreeView1->setCurrentItem(list->GroupNode(TEmponListFrm::gDept));
    list->TreeView1->setCurrentItem(list->RootNode());
    EXPECT_EQ(list->Set()->RecordCount(), 2);
    EXPECT_FALSE(list->Set()->Locate("Id", 3));
    // Commands no module provides say so.
    list->ModuleAction("未提供的功能");
    EXPECT_EQ(msgs.texts().last(), "\r\n该功能尚未提供\t");
}

// The editor checks the name first, then the code, then the department; each failed save returns
// false and shows only the first missing item.
TEST_P(EmployeeFormsTest, EditorValidatesNameCodeDepartmentInThatOrder)
{
    auto *list = TEmponListFrm::Open();
    auto *ed = TEmponEditFrm::Open(list->Set()->Handlers());
    ed->NewClick();
    EXPECT_TRUE(ed->Editing());
    EXPECT_EQ(ed->windowTitle(), "新职员");
    EXPECT_FALSE(ed->SaveClick());
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n对不起,姓名必须填写.\t"});
    msgs.clear();
    ed->edtName1->setText("赵六");
    EXPECT_FALSE(ed->SaveClick());
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n对不起, 档案号必须填写.\t"});
    msgs.clear();
    QTest::keyClicks(ed->edtCode1, "B9");
    EXPECT_FALSE(ed->SaveClick());
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n对不起, 所在部门必须填写.\t"});
}

// The editor works on the list's own record handlers, so the saved employee appears in the list's
// set without a new query.
TEST_P(EmployeeFormsTest, NewEmployeeShowsInTheListWithoutARequery)
{
    auto *list = TEmponListFrm::Open();
    auto *ed = TEmponEditFrm::Open(list->Set()->Handlers());
    ed->NewClick();
    ed->edtName1->setText("赵六");
    ed->edtCode1->setText("B9");
    ed->SetDepartment("0101");
    // SetDepartment("0101") shows the whole path of names, 部门01 followed by 部门0101.
    EXPECT_EQ(ed->edtDeptName1->text(), "部门01部门0101");
    ASSERT_TRUE(ed->SaveClick()) << msgs.texts().join('|').toStdString();
    EXPECT_FALSE(ed->Editing());
    EXPECT_EQ(ed->windowTitle(), "赵六");
    EXPECT_EQ(ed->Current().Employee.Id, 4);
    EXPECT_EQ(list->Set()->RecordCount(), 4);
    ASSERT_TRUE(list->Set()->Locate("Id", 4));
    EXPECT_EQ(list->Set()->DutyDeptPathFld->AsString(), "部门01部门0101");
}

// Leaves only employee 1, so the editor opens at both the first and the last record.
TEST_P(EmployeeFormsTest, PriorStaysAtTheFirstAndDeletingTheLastClosesTheEditor)
{
    Session.Execute("delete from empjoin where EmpId>1");
    Session.Execute("delete from employee where Id>1");
    auto *list = TEmponListFrm::Open();
    ASSERT_EQ(list->Set()->RecordCount(), 1);
    list->OpenClick();
    auto *ed = qobject_cast<TEmponEditFrm *>(MDIChildren().last());
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->Current().Employee.Name, "张三");
    QPointer<TEmponEditFrm> guard(ed);
    // At the first record Prior keeps the same employee instead of failing.
    ed->actPrior->trigger();
    EXPECT_EQ(ed->Current().Employee.Name, "张三");
    // Deleting the only record closes the editor; the guard accepts either a destroyed window or a
    // hidden one.
    ed->actDelete->trigger();                                    // the confirmation answers yes
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    EXPECT_EQ(list->Set()->RecordCount(), 0);
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from employee")), 0);
}

// The edit panel from the keyboard: Enter goes from field to field (never to "保存"), Ctrl+S
// saves, Esc asks before it throws typing away and cancels at once when nothing changed.
TEST_P(EmployeeFormsTest, EditPanelEnterCtrlSAndEsc)
{
    // The area has to be shown and active so that focus and key events reach the editor's fields.
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    auto *list = TEmponListFrm::Open();
    auto *ed = TEmponEditFrm::Open(list->Set()->Handlers());
    ed->NewClick();
    QApplication::processEvents();
    // Sends each key to whichever widget has the focus now, then processes events so that focus
    // changes are complete before the next check.
    auto key = [](int k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
        QApplication::processEvents();
    };
    ASSERT_EQ(QApplication::focusWidget(), ed->edtName1);
    ed->edtName1->insert("赵六");
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ed->edtCode1);
    EXPECT_TRUE(msgs.texts().isEmpty());                     // no save started
    QTest::keyClicks(ed->edtCode1, "B9");
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ed->edtNickName1);
    key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(ed->edtSex1));

    // The first queued answer declines the question, so the panel stays in edit mode with the
    // typed text.
    msgs.answers = {false};                                  // "discard?" -> no: keep typing
    key(Qt::Key_Escape);
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.entries.first().question);
    EXPECT_TRUE(ed->Editing());
    msgs.clear();

    key(Qt::Key_S, Qt::ControlModifier);                     // saves: the department is missing
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n对不起, 所在部门必须填写.\t"});
    msgs.clear();
    ed->SetDepartment("0101");
    // The focus is put back on the name field before Ctrl+S.
    ed->edtName1->setFocus();
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(ed->Editing()) << msgs.texts().join('|').toStdString();
    EXPECT_EQ(VarToStr(Session.SelectValue("select Name from employee where Id=4")), "赵六");

    // Nothing changed: Esc leaves the panel without a question.
    ed->EditClick();
    QApplication::processEvents();
    msgs.clear();
    key(Qt::Key_Escape);
    EXPECT_FALSE(ed->Editing());
    EXPECT_TRUE(msgs.entries.isEmpty());
}

// The photo frame of an employee without a photo opens the picture dialog on a click anywhere
// on it, and on Space or Enter when it has the focus.
TEST_P(EmployeeFormsTest, EmptyPhotoFrameOpensThePictureDialog)
{
    // Shown and active so that clicks and keys reach the photo frame.
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    auto *list = TEmponListFrm::Open();
    list->OpenClick();
    auto *ed = qobject_cast<TEmponEditFrm *>(MDIChildren().last());
    ASSERT_NE(ed, nullptr);
    ASSERT_TRUE(ed->Current().Employee.Photo.isEmpty());
    QApplication::processEvents();
    int opened = 0;
    // Each call arms one zero-delay timer; it fires inside the modal dialog's event loop, counts
    // the dialog if it is TImageDlgFrm and rejects it. The timer fires only once, so it must be
    // armed again before every click or key.
    auto closeNextDialog = [&opened] {
        QTimer::singleShot(0, [&opened] {
            if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                if (QString::fromLatin1(dlg->metaObject()->className()) == "TImageDlgFrm")
                    ++opened;
                dlg->reject();
            }
        });
    };
    closeNextDialog();
    // The click at (10, 10) lands on the frame's empty border, not on the picture.
    QTest::mouseClick(ed->Photo1, Qt::LeftButton, {}, QPoint(10, 10));   // the empty border
    EXPECT_EQ(opened, 1);
    ed->Photo1->setFocus();
    closeNextDialog();
    QTest::keyClick(ed->Photo1, Qt::Key_Space);
    closeNextDialog();
    QTest::keyClick(ed->Photo1, Qt::Key_Return);
    // After one click and two keys the count is 3, so Space and Return each opened the dialog
    // once.
    EXPECT_EQ(opened, 3);
}

// Id 0 opens the picker empty; OK with no row must not call the handler.
TEST_P(EmployeeFormsTest, PickDialogFindsAndHandsOverTheEmployee)
{
    leave(3);
    QList<REmployees> picked;
    auto *pick = TEmpPickFrm::PickEmployee(0, [&](const REmployees &r) {
        picked << r;
        return int(QDialog::Accepted);
    });
    QPointer<TEmpPickFrm> guard(pick);
    EXPECT_EQ(pick->windowTitle(), "职员查找");
    EXPECT_EQ(pick->Set()->RecordCount(), 0);                  // opened for a new record: empty
    pick->btnOk->click();                                      // nothing to pick: nothing happens
    EXPECT_TRUE(picked.isEmpty());
    // An empty keyword finds every employee in service, 2 of them, because employee 3 has left.
    QTest::mouseClick(pick->btnFind, Qt::LeftButton);          // empty keyword: everyone in service
    EXPECT_EQ(pick->Set()->RecordCount(), 2);
    pick->edtKeyword->setText("李");
    // Return in the keyword field runs the search just as the button does.
    QTest::keyClick(pick->edtKeyword, Qt::Key_Return);
    ASSERT_EQ(pick->Set()->RecordCount(), 1);
    pick->btnOk->click();
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0].Employee.Name, "李四");
    EXPECT_EQ(picked[0].Empjoin.Code, "A2");
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());

    // A nonzero id loads that one employee at once; with no handler OK stays disabled.
    auto *one = TEmpPickFrm::PickEmployee(2, {});
    EXPECT_EQ(one->Set()->RecordCount(), 1);
    EXPECT_FALSE(one->btnOk->isEnabled());                     // no handler
    one->close();
}

TEST_P(EmployeeFormsTest, FindDialogStaysOpenWhenNothingIsFound)
{
    leave(3);
    int calls = 0;
    int found = 0;
    // The handler runs the search itself and returns whether it found anything; false keeps the
    // dialog open with its input.
    auto *find = TEmpFindFrm::Open([&](TEmployeeWhere &w) {
        ++calls;
        TEmployeeSet s;
        found = s.Search(w);
        return found > 0;
    });
    QPointer<TEmpFindFrm> guard(find);
    EXPECT_EQ(find->windowTitle(), "查找");
    QTest::keyClicks(find->edtCode, "A3");
    find->OkButton()->click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(found, 0);                                       // he left: not without 包括离职人员
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->edtCode->text(), "A3");
    // Setting DisyesFld includes leavers, so the same code now finds employee 3 and the dialog
    // closes.
    find->Where()->Edit();
    find->Where()->DisyesFld->SetValue(true);
    find->OkButton()->click();
    EXPECT_EQ(found, 1);
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
}

} // namespace

// Runs every test above once for each database engine.
INSTANTIATE_ENGINES(EmployeeFormsTest);
