// The contract windows driven like a user: the list, the edit window with its hooks and
// rights, the registry entry and the reminder line.
#include "ui/ModuleFormsFixture.h"
#include "app/gzDeskFrm.h"
#include "modules/forms/ContractHint.h"
#include "modules/forms/ContractListFrm.h"
#include "session/Operator.h"
#include "support/TestEngine.h"
#include "ui/controls/hxComboBox.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/HintFra.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

namespace {

class ContractFormsTest : public ModuleFormsTest {
protected:
    // Inserts one contract for employee emp with number no and kind '固定期限', valid from ten days
    // ago. The key is max(ContractId)+1, so on an empty table rows get 1, 2, 3 in insert order. An
    // empty QVariant leaves Invalidate null, and the reminder tests treat such a row as an open
    // contract that never comes due.
    void addContract(int emp, const QString &no, const QVariant &invalidate = QVariant())
    {
        Session.Execute("insert into contracts(ContractId, EmpId, ContractNo, ContractType, Validate, Invalidate) "
                        "values((select coalesce(max(ContractId),0)+1 from contracts), :E, :N, '固定期限', :V, :I)",
                        {MakeParam("E", emp), MakeParam("N", no), MakeParam("V", DayFromToday(-10)), MakeParam("I", invalidate)});
    }
    // Looks up the edit control bound to field and types into it with focus set, as a user would.
    // An editable combo is typed into through its line edit, a plain line edit directly. Selecting
    // all first makes the text replace the old value instead of being appended to it. Any other
    // kind of control is left untouched without a failure.
    void type(TContractEditFrm *w, const QString &field, const QString &text)
    {
        QWidget *c = w->EditControl(field);
        if (auto *box = qobject_cast<QComboBox *>(c)) {
            box->setFocus();
            box->lineEdit()->selectAll();
            TypeText(box->lineEdit(), text);
        } else if (auto *edit = qobject_cast<QLineEdit *>(c)) {
            edit->setFocus();
            edit->selectAll();
            TypeText(edit, text);
        }
    }
    // Counts every row in contracts for all employees, so the tests check whether a save inserted,
    // updated or wrote nothing.
    int count() { return VarToInt(Session.SelectValue("select count(*) from contracts")); }
};

TEST_P(ContractFormsTest, NewContractSavesUnderKeyOneAndASecondSaveUpdatesIt)
{
    // Running the module by its desk code opens exactly one list window. The following New opens
    // one edit window on the fixture's first employee, whose name shows as "张三".
    TModuleRegistry::Run(TModuleRegistry::ByDesk("109"));
    auto lists = windows<TContractListFrm>();
    ASSERT_EQ(lists.size(), 1);
    TContractListFrm *list = lists.first();
    EXPECT_EQ(list->windowTitle(), "合同库");
    list->ActNew->trigger();
    auto edits = windows<TContractEditFrm>();
    ASSERT_EQ(edits.size(), 1);
    TContractEditFrm *w = edits.first();
    ASSERT_TRUE(w->EditPanelShown());
    EXPECT_EQ(qobject_cast<QLineEdit *>(w->EditControl("EmpName"))->text(), "张三");
    // Typing stops at the declared width of the column.
    EXPECT_EQ(qobject_cast<QLineEdit *>(w->EditControl("ContractNo"))->maxLength(), 50);
    // The editable type combo limits its line edit to the same 50 characters as the number box.
    EXPECT_EQ(qobject_cast<QComboBox *>(w->EditControl("ContractType"))->lineEdit()->maxLength(), 50);

    // The kind is required: nothing is saved without it.
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    // The recorder keeps each message with a leading \r and a trailing \t around the text. With
    // the kind empty, this message is the last one and no row is written.
    EXPECT_EQ(msgs.texts().last(), "\r类别必须填写\t");
    EXPECT_EQ(count(), 0);

    type(w, "ContractNo", "HT-001");
    type(w, "ContractType", "固定期限");
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    EXPECT_EQ(count(), 1);
    // The first save on an empty table takes key 1 and closes the edit panel. The second save
    // below goes through Modify, so it updates row 1 in place and count stays 1.
    EXPECT_EQ(w->Record().ContractId, 1);
    EXPECT_FALSE(w->EditPanelShown());
    EXPECT_EQ(qobject_cast<QLineEdit *>(w->ViewControl("ContractNo"))->text(), "HT-001");
    EXPECT_EQ(list->Grid()->RowCount(), 1);   // the list shows it without a new query

    w->ActModify->trigger();
    ASSERT_TRUE(w->EditPanelShown());
    type(w, "ContractNo", "HT-002");
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(Session.SelectValue("select ContractNo from contracts where ContractId=1").toString(), "HT-002");

    // Opening the list again brings the same window to the front.
    TModuleRegistry::Run(TModuleRegistry::ByMenu("人事/合同记录"));
    // Running it again by its menu path finds the open list instead of creating a second one.
    EXPECT_EQ(windows<TContractListFrm>().size(), 1);
}

TEST_P(ContractFormsTest, SaveNeedsRight27AndDeleteRight28)
{
    addContract(1, "a");
    // The operator "clerk" holds only right 28. Saving a changed number needs 27, so it is refused
    // with a message naming (27), and the stored number stays "a".
    CurrentOperator.LoginId = "clerk";
    CurrentOperator.Rights = ",28,";
    auto *list = ShowMDIChild<TContractListFrm>();
    list->ActEdit->trigger();
    TContractEditFrm *w = windows<TContractEditFrm>().first();
    w->ActModify->trigger();
    type(w, "ContractNo", "changed");
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    EXPECT_TRUE(msgs.texts().last().contains("(27)"));
    EXPECT_EQ(Session.SelectValue("select ContractNo from contracts").toString(), "a");

    // The rights are now swapped to 27 only, so delete, which needs 28, is refused and the row
    // remains.
    CurrentOperator.Rights = ",27,";
    w->ActDelete->trigger();
    EXPECT_TRUE(msgs.texts().last().contains("(28)"));
    EXPECT_EQ(count(), 1);
}

TEST_P(ContractFormsTest, PriorNextStayAtTheEndsAndDeleteClosesTheWindow)
{
    for (const char *no : {"a", "b", "c"})
        addContract(1, no);
    auto *list = ShowMDIChild<TContractListFrm>();
    // Sorting by ContractId puts a, b, c in insert order (ids 1, 2, 3), so the edit window opened
    // from the first row shows "a".
    list->ListSet()->SetSort("ContractId");
    list->ListSet()->First();
    list->ActEdit->trigger();
    // A QPointer, so the test can see the window being destroyed after delete without keeping a
    // dangling pointer.
    QPointer<TContractEditFrm> w = windows<TContractEditFrm>().first();
    EXPECT_EQ(w->Record().ContractNo, "a");
    // Prior on the first record stays on "a". Three Next steps from "a" pass "b", reach "c" and
    // stop there instead of wrapping.
    w->ActPrior->trigger();
    EXPECT_EQ(w->Record().ContractNo, "a");
    w->ActNext->trigger();
    w->ActNext->trigger();
    w->ActNext->trigger();
    EXPECT_EQ(w->Record().ContractNo, "c");

    // The recorder answers yes to the one confirmation asked by delete.
    msgs.answers = {true};
    w->ActDelete->trigger();
    EXPECT_TRUE(msgs.texts().last().contains("确定要撤消该记录吗?"));
    // Delete closes the window by deferred deletion, and flushing DeferredDelete events makes the
    // QPointer null here. Both the table and the list's own set drop to 2 rows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(list->ListSet()->RecordCount(), 2);
}

TEST_P(ContractFormsTest, UnboundHooksDisableTheirActionsAndRefreshReadsAWholeRow)
{
    addContract(1, "a");
    // This edit window is built by hand, with no list behind it and no hooks bound. Prior, next,
    // delete and OK therefore start disabled. Triggering Prior or calling OkClick directly shows
    // no message.
    TContractEditFrm w;
    RContract r;
    ASSERT_TRUE(TContractSet::ReadComplete<TContractSet>(1, r));
    w.ShowRecord(r);
    EXPECT_FALSE(w.ActPrior->isEnabled());
    EXPECT_FALSE(w.ActNext->isEnabled());
    EXPECT_FALSE(w.ActDelete->isEnabled());
    EXPECT_FALSE(w.OkButton->isEnabled());
    w.ActPrior->trigger();   // nothing to call: nothing happens
    w.OkClick();
    EXPECT_TRUE(msgs.texts().isEmpty());

    // Binding OnNext alone and then calling UpdateActions enables only Next. The hook itself is
    // never called in this test.
    w.OnNext = [](RContract &) { return false; };
    w.UpdateActions();
    EXPECT_TRUE(w.ActNext->isEnabled());
    EXPECT_FALSE(w.ActPrior->isEnabled());

    Session.Execute("update contracts set ContractNo='fresh'");
    // Refresh rereads the row by its key, picking up the changed number. addContract never sets
    // EmpCode, so "A001" shows that refresh also fills the employee columns.
    w.ActRefresh->trigger();
    EXPECT_EQ(w.Record().ContractNo, "fresh");
    EXPECT_EQ(w.Record().EmpCode, "A001");
}

TEST_P(ContractFormsTest, CriteriaPanelSearchesAndResetClearsWithoutRequery)
{
    addContract(1, "a");
    addContract(2, "b");
    auto *list = ShowMDIChild<TContractListFrm>();
    EXPECT_EQ(list->Grid()->RowCount(), 2);
    auto *name = qobject_cast<QLineEdit *>(list->CriteriaControl("EmpName"));
    ASSERT_TRUE(name);
    // Only one of the fixture's two employees has "李" in the name, so the search narrows the grid
    // to one row.
    TypeText(name, "李");
    QTest::mouseClick(list->SearchButton, Qt::LeftButton);
    EXPECT_EQ(list->Grid()->RowCount(), 1);
    // Reset clears the criteria box but does not query again: the grid keeps the last result until
    // the next search brings back both rows.
    QTest::mouseClick(list->ResetButton, Qt::LeftButton);
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(list->Grid()->RowCount(), 1);
    QTest::mouseClick(list->SearchButton, Qt::LeftButton);
    EXPECT_EQ(list->Grid()->RowCount(), 2);
}

TEST_P(ContractFormsTest, ReminderLineOpensTheSameReminderWindowTwice)
{
    // The reminder window is 30 days. The expiry in 5 days falls inside it, the one in 60 days
    // does not, and the null one never does, so the strip counts 1.
    KeyValues.SetInt(TContractSet::ReminderDaysKey, 30);
    addContract(1, "due", DayFromToday(5));
    addContract(1, "later", DayFromToday(60));
    addContract(1, "open");
    THintFra strip;
    strip.RefreshHints();
    ASSERT_TRUE(strip.Lines().contains("★ 合同到期有 1 份"));
    const int row = int(strip.Lines().indexOf("★ 合同到期有 1 份"));
    // Opening the same line twice keeps a single reminder window and makes it the active MDI
    // subwindow.
    strip.OpenLine(row);
    auto hints = windows<TContractHintFrm>();
    ASSERT_EQ(hints.size(), 1);
    EXPECT_EQ(hints.first()->windowTitle(), "合同提醒");
    EXPECT_EQ(hints.first()->Grid()->RowCount(), 1);
    strip.OpenLine(row);
    EXPECT_EQ(windows<TContractHintFrm>().size(), 1);
    EXPECT_EQ(MdiArea()->activeSubWindow()->widget(), hints.first());
}

TEST_P(ContractFormsTest, DeskStripShowsOnlyWhenSomethingIsDueAndFollowsEachActivation)
{
    KeyValues.SetInt(TContractSet::ReminderDaysKey, 30);
    // The contract that expired yesterday is already past and not counted, and the open one has no
    // date. Nothing is due, so the strip stays hidden and has no lines.
    addContract(1, "expired", DayFromToday(-1));
    addContract(1, "open");
    TgzDeskFrm desk;
    desk.resize(1000, 640);
    desk.show();
    desk.ActivateFrm();
    EXPECT_FALSE(desk.ReminderStrip()->isVisible());
    EXPECT_TRUE(desk.ReminderStrip()->Lines().isEmpty());

    addContract(2, "due", DayFromToday(2));
    // A contract for employee 2 due in 2 days appears only after the desk is activated again,
    // because counting happens on activation.
    desk.ActivateFrm();   // back to the desk: counted afresh
    EXPECT_TRUE(desk.ReminderStrip()->isVisible());
    EXPECT_EQ(desk.ReminderStrip()->Lines(), QStringList{"★ 合同到期有 1 份"});

    // An operator limited to another department is not reminded of it.
    TDeptLimitScope limit({"09"});
    // While the scope limits the operator to department "09", the due contract's employee falls
    // outside it, and the strip hides on the next activation.
    desk.ActivateFrm();
    EXPECT_FALSE(desk.ReminderStrip()->isVisible());
}

} // namespace

// Instantiates the parameterized suite, so every TEST_P above runs once for each engine value.
INSTANTIATE_ENGINES(ContractFormsTest);
