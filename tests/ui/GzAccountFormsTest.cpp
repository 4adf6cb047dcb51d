// The payroll set-up and totals windows: "工资帐套" with its dialogs, "员工设置", and the two
// totals windows, driven by keys and clicks over a fresh database.
#include "ModuleFormsFixture.h"
#include "payroll/GzAccountSet.h"
#include "payroll/GzTestData.h"
#include "payroll/GzAccountempSet.h"
#include "payroll/GzMonthSet.h"
#include "payroll/forms/GzAccountEditFrm.h"
#include "payroll/forms/GzAccountFrm.h"
#include "payroll/forms/GzAccountempFrm.h"
#include "payroll/forms/GzItemEditFrm.h"
#include "payroll/forms/GzTotalByItemFrm.h"
#include "payroll/forms/GzTotalByMonthFrm.h"
#include "personnel/Department.h"
#include "system/hxProj.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/ModuleRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QtCharts/QValueAxis>
#include <QTreeWidget>

namespace {

// Every test here is a TEST_P over this fixture, so it runs once for each parameter that
// INSTANTIATE_ENGINES supplies; the fixture adds only the labels helper to ModuleFormsTest.
class GzAccountFormsTest : public ModuleFormsTest {
protected:
    // Reads the label column of every row in grid order, so a test can check both which items
    // exist and the order they are calculated in after a move.
    static QStringList labels(const TgzAccountFrm &w)
    {
        QStringList out;
        for (int r = 0; r < w.Items.RecordCount(); ++r)
            out << w.Items.CellText(r, w.Items.FieldLabelFld->Index());
        return out;
    }
};

TEST_P(GzAccountFormsTest, SetsAndItemsAreDefinedInTheDialogs)
{
    // The false argument makes a set that appears under HistoryRoot rather than ActiveRoot, as the
    // child count below shows; nothing is opened yet, so the subject label shows the no-set text
    // and adding items is disabled.
    NewTestAccount(QStringLiteral("旧账套"), false);
    auto *w = ShowMDIChild<TgzAccountFrm>();
    EXPECT_EQ(w->lblSubject->text(), QStringLiteral("没有打开的账套"));
    EXPECT_FALSE(w->btnAddItem->isEnabled());
    ASSERT_EQ(w->HistoryRoot->childCount(), 1);
    EXPECT_EQ(w->ActiveRoot->text(0), QStringLiteral("在用帐套"));

    // A new set: the name is required, then the node comes under "在用帐套" and opens.
    w->RunAccountDialog = [](TgzAccountEditFrm &d) {
        // The first Return with an empty name must raise the required-name message and leave the
        // dialog open; only the second Return, after a name is typed, accepts it, and d.result()
        // reports that to NewAccountClick.
        d.show();
        QTest::keyClick(d.edtName, Qt::Key_Return);
        TypeText(d.edtName, QStringLiteral("职员工资"));
        QTest::keyClick(d.edtName, Qt::Key_Return);
        return d.result();
    };
    w->NewAccountClick();
    // Message boxes are captured in msgs rather than shown; their texts keep the leading "\r\n"
    // and trailing tab exactly.
    EXPECT_EQ(msgs.texts().value(0), QStringLiteral("\r\n账套名称必须填写\t"));
    ASSERT_EQ(w->ActiveRoot->childCount(), 1);
    EXPECT_EQ(w->lblSubject->text(), QStringLiteral("职员工资"));
    EXPECT_EQ(w->lblPath->text(), QStringLiteral("  \\在用帐套\\职员工资"));
    // Kept so the later checks can compare the reopened window, the stored key and NodeOf against
    // this set.
    const int setId = w->OpenedId();

    // Items: the words insert with a click, an unknown word is named at once, the preview
    // calculates on the stored row.
    w->RunItemDialog = [](TgzItemEditFrm &d) {
        // Index 0 of cbxType is a type with no formula here, so OK can save the item without a
        // preview.
        d.show();
        TypeText(d.edtLabel, QStringLiteral("基本工资"));
        d.cbxType->setCurrentIndex(0);
        d.OkButton()->click();
        return d.result();
    };
    w->AddItemClick();
    ASSERT_EQ(labels(*w), QStringList{QStringLiteral("基本工资")});
    // The preview needs a stored row: employee 3 is assigned to the set, a month is created for
    // it, and f1 is set to 3000 so a formula over 基本工资 has a value to work on.
    AddTestEmployee(3, QStringLiteral("王五"), QStringLiteral("A003"));
    Session.Execute("insert into gz_accountemp(EmpId, AccountId) values(3, :A)", {MakeParam("A", setId)});
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 5}));
    Session.Execute(QStringLiteral("update gz_accoutable%1 set f1=3000").arg(setId));
    w->RunItemDialog = [](TgzItemEditFrm &d) {
        d.show();
        EXPECT_FALSE(d.HelpShown());
        d.HelpButton()->click();
        EXPECT_TRUE(d.HelpShown());
        EXPECT_EQ(d.HelpButton()->text(), QStringLiteral("帮助 ▲"));
        TypeText(d.edtLabel, QStringLiteral("养老保险"));
        // One Key_Down moves the type combo to the next type before the formula is typed.
        QTest::keyClick(d.cbxType, Qt::Key_Down);
        // The formula box takes focus first so the clicked word is inserted there; itemClicked is
        // emitted directly, as a mouse click on the word would.
        d.memFormula->setFocus();
        const auto words = d.lstWords->findItems(QStringLiteral("基本工资"), Qt::MatchExactly);
        EXPECT_EQ(words.size(), 1);
        d.lstWords->itemClicked(words.value(0));
        TypeText(d.memFormula, QStringLiteral("*8%+奖金"));
        // The check label updates while typing, and it names the unknown word 奖金 as soon as it
        // appears.
        EXPECT_TRUE(d.lblCheck->text().contains(QStringLiteral("不认识的词 \"奖金\""))) << d.lblCheck->text().toStdString();
        // Three backspaces remove the three characters "+奖金", leaving 基本工资*8%.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(d.memFormula, Qt::Key_Backspace);
        EXPECT_EQ(d.memFormula->toPlainText(), QStringLiteral("基本工资*8%"));
        EXPECT_EQ(d.lblCheck->text(), QStringLiteral("公式正确."));
        // The preview uses the stored row: 3000 * 8% = 240, shown with two decimals and the
        // employee and month it came from.
        EXPECT_TRUE(d.lblPreview->text().startsWith(QStringLiteral("预览 王五 (2026年5月): 结果 = 240.00")))
            << d.lblPreview->text().toStdString();
        d.OkButton()->click();
        return d.result();
    };
    w->AddItemClick();
    EXPECT_EQ(labels(*w), (QStringList{QStringLiteral("基本工资"), QStringLiteral("养老保险")}));

    // The open set comes back when the window opens again.
    w->close();
    // Processes the closed window's deferred deletion before LastAccountKey is read, so the value
    // checked is the one in place after the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(KeyValues.GetInt(TgzAccountFrm::LastAccountKey), setId);
    auto *again = ShowMDIChild<TgzAccountFrm>();
    EXPECT_EQ(again->OpenedId(), setId);
    EXPECT_EQ(labels(*again).size(), 2);

    // A set with salary rows cannot be deleted.
    msgs.clear();
    // CreateMonth has already made salary rows for this set, so deletion is refused with the set's
    // name in the message, and its tree node is still there.
    again->DeleteAccountClick();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n系统不允许删除\"职员工资\", 因为此账套存在工资数据, 除非先删除工资数据.")});
    EXPECT_NE(again->NodeOf(setId), nullptr);

    // The window must be registered under desk code "201" and provided in this build; its Right
    // value is checked as it stands.
    const TModuleEntry *e = TModuleRegistry::ByDesk(QStringLiteral("201"));
    ASSERT_TRUE(e && TModuleRegistry::IsProvided(e));
    EXPECT_EQ(e->Right, 44);
}

// "确定" refuses a formula the preview cannot calculate (a text in arithmetic), and a word that
// only begins with an item's label is named as the unknown word it is, not as a self-reference.
TEST_P(GzAccountFormsTest, ItemDialogRefusesAFormulaThePreviewCannotCalculate)
{
    RgzAccount a = NewTestAccount(QStringLiteral("职员工资"));
    NewTestItem(a, QStringLiteral("基本工资"));
    Session.Execute("insert into gz_accountemp(EmpId, AccountId) values(1, :A)", {MakeParam("A", a.Id)});
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, 5}));
    // Gives the sample row a value of 3000 for the first item so that the preview has a real value
    // to calculate.
    Session.Execute(QStringLiteral("update %1 set f1=3000").arg(a.Acountable));
    TgzAccountfieldsSet items;
    RgzAccountfield item;
    item.AcountId = a.Id;
    item.FieldType = gzNumeric;
    item.Xiaoshu = 2;
    // Counts calls to the save callback, so the test can prove that a refused formula never
    // reaches it.
    int saves = 0;
    // The dialog is built directly with a save callback that reopens the set's items and then
    // saves the edited record.
    TgzItemEditFrm d(a, item, [&](RgzAccountfield &r) {
        ++saves;
        items.OpenItems(a.Id);
        return items.SaveItem(r);
    });
    d.show();
    // Making the dialog the active window lets QApplication::focusWidget show where the focus went
    // after a refusal.
    QApplication::setActiveWindow(&d);
    TypeText(d.edtLabel, QStringLiteral("奖金"));
    d.cbxType->setCurrentIndex(0);
    d.memFormula->setFocus();
    // 奖金系数 starts with 奖金, the label being edited, yet it must be reported as an unknown word and
    // not as the item referring to itself.
    TypeText(d.memFormula, QStringLiteral("基本工资*奖金系数"));
    EXPECT_TRUE(d.lblCheck->text().contains(QStringLiteral("不认识的词 \"奖金系数\""))) << d.lblCheck->text().toStdString();
    d.memFormula->clear();
    // A quoted text in arithmetic is accepted by the checker but fails in the preview, which
    // reports that the text is not a number.
    TypeText(d.memFormula, QStringLiteral("基本工资 + 'abc'"));
    EXPECT_TRUE(d.lblPreview->text().contains(QStringLiteral("不是数值"))) << d.lblPreview->text().toStdString();
    // OK runs the preview calculation: it shows one message, leaves the dialog open, never calls
    // the callback, and puts the focus back in the formula.
    d.OkButton()->click();
    EXPECT_EQ(saves, 0);
    EXPECT_NE(d.result(), QDialog::Accepted);
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().first().contains(QStringLiteral("项目 奖金 无法计算: \"abc\" 不是数值")))
        << msgs.texts().first().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), d.memFormula);
    // A divisor that is 0 on the sample row may be set on others: the item is saved.
    d.memFormula->clear();
    // On the sample row the divisor is 3000 - 3000 = 0, but other rows may differ, so OK still
    // saves the item: the callback runs once and the dialog is accepted.
    TypeText(d.memFormula, QStringLiteral("基本工资/(基本工资-3000)"));
    d.OkButton()->click();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// "默认值": only for a typed number (off once a formula is typed), a word refused at "确定" with
// the focus on it, a number stored with the item.
TEST_P(GzAccountFormsTest, ItemDialogTakesADefaultForTypedNumbers)
{
    RgzAccount a = NewTestAccount(QStringLiteral("职员工资"));
    TgzAccountfieldsSet items;
    RgzAccountfield item;
    item.AcountId = a.Id;
    TgzItemEditFrm d(a, item, [&](RgzAccountfield &r) {
        items.OpenItems(a.Id);
        return items.SaveItem(r);
    });
    d.show();
    QApplication::setActiveWindow(&d);
    TypeText(d.edtLabel, QStringLiteral("公积金比例"));
    d.cbxType->setCurrentIndex(0);
    // With no formula the default field is enabled; typing any formula, here "5", disables it
    // again.
    EXPECT_TRUE(d.edtDefault->isEnabled());
    d.memFormula->setPlainText(QStringLiteral("5"));
    EXPECT_FALSE(d.edtDefault->isEnabled());
    d.memFormula->clear();
    d.edtDefault->setFocus();
    // A word in the default field is refused at OK with the must-be-a-number message, and the
    // focus returns to the default field.
    TypeText(d.edtDefault, QStringLiteral("十二"));
    d.OkButton()->click();
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n默认值必须是数字, 不需要时请清空\t")});
    EXPECT_EQ(QApplication::focusWidget(), d.edtDefault);
    TypeText(d.edtDefault, QStringLiteral("12"));
    d.OkButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted) << msgs.texts().join('|').toStdString();
    // The stored default reads back as 12.0, and a new dialog over the saved record shows it as
    // "12", without decimals.
    EXPECT_EQ(TgzAccountfieldsSet::ReadItems(a.Id).value(0).DefaultValue.toDouble(), 12.0);
    TgzItemEditFrm again(a, TgzAccountfieldsSet::ReadItems(a.Id).value(0), {});
    EXPECT_EQ(again.edtDefault->text(), QStringLiteral("12"));
}

TEST_P(GzAccountFormsTest, MovesThatBreakAFormulaAreRefusedAndASetMovesBetweenRoots)
{
    const RgzAccount a = NewTestAccount(QStringLiteral("工人"), false);
    NewTestItem(a, QStringLiteral("基本工资"));
    NewTestItem(a, QStringLiteral("奖金"));
    // The third argument is a formula, so 养老保险 depends on 基本工资 and must come after it.
    NewTestItem(a, QStringLiteral("养老保险"), QStringLiteral("基本工资*8%"));
    auto *w = ShowMDIChild<TgzAccountFrm>();
    ASSERT_TRUE(w->OpenAccount(a.Id));
    // 养老保险 up past 奖金 is fine; then up past 基本工资, which its formula names, is refused.
    w->Items.Last();
    w->btnUp->click();
    EXPECT_EQ(labels(*w), (QStringList{QStringLiteral("基本工资"), QStringLiteral("养老保险"), QStringLiteral("奖金")}));
    EXPECT_EQ(w->Items.FieldLabelFld->AsString(), QStringLiteral("养老保险"));
    msgs.clear();
    // A second move up would put 养老保险 before 基本工资, which its formula names, so the order stays the
    // same and one message explains why.
    w->btnUp->click();
    EXPECT_EQ(labels(*w), (QStringList{QStringLiteral("基本工资"), QStringLiteral("养老保险"), QStringLiteral("奖金")}));
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().first().contains(QStringLiteral("\"基本工资\" 在本项目之后计算, 不能引用")));
    // Moving 基本工资 down below it is refused the same way.
    w->Items.First();
    msgs.clear();
    w->btnDown->click();
    EXPECT_EQ(labels(*w).first(), QStringLiteral("基本工资"));
    EXPECT_EQ(msgs.texts().size(), 1);

    // "当前有效" moves the historical set under "在用帐套".
    w->RunAccountDialog = [](TgzAccountEditFrm &d) {
        d.show();
        // The set was made inactive, so one click ticks 当前有效; after OK its node moves under
        // ActiveRoot and stays current, and the stored record is active.
        d.chkActive->click();
        d.OkButton()->click();
        return d.result();
    };
    w->EditAccountClick();
    EXPECT_EQ(w->NodeOf(a.Id)->parent(), w->ActiveRoot);
    EXPECT_EQ(w->Tree->currentItem(), w->NodeOf(a.Id));
    EXPECT_TRUE(TgzAccountSet::AllAccounts().first().Active);
}

TEST_P(GzAccountFormsTest, EmployeeSettingsAssignSelectedRowsAndSave)
{
    const RgzAccount a = NewTestAccount(QStringLiteral("职员工资"));
    const RgzAccount b = NewTestAccount(QStringLiteral("工人工资"));
    AddTestEmployee(3, QStringLiteral("王五"), QStringLiteral("A003"), QStringLiteral("02"));
    // The final true marks employee 4 as no longer in service, so the window opens on 3 rows:
    // employees 1, 2 and 3, in that order.
    AddTestEmployee(4, QStringLiteral("离职者"), QStringLiteral("A004"), QStringLiteral("02"), QVariant(), true);
    auto *w = ShowMDIChild<TgzAccountempFrm>();
    // Opens on the employees in service without a set.
    EXPECT_EQ(w->Set.RecordCount(), 3);
    EXPECT_FALSE(w->ActSave->isEnabled());
    // Two rows selected get set A at once; the third gets B through its drop-down.
    w->Grid->View()->selectionModel()->select(w->Grid->View()->model()->index(0, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->Grid->View()->selectionModel()->select(w->Grid->View()->model()->index(2, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->AssignSelected(a.Id);
    EXPECT_TRUE(w->ActSave->isEnabled());
    // Refresh is disabled while there are unsaved assignments, so they cannot be thrown away by
    // reloading.
    EXPECT_FALSE(w->ActRefresh->isEnabled());
    const int col = w->Grid->ColumnOfField(QStringLiteral("AccountName"));
    ASSERT_GE(col, 0);
    // Row 1 is employee 2; its AccountName cell is editable and takes the set's name, which the
    // window maps to set b.
    const QModelIndex cell = w->Grid->View()->model()->index(1, col);
    EXPECT_TRUE(bool(w->Grid->View()->model()->flags(cell) & Qt::ItemIsEditable));
    EXPECT_TRUE(w->Grid->View()->CanFocus(cell));
    ASSERT_TRUE(w->Grid->View()->model()->setData(cell, QStringLiteral("工人工资")));
    w->ActSave->trigger();
    EXPECT_FALSE(w->ActSave->isEnabled());
    int acc = 0;
    QStringList got;
    for (int emp : {1, 2, 3}) {
        ASSERT_TRUE(TgzAccountempSet::AccountOf(emp, &acc));
        got << QString::number(acc);
    }
    // Rows 0, 1 and 2 were employees 1, 2 and 3, so they are saved as set a, set b and set a.
    EXPECT_EQ(got.join(","), QStringLiteral("%1,%2,%1").arg(a.Id).arg(b.Id));
    // "未设置账套" now lists nobody; without the tick every employee in service shows.
    w->SearchClick();
    EXPECT_EQ(w->Set.RecordCount(), 0);
    w->chkUnassigned->setChecked(false);
    // Without the tick, the keyword 王 matches only 王五, who shows the set assigned above.
    TypeText(w->edtKeyword, QStringLiteral("王"));
    QTest::keyClick(w->edtKeyword, Qt::Key_Return);
    ASSERT_EQ(w->Set.RecordCount(), 1);
    EXPECT_EQ(w->Set.AccountNameFld->AsString(), QStringLiteral("职员工资"));
    // ShowAccount lists the members of set b, which is only employee 2, 李四.
    w->ShowAccount(b.Id);
    ASSERT_EQ(w->Set.RecordCount(), 1);
    EXPECT_EQ(w->Set.EmpNameFld->AsString(), QStringLiteral("李四"));
}

TEST_P(GzAccountFormsTest, TotalsWindowsShowFiguresFooterAndChart)
{
    // 一车间, code 0101, sits under 生产部, code 01, and employee 2 is moved into it, so the top
    // department's row also covers that employee.
    Session.Execute("insert into department(Code, Name) values('01', '生产部')");
    Session.Execute("insert into department(Code, Name) values('0101', '一车间')");
    Session.Execute("update empjoin set DutyDeptId='0101' where EmpId=2");
    const RgzAccount a = NewTestAccount(QStringLiteral("职员工资"));
    NewTestAccount(QStringLiteral("旧账套"), false);
    const RgzAccountfield basic = NewTestItem(a, QStringLiteral("基本工资"));
    Session.Execute("insert into gz_accountemp(EmpId, AccountId) values(1, :A)", {MakeParam("A", a.Id)});
    Session.Execute("insert into gz_accountemp(EmpId, AccountId) values(2, :A)", {MakeParam("A", a.Id)});
    for (int m : {1, 2})
        ASSERT_TRUE(TgzMonthSet::CreateMonth({2026, m}));
    // Each of the two months holds 1000.5 for employee 1 and 200 for employee 2, so each month
    // totals 1200.5.
    Session.Execute("update gz_monthemp set MonthTotal=1000.5 where EmpId=1");
    Session.Execute("update gz_monthemp set MonthTotal=200 where EmpId=2");
    Session.Execute(QStringLiteral("update %1 set %2=10").arg(a.Acountable, basic.FieldName));

    auto *m = new TgzTotalByMonthFrm;
    AddMDIChild(m);
    EXPECT_EQ(m->lblSubject->text(), QStringLiteral("请选择统计对象"));
    TypeText(m->edtYear1, QStringLiteral("2026"));
    m->ActDept->trigger();
    EXPECT_EQ(m->lblSubject->text(), QStringLiteral("部门工资月统计表"));
    ASSERT_EQ(m->Totals.RecordCount(), 2);
    // 生产部 includes 一车间: the footer adds the top department only; money as the cells show it.
    EXPECT_EQ(m->Grid->FooterText(QStringLiteral("Jan")), QStringLiteral("1,200.50"));
    EXPECT_EQ(m->Grid->FooterText(QStringLiteral("Tot")), QStringLiteral("2,401.00"));
    // Jan and Feb are each 1200.5 and Mar has no data; a step of 500 puts the axis top at 1500,
    // the first multiple of 500 above 1200.5.
    EXPECT_EQ(m->Chart->Values().mid(0, 3), (QList<double>{1200.5, 1200.5, 0}));
    // Round ticks labelled with thousands separators.
    QValueAxis *y = m->Chart->ValueAxis();
    ASSERT_TRUE(y);
    EXPECT_EQ(y->tickInterval(), 500);
    EXPECT_EQ(y->max(), 1500);
    EXPECT_TRUE(m->Chart->chart()->localizeNumbers());
    EXPECT_EQ(m->Chart->chart()->locale().toString(1400.0, 'f', 0), QStringLiteral("1,400"));
    // Each pair rounds top/5 up to 1, 2 or 5 times a power of ten: 0.2 stays 0.2, 1.46 gives 2,
    // 252 gives 500, and 423300 gives 500000.
    for (const auto &[top, step] : {std::pair{1.0, 0.2}, {7.3, 2.0}, {1260.0, 500.0}, {2116500.0, 500000.0}})
        EXPECT_DOUBLE_EQ(TgzMonthChart::NiceStep(top, 5), step) << top;
    // Grouping by set gives the same 2,401.00 total, since both employees belong to set a.
    m->ActAccount->trigger();
    EXPECT_EQ(m->Grid->FooterText(QStringLiteral("Tot")), QStringLiteral("2,401.00"));

    auto *t = new TgzTotalByItemFrm;
    AddMDIChild(t);
    // Only sets in use get a tab, so the inactive 旧账套 has none.
    ASSERT_EQ(t->TabCtl->count(), 1);   // the active set only
    EXPECT_EQ(t->TabCtl->tabText(0), QStringLiteral("职员工资"));
    EXPECT_FALSE(t->btnDept->isEnabled());
    t->btnOpen->click();
    EXPECT_EQ(t->CurrentGrid()->FooterText(QStringLiteral("Amount")), QStringLiteral("2,401.00"));
    // Every row of basic is 10, so its footer is 10 × 2 employees × 2 months = 40.00.
    EXPECT_EQ(t->CurrentGrid()->FooterText(basic.FieldName), QStringLiteral("40.00"));
    // Choosing the per-employee view enables the department button, shows one row per employee,
    // and gives a Renchi footer of 4 for two employees over two months.
    t->rbEmp->click();
    EXPECT_TRUE(t->btnDept->isEnabled());
    EXPECT_EQ(t->CurrentSet()->RecordCount(), 2);
    EXPECT_EQ(t->CurrentGrid()->FooterText(QStringLiteral("Renchi")), QStringLiteral("4"));
}

TEST_P(GzAccountFormsTest, ItemTotalsNeedASet)
{
    // With no set defined, HasAccounts is false and the window has already shown the message
    // asking for a set first.
    TgzTotalByItemFrm w;
    EXPECT_FALSE(w.HasAccounts());
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n请先至少设置一个工资账套再打开.\t")});
}

INSTANTIATE_ENGINES(GzAccountFormsTest);

} // namespace
