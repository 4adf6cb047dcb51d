// The monthly salary sheet and the salary history, driven like a clerk: typing into the grid,
// saving, locking with typed values, another workstation's lock, months before and after,
// people added and removed, the history of one employee.
#include "ui/ModuleFormsFixture.h"
#include "data/records/RecordSetModel.h"
#include "payroll/GzAccountSet.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzTestData.h"
#include "payroll/forms/GzHistoryFrm.h"
#include "payroll/forms/GzSheetFrm.h"
#include "personnel/forms/EmpPickFrm.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/ModuleRegistry.h"

#include <QAction>
#include <QColor>
#include <QDate>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

class PayrollSheetFormsTest : public ModuleFormsTest {
protected:
    void SetUp() override
    {
        ModuleFormsTest::SetUp();
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        a = NewTestAccount(QStringLiteral("职员工资"));
        NewTestAccount(QStringLiteral("旧账套"), false);   // historical: no tab
        base = NewTestItem(a, QStringLiteral("基本工资"), QString());
        NewTestItem(a, QStringLiteral("双倍"), QStringLiteral("基本工资*2"));
        NewTestItem(a, QStringLiteral("补贴"), QString());
        Session.Execute("insert into gz_accountemp(EmpId, AccountId) select EmpId, :A from empjoin", {MakeParam("A", a.Id)});
        savedScoped = ScopedEmployeePicker();
    }
    void TearDown() override
    {
        ScopedEmployeePicker() = savedScoped;
        ModuleFormsTest::TearDown();
    }
    TgzSheetFrm *openSheet(const TYearMonth &ym)
    {
        TModuleRegistry::Run(TModuleRegistry::ByDesk(QStringLiteral("203")));
        const auto all = windows<TgzSheetFrm>();
        if (all.isEmpty())
            return nullptr;
        all.first()->OpenMonth(ym);
        return all.first();
    }
    // Types into a cell and leaves the editor open, as a clerk who goes to the toolbar next.
    void typeCell(TgzSheetFrm *f, int row, const QString &field, const QString &text)
    {
        TGzGrid *g = f->Page(0).Grid;
        g->View()->setFocus();
        QCoreApplication::processEvents();
        g->View()->setCurrentIndex(g->DataSource()->index(row, g->ColumnOfField(field)));
        QCoreApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        ASSERT_TRUE(g->View()->isAncestorOf(editor)) << "no editor on " << field.toStdString();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    }
    QString shown(TgzSheetFrm *f, int row, const QString &field)
    {
        TGzGrid *g = f->Page(0).Grid;
        return g->DataSource()->index(row, g->ColumnOfField(field)).data().toString();
    }
    QVariant stored(int empId, const QString &col = QStringLiteral("f1"))
    {
        return Session.SelectValue(QStringLiteral("select d.%1 from %2 d, gz_monthemp me where d.MonthempId=me.Id and "
                                                  "me.EmpId=:E").arg(col, a.Acountable), {MakeParam("E", empId)});
    }
    int rows() { return VarToInt(Session.SelectValue("select count(*) from " + a.Acountable)); }

    RgzAccount a;
    RgzAccountfield base;
    TScopedEmpPicker savedScoped;
    const TYearMonth jan{2026, 1};
};

TEST_P(PayrollSheetFormsTest, TypingRecalculatesAndSavingStoresTheMonth)
{
    TgzSheetFrm *f = openSheet({2030, 7});   // no such month: empty tabs under its caption
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Tabs()->count(), 1);
    EXPECT_EQ(f->Tabs()->tabText(0), QStringLiteral("职员工资"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("2030年7月工资表"));
    EXPECT_EQ(f->Page(0).Grid->RowCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->Page(0).Grid->isAncestorOf(QApplication::focusWidget()));   // the keyboard is in the sheet
    ASSERT_TRUE(TgzMonthSet::CreateMonth(jan));
    ASSERT_TRUE(f->OpenMonth(jan));
    ASSERT_EQ(f->Page(0).Grid->RowCount(), 2);
    EXPECT_FALSE(f->ActSave->isEnabled());
    // Calculated and frozen columns take no typing; the typed item recalculates its row.
    EXPECT_TRUE(f->Page(0).Set->IsFixedColumn(f->Page(0).Set->FieldByName("f2c")));
    typeCell(f, 0, "f1", "3000");
    EXPECT_TRUE(f->ActSave->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // Enter: next cell, 补贴
    QCoreApplication::processEvents();
    EXPECT_EQ(f->Page(0).Grid->FocusedField(), QStringLiteral("f3"));
    EXPECT_EQ(shown(f, 0, "f2c"), QStringLiteral("6,000.00"));
    // Amounts show with their decimals rounded half away from zero; a zero shows empty.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0.125"));
    typeCell(f, 1, "f3", "0");
    f->SaveClick();
    EXPECT_FALSE(f->ActSave->isEnabled());
    EXPECT_EQ(shown(f, 0, "f3"), QStringLiteral("0.13"));
    EXPECT_EQ(shown(f, 1, "f3"), QString());
    EXPECT_DOUBLE_EQ(VarToFloat(stored(1)), 3000);
    EXPECT_DOUBLE_EQ(VarToFloat(stored(1, "f2")), 6000);
    EXPECT_DOUBLE_EQ(VarToFloat(stored(2, "f3")), 0);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" ").toStdString();
}

// A typed value shows rounded to its item's decimals as soon as the editor closes; a row whose
// formula cannot be calculated is red (cell and row header) with the reason as tip, and the
// sheet refuses to save it; a value changed meanwhile at another workstation is named and the
// sheet offers to read the month again.
TEST_P(PayrollSheetFormsTest, RoundedEntryFailingRowsAndChangesFromElsewhere)
{
    NewTestItem(a, QStringLiteral("天数"), QString(), 1);
    NewTestItem(a, QStringLiteral("日薪"), QStringLiteral("基本工资/天数"));
    ASSERT_TRUE(TgzMonthSet::CreateMonth(jan));
    Session.Execute("update " + a.Acountable + " set f1=3000, f4=20");
    TgzSheetFrm *f = openSheet(jan);
    ASSERT_TRUE(f);
    typeCell(f, 0, "f4", "20.25");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(f, 0, "f4"), QStringLiteral("20.3"));
    EXPECT_EQ(shown(f, 0, "f5c"), QStringLiteral("147.78"));   // 3000 / 20.3, not 3000 / 20.25
    typeCell(f, 1, "f4", "0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    const QString why = QStringLiteral("第2行 李四: 项目 日薪 的公式 基本工资/天数 除数为零");
    EXPECT_TRUE(msgs.texts().join(" ").contains(why)) << msgs.texts().join(" | ").toStdString();
    TRecordSetModel *m = f->Page(0).Grid->DataSource();
    const QModelIndex bad = m->index(1, m->columnOf(QStringLiteral("f5c")));
    EXPECT_EQ(bad.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 150, 150));
    EXPECT_EQ(bad.data(Qt::ToolTipRole).toString(), why);
    EXPECT_EQ(m->headerData(1, Qt::Vertical, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m->index(0, m->columnOf(QStringLiteral("f5c"))).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(m->index(1, m->columnOf(QStringLiteral("f1"))).data(Qt::BackgroundRole).isValid());
    msgs.clear();
    f->SaveClick();
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().first().contains(QStringLiteral("工资表没有保存")));
    EXPECT_DOUBLE_EQ(VarToFloat(stored(1, QStringLiteral("f4"))), 20);   // nothing written
    EXPECT_TRUE(f->ActSave->isEnabled());
    typeCell(f, 1, "f4", "21");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m->headerData(1, Qt::Vertical, Qt::ForegroundRole).isValid());
    // Another workstation saves 张三's base pay meanwhile; this sheet changed it too.
    Session.Execute("update " + a.Acountable + " set f1=3500 where MonthempId=(select Id from gz_monthemp where EmpId=1)");
    typeCell(f, 0, "f1", "3100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    msgs.clear();
    msgs.answers = {true};
    f->SaveClick();
    ASSERT_FALSE(msgs.entries.isEmpty());
    EXPECT_TRUE(msgs.entries.first().question);
    EXPECT_TRUE(msgs.entries.first().text.contains(QStringLiteral("张三 的 基本工资 已被其他用户修改为 3500.00")))
        << msgs.entries.first().text.toStdString();
    EXPECT_DOUBLE_EQ(VarToFloat(stored(2, QStringLiteral("f4"))), 20);   // nothing of that save
    EXPECT_EQ(shown(f, 0, "f1"), QStringLiteral("3,500.00"));            // read again
    EXPECT_FALSE(f->ActSave->isEnabled());
}

TEST_P(PayrollSheetFormsTest, LockingWithTypedValuesSavesOrDropsThemOnlyByChoice)
{
    ASSERT_TRUE(TgzMonthSet::CreateMonth(jan));
    TgzSheetFrm *f = openSheet(jan);
    ASSERT_TRUE(f);
    // Neither save nor drop: nothing happens, the typed value stays.
    typeCell(f, 0, "f1", "111");
    msgs.answers = {false, false};
    f->LockClick();
    EXPECT_FALSE(f->Locked());
    EXPECT_FALSE(TgzMonthSet::IsMonthLocked(jan));
    EXPECT_TRUE(f->ActSave->isEnabled());
    // Dropped: locked with the stored values, and "保存" has nothing to write.
    msgs.answers = {false, true};
    f->LockClick();
    EXPECT_TRUE(f->Locked());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("2026年1月工资表(锁定)"));
    EXPECT_FALSE(f->ActSave->isEnabled());
    EXPECT_FALSE(f->ActDelete->isEnabled());
    EXPECT_FALSE(f->ActAddLeaver->isEnabled());
    EXPECT_FALSE(f->Page(0).Grid->Editing());
    f->SaveClick();
    EXPECT_TRUE(stored(1).isNull());
    EXPECT_EQ(f->ActLock->text(), QStringLiteral("解锁"));
    // Unlocked, typed again, then locked with "save": the value is in the locked month.
    f->LockClick();
    EXPECT_FALSE(f->Locked());
    EXPECT_TRUE(f->Page(0).Grid->Editing());
    typeCell(f, 0, "f1", "222");
    msgs.answers = {true};
    f->LockClick();
    EXPECT_TRUE(f->Locked());
    EXPECT_DOUBLE_EQ(VarToFloat(stored(1)), 222);
    EXPECT_EQ(shown(f, 0, "f2c"), QStringLiteral("444.00"));   // stored when saved
}

// Ctrl+S saves from the grid; digits typed on a locked month neither edit nor jump to another
// row: the bottom line says why.
TEST_P(PayrollSheetFormsTest, TypingOnALockedMonthSaysSoAndStays)
{
    ASSERT_TRUE(TgzMonthSet::CreateMonth(jan));
    TgzSheetFrm *f = openSheet(jan);
    ASSERT_TRUE(f);
    // Ctrl+S while typing in the grid saves.
    QApplication::setActiveWindow(&area);
    typeCell(f, 0, "f1", "1500");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(VarToFloat(stored(1)), 1500);
    f->LockClick();
    ASSERT_TRUE(f->Locked());
    TGzGrid *g = f->Page(0).Grid;
    g->View()->setFocus();
    g->View()->setCurrentIndex(g->DataSource()->index(0, g->ColumnOfField("f1")));
    QCoreApplication::processEvents();
    QTest::keyClicks(g->View(), QStringLiteral("2"));
    EXPECT_EQ(g->View()->currentIndex().row(), 0);
    EXPECT_EQ(f->HintLabel()->text(), TgzSheetFrm::LockedHint());
    EXPECT_DOUBLE_EQ(VarToFloat(stored(1)), 1500);
    f->LockClick();                                        // unlocked: the keys' hint is back
    EXPECT_EQ(f->HintLabel()->text(), TgzSheetFrm::TypingHint());
}

TEST_P(PayrollSheetFormsTest, MonthLockedElsewhereRefusesSaveAddAndRemove)
{
    ASSERT_TRUE(TgzMonthSet::CreateMonth(jan));
    AddTestEmployee(3, QStringLiteral("王五"), QStringLiteral("A003"));
    TgzSheetFrm *f = openSheet(jan);
    ASSERT_TRUE(f);
    typeCell(f, 0, "f1", "500");
    ASSERT_TRUE(TgzMonthSet::SetMonthLocked(jan, true));   // as another workstation does
    msgs.clear();
    f->SaveClick();
    pick = {3, QStringLiteral("A003"), QStringLiteral("王五")};
    EmployeePicker() = [this](QWidget *, int, const TEmpPickedFn &picked) { EXPECT_FALSE(picked(pick)); };
    f->AddInServiceClick();
    f->Page(0).Set->First();
    f->RemoveClick();
    const QString locked = QStringLiteral("\r\n对不起, 2026年1月工资数据已锁定.\t\t");
    EXPECT_EQ(msgs.texts().filter(locked).size(), 3) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(stored(1).isNull());
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(f->Page(0).Grid->RowCount(), 2);
    EXPECT_TRUE(f->Page(0).Modified);   // the typed value is still there to be dealt with
}

TEST_P(PayrollSheetFormsTest, PriorAndNextOpenOnlyMonthsThatExist)
{
    ASSERT_TRUE(TgzMonthSet::CreateMonth(jan));
    TgzSheetFrm *f = openSheet(jan);
    ASSERT_TRUE(f);
    f->PriorClick();   // December 2025 is not there
    EXPECT_EQ(f->CurrentMonth(), jan);
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2025, 12}));
    f->PriorClick();
    EXPECT_EQ(f->CurrentMonth(), (TYearMonth{2025, 12}));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("2025年12月工资表"));
    f->NextClick();
    EXPECT_EQ(f->CurrentMonth(), jan);
    f->NextClick();
    EXPECT_EQ(f->CurrentMonth(), jan);
}

TEST_P(PayrollSheetFormsTest, MovingOnOrClosingAsksAboutTypedValues)
{
    ASSERT_TRUE(TgzMonthSet::CreateMonth({2025, 12}));
    ASSERT_TRUE(TgzMonthSet::CreateMonth(jan));
    TgzSheetFrm *f = openSheet(jan);
    ASSERT_TRUE(f);
    typeCell(f, 0, "f1", "700");
    msgs.answers = {false, false};   // keep them: the month stays
    f->PriorClick();
    EXPECT_EQ(f->CurrentMonth(), jan);
    msgs.answers = {false, true};    // drop them
    f->PriorClick();
    EXPECT_EQ(f->CurrentMonth(), (TYearMonth{2025, 12}));
    EXPECT_TRUE(stored(1).isNull());
    typeCell(f, 0, "f1", "800");
    msgs.answers = {false, false};
    EXPECT_FALSE(f->close());
    msgs.answers = {true};           // save on closing
    EXPECT_TRUE(f->close());
    EXPECT_DOUBLE_EQ(VarToFloat(Session.SelectValue(
                         "select d.f1 from " + a.Acountable + " d, gz_monthemp me, gz_month m where d.MonthempId=me.Id "
                         "and me.MonthId=m.Id and m.YearX=2025 and me.EmpId=1")), 800);
}

TEST_P(PayrollSheetFormsTest, PeopleAddedFromLeaversAndInServiceAndRemoved)
{
    ASSERT_TRUE(TgzMonthSet::CreateMonth(jan));
    AddTestEmployee(3, QStringLiteral("王五"), QStringLiteral("A003"), QStringLiteral("01"), QVariant(), true);
    AddTestEmployee(4, QStringLiteral("赵六"), QStringLiteral("A004"));
    // The leaver pick dialog lists those who left, and only them.
    {
        TEmpPickFrm dlg;
        dlg.SetScope(TPickScope::Leavers);
        dlg.FindClick();
        ASSERT_EQ(dlg.Set()->RecordCount(), 1);
        EXPECT_EQ(dlg.Set()->IdFld->AsInteger(), 3);
    }
    TgzSheetFrm *f = openSheet(jan);
    ASSERT_TRUE(f);
    TPickScope scope = TPickScope::InService;
    ScopedEmployeePicker() = [&](QWidget *, TPickScope s, const TEmpPickedFn &picked) {
        scope = s;
        EXPECT_TRUE(picked({3, QStringLiteral("A003"), QStringLiteral("王五")}));
    };
    f->AddLeaverClick();
    EXPECT_EQ(scope, TPickScope::Leavers);
    pick = {4, QStringLiteral("A004"), QStringLiteral("赵六")};
    f->AddInServiceClick();
    EXPECT_EQ(f->Page(0).Grid->RowCount(), 4);
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(f->Page(0).Set->EmpNameFld->AsString(), QStringLiteral("赵六"));
    msgs.answers = {true};
    f->RemoveClick();
    EXPECT_EQ(msgs.entries.last().text, QStringLiteral("\r\n您确定要将赵六在2026年1月职员工资中的记录移除吗?\t\t"));
    EXPECT_EQ(f->Page(0).Grid->RowCount(), 3);
    EXPECT_EQ(rows(), 3);
}

TEST_P(PayrollSheetFormsTest, HistoryShowsEveryMonthOfOneEmployeeReadOnly)
{
    for (const TYearMonth &ym : {TYearMonth{2025, 12}, jan})
        ASSERT_TRUE(TgzMonthSet::CreateMonth(ym));
    Session.Execute("update " + a.Acountable + " set f1=1000");
    TOpenArgs args;
    args.EmpId = 2;
    TModuleRegistry::Run(TModuleRegistry::ByKey(QStringLiteral("payroll.history")), args);
    const auto all = windows<TgzHistoryFrm>();
    ASSERT_EQ(all.size(), 1);
    TgzHistoryFrm *h = all.first();
    EXPECT_EQ(TModuleRegistry::ByDesk(QStringLiteral("204"))->Key, QStringLiteral("payroll.history"));
    EXPECT_EQ(h->windowTitle(), QStringLiteral("李四的工资表"));
    ASSERT_EQ(h->Page(0).Grid->RowCount(), 2);
    EXPECT_FALSE(h->Page(0).Grid->Editing());
    EXPECT_EQ(h->Page(0).Set->EmpIdFld->AsInteger(), 2);
    EXPECT_EQ(h->Page(0).Grid->FooterText("f1"), QStringLiteral("2,000.00"));
    h->ShowDepartmentMonth(QStringLiteral("01"), jan);
    EXPECT_EQ(h->Page(0).Grid->RowCount(), 2);
}

INSTANTIATE_ENGINES(PayrollSheetFormsTest);

} // namespace
