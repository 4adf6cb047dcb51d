// The payroll month dialogs and the payroll rights dialog, driven by keys and clicks.
#include "payroll/GzMonthSet.h"
#include "payroll/GzOperatorDeptSet.h"
#include "payroll/forms/GzNewMonthFrm.h"
#include "payroll/forms/GzOpenMonthFrm.h"
#include "payroll/forms/GzRightsFrm.h"
#include "payroll/forms/GzTaxRateFrm.h"
#include "session/Operator.h"
#include "support/TestEngine.h"
#include "ui/controls/hxEdit.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/ModuleRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Fixture for the payroll dialog tests. TEST_P makes each test parameterized, and
// INSTANTIATE_ENGINES at the end of the file supplies the parameter sets. SetUp logs in as "sa"
// and TearDown clears that operator again.
class PayrollFormsTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base setup runs first so the session exists before a login id is put on the current
        // operator.
        EngineTest::SetUp();
        // "sa" is also one of the three operators the rights dialog lists, in the order lixy, sa,
        // zhangw.
        CurrentOperator.LoginId = QStringLiteral("sa");
    }
    void TearDown() override
    {
        // The operator is cleared before the base teardown, in the reverse order of SetUp, so no
        // later test starts logged in.
        CurrentOperator.Clear();
        EngineTest::TearDown();
    }
};

// The create callback records each call and returns `answer`. The dialog is accepted only when
// that answer is true; a false answer leaves it open with its fields.
TEST_P(PayrollFormsTest, NewMonthChecksItsFieldsAndStaysOpenUntilCreated)
{
    QList<QPair<TYearMonth, bool>> calls;
    bool answer = false;
    // The dialog opens on March 2026 with "copy" checked. The lambda captures `answer` by
    // reference, so setting it to true later changes the result of the second OK click.
    TgzNewMonthFrm dlg({2026, 3}, true, [&](const TYearMonth &ym, bool copy) {
        calls.append({ym, copy});
        return answer;
    });
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新建工资表"));
    EXPECT_EQ(dlg.focusWidget(), dlg.edtYear);
    EXPECT_TRUE(dlg.chkCopy->isChecked());
    // With the year emptied, Return runs the field checks. The message arrives framed by "\r\n"
    // and "\t", and focus returns to the year edit.
    dlg.edtYear->clear();
    QTest::keyClick(dlg.edtYear, Qt::Key_Return);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n年份必须填写\t")});
    EXPECT_EQ(dlg.focusWidget(), dlg.edtYear);
    // keyClicks appends to the cleared year edit, so it ends up holding exactly "2026".
    QTest::keyClicks(dlg.edtYear, QStringLiteral("2026"));
    dlg.edtMonth->clear();
    msgs.clear();
    QTest::keyClick(dlg.edtYear, Qt::Key_Return);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n月份必须填写\t")});
    EXPECT_EQ(dlg.focusWidget(), dlg.edtMonth);
    // Month 1 with "copy" checked needs December 2025, which the fresh database does not have. The
    // dialog refuses before calling the callback and moves focus to the checkbox.
    QTest::keyClicks(dlg.edtMonth, QStringLiteral("1"));
    msgs.clear();
    QTest::keyClick(dlg.edtMonth, Qt::Key_Return);   // copying from December 2025, which is not there
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n上月工资数据不存在,不能复制.\t")});
    EXPECT_EQ(dlg.focusWidget(), dlg.chkCopy);
    EXPECT_TRUE(calls.isEmpty());
    // Space unchecks "copy", so OK passes the checks and calls the callback with {2026, 1} and
    // false.
    QTest::keyClick(dlg.chkCopy, Qt::Key_Space);
    EXPECT_FALSE(dlg.chkCopy->isChecked());
    dlg.OkButton()->click();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().first, (TYearMonth{2026, 1}));
    EXPECT_FALSE(calls.first().second);
    EXPECT_TRUE(dlg.isVisible());   // the create function said no
    answer = true;
    dlg.OkButton()->click();
    // Only this second click is accepted, because the callback now returns true.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// With an empty callback, Return on the prefilled May 2026 creates the month, as MonthExists
// confirms. A second dialog for the same month is not accepted and shows the "already exists"
// message.
TEST_P(PayrollFormsTest, NewMonthCreatesAndRefusesTwice)
{
    TgzNewMonthFrm dlg({2026, 5}, false, {});
    dlg.show();
    QTest::keyClick(dlg.edtYear, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(TgzMonthSet::MonthExists({2026, 5}));
    TgzNewMonthFrm again({2026, 5}, false, {});
    again.show();
    QTest::keyClick(again.edtYear, Qt::Key_Return);
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n该月份工资表已经存在,不能重复创建\t")});
}

// Three months exist: November and December 2025 and January 2026. The callback accepts only a
// 2026 month, so opening December is refused and the dialog stays open.
TEST_P(PayrollFormsTest, OpenMonthListsMonthsAndHandsOverTheChoice)
{
    for (int m : {11, 12})
        ASSERT_TRUE(TgzMonthSet::CreateMonth({2025, m}));
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 1}));
    QList<TYearMonth> opened;
    TgzOpenMonthFrm dlg({2025, 12}, [&](const TYearMonth &ym) {
        opened.append(ym);
        return ym.Year == 2026;
    });
    dlg.show();
    // The grid lists all three months, with its current row on December 2025, the month the caller
    // passed in.
    EXPECT_EQ(dlg.Grid->RowCount(), 3);
    EXPECT_EQ(dlg.Months.GetYearMonth(), (TYearMonth{2025, 12}));   // on the caller's month
    QTest::keyClick(dlg.Grid->View(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());                                    // the caller refused it
    // Down moves to January 2026, and OK hands that month to the callback, which accepts it.
    QTest::keyClick(dlg.Grid->View(), Qt::Key_Down);
    dlg.OkButton()->click();
    // Both choices reach the callback in order, including the refused one.
    EXPECT_EQ(opened, (QList<TYearMonth>{{2025, 12}, {2026, 1}}));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// This test uses two inserted operators plus "sa" from the fixture, and two departments.
TEST_P(PayrollFormsTest, RightsDialogEditsAndSavesEveryOperator)
{
    Session.Execute("insert into operator(LoginId, Name) values('lixy', '李秀英')");
    Session.Execute("insert into operator(LoginId, Name) values('zhangw', '张伟')");
    Session.Execute("insert into department(Code, Name) values('01', '生产部')");
    Session.Execute("insert into department(Code, Name) values('02', '销售部')");
    TgzRightsFrm dlg;
    QStringList picks{QStringLiteral("01"), QStringLiteral("02")};
    // The department picker is replaced by a lambda that returns the codes in `picks` in order.
    // The first Add click therefore adds 01 生产部 and the second adds 02 销售部.
    dlg.PickDepartment = [&](RDepartment &d) {
        d.Code = picks.takeFirst();
        d.Name = d.Code == QLatin1String("01") ? QStringLiteral("生产部") : QStringLiteral("销售部");
        return true;
    };
    dlg.show();
    // The list starts on the first operator, lixy, with scope "all". Add stays disabled until
    // "some" is chosen.
    EXPECT_EQ(dlg.focusWidget(), dlg.lstOperators);
    EXPECT_EQ(dlg.lstOperators->currentItem()->text(), QStringLiteral("lixy"));
    EXPECT_EQ(dlg.lblHeading->text(), QStringLiteral("为操作员 lixy 指定工资表的查看范围"));
    EXPECT_TRUE(dlg.rbAll->isChecked());
    EXPECT_FALSE(dlg.btnAdd->isEnabled());
    QTest::keyClick(dlg.lstOperators, Qt::Key_Down);   // sa
    QTest::keyClick(dlg.lstOperators, Qt::Key_Down);   // zhangw: only two departments, then one dropped
    EXPECT_EQ(dlg.lblHeading->text(), QStringLiteral("为操作员 zhangw 指定工资表的查看范围"));
    dlg.rbSome->click();
    EXPECT_TRUE(dlg.btnAdd->isEnabled());
    dlg.btnAdd->click();
    dlg.btnAdd->click();
    EXPECT_EQ(dlg.lstDepts->count(), 2);
    // Deleting row 1 removes 销售部, leaving only 生产部 for zhangw.
    dlg.lstDepts->setCurrentRow(1);
    dlg.btnDelete->click();
    ASSERT_EQ(dlg.lstDepts->count(), 1);
    EXPECT_EQ(dlg.lstDepts->item(0)->text(), QStringLiteral("生产部"));
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // LoadPayrollRights reads back what OK stored. Index 0 is lixy, still at all departments, and
    // index 2 is zhangw, now limited to the one remaining department row.
    Rgz_operatorights rights;
    Rgz_operatordepts depts;
    Tgz_operatordeptSet::LoadPayrollRights(rights, depts);
    ASSERT_EQ(rights.size(), 3);   // every operator the dialog showed got a row
    EXPECT_EQ(rights.at(0).LoginId, QStringLiteral("lixy"));
    EXPECT_TRUE(rights.at(0).AllDepts);
    EXPECT_FALSE(rights.at(2).AllDepts);
    ASSERT_EQ(depts.size(), 1);
    EXPECT_EQ(depts.first().DeptId, QStringLiteral("01"));

    // A second dialog reloads from the database. Row 2 (zhangw) shows "some" with one department,
    // and Esc rejects the dialog.
    TgzRightsFrm again;
    again.show();
    again.lstOperators->setCurrentRow(2);
    EXPECT_TRUE(again.rbSome->isChecked());
    EXPECT_EQ(again.lstDepts->count(), 1);
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);

    // The rights dialog is registered under the key "payroll.rights", is provided, and carries
    // Right 52.
    const TModuleEntry *e = TModuleRegistry::ByKey(QStringLiteral("payroll.rights"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(TModuleRegistry::IsProvided(e));
    EXPECT_EQ(e->Right, 52);
}

// "个税税率表": a new year copied from the latest, a bracket typed wrong and refused naming its
// bound, then corrected and stored; a year deleted again; Esc keeps the tables as they are.
TEST_P(PayrollFormsTest, TaxRateWindowEditsTablesByYear)
{
    TgzTaxRateFrm dlg;
    int asked = 0;
    dlg.AskYear = [&](int &year) {
        asked = year;
        year = 2030;
        return true;
    };
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    EXPECT_EQ(dlg.focusWidget(), dlg.lstTables);
    ASSERT_EQ(dlg.lstTables->count(), 2);
    EXPECT_EQ(dlg.lstTables->item(0)->text(), QStringLiteral("综合所得  2019年起"));
    EXPECT_EQ(dlg.lstTables->item(1)->text(), QStringLiteral("年终奖  2019年起"));
    ASSERT_EQ(dlg.grdRates->rowCount(), 7);
    EXPECT_EQ(dlg.grdRates->item(1, 0)->text(), QStringLiteral("144000"));
    EXPECT_EQ(dlg.grdRates->item(6, 0)->text(), QString());
    EXPECT_EQ(dlg.lblCheck->text(), QStringLiteral("税率表正确: 上限逐档递增, 税额在各档交界处连续."));

    dlg.btnAddYear->click();
    EXPECT_GE(asked, 2026);
    ASSERT_EQ(dlg.lstTables->count(), 3);
    EXPECT_EQ(dlg.lstTables->currentItem()->text(), QStringLiteral("综合所得  2030年起"));
    EXPECT_EQ(dlg.focusWidget(), dlg.grdRates);
    // The top rate typed as 40 without its quick deduction: the check names the bound.
    dlg.grdRates->setCurrentCell(6, 1);
    QTest::keyClick(dlg.grdRates, Qt::Key_4);   // typing starts the cell's editor
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(editor));
    QTest::keyClick(editor, Qt::Key_0);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the cell takes the typing after the key
    EXPECT_EQ(dlg.grdRates->item(6, 1)->text(), QStringLiteral("40"));
    EXPECT_EQ(dlg.lblCheck->text(), QStringLiteral("综合所得 2030年起的税率表在 960000 处不连续: 按本档税额为 250080.00, "
                                                   "按下一档为 202080.00, 请核对速算扣除数"));
    dlg.OkButton()->click();
    EXPECT_EQ(msgs.texts().value(0), QStringLiteral("\r\n") + dlg.lblCheck->text() + QLatin1Char('\t'));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from gz_taxrate")), 14);
    dlg.grdRates->item(6, 2)->setText(QStringLiteral("133,920"));
    EXPECT_EQ(dlg.lblCheck->text(), QStringLiteral("税率表正确: 上限逐档递增, 税额在各档交界处连续."));
    // A word in a cell is named with its row.
    dlg.grdRates->item(2, 1)->setText(QStringLiteral("二十"));
    EXPECT_EQ(dlg.lblCheck->text(), QStringLiteral("第 3 档的税率不是数字: 二十"));
    dlg.grdRates->item(2, 1)->setText(QStringLiteral("20"));
    msgs.clear();
    QTest::keyClick(dlg.lstTables, Qt::Key_Return);
    EXPECT_EQ(msgs.texts(), QStringList());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(TgzTaxTables::ForYear(2030).Income.Tax(1000000), 266080);
    EXPECT_EQ(TgzTaxTables::ForYear(2029).Income.Tax(1000000), 268080);

    // The 2030 table deleted (after the question); the last income table cannot go.
    TgzTaxRateFrm again;
    again.show();
    ASSERT_EQ(again.lstTables->count(), 3);
    EXPECT_EQ(again.lstTables->item(1)->text(), QStringLiteral("综合所得  2030年起"));
    again.lstTables->setCurrentRow(1);
    EXPECT_EQ(again.grdRates->item(6, 1)->text(), QStringLiteral("40"));
    again.btnDeleteYear->click();
    ASSERT_EQ(again.lstTables->count(), 2);
    again.lstTables->setCurrentRow(0);
    msgs.clear();
    again.btnDeleteYear->click();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n综合所得税率表至少要保留一个年度, 否则无法计算个税\t")});
    again.OkButton()->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from gz_taxrate")), 14);

    TgzTaxRateFrm third;
    third.show();
    third.grdRates->item(0, 1)->setText(QStringLiteral("5"));
    QTest::keyClick(&third, Qt::Key_Escape);
    EXPECT_EQ(third.result(), QDialog::Rejected);
    EXPECT_EQ(TgzTaxTables::ForYear(2026).Income.Tax(36000), 1080);

    const TModuleEntry *e = TModuleRegistry::ByMenu(QStringLiteral("工资/个税税率表"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(TModuleRegistry::IsProvided(e));
    EXPECT_EQ(e->Right, 44);
}



} // namespace

INSTANTIATE_ENGINES(PayrollFormsTest);
