// The connection dialog, login, password change and the operator windows, driven by keys and
// clicks over a fresh database.
#include "config/DBConfig.h"
#include "config/IniFile.h"
#include "config/forms/DBConfigFrm.h"
#include "data/ActionGuard.h"
#include "session/Operator.h"
#include "session/OperatorSet.h"
#include "session/PasswordHash.h"
#include "session/forms/LoginFrm.h"
#include "session/forms/OperatorEditorFrm.h"
#include "session/forms/OperatorsFrm.h"
#include "session/forms/PasswordChangerFrm.h"
#include "support/TestEngine.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxEdit.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class SessionFormsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Placing cfg.ini in the temporary folder means each test starts with no remembered login
        // and no connection settings. Tests can then use QFileInfo::exists(cfg) to check that
        // nothing was written.
        cfg = tmp.filePath(QStringLiteral("cfg.ini"));
        SetCfgIniPath(cfg);
        // The engine's iteration count is saved so TearDown can restore it. With one iteration the
        // many authentications stay fast, while stored passwords still take the hash form that
        // IsHash checks.
        m_iterations = TPasswordHash::Iterations();
        TPasswordHash::SetIterations(1);
        // CurrentOperator is shared by every dialog, so each test starts logged out. The
        // failed-login checks depend on this.
        CurrentOperator.Clear();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the operator is cleared and the iteration
        // count and cfg.ini path are restored before the engine fixture tears down.
        CurrentOperator.Clear();
        TPasswordHash::SetIterations(m_iterations);
        SetCfgIniPath(QString());
        EngineTest::TearDown();
    }
    // Reads the name the login dialog stores after a successful login, from the Login section's
    // LastLoginId key of the test's cfg.ini.
    QString lastLogin() const { return TIniFile(cfg).ReadString(QStringLiteral("Login"), QStringLiteral("LastLoginId")); }
    // Reads the raw Password column for one login, so a test can see whether logging in or saving
    // replaced the stored value with a hash.
    QString storedPassword(const QString &id)
    {
        return VarToStr(Session.SelectValue(QStringLiteral("select [Password] from operator where LoginId=:L"),
                                            {MakeParam(QStringLiteral("L"), id)}));
    }
    QString cfg;
    int m_iterations = 0;
};

// Login names are matched exactly: "sa" and "SA" are different accounts, each with its own
// password and its own remembered name.
TEST_P(SessionFormsTest, LoginKeepsDialogOnWrongPasswordAndRemembersName)
{
    // Adds "SA" with password "upper" and rights ",9,". The built-in "sa" account, with an empty
    // password, still exists alongside it.
    TOperatorSet().AddOperator(QStringLiteral("SA"), QStringLiteral("upper"), QStringLiteral(",9,"), QString(),
                               QString(), QString());
    {
        TLoginFrm dlg;
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("登陆"));
        // With no remembered name, the box defaults to "sa" even though its drop-down list holds
        // only the added operator.
        EXPECT_EQ(dlg.UserBox()->currentText(), QStringLiteral("sa"));   // no LastLoginId yet
        QStringList items;
        for (int i = 0; i < dlg.UserBox()->count(); ++i)
            items << dlg.UserBox()->itemText(i);
        EXPECT_EQ(items, QStringList{QStringLiteral("SA")});             // "sa" is never offered
        // Typing SA's password while the name is still "sa" fails, because the name differs in
        // case.
        QTest::keyClicks(dlg.PasswordEdit(), QStringLiteral("upper"));   // SA's password, typed for sa
        QTest::keyClick(dlg.PasswordEdit(), Qt::Key_Return);
        // A failed login keeps the dialog open and refocuses the password with its text selected,
        // so the next keystrokes replace it. It shows no message, logs nobody in and writes no
        // cfg.ini.
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_EQ(dlg.focusWidget(), dlg.PasswordEdit());
        EXPECT_EQ(dlg.PasswordEdit()->selectedText(), QStringLiteral("upper"));
        EXPECT_TRUE(msgs.entries.isEmpty());   // no message for a failed login
        EXPECT_TRUE(CurrentOperator.IsEmpty());
        EXPECT_FALSE(QFileInfo::exists(cfg));

        // Only the name changes; the selected "upper" is still in the password field when Enter is
        // pressed again.
        dlg.UserBox()->setEditText(QStringLiteral("SA"));
        QTest::keyClick(dlg.PasswordEdit(), Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(CurrentOperator.LoginId, QStringLiteral("SA"));
    EXPECT_FALSE(CurrentOperator.HasRight(10));   // "SA" is no superuser
    // Success writes the login to cfg.ini, and the next dialog reads it back as its default name.
    EXPECT_EQ(lastLogin(), QStringLiteral("SA"));

    TLoginFrm again;
    EXPECT_EQ(again.UserBox()->currentText(), QStringLiteral("SA"));
    // Logs in as "sa" with its empty password, this time through a click on OK instead of Enter.
    again.UserBox()->setEditText(QStringLiteral("sa"));
    again.OkButton()->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentOperator.LoginId, QStringLiteral("sa"));
    EXPECT_EQ(lastLogin(), QStringLiteral("sa"));
    EXPECT_TRUE(TPasswordHash::IsHash(storedPassword(QStringLiteral("sa"))));   // upgraded at login
}

// Escape rejects the dialog without touching CurrentOperator. The operator logged in before the
// attempt, "sa", is still current even though the dialog's name was changed to one that does not
// exist.
TEST_P(SessionFormsTest, CancelledLoginKeepsThePreviousOperator)
{
    ASSERT_TRUE(CurrentOperator.Authenticate(QStringLiteral("sa"), QString()));
    TLoginFrm dlg;
    dlg.show();
    dlg.UserBox()->setEditText(QStringLiteral("nobody"));
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(CurrentOperator.LoginId, QStringLiteral("sa"));
}

TEST_P(SessionFormsTest, PasswordChangeLoop)
{
    ASSERT_TRUE(CurrentOperator.Authenticate(QStringLiteral("sa"), QString()));
    // The dialog itself: new passwords that differ keep it open with both cleared.
    {
        // The dialog always changes the current operator's password, so the login is filled in and
        // cannot be edited.
        TPasswordChangerFrm dlg;
        EXPECT_EQ(dlg.UserEdit()->text(), QStringLiteral("sa"));
        EXPECT_TRUE(dlg.UserEdit()->isReadOnly());
        // New passwords that do not match are refused with one message captioned with the
        // application title. Both new fields are emptied and focus returns to the first of them.
        dlg.NewEdit()->setText(QStringLiteral("a"));
        dlg.ConfirmEdit()->setText(QStringLiteral("b"));
        dlg.OkButton()->click();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.NewEdit()->text().isEmpty());
        EXPECT_TRUE(dlg.ConfirmEdit()->text().isEmpty());
        EXPECT_EQ(dlg.focusWidget(), dlg.NewEdit());
        ASSERT_EQ(msgs.entries.size(), 1);
        EXPECT_EQ(msgs.entries[0].text, QStringLiteral("两次输入的新密码不一样,请确认并重新输入."));
        EXPECT_EQ(msgs.entries[0].caption, AppTitleText);
    }
    // Empties the recorder so the next check sees only the messages from the change loop.
    msgs.clear();
    // A wrong current password brings the dialog back with what was typed; then it works.
    QStringList currents{QStringLiteral("wrong"), QString()};
    int rounds = 0;
    // ChangePassword hands every showing of the dialog to this runner instead of running it
    // modally. It shows the dialog again after a failed attempt, so rounds counts the showings and
    // the runner's return value plays the part of the dialog's result.
    const bool changed = TPasswordChangerFrm::ChangePassword(nullptr, [&](TPasswordChangerFrm &dlg) {
        ++rounds;
        // On the second showing, the wrong current password typed the first time is still in its
        // field.
        if (rounds == 2)
            EXPECT_EQ(dlg.CurrentPassword(), QStringLiteral("wrong"));
        dlg.CurrentEdit()->setText(currents.takeFirst());
        dlg.NewEdit()->setText(QStringLiteral("新密码"));
        dlg.ConfirmEdit()->setText(QStringLiteral("新密码"));
        dlg.OkButton()->click();
        return dlg.result();
    });
    EXPECT_TRUE(changed);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("\r\n当前密码验证失败,请确认并重新输入.\t"),
                                         QStringLiteral("\r\n密码更改成功! 下次登陆时请使用新密码.\t")}));
    // A fresh TOperator checks the row in the database, and CheckPassword shows the logged-in
    // CurrentOperator was updated as well.
    TOperator check;
    EXPECT_TRUE(check.Authenticate(QStringLiteral("sa"), QStringLiteral("新密码")));
    EXPECT_TRUE(CurrentOperator.CheckPassword(QStringLiteral("新密码")));

    // Cancelling changes nothing.
    EXPECT_FALSE(TPasswordChangerFrm::ChangePassword(nullptr, [](TPasswordChangerFrm &) { return int(QDialog::Rejected); }));
    // After the cancelled run, the password set by the loop still authenticates.
    EXPECT_TRUE(check.Authenticate(QStringLiteral("sa"), QStringLiteral("新密码")));
}

TEST_P(SessionFormsTest, PasswordChangeOfAVanishedRowIsAFailure)
{
    TOperatorSet().AddOperator(QStringLiteral("li"), QStringLiteral("x"), QString(), QString(), QString(), QString());
    ASSERT_TRUE(CurrentOperator.Authenticate(QStringLiteral("li"), QStringLiteral("x")));
    // Deleting the row after login leaves CurrentOperator filled in while the database has no row
    // for the change to reach.
    Session.Execute(QStringLiteral("delete from operator where LoginId='li'"));
    int rounds = 0;
    const bool changed = TPasswordChangerFrm::ChangePassword(nullptr, [&](TPasswordChangerFrm &dlg) {
        // Cancels the second showing, which ends the loop.
        if (++rounds > 1)
            return int(QDialog::Rejected);
        dlg.CurrentEdit()->setText(QStringLiteral("x"));
        dlg.NewEdit()->setText(QStringLiteral("y"));
        dlg.ConfirmEdit()->setText(QStringLiteral("y"));
        dlg.OkButton()->click();
        return dlg.result();
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(rounds, 2);   // shown again after the failure
    ASSERT_EQ(msgs.entries.size(), 1);
    EXPECT_TRUE(msgs.entries[0].text.contains(QStringLiteral("密码更改失败")));
    EXPECT_FALSE(msgs.texts().join(QString()).contains(QStringLiteral("成功")));
    // The logged-in copy keeps the old password because the change failed.
    EXPECT_TRUE(CurrentOperator.CheckPassword(QStringLiteral("x")));
}

TEST_P(SessionFormsTest, OperatorEditorValidatesAndRoundTripsRights)
{
    TOperatorEditorFrm ed;
    ed.show();
    // Clear empties the form for a new operator.
    ed.Clear();
    // An empty login is refused, and focus goes to the login field.
    ed.OkButton()->click();
    EXPECT_NE(ed.result(), QDialog::Accepted);
    EXPECT_EQ(ed.focusWidget(), ed.LoginEdit());
    ed.LoginEdit()->setText(QStringLiteral("wang"));
    ed.PasswordEdit()->setText(QStringLiteral("a"));
    ed.ConfirmEdit()->setText(QStringLiteral("b"));
    // Passwords that do not match are both emptied, and focus returns to the first password field.
    ed.OkButton()->click();
    EXPECT_NE(ed.result(), QDialog::Accepted);
    EXPECT_TRUE(ed.PasswordEdit()->text().isEmpty());
    EXPECT_TRUE(ed.ConfirmEdit()->text().isEmpty());
    EXPECT_EQ(ed.focusWidget(), ed.PasswordEdit());
    EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("\r\n必须填写登陆名.\t"),
                                         QStringLiteral("\r\n两次输入的密码不一样,请重新输入.\t")}));
    // Both password fields are now empty and therefore match, so the same click is accepted.
    ed.OkButton()->click();
    EXPECT_EQ(ed.result(), QDialog::Accepted);
    EXPECT_EQ(ed.Password(), std::optional<QString>(QString()));   // a new operator may have an empty password

    // The list: every right in order; 12 is unknown and falls out; double-click toggles.
    QListWidget *box = ed.RightsBox();
    // The list has one row per entry of RightsList, shown in that order.
    ASSERT_EQ(box->count(), RightsList().size());
    EXPECT_EQ(box->item(0)->text(), QStringLiteral("职员记录增加,修改权限"));
    // The stored rights are concatenated comma-wrapped ids. Fill ticks only the ids the list
    // knows, and Rights() rebuilds the string in list order, so ",12,,11,,9," reads back as
    // ",9,,11,".
    ROperatorRow row{QStringLiteral("li"), QStringLiteral("$pb$1$x$y"), QStringLiteral("李"), QString(), QString(),
                     QStringLiteral(",12,,11,,9,")};
    ed.Fill(row);
    ed.show();   // accepting hid it
    // An existing operator's login is locked while it is edited.
    EXPECT_TRUE(ed.LoginEdit()->isReadOnly());
    EXPECT_TRUE(ed.PasswordEdit()->text().isEmpty());   // stored passwords are never shown
    // No value means "keep the stored password". An empty string, as for the new operator above,
    // means "set an empty password".
    EXPECT_FALSE(ed.Password().has_value());
    EXPECT_EQ(ed.Rights(), QStringLiteral(",9,,11,"));
    // Row 1 is right 10, as the toggle below inserts ",10," between 9 and 11.
    const QRect r = box->visualItemRect(box->item(1));
    auto doubleClick = [&] {   // as a person does it: a click, then the second press
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, r.center());
    };
    // Each double-click flips the item's check state: the first adds 10 and the second removes it
    // again.
    doubleClick();
    EXPECT_EQ(ed.Rights(), QStringLiteral(",9,,10,,11,"));
    doubleClick();
    EXPECT_EQ(ed.Rights(), QStringLiteral(",9,,11,"));
}

TEST_P(SessionFormsTest, OperatorsWindowAddEditDelete)
{
    ASSERT_TRUE(CurrentOperator.Authenticate(QStringLiteral("sa"), QString()));
    TOperatorsFrm frm;
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("操作员及权限"));
    // The list starts empty even though sa is logged in, so the built-in account is not listed.
    EXPECT_EQ(frm.UserList()->count(), 0);
    // Properties and Delete stay disabled until an operator is selected.
    EXPECT_FALSE(frm.PropertiesButton()->isEnabled());
    EXPECT_FALSE(frm.DeleteButton()->isEnabled());

    // Add; a taken name (also "sa") is refused in the editor, in words, before any saving.
    QList<QString> typed;
    // The name the runner types. The duplicate loop below changes it before each Add.
    QString login = QStringLiteral("wang");
    // The runner stands in for the editor's modal run. setResult(0) makes the returned value 0
    // unless clicking OK accepts the editor.
    frm.SetEditorRunner([&](TOperatorEditorFrm &ed) {
        typed << ed.LoginId();
        ed.LoginEdit()->setText(login);
        ed.NameEdit()->setText(QStringLiteral("王"));
        ed.PasswordEdit()->setText(QStringLiteral("pw"));
        ed.ConfirmEdit()->setText(QStringLiteral("pw"));
        // Ticking row 0 grants right 9, as the stored ",9," below confirms.
        ed.RightsBox()->item(0)->setCheckState(Qt::Checked);
        ed.setResult(0);
        ed.OkButton()->click();
        return ed.result();
    });
    frm.AddButton()->click();
    ASSERT_EQ(frm.UserList()->count(), 1);
    EXPECT_EQ(frm.UserList()->item(0)->text(), QStringLiteral("wang"));
    TOperator op;
    ASSERT_TRUE(op.Authenticate(QStringLiteral("wang"), QStringLiteral("pw")));
    EXPECT_EQ(op.Rights, QStringLiteral(",9,"));
    EXPECT_TRUE(TPasswordHash::IsHash(storedPassword(QStringLiteral("wang"))));
    // Both an existing operator and the built-in sa count as taken. The message quotes the name,
    // and the list keeps its single entry.
    for (const QString &taken : {QStringLiteral("wang"), QStringLiteral("sa")}) {
        msgs.clear();
        login = taken;
        frm.AddButton()->click();
        EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n登陆名 \"%1\" 已经有人使用, 请换一个登陆名.\t").arg(taken)});
        EXPECT_EQ(frm.UserList()->count(), 1);
    }
    msgs.clear();

    // Properties: rights change, the password stays when left empty.
    frm.UserList()->setCurrentRow(0);
    // Selecting a row enables Properties.
    EXPECT_TRUE(frm.PropertiesButton()->isEnabled());
    frm.SetEditorRunner([](TOperatorEditorFrm &ed) {
        EXPECT_EQ(ed.LoginId(), QStringLiteral("wang"));
        // The rights list opens at its top with nothing selected.
        EXPECT_EQ(ed.RightsBox()->currentRow(), -1);
        EXPECT_TRUE(ed.RightsBox()->selectedItems().isEmpty());
        // SetRights replaces the whole set. The password fields are left empty, so "pw" must
        // survive the save.
        ed.SetRights(QStringLiteral(",27,,28,"));
        ed.OkButton()->click();
        return ed.result();
    });
    QTest::keyClick(frm.UserList(), Qt::Key_Return);   // Enter on an operator opens it
    // Logging in with the old "pw" proves an empty password field kept the stored one.
    ASSERT_TRUE(op.Authenticate(QStringLiteral("wang"), QStringLiteral("pw")));
    EXPECT_EQ(op.Rights, QStringLiteral(",27,,28,"));

    // Delete after the question; a row someone else removed is reported, the item stays.
    msgs.answers = {false, true};
    // The answers are used in order: the first question is answered no and the row stays; the
    // second is answered yes and it is deleted.
    frm.DeleteButton()->click();
    EXPECT_EQ(frm.UserList()->count(), 1);
    frm.DeleteButton()->click();
    EXPECT_EQ(frm.UserList()->count(), 0);
    // The first recorded entry is the question, which names the login and has its own leading and
    // trailing layout.
    EXPECT_EQ(msgs.entries[0].text, QStringLiteral("\r您确定要删除 wang 吗?\t\t"));
    // The row is gone from the table as well as from the list.
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(*) from operator where LoginId='wang'"))), 0);
}

TEST_P(SessionFormsTest, OperatorsWindowNeedsItsRight)
{
    // "li" holds only right 10000, which does not open the operators window.
    TOperatorSet().AddOperator(QStringLiteral("li"), QString(), QStringLiteral(",10000,"), QString(), QString(), QString());
    ASSERT_TRUE(CurrentOperator.Authenticate(QStringLiteral("li"), QString()));
    // RunGuarded returns false when Execute is stopped by the rights check. The refusal reaches
    // msgs as exactly one message.
    EXPECT_FALSE(RunGuarded([] { TOperatorsFrm::Execute(); }));
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(100001).\t")});
}

// Runs every TEST_P of this fixture once for each engine that INSTANTIATE_ENGINES supplies.
INSTANTIATE_ENGINES(SessionFormsTest);

// The connection dialog needs no database.
class DBConfigFrmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cfg = tmp.filePath(QStringLiteral("cfg.ini"));
        SetCfgIniPath(cfg);
    }
    void TearDown() override { SetCfgIniPath(QString()); }
    QTemporaryDir tmp;
    QString cfg;
    TRecordingMessages msgs;
    // Members are destroyed in reverse order, so scope ends before the msgs it points at. Messages
    // are recorded for the whole test.
    TMessageScope scope{&msgs};
};

TEST_F(DBConfigFrmTest, PortMustBeAWholeNumberAndTheDialogStays)
{
    TDBConfigFrm dlg;
    // Provider index 0 is the page captioned "mssql", whose server and port fields this test fills
    // in.
    dlg.show();
    EXPECT_EQ(dlg.OkButton()->text(), QStringLiteral("确定(&Y)"));
    EXPECT_EQ(dlg.ProviderBox()->currentIndex(), 0);
    EXPECT_EQ(dlg.PortEdit()->text(), QStringLiteral("5432"));   // no server yet: the engine's own port
    dlg.ServerEdit()->setText(QStringLiteral("srv"));
    // A port that is not a whole number is refused before saving. The dialog stays open, focus
    // returns to the port, and the message quotes the text as typed.
    dlg.PortEdit()->setText(QStringLiteral("54x"));
    dlg.OkButton()->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.focusWidget(), dlg.PortEdit());
    EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("\r\n'54x' 不是有效的整数值.\t")});
    EXPECT_FALSE(QFileInfo::exists(cfg));   // nothing saved

    // Once the port is valid the same click saves. A fresh TDBConfiger then reads the server and
    // port back from cfg.ini.
    dlg.PortEdit()->setText(QStringLiteral("5432"));
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    TDBConfiger back;
    EXPECT_EQ(back.MssqlServer, QStringLiteral("srv"));
    EXPECT_EQ(back.MssqlPort, 5432);
    EXPECT_EQ(dlg.ConnectionString(), TDBConfiger::MssqlConnectionString(QString(), QString(), QString(), QStringLiteral("srv")));
}

TEST_F(DBConfigFrmTest, PagesFollowProviderAndDefaultFlag)
{
    TDBConfigFrm dlg;
    dlg.show();
    const QStringList captions{QStringLiteral("mssql"), QStringLiteral("jet4"), QStringLiteral("hxdip")};
    // Counting down from 2 means every setCurrentIndex call changes the index, including the last
    // one to 0, where the box already starts.
    for (int i = 2; i >= 0; --i) {
        dlg.ProviderBox()->setCurrentIndex(i);
        EXPECT_EQ(dlg.Pages()->tabText(dlg.Pages()->currentIndex()), captions[i]);
        EXPECT_EQ(dlg.EngineLabel()->text(), TDBConfigFrm::EngineText(i));
    }
    EXPECT_TRUE(TDBConfigFrm::EngineText(1).contains(QStringLiteral("SQLite")));
    EXPECT_TRUE(TDBConfigFrm::EngineText(0).contains(QStringLiteral("PostgreSQL")));

    dlg.ProviderBox()->setCurrentIndex(1);
    EXPECT_TRUE(dlg.DefaultBox()->isChecked());   // the default when nothing is stored
    // While Default is ticked, all four Jet fields are disabled, and the file edit is painted in
    // the window colour.
    for (QWidget *w : std::initializer_list<QWidget *>{dlg.JetFileEdit(), dlg.BrowseButton(), dlg.JetUserEdit(), dlg.JetPasswordEdit()})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(EditColor(dlg.JetFileEdit()), dlg.palette().color(QPalette::Window));
    dlg.DefaultBox()->setFocus();
    // Space unticks Default, which enables the four fields and turns the edits white.
    QTest::keyClick(dlg.DefaultBox(), Qt::Key_Space);
    for (QWidget *w : std::initializer_list<QWidget *>{dlg.JetFileEdit(), dlg.BrowseButton(), dlg.JetUserEdit(), dlg.JetPasswordEdit()})
        EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(EditColor(dlg.JetPasswordEdit()), QColor(Qt::white));
    // Enter moves on; it does not confirm.
    QTest::keyClick(dlg.DefaultBox(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_NE(dlg.focusWidget(), dlg.DefaultBox());

    // Saved, the next dialog opens on the stored provider with the smart flag cleared.
    dlg.JetFileEdit()->setText(QStringLiteral("/data/hr.mdb"));
    // Accepting saves the Jet page. The next dialog opens on provider 1 with Default cleared,
    // because a file is now stored.
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    TDBConfigFrm next;
    next.show();
    EXPECT_EQ(next.ProviderBox()->currentIndex(), 1);
    EXPECT_EQ(next.Pages()->currentIndex(), 1);
    EXPECT_FALSE(next.DefaultBox()->isChecked());
    EXPECT_EQ(next.JetFileEdit()->text(), QStringLiteral("/data/hr.mdb"));
    EXPECT_FALSE(next.SmartBox()->isChecked());
    EXPECT_EQ(next.ConnectionString(), TDBConfiger::JetConnectionString(QString(), QStringLiteral("/data/hr.mdb")));
}

} // namespace
