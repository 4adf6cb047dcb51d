// The options dialog and the company dialog over a fresh database.
#include "session/Operator.h"
#include "support/TestEngine.h"
#include "system/Notifications.h"
#include "system/forms/CompanyInfoFrm.h"
#include "system/forms/EmpOptionLabelFra.h"
#include "system/forms/EmpOptionPickItemsFra.h"
#include "system/forms/NoticeForwarder.h"
#include "system/forms/OptionEditorFrm.h"
#include "system/forms/TestOptionFra.h"
#include "system/hxProj.h"
#include "ui/windows/MdiHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// An open child window that counts the notices it receives.
class TNoticeCounter : public QWidget {
public:
    // Event types in the order they arrived, so both the count and the order of notices can be
    // checked.
    QVector<int> seen;
protected:
    bool event(QEvent *e) override
    {
        // Only the two notice types are recorded. Every event, recorded or not, still goes on to
        // QWidget's handling.
        if (e->type() == LabelsChangedEvent || e->type() == ListsChangedEvent)
            seen.append(int(e->type()));
        return QWidget::event(e);
    }
};

class OptionsFormsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ResetAppObjects();
        LoadAppObjects();
        CurrentOperator.LoadOperator("sa");
        SetMdiArea(&area);
        // The counter is added as an MDI child after forwarding is installed, so notices sent to
        // open windows reach it.
        InstallNoticeForwarding();
        counter = new TNoticeCounter;
        AddMDIChild(counter);
    }
    void TearDown() override
    {
        // The MDI host pointer is cleared before the area member is destroyed with the fixture.
        SetMdiArea(nullptr);
        CurrentOperator.Clear();
        ResetAppObjects();
        EngineTest::TearDown();
    }
    QMdiArea area;
    TNoticeCounter *counter = nullptr;
};

TEST_P(OptionsFormsTest, PagesFollowTheFlagsInTabOrder)
{
    // opAll shows all five pages in a fixed tab order.
    TOptionEditorFrm all(opAll);
    QStringList tabs;
    for (int i = 0; i < all.Tabs()->count(); ++i)
        tabs << all.Tabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"下拉选项", "标签定义", "合同选项", "证照选项", "考核选项"}));
    // Pages follow tab order, not the order the flags are written in, so the contract page comes
    // first. Its spin box starts at 30.
    TOptionEditorFrm two(opCertificate | opContract);
    ASSERT_EQ(two.Tabs()->count(), 2);
    EXPECT_EQ(two.Tabs()->tabText(0), "合同选项");
    EXPECT_EQ(two.Pages()[0]->findChild<QSpinBox *>()->value(), 30);
}

TEST_P(OptionsFormsTest, SavingLabelsAndListsStoresThemAndNotifiesEachWindowOnce)
{
    TOptionEditorFrm dlg(opAll);
    auto *labels = dlg.findChild<TEmpOptionLabelFra *>();
    // The edits are two labels by number, pick list row 9, and the contract page's spin box. With
    // opAll that page is index 2.
    labels->EditOf(126)->setText("职务名称");
    labels->EditOf(101)->setText("籍贯地");
    auto *pick = dlg.findChild<TEmpOptionPickItemsFra *>();
    pick->List()->setCurrentRow(9);                 // "批准人"
    pick->Editor()->setPlainText("张总\n李总");
    dlg.Pages()[2]->findChild<QSpinBox *>()->setValue(45);

    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Each open window receives each notice type exactly once, in the order the pages are saved.
    EXPECT_EQ(counter->seen, (QVector<int>{0xA002, 0xA001}));   // in tab order, once each
    // A label can be read both by field name and by number, and a fresh TKeyValue2 or TPickListSet
    // reads back what was stored.
    EXPECT_EQ(EmpLabels.Caption("DutyName"), "职务名称");
    EXPECT_EQ(EmpLabels.Caption("S1"), "籍贯地");
    TKeyValue2 stored;
    EXPECT_EQ(stored.GetStr(126), "职务名称");
    EXPECT_EQ(stored.GetInt(122), 45);
    EXPECT_EQ(TPickListSet().ListByIndex(9), "张总\n李总");
    // The list captions follow the renamed post.
    EXPECT_EQ(TEmpOptionPickItemsFra::Items()[2].Caption, "职务名称");
}

TEST_P(OptionsFormsTest, AFailedSaveStoresNothingAndSendsNothing)
{
    TOptionEditorFrm dlg(opLabels | opTest);   // the labels are saved before the lists fail
    dlg.findChild<TEmpOptionLabelFra *>()->EditOf(125)->setText("工号");
    // Dropping the options table makes the list save fail after the labels have been written.
    Session.Execute("drop table options");           // the list save will fail
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    // A failed save leaves the dialog unaccepted, sends no notices and shows one message. Label
    // 125 reads back its earlier value both from storage and from EmpLabels.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(counter->seen.isEmpty());
    EXPECT_EQ(msgs.entries.size(), 1);               // the database's error
    EXPECT_EQ(TKeyValue2().GetStr(125), "档案号");   // the label went back with the rest
    EXPECT_EQ(EmpLabels.Label(125), "档案号");
}

TEST_P(OptionsFormsTest, AssessmentListsAreKeptWhenTheMemoIsLeft)
{
    // Removing the stored rows and closing PickLists makes the page load without the assessment
    // period list.
    Session.Execute("delete from options where [Label]='考核期间'");
    PickLists.Close();
    TTestOptionFra page;
    page.LoadOptions();
    page.List()->setCurrentRow(2);
    page.Memo()->setPlainText("上半年\n下半年");
    page.Memo()->document()->setModified(true);
    // Switching rows while the memo is modified keeps its text in memory, and coming back shows it
    // again.
    page.List()->setCurrentRow(0);                  // leaves the memo
    page.List()->setCurrentRow(2);
    EXPECT_EQ(page.Memo()->toPlainText(), "上半年\n下半年");
    page.Memo()->setPlainText("全年");
    page.Memo()->document()->setModified(true);
    // Saving writes a single row for the label, holding the last text.
    ASSERT_TRUE(page.SaveOptions());
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from options where [Label]='考核期间'")), 1);
    EXPECT_EQ(TPickListSet().ListByLabel("考核期间"), "全年");
}

TEST_P(OptionsFormsTest, OpenOptionsNeedsRight6)
{
    // A cleared operator lacks right 6, so OpenOptions refuses with exactly one message.
    CurrentOperator.Clear();
    EXPECT_FALSE(OpenOptions(opAll));
    EXPECT_EQ(msgs.texts(), QStringList{"\r\n" + NoRightMessage(6) + "\t"});
}

TEST_P(OptionsFormsTest, CompanyDialogSavesAndReadOnlyCannotConfirm)
{
    // EditCompany runs the dialog modally. A zero-delay timer fires inside its loop, finds the
    // dialog through activeModalWidget, edits it and confirms.
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<TCompanyInfoFrm *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->OkButton()->isEnabled());
        dlg->edtName->setText("澄岳");
        dlg->memProfile->setPlainText("简介");
        dlg->OkButton()->click();
    });
    // Confirming returns true, updates the global CompanyInfo, and stores the profile so a fresh
    // load sees it.
    EXPECT_TRUE(EditCompany(false));
    EXPECT_EQ(CompanyInfo.CompanyName, "澄岳");
    TCompany stored;
    stored.LoadCompany();
    EXPECT_EQ(stored.Profile, "简介");

    // In read-only mode the OK button is disabled. Rejecting makes EditCompany return false.
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<TCompanyInfoFrm *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->OkButton()->isEnabled());
        EXPECT_EQ(dlg->edtName->text(), "澄岳");
        dlg->reject();
    });
    EXPECT_FALSE(EditCompany(true));
}

TEST_P(OptionsFormsTest, CompanySaveErrorShowsItAndComesBackWithStoredValues)
{
    CompanyInfo.CompanyName = "旧名";
    ASSERT_TRUE(CompanyInfo.SaveCompany());
    int shown = 0;
    // The step runs twice. First it replaces the Company table with one lacking the profile column
    // and clicks OK, and the save fails. The dialog then comes back and the step runs again. By
    // then the new table has no row, so the name shows empty.
    std::function<void()> step = [&] {
        auto *dlg = qobject_cast<TCompanyInfoFrm *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        if (++shown == 1) {
            // The table lost its columns behind our back: the update fails.
            Session.Execute("drop table Company");
            Session.Execute("create table Company (Id integer primary key, CompanyName varchar(50))");
            dlg->edtName->setText("新名");
            dlg->OkButton()->click();
            QTimer::singleShot(0, step);
        } else {
            EXPECT_EQ(dlg->edtName->text(), "");      // what is stored now
            dlg->reject();
        }
    };
    QTimer::singleShot(0, step);
    EXPECT_FALSE(EditCompany(false));
    // The dialog appeared twice and exactly one error message was shown.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(msgs.entries.size(), 1);
}

} // namespace

// The suite runs only on SQLite, and EngineName gives each instantiation its name.
INSTANTIATE_TEST_SUITE_P(Engines, OptionsFormsTest, ::testing::Values(Engine::Sqlite), EngineName);
