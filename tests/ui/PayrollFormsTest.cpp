// The payroll month dialogs and the payroll rights dialog, driven by keys and clicks.
#include "payroll/GzMonthSet.h"
#include "payroll/GzOperatorDeptSet.h"
#include "payroll/forms/GzNewMonthFrm.h"
#include "payroll/forms/GzOpenMonthFrm.h"
#include "payroll/forms/GzRightsFrm.h"
#include "session/Operator.h"
#include "support/TestEngine.h"
#include "ui/controls/hxEdit.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/ModuleRegistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class PayrollFormsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        CurrentOperator.LoginId = QStringLiteral("sa");
    }
    void TearDown() override
    {
        CurrentOperator.Clear();
        EngineTest::TearDown();
    }
};

TEST_P(PayrollFormsTest, NewMonthChecksItsFieldsAndStaysOpenUntilCreated)
{
    QList<QPair<TYearMonth, bool>> calls;
    bool answer = false;
    TgzNewMonthFrm dlg({2026, 3}, true, [&](const TYearMonth &ym, bool copy) {
        calls.append({ym, copy});
        return answer;
    });
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新建工资表"));
    EXPECT_EQ(dlg.focusWidget(), dlg.edtYear);
    EXPECT_TRUE(dlg.chkCopy->isChecked());
    dlg.edtYear->clear();
    QTest::keyClick(dlg.edtYear, Qt::Key_Return);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n年份必须填写\t")});
    EXPECT_EQ(dlg.focusWidget(), dlg.edtYear);
    QTest::keyClicks(dlg.edtYear, QStringLiteral("2026"));
    dlg.edtMonth->clear();
    msgs.clear();
    QTest::keyClick(dlg.edtYear, Qt::Key_Return);
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n月份必须填写\t")});
    EXPECT_EQ(dlg.focusWidget(), dlg.edtMonth);
    QTest::keyClicks(dlg.edtMonth, QStringLiteral("1"));
    msgs.clear();
    QTest::keyClick(dlg.edtMonth, Qt::Key_Return);   // copying from December 2025, which is not there
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n上月工资数据不存在,不能复制.\t")});
    EXPECT_EQ(dlg.focusWidget(), dlg.chkCopy);
    EXPECT_TRUE(calls.isEmpty());
    QTest::keyClick(dlg.chkCopy, Qt::Key_Space);
    EXPECT_FALSE(dlg.chkCopy->isChecked());
    dlg.OkButton()->click();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().first, (TYearMonth{2026, 1}));
    EXPECT_FALSE(calls.first().second);
    EXPECT_TRUE(dlg.isVisible());   // the create function said no
    answer = true;
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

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
    EXPECT_EQ(dlg.Grid->RowCount(), 3);
    EXPECT_EQ(dlg.Months.GetYearMonth(), (TYearMonth{2025, 12}));   // on the caller's month
    QTest::keyClick(dlg.Grid->View(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());                                    // the caller refused it
    QTest::keyClick(dlg.Grid->View(), Qt::Key_Down);
    dlg.OkButton()->click();
    EXPECT_EQ(opened, (QList<TYearMonth>{{2025, 12}, {2026, 1}}));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_P(PayrollFormsTest, RightsDialogEditsAndSavesEveryOperator)
{
    Session.Execute("insert into operator(LoginId, Name) values('lixy', '李秀英')");
    Session.Execute("insert into operator(LoginId, Name) values('zhangw', '张伟')");
    Session.Execute("insert into department(Code, Name) values('01', '生产部')");
    Session.Execute("insert into department(Code, Name) values('02', '销售部')");
    TgzRightsFrm dlg;
    QStringList picks{QStringLiteral("01"), QStringLiteral("02")};
    dlg.PickDepartment = [&](RDepartment &d) {
        d.Code = picks.takeFirst();
        d.Name = d.Code == QLatin1String("01") ? QStringLiteral("生产部") : QStringLiteral("销售部");
        return true;
    };
    dlg.show();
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
    dlg.lstDepts->setCurrentRow(1);
    dlg.btnDelete->click();
    ASSERT_EQ(dlg.lstDepts->count(), 1);
    EXPECT_EQ(dlg.lstDepts->item(0)->text(), QStringLiteral("生产部"));
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    Rgz_operatorights rights;
    Rgz_operatordepts depts;
    Tgz_operatordeptSet::LoadPayrollRights(rights, depts);
    ASSERT_EQ(rights.size(), 3);   // every operator the dialog showed got a row
    EXPECT_EQ(rights.at(0).LoginId, QStringLiteral("lixy"));
    EXPECT_TRUE(rights.at(0).AllDepts);
    EXPECT_FALSE(rights.at(2).AllDepts);
    ASSERT_EQ(depts.size(), 1);
    EXPECT_EQ(depts.first().DeptId, QStringLiteral("01"));

    TgzRightsFrm again;
    again.show();
    again.lstOperators->setCurrentRow(2);
    EXPECT_TRUE(again.rbSome->isChecked());
    EXPECT_EQ(again.lstDepts->count(), 1);
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);

    const TModuleEntry *e = TModuleRegistry::ByKey(QStringLiteral("payroll.rights"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(TModuleRegistry::IsProvided(e));
    EXPECT_EQ(e->Right, 52);
}

INSTANTIATE_ENGINES(PayrollFormsTest);

} // namespace
