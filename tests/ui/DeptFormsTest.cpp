// The department dialog and the advanced-rights window over a fresh database.
#include "personnel/forms/DeptPickFrm.h"
#include "session/Operator.h"
#include "session/forms/UserRightsFrm.h"
#include "support/TestEngine.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Each test starts with four departments: 01 and 02 at the top level, and 0100 and 0101 under 01.
// The operator is logged in as "sa". TearDown clears the operator and the DeptSet cache, so the
// next test reads the fresh database again.
class DeptFormsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        for (const char *c : {"01", "0100", "0101", "02"})
            Session.Execute("insert into department(Code, Name) values (:C, :N)", {MakeParam("C", c), MakeParam("N", QString(QString("部门") + c))});
        CurrentOperator.LoadOperator("sa");
    }
    void TearDown() override
    {
        CurrentOperator.Clear();
        DeptSet.Clear();
        EngineTest::TearDown();
    }
    void loginWithout11()
    {
        // The operator "li" holds only right 9, so anything needing right 11 is refused.
        Session.Execute("insert into operator(LoginId, Rights) values ('li', ',9,')");
        CurrentOperator.LoadOperator("li");
    }
};

TEST_P(DeptFormsTest, OpensOnTheFirstNodeOrTheGivenCode)
{
    TDeptPickFrm dlg;
    // Only 01 and 02 sit at the top level, with the four-digit codes nested under 01. The dialog
    // opens on the first node.
    ASSERT_EQ(dlg.TreeView1->topLevelItemCount(), 2);
    EXPECT_EQ(DeptOfNode(dlg.TreeView1->currentItem()).Code, "01");
    // Both add captions name the current department in quotes.
    EXPECT_EQ(dlg.actAddSub->text(), "添加 \"部门01\" 的子项...");
    EXPECT_EQ(dlg.actAdd->text(), "添加 \"部门01\" 的同级项目...");
    EXPECT_TRUE(dlg.Button1->isHidden());            // maintenance: no pick buttons
    dlg.SelectCode("0101");
    // The path joins names from the root down: 部门01 followed by 部门0101.
    EXPECT_EQ(DeptOfNode(dlg.TreeView1->currentItem()).Path, "部门01部门0101");
    dlg.SelectCode("7777");                          // gone: the selection stays
    EXPECT_EQ(DeptOfNode(dlg.TreeView1->currentItem()).Code, "0101");
}

TEST_P(DeptFormsTest, EmptyTableAllowsOnlyTopLevelAdd)
{
    // With the table empty there is no current node. Only top-level Add stays enabled, because the
    // other actions all need a node.
    Session.Execute("delete from department");
    TDeptPickFrm dlg;
    EXPECT_EQ(dlg.TreeView1->currentItem(), nullptr);
    EXPECT_FALSE(dlg.actAddSub->isEnabled());
    EXPECT_FALSE(dlg.actEdit->isEnabled());
    EXPECT_FALSE(dlg.actDelete->isEnabled());
    EXPECT_TRUE(dlg.actAdd->isEnabled());
    dlg.AddClick();
    ASSERT_TRUE(dlg.Editing());
    dlg.edtName1->setText("总部");
    dlg.OkBtn1Click();
    EXPECT_FALSE(dlg.Editing());
    // The first top-level department saved into an empty table gets code "00".
    EXPECT_EQ(DeptOfNode(dlg.TreeView1->currentItem()).Code, "00");
}

TEST_P(DeptFormsTest, AddChildNeedsANameAndLandsUnderItsParent)
{
    TDeptPickFrm dlg;
    dlg.SelectCode("01");
    dlg.AddSubClick();
    EXPECT_EQ(dlg.edtParent1->text(), "部门01");
    // A name made only of spaces counts as empty. The panel stays in editing and exactly one
    // message is shown.
    dlg.edtName1->setText("   ");
    dlg.OkBtn1Click();
    EXPECT_TRUE(dlg.Editing());
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n对不起, 名称必须填写.\t"});

    dlg.edtName1->setText("新车间");
    dlg.OkBtn1Click();
    EXPECT_FALSE(dlg.Editing());
    QTreeWidgetItem *node = dlg.TreeView1->currentItem();
    const RDepartment d = DeptOfNode(node);
    // The new child's code is the parent code plus the next two-digit suffix: 0100 and 0101 exist
    // under 01, so it becomes 0102.
    EXPECT_EQ(d.Code, "0102");
    EXPECT_EQ(d.Path, "部门01新车间");
    EXPECT_EQ(DeptOfNode(node->parent()).Code, "01");
}

TEST_P(DeptFormsTest, RenameUpdatesNodeAndPathsBelow)
{
    TDeptPickFrm dlg;
    dlg.SelectCode("01");
    dlg.EditClick();
    dlg.edtName1->setText("生产部");
    dlg.OkBtn1Click();
    EXPECT_EQ(dlg.TreeView1->currentItem()->text(0), "生产部");
    // Renaming 01 also rewrites the stored path of its child 0101, besides the node text and the
    // database row.
    EXPECT_EQ(DeptOfNode(FindDeptNode(dlg.TreeView1, "0101")).Path, "生产部部门0101");
    EXPECT_EQ(VarToStr(Session.SelectValue("select Name from department where Code='01'")), "生产部");
}

TEST_P(DeptFormsTest, ModifyAndDeleteNeedRight11)
{
    loginWithout11();
    TDeptPickFrm dlg;
    dlg.actEdit->trigger();
    dlg.actDelete->trigger();
    EXPECT_FALSE(dlg.Editing());
    // Each refused action shows its own right-11 message, so there are two, and no edit panel
    // opens.
    EXPECT_EQ(msgs.texts(), (QStringList{"\r\n" + NoRightMessage(11) + "\t", "\r\n" + NoRightMessage(11) + "\t"}));
    dlg.actAddSub->trigger();                        // adding checks no right
    EXPECT_TRUE(dlg.Editing());
}

TEST_P(DeptFormsTest, DeleteRemovesTheSubTreeOrExplainsTheRefusal)
{
    Session.Execute("insert into employee(Id, Name) values (1, '张三')");
    // Employee 1 is assigned to 0101. Deleting 01, which would also remove 0100 and 0101, first
    // asks (answered yes), then fails with a message that counts the one employee. The tree keeps
    // the node.
    Session.Execute("insert into empjoin(EmpId, DutyDeptId) values (1, '0101')");
    TDeptPickFrm dlg;
    dlg.SelectCode("01");
    dlg.actDelete->trigger();
    ASSERT_EQ(msgs.entries.size(), 2);
    // What goes with it is said: 0100 and 0101.
    EXPECT_EQ(msgs.entries[0].text, "\r您确定要删除 部门01 及其下级部门 2 个 吗?\t");
    EXPECT_TRUE(msgs.entries[1].text.startsWith("\r\n删除类别失败，可能的原因是该类别下已有资料"));
    EXPECT_TRUE(msgs.entries[1].text.contains("职员 1 条"));
    EXPECT_NE(FindDeptNode(dlg.TreeView1, "0101"), nullptr);

    Session.Execute("delete from empjoin");
    // The first answer, no, cancels. With no answer queued for the second delete, it goes ahead.
    msgs.answers = {false};
    dlg.actDelete->trigger();                        // "取消": nothing happens
    EXPECT_NE(FindDeptNode(dlg.TreeView1, "01"), nullptr);
    dlg.actDelete->trigger();
    EXPECT_EQ(FindDeptNode(dlg.TreeView1, "0100"), nullptr);
    // Once the subtree is removed, the current node moves to 02, the only department left in the
    // table.
    EXPECT_EQ(DeptOfNode(dlg.TreeView1->currentItem()).Code, "02");
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from department")), 1);
}

TEST_P(DeptFormsTest, KeyboardEnterEditsInsertAddsEscReturnsDeleteAsks)
{
    TDeptPickFrm dlg;
    dlg.show();
    // Focus checks need an active window, so the dialog is shown and activated first.
    QApplication::setActiveWindow(&dlg);
    EXPECT_EQ(QApplication::focusWidget(), dlg.TreeView1);   // opens in the tree
    dlg.SelectCode("02");
    QTest::keyClick(dlg.TreeView1, Qt::Key_Return);          // maintenance: Enter opens the node
    ASSERT_TRUE(dlg.Editing());
    EXPECT_EQ(QApplication::focusWidget(), dlg.edtName1);
    EXPECT_EQ(dlg.edtParent1->focusPolicy() & Qt::TabFocus, 0);   // read-only: not in the Tab order
    QTest::keyClick(dlg.edtName1, Qt::Key_Escape);            // back to the tree, not closed
    EXPECT_FALSE(dlg.Editing());
    EXPECT_TRUE(dlg.isVisible());
    dlg.TreeView1->setFocus();
    QTest::keyClick(dlg.TreeView1, Qt::Key_Insert);           // Insert adds below the node
    ASSERT_TRUE(dlg.Editing());
    EXPECT_EQ(dlg.edtParent1->text(), "部门02");
    QTest::keyClick(dlg.edtName1, Qt::Key_Escape);
    dlg.TreeView1->setFocus();
    msgs.answers = {false};
    QTest::keyClick(dlg.TreeView1, Qt::Key_Delete);
    EXPECT_EQ(msgs.texts(), QStringList{"\r您确定要删除 部门02 吗?\t"});
    QTest::keyClick(dlg.TreeView1, Qt::Key_Escape);           // on the tree Esc closes
    EXPECT_FALSE(dlg.isVisible());

    // The picker picks the node under Enter, whether it has sub-departments or not.
    RDepartment picked;
    TDeptPickFrm picker;
    // A picked handler makes the dialog a picker, and the handler's return value becomes the
    // dialog result.
    picker.SetOnDeptPicked([&](const RDepartment &d) { picked = d; return int(QDialog::Accepted); });
    picker.show();
    QApplication::setActiveWindow(&picker);
    picker.SelectCode("01");
    QTest::keyClick(picker.TreeView1, Qt::Key_Return);
    EXPECT_EQ(picked.Code, "01");
    EXPECT_EQ(picker.result(), QDialog::Accepted);
}

TEST_P(DeptFormsTest, PickingHandsTheRecordToTheHandler)
{
    RDepartment picked;
    picked.Code = "unset";
    TDeptPickFrm dlg;
    dlg.SetOnDeptPicked([&](const RDepartment &d) {
        picked = d;
        return int(QDialog::Accepted);
    });
    // With a handler set, the pick buttons are shown, unlike in maintenance mode.
    EXPECT_FALSE(dlg.Button1->isHidden());
    // A node with sub-departments is not picked by double-click.
    QTreeWidgetItem *parent = FindDeptNode(dlg.TreeView1, "01");
    // The signal is emitted directly, as a double-click would emit it. On 01, which has children,
    // the handler is not called.
    Q_EMIT dlg.TreeView1->itemDoubleClicked(parent, 0);
    EXPECT_EQ(picked.Code, "unset");
    QTreeWidgetItem *leaf = FindDeptNode(dlg.TreeView1, "0100");
    dlg.TreeView1->setCurrentItem(leaf);
    Q_EMIT dlg.TreeView1->itemDoubleClicked(leaf, 0);
    EXPECT_EQ(picked.Code, "0100");
    EXPECT_EQ(picked.FatherCode, "01");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Button6Click hands an empty record to the handler, so Code is cleared from "unset" to "".
    dlg.Button6Click();
    EXPECT_EQ(picked.Code, "");
}

TEST_P(DeptFormsTest, UserRightsEditsAndSavesEveryOperator)
{
    // li's XRights lists departments under numbered keys EmpViewDept0..2, with 01 twice, and
    // EmpViewAllDept=0 selects the listed mode. The list therefore shows three entries, and "sa"
    // is left out of the operator tree.
    Session.Execute("insert into operator(LoginId, Rights, XRights) values ('li', '', 'EmpViewAllDept=0\r\nEmpViewDept0=01\r\nEmpViewDept1=02\r\nEmpViewDept2=01\r\nGzViewAllDept=-1')");
    Session.Execute("insert into operator(LoginId, Rights) values ('wang', '')");
    TUserRightsFrm dlg;
    ASSERT_EQ(dlg.Operators->topLevelItemCount(), 2);    // without "sa"
    EXPECT_EQ(dlg.lblHeading->text(), "为操作员 li 指定高级权限");
    EXPECT_TRUE(dlg.rbListed->isChecked());
    ASSERT_EQ(dlg.lstDepts->count(), 3);
    EXPECT_EQ(dlg.lstDepts->item(0)->text(), "部门01");
    dlg.lstDepts->setCurrentRow(0);
    dlg.RemoveSelectedDept();                           // both entries of 01
    EXPECT_EQ(dlg.lstDepts->count(), 1);

    // Switching the current operator reloads the heading, the mode and the list for wang. wang has
    // no XRights, so he starts in listed mode with Add enabled.
    dlg.Operators->setCurrentItem(dlg.Operators->topLevelItem(1));
    EXPECT_EQ(dlg.lblHeading->text(), "为操作员 wang 指定高级权限");
    EXPECT_TRUE(dlg.rbListed->isChecked());
    EXPECT_TRUE(dlg.btnAddDept->isEnabled());
    dlg.AddDept(RShortDept{"0101", "部门0101"});
    dlg.rbAll->setChecked(true);
    // Choosing all departments disables Add, but the 0101 already added stays in the list.
    EXPECT_FALSE(dlg.btnAddDept->isEnabled());

    // OK writes every operator. li keeps only 02, renumbered as EmpViewDept0, and keeps
    // GzViewAllDept=-1. wang is saved with EmpViewAllDept=-1 for all, the listed 0101, and
    // GzViewAllDept=0.
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(VarToStr(Session.SelectValue("select XRights from operator where LoginId='li'")),
              "EmpViewAllDept=0\r\nEmpViewDept0=02\r\nGzViewAllDept=-1");
    EXPECT_EQ(VarToStr(Session.SelectValue("select XRights from operator where LoginId='wang'")),
              "EmpViewAllDept=-1\r\nEmpViewDept0=0101\r\nGzViewAllDept=0");
}

TEST_P(DeptFormsTest, UserRightsStaysOpenWhenAnOperatorVanished)
{
    Session.Execute("insert into operator(LoginId, Rights) values ('li', '')");
    TUserRightsFrm dlg;
    // li is deleted after the dialog has loaded it, so saving fails and OK leaves the dialog not
    // accepted.
    Session.Execute("delete from operator where LoginId='li'");
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

} // namespace

// This suite runs on the Sqlite engine only.
INSTANTIATE_TEST_SUITE_P(Engines, DeptFormsTest, ::testing::Values(Engine::Sqlite), EngineName);
