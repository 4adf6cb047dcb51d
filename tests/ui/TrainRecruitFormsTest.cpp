// The training, recruitment and probation windows driven like a user: the course picked into a
// training record, the dialogs' required fields and the provider added from the course dialog,
// the one record per person of interviews and probations, and the probation editor that the
// profile opens with nothing but saving bound.
#include "ui/ModuleFormsFixture.h"
#include "modules/forms/TrainCourseEditFrm.h"
#include "modules/forms/TrainListFrm.h"
#include "modules/forms/TrainOrganListFrm.h"
#include "modules/forms/TrialListFrm.h"
#include "modules/forms/ZpjobListFrm.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/ModuleRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Fixture that seeds one training provider, one course of that provider and one job, each with id
// 1. It replaces the course and job pickers with ones that hand row 1 straight to the form, so
// each pick button fills a form without a dialog. TearDown puts the original pickers back.
class TrainRecruitFormsTest : public ModuleFormsTest {
protected:
    void SetUp() override
    {
        ModuleFormsTest::SetUp();
        // RowPicker returns the shared hook by reference, so its current value is kept here before
        // being replaced.
        savedCourses = RowPicker<RTrainCourse>();
        savedJobs = RowPicker<RZpjob>();
        // The widget and the int are ignored. The picker reads row 1 complete and expects the form
        // to accept it; a false return means the form refused the row.
        RowPicker<RTrainCourse>() = [](QWidget *, int, const std::function<bool(const RTrainCourse &)> &picked) {
            RTrainCourse c;
            ASSERT_TRUE(TTrainCourseSet::ReadComplete<TTrainCourseSet>(1, c));
            EXPECT_TRUE(picked(c));
        };
        RowPicker<RZpjob>() = [](QWidget *, int, const std::function<bool(const RZpjob &)> &picked) {
            RZpjob j;
            ASSERT_TRUE(TZpjobSet::ReadComplete<TZpjobSet>(1, j));
            EXPECT_TRUE(picked(j));
        };
        // Later checks rely on these ids: a provider added in a test gets id 2, and the course
        // carries 16 hours.
        Session.Execute("insert into TrainOrgans(OrganId, Organization) values(1, '职培中心')");
        Session.Execute("insert into TrainCourses(CourseId, CourseName, OrganId, ForDept, CourseHours, CourseFund) "
                        "values(1, '安全生产', 1, '生产部', 16, 800)");
        Session.Execute("insert into Zpjobs(Id, JobName, Requirement, Amount) values(1, '会计', '本科', 1)");
    }
    void TearDown() override
    {
        RowPicker<RTrainCourse>() = savedCourses;
        RowPicker<RZpjob>() = savedJobs;
        ModuleFormsTest::TearDown();
    }
    // A combo box gives its line edit, which is null when the box is not editable. Any other
    // widget that is not a QLineEdit also gives null.
    static QLineEdit *lineOf(QWidget *c)
    {
        if (auto *box = qobject_cast<QComboBox *>(c))
            return box->lineEdit();
        return qobject_cast<QLineEdit *>(c);
    }
    // Selecting all first makes the typed text replace the content instead of adding to it.
    static void type(QWidget *c, const QString &text)
    {
        QLineEdit *edit = lineOf(c);
        ASSERT_TRUE(edit);
        edit->selectAll();
        TypeText(edit, text);
    }
    // Empty for a control with no line edit, so a missing control compares unequal to any expected
    // non-empty text.
    static QString shown(QWidget *c) { return lineOf(c) ? lineOf(c)->text() : QString(); }
    static int count(const QString &sql) { return VarToInt(Session.SelectValue(sql)); }
    TRowPicker<RTrainCourse> savedCourses;
    TRowPicker<RZpjob> savedJobs;
};

TEST_P(TrainRecruitFormsTest, TrainingRecordTakesItsCourseAndRoundsTheScore)
{
    auto *list = ShowMDIChild<TTrainListFrm>();
    list->ActNew->trigger();
    // QPointer turns null if the window is deleted, so later checks never touch a freed window.
    QPointer<TTrainEditFrm> w = windows<TTrainEditFrm>().value(0);
    ASSERT_TRUE(w);
    // A new record starts with the name of the employee picked in the fixture.
    EXPECT_EQ(shown(w->EditControl("TrnEmpname")), "张三");
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    EXPECT_EQ(msgs.texts().last(), "\r课程必须填写\t");

    // The pick button goes through the replaced picker, which delivers course 1 together with its
    // provider and hours.
    QTest::mouseClick(w->EditPanel()->findChild<QPushButton *>("TrnCourseNamePick"), Qt::LeftButton);
    EXPECT_EQ(w->EditControl("TrnCourseName")->findChild<QLineEdit *>()->text(), "安全生产");
    EXPECT_EQ(shown(w->EditControl("TrnOrgan")), "职培中心");
    EXPECT_EQ(shown(w->EditControl("CrsHours")), "16");
    // Three decimals are typed and two are stored: 85.555 is saved as 85.56.
    type(w->EditControl("TrnPoint"), "85.555");
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    ASSERT_FALSE(w->EditPanelShown());
    EXPECT_DOUBLE_EQ(Session.SelectValue("select TrnPoint from Trains").toDouble(), 85.56);
    EXPECT_EQ(list->ListSet()->RecordCount(), 1);
    EXPECT_EQ(list->ListSet()->FieldByName("TrnCourseName")->AsString(), "安全生产");
    // Stored: stepping, deleting and re-reading are there; so is printing one record.
    for (QAction *a : {w->ActPrior, w->ActNext, w->ActDelete, w->ActRefresh, w->ActPrint})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();

    // The settings drop-down brings up the provider and course lists.
    list->ActOrgans->trigger();
    list->ActCourses->trigger();
    // Each settings action opens its own list window, one of each.
    EXPECT_EQ(windows<TTrainOrganListFrm>().size(), 1);
    EXPECT_EQ(windows<TTrainCourseListFrm>().size(), 1);
}

TEST_P(TrainRecruitFormsTest, DialogsRequireTheirNamesAndACourseDialogAddsAProvider)
{
    RTrainCourse saved;
    // The store lambda copies the saved record out, so its new provider id can be checked.
    TTrainCourseEditFrm course(TTrainCourseEditFrm::NewRecord(), [&](RTrainCourse &r) {
        if (!TTrainCourseSet::StoreCourse(r))
            return false;
        saved = r;
        return true;
    });
    // The seeded provider is listed, but none is chosen for a new course.
    EXPECT_EQ(course.OrganBox()->count(), 1);
    EXPECT_EQ(course.OrganBox()->currentIndex(), -1);
    QTest::mouseClick(course.OkButton(), Qt::LeftButton);
    EXPECT_EQ(msgs.texts().last(), "\r\n课程名称必须填写\t");

    // "..." adds a provider through its dialog, which asks for its name first.
    QTimer::singleShot(0, [this] {
        auto *dlg = dynamic_cast<TTrainOrganEditFrm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->windowTitle(), "新建机构");
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        EXPECT_EQ(msgs.texts().last(), "\r\n机构名称必须填写\t");
        type(dlg->Control("Organization"), "华信咨询");
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    course.NewOrganClick();
    // The added provider becomes the course's choice.
    EXPECT_EQ(course.OrganBox()->currentText(), "华信咨询");
    type(course.Control("CourseName"), "领导力");
    QTest::mouseClick(course.OkButton(), Qt::LeftButton);
    // The seeded provider holds id 1, so the one added here gets 2.
    EXPECT_EQ(saved.OrganId, 2);
    // Hours and fund left blank are stored as 0.
    EXPECT_EQ(count("select count(*) from TrainCourses where OrganId=2 and CourseHours=0 and CourseFund=0"), 1);

    RZpjob job = TZpjobEditFrm::NewRecord();
    TZpjobEditFrm jobDlg(job, [](RZpjob &r) { return TZpjobSet::StoreJob(r); });
    type(jobDlg.Control("JobName"), "出纳");
    QTest::mouseClick(jobDlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(msgs.texts().last(), "\r\n岗位要求必须填写\t");
    // Requirement is typed without the type helper, which only reaches line edits and combo boxes,
    // so the focus is moved there first.
    jobDlg.Control("Requirement")->setFocus();
    TypeText(jobDlg.Control("Requirement"), "大专");
    QTest::mouseClick(jobDlg.OkButton(), Qt::LeftButton);
    // A new job's Amount defaults to 1.
    EXPECT_EQ(count("select count(*) from Zpjobs where JobName='出纳' and Amount=1"), 1);
}

TEST_P(TrainRecruitFormsTest, ProviderWithCoursesStaysAndTheListSaysWhy)
{
    auto *list = ShowMDIChild<TTrainOrganListFrm>();
    ASSERT_EQ(list->ListSet()->RecordCount(), 1);
    // The confirmation is answered yes, yet the provider stays because course 1 still refers to
    // it.
    msgs.answers = {true};
    list->ActDelete->trigger();
    EXPECT_EQ(count("select count(*) from TrainOrgans"), 1);
    EXPECT_TRUE(msgs.texts().last().contains("该培训机构还有 1 门培训课程, 不能删除."));
    EXPECT_EQ(list->ListSet()->RecordCount(), 1);
}

TEST_P(TrainRecruitFormsTest, NewInterviewForAPersonWhoHasOneOpensIt)
{
    auto *list = ShowMDIChild<TApplyListFrm>();
    list->ActNew->trigger();
    QPointer<TApplyEditFrm> w = windows<TApplyEditFrm>().value(0);
    ASSERT_TRUE(w);
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    EXPECT_EQ(msgs.texts().last(), "\r应聘岗位必须填写\t");
    // The job pick delivers job 1, filling the required job field.
    QTest::mouseClick(w->EditPanel()->findChild<QPushButton *>("JobNamePick"), Qt::LeftButton);
    type(w->EditControl("Faceman"), "王经理");
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    EXPECT_EQ(count("select count(*) from Zpapply"), 1);

    // A second "新建" for the same person: the stored record, not an empty one.
    list->ActNew->trigger();
    QPointer<TApplyEditFrm> second = windows<TApplyEditFrm>().value(1);
    ASSERT_TRUE(second);
    // The second New finds the stored interview, says so, and opens it instead of an empty record.
    // Saving then updates that one row.
    EXPECT_TRUE(msgs.texts().last().contains("张三 已有面试记录"));
    EXPECT_EQ(shown(second->EditControl("Faceman")), "王经理");
    type(second->EditControl("Faceman"), "李主管");
    QTest::mouseClick(second->OkButton, Qt::LeftButton);
    EXPECT_EQ(count("select count(*) from Zpapply"), 1);
    EXPECT_EQ(Session.SelectValue("select Faceman from Zpapply").toString(), "李主管");
    EXPECT_EQ(list->ListSet()->RecordCount(), 1);
}

TEST_P(TrainRecruitFormsTest, ProbationFromTheProfileBindsOnlySavingAndReachesNoMissingHook)
{
    int changed = 0;
    // Employee 1 is the fixture's picked person; the trailing nullptr leaves the last argument
    // empty.
    TOpenArgs a{1, "A001", "张三", nullptr};
    a.Changed = [&] { ++changed; };
    // The profile's "建立".
    TModuleRegistry::Run(TModuleRegistry::ByKey("probation.list"), a);
    QPointer<TTrialEditFrm> w = windows<TTrialEditFrm>().value(0);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->EditPanelShown());
    EXPECT_FALSE(w->ViewVisible);
    // With no list, no stepping or dropping hooks are set.
    EXPECT_FALSE(w->OnPrev || w->OnNext || w->OnDrop);
    for (QAction *act : {w->ActNew, w->ActModify, w->ActPrior, w->ActNext, w->ActDelete, w->ActRefresh, w->ActPrint})
        act->trigger();   // unreachable from the profile; none of them may find a hook missing
    // Triggering every action produced no message at all, and the window survived.
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
    ASSERT_TRUE(w);
    type(w->EditControl("TryJob"), "文员");
    type(w->EditControl("TryWage"), "1500");
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    // Saving closes the window through a deferred delete, so the QPointer only turns null once
    // those events are processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Session.SelectValue("select TryJob from emptrials where EmpId=1").toString(), "文员");
    // A new probation leaves TestDate empty.
    EXPECT_EQ(Session.SelectValue("select count(*) from emptrials where TestDate is null").toInt(), 1);

    // "修改": the stored probation; saving it again keeps one row.
    TModuleRegistry::Run(TModuleRegistry::ByKey("probation.list"), a);
    w = windows<TTrialEditFrm>().value(0);
    ASSERT_TRUE(w);
    EXPECT_EQ(shown(w->EditControl("TryJob")), "文员");
    type(w->EditControl("TryJob"), "主管");
    QTest::mouseClick(w->OkButton, Qt::LeftButton);
    EXPECT_EQ(count("select count(*) from emptrials"), 1);
    EXPECT_EQ(Session.SelectValue("select TryJob from emptrials").toString(), "主管");

    // The profile's frame: deleting the probation tells the profile, whose employee row follows.
    const TModuleEntry *section = TModuleRegistry::ByProfileSection("试用记录");
    ASSERT_TRUE(section && section->ProfileFrame);
    // The frame returned by ProfileFrame is owned here.
    std::unique_ptr<TEmpRecordFra> frame(section->ProfileFrame(nullptr));
    frame->Changed = [&] { ++changed; };
    frame->ShowEmployee(pick);
    ASSERT_EQ(frame->Grid()->RowCount(), 1);
    msgs.answers = {true};
    QTest::mouseClick(frame->DeleteButton, Qt::LeftButton);
    EXPECT_EQ(count("select count(*) from emptrials"), 0);
    // One notification from each of the two saves and one from the delete: 1 + 1 + 1 = 3.
    EXPECT_EQ(changed, 3);
    // The row is put back so the list opened below has one record.
    Session.Execute("insert into emptrials(EmpId, TryJob) values(1, '主管')");

    // Without an employee the command opens the list.
    TModuleRegistry::Run(TModuleRegistry::ByKey("probation.list"));
    ASSERT_EQ(windows<TTrialListFrm>().size(), 1);
    TTrialListFrm *list = windows<TTrialListFrm>().first();
    EXPECT_EQ(list->ListSet()->RecordCount(), 1);
    // A range keeps "至" between its pair, in one cell of the criteria.
    QWidget *from = list->CriteriaControl("TryWage1"), *to = list->CriteriaControl("TryWage2");
    ASSERT_TRUE(from && to);
    EXPECT_EQ(from->parentWidget(), to->parentWidget());
    EXPECT_NE(from->parentWidget(), list->FindPanel());
    const auto labels = from->parentWidget()->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first()->text(), QStringLiteral("至"));
    // A delete of a row another workstation removed says it failed.
    Session.Execute("delete from emptrials");
    msgs.answers = {true};
    list->ActDelete->trigger();
    EXPECT_EQ(msgs.texts().value(msgs.texts().size() - 2), "\r确定要删除张三的试用信息吗? ");
    EXPECT_EQ(msgs.texts().last(), "\r操作失败, 数据不完整或其它未知原因.\t");
}

TEST_P(TrainRecruitFormsTest, DeskMenuEmployeeListAndProfileReachEveryWindow)
{
    // Desk keys paired with the caption each window must show.
    const struct { const char *desk; const char *caption; } desk[] = {
        {"110/培训机构", "培训机构"}, {"110/培训课程", "培训课程"}, {"110/培训记录", "培训记录"},
        {"101/招聘项目", "招聘项目"}, {"101/面试信息", "面试记录"}, {"101/试用记录", "试用记录"},
    };
    for (const auto &d : desk) {
        const TModuleEntry *e = TModuleRegistry::ByDesk(d.desk);
        ASSERT_TRUE(TModuleRegistry::IsProvided(e)) << d.desk;
        TModuleRegistry::Run(e);
        // Each entry opens an MDI window that becomes the active one.
        ASSERT_TRUE(area.activeSubWindow()) << d.desk;
        EXPECT_EQ(area.activeSubWindow()->widget()->windowTitle(), QString::fromUtf8(d.caption));
    }
    // The employee-list action for employee 2 opens the training editor for that person.
    TModuleRegistry::Run(TModuleRegistry::ByEmpListAction("培训"), {2, "A002", "李四", nullptr});
    ASSERT_EQ(windows<TTrainEditFrm>().size(), 1);
    EXPECT_EQ(shown(windows<TTrainEditFrm>().first()->EditControl("TrnEmpname")), "李四");
    for (const char *section : {"培训记录", "面试信息", "试用记录"}) {
        const TModuleEntry *e = TModuleRegistry::ByProfileSection(section);
        ASSERT_TRUE(e && e->ProfileFrame) << section;
        std::unique_ptr<TEmpRecordFra> frame(e->ProfileFrame(nullptr));
        frame->ShowEmployee(pick);
        // The picked employee has no rows in any of these sections yet.
        EXPECT_EQ(frame->Grid()->RowCount(), 0) << section;
    }
}

// The profile shows the person's one interview and probation read-only with "修改" and "删除",
// or says there is none with "建立"; deleting asks the section's own question.
TEST_P(TrainRecruitFormsTest, ProfileShowsTheOneInterviewAndProbationRecord)
{
    // field names the value label to check. TryDate1|TryDate2 is one label holding both dates
    // joined by 至.
    struct Section { const char *caption, *none, *question, *field, *value; };
    const Section sections[] = {
        {"面试信息", "没有 张三 的相关面试信息.\t\t", "\r\n您确定要删除面试信息吗?\t", "Faceman", "李主管"},
        {"试用记录", "没有 张三 的相关试用信息.", "\r\n确定要删除试用信息吗?\t", "TryDate1|TryDate2",
         "2026-01-05 至 2026-04-04"},
    };
    for (const Section &sec : sections) {
        const TModuleEntry *e = TModuleRegistry::ByProfileSection(QString::fromUtf8(sec.caption));
        ASSERT_TRUE(e && e->ProfileFrame) << sec.caption;
        std::unique_ptr<TEmpRecordFra> empty(e->ProfileFrame(nullptr));
        empty->ShowEmployee(pick);
        QStringList texts;
        // Only visible labels with text count, so an empty section must show nothing but its none
        // message.
        for (QLabel *l : empty->findChildren<QLabel *>())
            if (!l->isHidden() && !l->text().isEmpty())
                texts << l->text();
        EXPECT_EQ(texts, QStringList{QString::fromUtf8(sec.none)}) << sec.caption;
        EXPECT_FALSE(empty->AddButton->isHidden());
        EXPECT_EQ(empty->AddButton->text(), QStringLiteral("建立"));
        EXPECT_TRUE(empty->EditButton->isHidden() && empty->DeleteButton->isHidden());
        // The grid is hidden for a section without a record.
        EXPECT_FALSE(empty->Grid()->isVisibleTo(empty.get()));
    }
    Session.Execute("insert into Zpapply(EmpId, JobId, Faceday, Faceman) values(1, 1, '2026-01-02', '李主管')");
    Session.Execute("insert into emptrials(EmpId, TryJob, TryDate1, TryDate2, TryWage) "
                    "values(1, '文员', '2026-01-05', '2026-04-04', 4500.5)");
    for (const Section &sec : sections) {
        const TModuleEntry *e = TModuleRegistry::ByProfileSection(QString::fromUtf8(sec.caption));
        std::unique_ptr<TEmpRecordFra> frame(e->ProfileFrame(nullptr));
        int changed = 0;
        frame->Changed = [&] { ++changed; };
        frame->ShowEmployee(pick);
        // Each value label is found by the object name of its field.
        auto *value = frame->findChild<QLabel *>(QString::fromLatin1(sec.field));
        ASSERT_TRUE(value) << sec.field;
        EXPECT_EQ(value->text(), QString::fromUtf8(sec.value));
        EXPECT_TRUE(frame->AddButton->isHidden());
        EXPECT_FALSE(frame->EditButton->isHidden() || frame->DeleteButton->isHidden());
        if (QString::fromUtf8(sec.caption) == QStringLiteral("试用记录"))
            EXPECT_EQ(frame->findChild<QLabel *>(QStringLiteral("TryWage"))->text(), QStringLiteral("4,500.50"));
        msgs.clear();
        msgs.answers = {true};
        QTest::mouseClick(frame->DeleteButton, Qt::LeftButton);
        EXPECT_EQ(msgs.texts().value(0), QString::fromUtf8(sec.question));
        // Deleting notifies once, brings back the add button and hides the value label.
        EXPECT_EQ(changed, 1);
        EXPECT_FALSE(frame->AddButton->isHidden()) << sec.caption;
        EXPECT_TRUE(value->isHidden());
    }
    // Both deletes reached the database.
    EXPECT_EQ(count("select count(*) from Zpapply") + count("select count(*) from emptrials"), 0);
}

// Enter on the list of a pick dialog chooses the row, as a double-click does.
TEST_P(TrainRecruitFormsTest, EnterChoosesInThePickDialog)
{
    int picked = 0;
    // The callback counts its calls, so a second choice from one key would show up.
    TTrainCoursePickFrm dlg(1, [&](const RTrainCourse &c) {
        EXPECT_EQ(c.CourseName, QStringLiteral("安全生产"));
        ++picked;
        return true;
    });
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.Grid()->View()->setFocus();
    // Return goes to the grid's view, which holds the focus. The dialog accepts just as it does on
    // a double-click.
    QTest::keyClick(dlg.Grid()->View(), Qt::Key_Return);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// Runs every test once per engine.
INSTANTIATE_ENGINES(TrainRecruitFormsTest);

} // namespace
