// The backup, clearing, tools, tips, feedback and about windows, driven by clicks and keys.
#include "app/MainFrm.h"
#include "session/Operator.h"
#include "support/LocalHttpServer.h"
#include "support/TestEngine.h"
#include "system/Backup.h"
#include "system/Link.h"
#include "system/forms/BackupFrm.h"
#include "system/forms/ClearDataFrm.h"
#include "system/forms/FeedbackFrm.h"
#include "system/forms/TipsFrm.h"
#include "system/forms/ToolsFrm.h"
#include "system/forms/aboutFrm.h"
#include "system/hxProj.h"
#include "ui/windows/ShellHooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Shows the window as the active one, so that its first field holds the keyboard focus.
void showActive(QWidget &w)
{
    w.show();
    // Showing alone does not make a window active on every platform. The wait's result is dropped,
    // so a window manager that refuses activation shows up in the focus assertions instead of
    // here.
    w.activateWindow();
    (void)QTest::qWaitForWindowActive(&w);
}

// Clicks a radio button or check box on its indicator (the middle of a stretched one is no
// part of it).
void clickBox(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }

// Fixture run once per database engine. Before each test it loads the application objects and
// signs in the operator named sa. It also clears the restart request and the auto-backup skip,
// because several tests assert on exactly those two flags.
class SystemToolsFormsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Resetting before loading means a test never sees objects left from the previous test or
        // engine.
        ResetAppObjects();
        LoadAppObjects();
        CurrentOperator.LoadOperator("sa");
        ShellHooks::ClearRestart();
        TBackup::SkipNextAutoBackup(false);
    }
    void TearDown() override
    {
        // The picker, editor runner and endpoint are static hooks that tests fill with lambdas
        // capturing their own locals. Emptying them here keeps a later test from calling into a
        // finished one.
        TBackupFrm::SetFilePicker({});
        TToolsFrm::SetEditorRunner({});
        TFeedbackFrm::SetEndpoint(QString());
        ShellHooks::ClearRestart();
        TBackup::SkipNextAutoBackup(false);
        CurrentOperator.Clear();
        ResetAppObjects();
        EngineTest::TearDown();
    }
    // False on every engine but PostgreSQL, so only there can a missing pg_dump skip the backup
    // tests.
    bool pgToolsMissing() const { return isPg() && TBackup::FindPgTool(QStringLiteral("pg_dump")).isEmpty(); }
    QString path(const QString &name) const { return QDir(tmp.path()).filePath(name); }
    // Both arguments are spliced into the query text, so they must be SQL fragments. The default
    // condition 1=1 makes the count cover every row.
    int count(const QString &table, const QString &where = QStringLiteral("1=1"))
    {
        return VarToInt(Session.SelectValue(QStringLiteral("select count(*) from %1 where %2").arg(table, where)));
    }
};

TEST_P(SystemToolsFormsTest, BackupSettingsRefuseAForeignFolderAndStoreANativeOne)
{
    TBackupFrm dlg;
    showActive(dlg);
    // The first plan is the default and takes the focus as the dialog opens.
    EXPECT_TRUE(dlg.rbPlans[0]->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), dlg.rbPlans[0]);
    clickBox(dlg.rbPlans[2]);
    // The drive-letter folder is refused. OK leaves the dialog open with one message naming the
    // folder, and the stored plan stays bpNone although a plan was clicked.
    dlg.edtDir->setText(QStringLiteral("D:\\bak\\"));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.entries.first().text.contains(QLatin1String("D:\\bak\\")));
    EXPECT_EQ(TBackup::LoadSettings().TypeId, bpNone);

    // The temporary path has no trailing separator. The stored folder gets native separators plus
    // one appended separator, so /tmp/abc becomes /tmp/abc/ on Unix.
    dlg.edtDir->setText(tmp.path());
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const RBackupSettings s = TBackup::LoadSettings();
    // The third radio button maps to bpMonday.
    EXPECT_EQ(s.TypeId, bpMonday);
    EXPECT_EQ(s.BackDir, QDir::toNativeSeparators(tmp.path()) + QDir::separator());
}

TEST_P(SystemToolsFormsTest, BackupButtonShowsSuccessOnlyForAWrittenFile)
{
    if (pgToolsMissing())
        GTEST_SKIP() << "pg_dump not installed";
    // A file with known bytes, so the check after the failed attempt can prove it was not
    // replaced.
    const QString blocked = path(QStringLiteral("old.bak"));
    {
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // A directory takes the name old.bak.partial, and the failing first click shows the backup
    // depends on that name. The child x keeps the directory non-empty, so it cannot simply be
    // removed or renamed over.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral(".partial/x")));   // cannot be written, even by root
    QString answer = blocked;
    // The lambda reads answer by reference, so reassigning it below sends the second click to a
    // new file. Both clicks must ask in save mode.
    TBackupFrm::SetFilePicker([&](QWidget *, bool save, const QString &) { EXPECT_TRUE(save); return answer; });
    TBackupFrm dlg;
    showActive(dlg);
    QTest::mouseClick(dlg.btnBackup, Qt::LeftButton);
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_FALSE(msgs.entries.first().text.contains(QStringLiteral("成功")));
    EXPECT_TRUE(msgs.entries.first().text.contains(QStringLiteral("备份时")));
    // A failed backup leaves the existing file with its old bytes.
    QFile old(blocked);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));

    answer = path(QStringLiteral("new.bak"));
    // Cleared so the size check below counts only the second click's message.
    msgs.clear();
    QTest::mouseClick(dlg.btnBackup, Qt::LeftButton);
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_EQ(msgs.entries.first().text, QStringLiteral("\r\n备份操作执行成功!\t"));
    EXPECT_TRUE(QFile::exists(answer));
}

TEST_P(SystemToolsFormsTest, RestoreAsksThenRestartsOnTheRestoredData)
{
    if (pgToolsMissing())
        GTEST_SKIP() << "pg_dump not installed";
    const QString file = path(QStringLiteral("good.bak"));
    // The backup is taken before the insert, so restoring it must remove the department row again.
    TBackup::BackupDatabase(Session, file);
    Session.Execute(QStringLiteral("insert into department (Code, Name) values ('01', '总部')"));
    TBackupFrm::SetFilePicker([&](QWidget *, bool save, const QString &) { EXPECT_FALSE(save); return file; });
    TBackupFrm dlg;
    showActive(dlg);
    // The confirmation is answered no, so the data keeps its row and no restart is requested.
    msgs.answers = {false};
    QTest::mouseClick(dlg.btnRestore, Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("department")), 1);
    EXPECT_FALSE(ShellHooks::RestartRequested());

    msgs.clear();
    msgs.answers = {true};
    QTest::mouseClick(dlg.btnRestore, Qt::LeftButton);
    // The confirmation comes first, then the success report.
    ASSERT_EQ(msgs.entries.size(), 2);
    EXPECT_EQ(msgs.entries.at(0).text, QStringLiteral("\r\n您确定要进行数据恢复操作吗?\t"));
    EXPECT_TRUE(msgs.entries.at(1).text.contains(QStringLiteral("恢复操作执行成功!")));
    EXPECT_EQ(count(QStringLiteral("department")), 0);
    EXPECT_TRUE(ShellHooks::RestartRequested());
    // Restore also marks the next automatic backup as skipped.
    EXPECT_TRUE(TBackup::AutoBackupSkipped());
}

TEST_P(SystemToolsFormsTest, ClearingNeedsAScopeAndConfirmationThenRestarts)
{
    if (pgToolsMissing())
        GTEST_SKIP() << "pg_dump not installed";
    // The pre-clear backup goes to the folder in these settings, which is why the .bak files are
    // looked for in tmp.
    TBackup::SaveSettings({bpAtExit, tmp.path()});
    Session.Execute(QStringLiteral("insert into employee (Id, Name) values (1, '张三')"));
    TClearDataFrm dlg;
    showActive(dlg);
    // No scope is preselected, so OK without a choice must be refused first.
    EXPECT_FALSE(dlg.rbDetails->isChecked() || dlg.rbAll->isChecked());
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_EQ(msgs.entries.first().text, QStringLiteral("\r\n必须选择要清除的数据范围!\t"));
    EXPECT_TRUE(dlg.isVisible());

    clickBox(dlg.rbAll);
    msgs.clear();
    // Declining keeps the rows and the dialog.
    msgs.answers = {false};
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(msgs.entries.first().text.contains(QStringLiteral("所选中的数据")));
    EXPECT_EQ(count(QStringLiteral("employee")), 1);
    EXPECT_TRUE(dlg.isVisible());

    msgs.clear();
    msgs.answers = {true};
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("employee")), 0);
    // The message names the backup written first.
    const QStringList backups = QDir(tmp.path()).entryList({QStringLiteral("*-before-clear.bak")});
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(msgs.entries.last().text.contains(backups.first())) << msgs.entries.last().text.toStdString();
    EXPECT_TRUE(msgs.entries.last().text.endsWith(QStringLiteral("操作已完成,软件将需要重新启动!\t")));
    EXPECT_TRUE(ShellHooks::RestartRequested());
    EXPECT_TRUE(TBackup::AutoBackupSkipped());
    // Counted again after the restart checks: there is still one file, so the clear wrote exactly
    // one backup.
    EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral("*-before-clear.bak")}).size(), 1);
}

TEST_P(SystemToolsFormsTest, LeaverPageCountsFirstAsksThenClearsWithoutRestart)
{
    if (pgToolsMissing())
        GTEST_SKIP() << "pg_dump not installed";
    TBackup::SaveSettings({bpAtExit, tmp.path()});
    Session.Execute(QStringLiteral("insert into employee (Id, Name, IdCode) values (1, '张三', '440301199001011234')"));
    TClearDataFrm dlg;
    showActive(dlg);
    // The second page is the leaver page. Switching to it moves the focus to the years box, whose
    // default and minimum are both 2.
    dlg.Pages->setCurrentIndex(1);
    EXPECT_TRUE(dlg.spnYears->hasFocus());
    EXPECT_EQ(dlg.spnYears->value(), 2);
    EXPECT_EQ(dlg.spnYears->minimum(), 2);
    EXPECT_EQ(dlg.lblLeavers->text(), QStringLiteral("没有离职满 2 年的职员."));
    // With no leaver the page refuses to clear and stays open.
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.entries.first().text.contains(QStringLiteral("没有需要清除的个人信息")));
    EXPECT_TRUE(dlg.isVisible());

    // A leave date three years back, linked to the employee through JoutId, makes one person
    // qualify under the two-year limit.
    Session.Execute(QStringLiteral("insert into empjout (Id, EmpId, Disdate) values (1, 1, :D)"),
                    {MakeParam(QStringLiteral("D"), QDate::currentDate().addYears(-3))});
    Session.Execute(QStringLiteral("update employee set JoutId=1"));
    // Up then Down returns to 2 but fires two value changes, and those recount. The rows inserted
    // directly do not refresh the label by themselves.
    QTest::keyClick(dlg.spnYears, Qt::Key_Up);
    QTest::keyClick(dlg.spnYears, Qt::Key_Down);
    EXPECT_EQ(dlg.lblLeavers->text(), QStringLiteral("符合条件的职员: 1 人"));
    msgs.clear();
    msgs.answers = {false};
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(msgs.entries.first().text.contains(QStringLiteral("将清除 1 名离职满 2 年的职员的个人信息")));
    // Declining leaves IdCode filled, so no row has it null.
    EXPECT_EQ(count(QStringLiteral("employee"), QStringLiteral("IdCode is null")), 0);
    msgs.clear();
    msgs.answers = {true};
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    // Accepting clears IdCode but keeps the row and its name.
    EXPECT_EQ(count(QStringLiteral("employee"), QStringLiteral("IdCode is null and Name='张三'")), 1);
    EXPECT_TRUE(msgs.entries.last().text.contains(QStringLiteral("已清除 1 名离职职员的个人信息")));
    // Unlike the full clear, this page closes without a restart. It still writes one pre-clear
    // backup.
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(ShellHooks::RestartRequested());
    EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral("*-before-clear.bak")}).size(), 1);
}

TEST_P(SystemToolsFormsTest, ToolLinksAreCreatedCheckedAndDeleted)
{
    // The editor with everything empty lists every problem in one message.
    {
        TToolEditorFrm empty;
        showActive(empty);
        EXPECT_EQ(QApplication::focusWidget(), empty.edtTitle);
        EXPECT_EQ(empty.edtUrl->text(), QStringLiteral("http://"));
        EXPECT_FALSE(empty.edtFile->isEnabled());
        empty.edtUrl->clear();
        QTest::mouseClick(empty.OkButton(), Qt::LeftButton);
        ASSERT_EQ(msgs.entries.size(), 1);
        EXPECT_EQ(msgs.entries.first().caption, QStringLiteral("提示"));
        // Each problem follows on its own \r line after the heading.
        EXPECT_EQ(msgs.entries.first().text, QStringLiteral("请按以下提示完成各项内容:\t\r\r\"标题\" 不能为空"
                                                            "\r\"网址\" 不能为空且应以 \"http://\" 或 \"https://\" 开头."));
        clickBox(empty.rbDoc);
        EXPECT_TRUE(empty.edtFile->isEnabled());
        empty.edtFile->setText(QStringLiteral("/no/such/tool"));
        // Problems() is read directly, without pressing OK. A missing document file is its last
        // entry.
        EXPECT_EQ(empty.Problems().last(), QStringLiteral("文件 /no/such/tool 不存在"));
    }
    msgs.clear();
    // The runner takes the place of running the editor modally. It fills the fields, presses OK
    // and reports whether the dialog accepted.
    TToolsFrm::SetEditorRunner([](TToolEditorFrm &e) {
        QTest::keyClicks(e.edtTitle, QStringLiteral("Search"));
        e.edtUrl->setText(QStringLiteral("https://www.example.org/"));
        e.edtNote->setText(QStringLiteral("查找"));
        QTest::mouseClick(e.OkButton(), Qt::LeftButton);
        return e.result() == QDialog::Accepted;
    });
    TToolsFrm tools;
    showActive(tools);
    // With no current item, Delete only shows a message.
    tools.lstLinks->setCurrentItem(nullptr);
    QTest::mouseClick(tools.btnDelete, Qt::LeftButton);
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_EQ(msgs.entries.first().text, QStringLiteral("请先从列表中选中一个项目再操作."));

    QTest::mouseClick(tools.btnNew, Qt::LeftButton);
    ASSERT_EQ(tools.lstLinks->count(), 1);
    TLink stored;
    ASSERT_TRUE(stored.LoadLink(1));
    // A web link is stored as a fixed program with the address as its parameters. Id 1 is the
    // first link of the empty table.
    EXPECT_EQ(stored.lpFile, QStringLiteral("IEXPLORE.EXE"));
    EXPECT_EQ(stored.lpParameters, QStringLiteral("https://www.example.org/"));
    // LinkMenuItems reads the stored link back, with its note as the hint.
    const QList<TToolMenuItem> items = LinkMenuItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.last().Title, QStringLiteral("Search"));
    EXPECT_EQ(items.last().Hint, QStringLiteral("查找"));

    msgs.clear();
    msgs.answers = {true};
    tools.lstLinks->setCurrentRow(0);
    QTest::mouseClick(tools.btnDelete, Qt::LeftButton);
    // The confirmation names the link's title. Answering yes removes the link from both the list
    // and the table.
    EXPECT_TRUE(msgs.entries.first().text.contains(QLatin1String("Search")));
    EXPECT_EQ(tools.lstLinks->count(), 0);
    EXPECT_EQ(count(QStringLiteral("link")), 0);
}

TEST_P(SystemToolsFormsTest, TheMainWindowListsTheLinksAfterItsFixedItems)
{
    TLink l;
    l.Title = QStringLiteral("Search");
    l.lpFile = TLink::WebFile;
    l.lpParameters = QStringLiteral("http://www.example.org/");
    ASSERT_TRUE(l.InsertLink());
    TmainFrm main;
    main.FillToolsMenu();
    main.FillToolsMenu();   // refilling replaces, never doubles
    const QList<QAction *> actions = main.ToolsMenu()->actions();
    // Six actions with one link stored means five fixed entries, because actions() counts
    // separators as well.
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Search"));
}

TEST_P(SystemToolsFormsTest, TipsShowATipAndStoreTheStartupChoice)
{
    KeyValues.SetDailyTipPrompt(true);
    TTipsFrm tips;
    showActive(tips);
    // The box mirrors the stored daily-tip setting.
    EXPECT_TRUE(tips.chkStartup->isChecked());
    // Tip order is not asserted, so any known tip counts as shown, both before and after Next.
    const auto shown = [&] {
        for (const QString &t : TTipsFrm::Tips())
            if (tips.memTip->toPlainText().trimmed() == t)
                return true;
        return false;
    };
    EXPECT_TRUE(shown());
    QTest::mouseClick(tips.btnNext, Qt::LeftButton);
    EXPECT_TRUE(shown());
    clickBox(tips.chkStartup);
    // The setting is read after Close, so the check covers what was stored and not only the box.
    KeyValues.Close();
    EXPECT_FALSE(KeyValues.DailyTipPrompt());
}

TEST_P(SystemToolsFormsTest, FeedbackIsPrefilledAndStaysOpenUntilTheServerSaysOk)
{
    CompanyInfo.CompanyName = QStringLiteral("澄岳机械");
    CompanyInfo.Manager = QStringLiteral("王建国");
    // This server answers OK in capitals, which the form treats as a refusal: it shows the reply
    // and stays open. The accepting server below answers ok in lower case.
    TLocalServer refusing("OK");
    TFeedbackFrm::SetEndpoint(refusing.url());
    TFeedbackFrm dlg;
    showActive(dlg);
    EXPECT_EQ(QApplication::focusWidget(), dlg.memComment);
    EXPECT_EQ(dlg.edtCompany->text(), QStringLiteral("澄岳机械"));
    EXPECT_EQ(dlg.edtLinkman->text(), QStringLiteral("王建国"));
    dlg.memComment->setPlainText(QStringLiteral("很好用"));
    // Typed through the keyboard after setPlainText, so both the set text and the typed text reach
    // the post.
    QTest::keyClicks(dlg.memComment, QStringLiteral(" ok"));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_EQ(msgs.entries.first().text, QStringLiteral("OK"));
    EXPECT_TRUE(dlg.isVisible());
    // The post body is percent-encoded in the local 8-bit encoding, hence FromAnsi after decoding.
    EXPECT_TRUE(FromAnsi(QByteArray::fromPercentEncoding(refusing.body)).contains(QStringLiteral("很好用")));

    TLocalServer accepting("ok");
    TFeedbackFrm::SetEndpoint(accepting.url());
    msgs.clear();
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_EQ(msgs.entries.first().text, QStringLiteral(":) 反馈成功！谢谢您的支持！"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // One click on the box makes the stored prompt setting true.
    clickBox(dlg.chkPrompt);
    KeyValues.Close();
    EXPECT_TRUE(KeyValues.FeedbackPrompt());
}

TEST_P(SystemToolsFormsTest, AboutShowsTheDatabase)
{
    TaboutFrm about;
    showActive(about);
    // The label shows the session's data source.
    EXPECT_EQ(about.lblData->text(), Session.DataSourceValue());
    EXPECT_TRUE(about.lblSupport->text().contains(QLatin1String("mailto:support@chengyue.example")));
    EXPECT_EQ(QApplication::focusWidget(), about.btnOk);
    // Return on the focused OK button accepts the dialog.
    QTest::keyClick(&about, Qt::Key_Return);
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

// Runs every test of the fixture once for each engine.
INSTANTIATE_ENGINES(SystemToolsFormsTest);

} // namespace
