/*
 * Tests operator rights, password hashing and the operator table. Table-driven cases pin down the
 * comma-delimited rights grammar, the ordered rights list and the message-then-abort path of
 * CheckRight. PasswordHashTest lowers the shared static iteration count to 1 for speed and
 * restores it afterwards. OperatorDbTest does the same on top of EngineTest and covers upgrading
 * plain-text stored passwords at login, the letter case of the superuser name, SetPassword and the
 * writes of TOperatorSet. The database tests are parameterized and instantiated through
 * INSTANTIATE_ENGINES at the end.
 */
#include "data/ActionGuard.h"
#include "session/Operator.h"
#include "session/OperatorSet.h"
#include "session/PasswordHash.h"
#include "support/TestEngine.h"

// Rights are plain text, so the whole grammar is worth one table: a number matches only
// between two commas, and "sa" (exactly) holds everything.
TEST(Rights, HasRightTable)
{
    struct Case { const char *login; const char *rights; int no; bool granted; };
    // ",9," does not grant 99 and ",100001," does not grant 10001, so no partial match counts.
    // Number 0 is refused to everyone except "sa", and "SA" and "sa " are ordinary logins.
    const Case cases[] = {
        {"wang", ",1,,10000,", 10000, true},  {"wang", ",1,,10000,", 1, true},
        {"wang", ",1,,10000,", 100, false},   {"wang", ",1,,10000,", 1000, false},
        {"wang", ",1,,10000,", 0, false},     {"wang", ",9,", 99, false},
        {"wang", ",99,", 9, false},           {"wang", ",100001,", 10001, false},
        {"wang", "", 9, false},               {"sa", "", 100001, true},
        {"sa", ",9,", 0, true},               {"SA", "", 9, false},
        {"sa ", "", 9, false},
    };
    // Each case builds a fresh operator, so no state carries over between rows of the table.
    for (const Case &c : cases) {
        TOperator op;
        op.LoginId = QString::fromUtf8(c.login);
        op.Rights = QString::fromUtf8(c.rights);
        EXPECT_EQ(op.HasRight(c.no), c.granted) << c.login << " " << c.rights << " " << c.no;
    }
}

TEST(Rights, ListOrderAndRoundTrip)
{
    // RightsList is ordered, with 53 entries running from right 9 to right 10011; index 10 pins
    // one caption in the middle.
    const auto &list = RightsList();
    ASSERT_EQ(list.size(), 53);
    EXPECT_EQ(list.first().No, 9);
    EXPECT_EQ(list[10].Caption, QStringLiteral("奖惩增加, 修改权限"));
    EXPECT_EQ(list.last().No, 10011);
    EXPECT_EQ(RightCaption(100001), QStringLiteral("操作员及权限管理"));
    // A number missing from the list, such as 10001, has an empty caption.
    EXPECT_TRUE(RightCaption(10001).isEmpty());
    // 12 is not in the list: it is dropped when the text is rebuilt; list order wins.
    const QList<int> granted = RightNumbers(QStringLiteral(",12,,11,,9,,10,"));
    // RightNumbers drops the unlisted 12 and returns the rest in list order, so the input 12, 11,
    // 9, 10 gives 9, 10, 11.
    EXPECT_EQ(granted, (QList<int>{9, 10, 11}));
    EXPECT_EQ(RightsText(granted), QStringLiteral(",9,,10,,11,"));
    // The expected text drops 12, keeps 0 and puts 0 ahead of 10007.
    EXPECT_EQ(RightsText({10007, 12, 0}), QStringLiteral(",0,,10007,"));
}

TEST(Rights, CheckRightRefusesWithMessageThenAborts)
{
    // While the scope object lives, messages go to msgs, so the test can count and read them.
    TRecordingMessages msgs;
    TMessageScope scope(&msgs);
    TOperator op;
    op.LoginId = QStringLiteral("wang");
    op.Rights = QStringLiteral(",9,");
    EXPECT_TRUE(op.CheckRight(9));
    EXPECT_TRUE(msgs.entries.isEmpty());
    // By default a refusal shows the message and then throws EAbort; passing false at the next
    // line returns false instead, but still shows the message.
    EXPECT_THROW(op.CheckRight(27), EAbort);
    EXPECT_FALSE(op.CheckRight(100001, false));
    ASSERT_EQ(msgs.entries.size(), 2);
    // The message ends with the refused right number in parentheses, 27 here.
    EXPECT_EQ(msgs.entries[0].text, QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(27).\t"));
    EXPECT_EQ(msgs.entries[1].caption, QStringLiteral("信息"));
    // Inside a guarded action the refusal ends the action quietly.
    bool after = false;
    // RunGuarded catches the abort and returns false, so the lambda stops at CheckRight, never
    // sets after, and adds a third message.
    EXPECT_FALSE(RunGuarded([&] { op.CheckRight(10); after = true; }));
    EXPECT_FALSE(after);
    EXPECT_EQ(msgs.entries.size(), 3);
}

class PasswordHashTest : public ::testing::Test {
protected:
    // Hashing is slow at the normal iteration count, so each test runs with 1. The saved count is
    // put back in TearDown, because the setting is static and shared by every test.
    void SetUp() override { m_saved = TPasswordHash::Iterations(); TPasswordHash::SetIterations(1); }
    void TearDown() override { TPasswordHash::SetIterations(m_saved); }
    int m_saved = 0;
};

TEST_F(PasswordHashTest, HashFitsColumnAndVerifies)
{
    // The hash must fit in 50 characters even at 999 iterations.
    TPasswordHash::SetIterations(999);   // the longest form the column must hold
    const QString h = TPasswordHash::Hash(QStringLiteral("机密pass"));
    TPasswordHash::SetIterations(1);
    EXPECT_LE(h.size(), 50);
    EXPECT_TRUE(TPasswordHash::IsHash(h));
    EXPECT_TRUE(TPasswordHash::Verify(QStringLiteral("机密pass"), h));
    EXPECT_FALSE(TPasswordHash::Verify(QStringLiteral("机密Pass"), h));
    // Two hashes of the same empty password differ, yet each still verifies it.
    const QString a = TPasswordHash::Hash(QString()), b = TPasswordHash::Hash(QString());
    EXPECT_NE(a, b);   // salted
    EXPECT_TRUE(TPasswordHash::Verify(QString(), a));
}

TEST_F(PasswordHashTest, PlainTextRowsStillVerifyExactly)
{
    struct Case { const char *stored, *typed; bool ok; };
    // A plain stored value matches only exactly the same text: case counts, a longer typed value
    // fails, and an empty value matches only an empty one.
    const Case cases[] = {
        {"", "", true}, {"abc", "abc", true}, {"abc", "ABC", false}, {"abc", "abcd", false},
        {"abc", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TPasswordHash::Verify(QString::fromUtf8(c.typed), QString::fromUtf8(c.stored)), c.ok)
            << c.stored << " / " << c.typed;
    // This text looks like a hash but is not accepted as one.
    EXPECT_FALSE(TPasswordHash::IsHash(QStringLiteral("$pb$1$xx$yy")));

    // What starts like a hash is checked only as a hash: damaged ones match nothing, not even
    // their own text; blanks a fixed-width column added are ignored.
    const QString good = TPasswordHash::Hash(QStringLiteral("secret"));
    // Trailing blanks are ignored both when verifying and when recognizing a hash.
    EXPECT_TRUE(TPasswordHash::Verify(QStringLiteral("secret"), good + QStringLiteral("   ")));
    EXPECT_TRUE(TPasswordHash::IsHash(good + QStringLiteral(" ")));
    // The damaged forms are a malformed hash, a truncated hash, one whose iteration field is 0,
    // and one with an extra segment.
    const QStringList damaged{QStringLiteral("$pb$1$xx$yy"), good.left(good.size() - 3),
                              QString(good).replace(QStringLiteral("$pb$1$"), QStringLiteral("$pb$0$")),
                              QString(good + QStringLiteral("$extra"))};
    for (const QString &bad : damaged) {
        // Each damaged value fails even against itself, so a value shaped like a hash is never
        // compared as plain text.
        EXPECT_FALSE(TPasswordHash::Verify(bad, bad)) << bad.toStdString();
        EXPECT_FALSE(TPasswordHash::Verify(QStringLiteral("secret"), bad)) << bad.toStdString();
    }
    // Values of different length compare unequal.
    EXPECT_TRUE(TPasswordHash::ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(TPasswordHash::ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(TPasswordHash::ConstantTimeEquals("abc", "ab"));
}

class OperatorDbTest : public EngineTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs before the iteration count is changed, and TearDown restores the
        // count before the base TearDown, in the reverse order.
        EngineTest::SetUp();
        m_saved = TPasswordHash::Iterations();
        TPasswordHash::SetIterations(1);
    }
    void TearDown() override
    {
        TPasswordHash::SetIterations(m_saved);
        EngineTest::TearDown();
    }
    // Writes the password column directly, without hashing, so rows look like those of an old
    // database; Name is set to the login id.
    void insertPlain(const QString &id, const QVariant &password, const QString &rights = QString())
    {
        Session.Execute(QStringLiteral("insert into operator(LoginId,[Password],Name,Rights) values(:L,:P,:N,:R)"),
                        {MakeParam(QStringLiteral("L"), id), MakeParam(QStringLiteral("P"), password),
                         MakeParam(QStringLiteral("N"), id), MakeParam(QStringLiteral("R"), rights)});
    }
    QString storedPassword(const QString &id)
    {
        return VarToStr(Session.SelectValue(QStringLiteral("select [Password] from operator where LoginId=:L"),
                                            {MakeParam(QStringLiteral("L"), id)}));
    }
    int m_saved = 0;
};

TEST_P(OperatorDbTest, LoginUpgradesPlainTextRows)
{
    insertPlain(QStringLiteral("zhang"), QStringLiteral("abc"), QStringLiteral(",9,"));
    insertPlain(QStringLiteral("li"), QVariant());   // NULL password from an old database

    TOperator op;
    // A wrong-case password fails, leaves op empty and leaves the stored row as it was.
    EXPECT_FALSE(op.Authenticate(QStringLiteral("zhang"), QStringLiteral("ABC")));
    EXPECT_TRUE(op.IsEmpty());
    EXPECT_EQ(storedPassword(QStringLiteral("zhang")), QStringLiteral("abc"));   // no upgrade on failure

    // The successful login replaces the plain text with a hash and puts that hash in op.Password.
    ASSERT_TRUE(op.Authenticate(QStringLiteral("zhang"), QStringLiteral("abc")));
    EXPECT_EQ(op.Rights, QStringLiteral(",9,"));
    const QString stored = storedPassword(QStringLiteral("zhang"));
    EXPECT_TRUE(TPasswordHash::IsHash(stored));
    EXPECT_EQ(op.Password, stored);
    TOperator again;
    // A fresh operator now verifies against the hash, and a wrong password is still refused.
    EXPECT_TRUE(again.Authenticate(QStringLiteral("zhang"), QStringLiteral("abc")));
    EXPECT_FALSE(again.Authenticate(QStringLiteral("zhang"), QStringLiteral("abd")));

    // A NULL stored password matches an empty typed password and is upgraded to a hash as well.
    ASSERT_TRUE(op.Authenticate(QStringLiteral("li"), QString()));
    EXPECT_TRUE(TPasswordHash::IsHash(storedPassword(QStringLiteral("li"))));
}

TEST_P(OperatorDbTest, SuperUserAndLetterCase)
{
    TOperator op;
    // Row "sa" comes from the engine's setup.
    ASSERT_TRUE(op.Authenticate(QStringLiteral("sa"), QString()));   // shipped with an empty password
    // "sa" holds any right number, even one not in the list.
    EXPECT_TRUE(op.HasRight(12345));
    TOperator upper;
    // Logins match case-sensitively, so "SA" finds no row until one is inserted, and it then logs
    // in as an ordinary operator without rights.
    EXPECT_FALSE(upper.Authenticate(QStringLiteral("SA"), QString()));
    insertPlain(QStringLiteral("SA"), QString());
    ASSERT_TRUE(upper.Authenticate(QStringLiteral("SA"), QString()));
    EXPECT_EQ(upper.LoginId, QStringLiteral("SA"));
    EXPECT_FALSE(upper.HasRight(9));
}

TEST_P(OperatorDbTest, SetPasswordNeedsItsRow)
{
    TOperator op;
    ASSERT_TRUE(op.Authenticate(QStringLiteral("sa"), QString()));
    // SetPassword writes a new hash to the row, which a fresh login then accepts.
    op.SetPassword(QStringLiteral("new"));
    TOperator check;
    EXPECT_TRUE(check.Authenticate(QStringLiteral("sa"), QStringLiteral("new")));

    insertPlain(QStringLiteral("gone"), QStringLiteral("x"));
    TOperator gone;
    ASSERT_TRUE(gone.Authenticate(QStringLiteral("gone"), QStringLiteral("x")));
    // The row is deleted after login, so SetPassword throws EDatabaseError and the in-memory
    // Password stays unchanged.
    Session.Execute(QStringLiteral("delete from operator where LoginId='gone'"));
    const QString before = gone.Password;
    EXPECT_THROW(gone.SetPassword(QStringLiteral("y")), EDatabaseError);
    EXPECT_EQ(gone.Password, before);
}

TEST_P(OperatorDbTest, OperatorSetWritesExactlyOneRow)
{
    TOperatorSet set;
    EXPECT_TRUE(set.Rows().isEmpty());   // "sa" is never listed
    // The fourth argument is the note; its apostrophe is read back unchanged at the next check of
    // op.Note, and the last argument is the name.
    set.AddOperator(QStringLiteral("wang"), QStringLiteral("pw"), QStringLiteral(",9,"), QStringLiteral("备注'"),
                    QStringLiteral("010"), QStringLiteral("王"));
    // Locate gives the row index in Rows(), or -1 when the login is not listed.
    ASSERT_EQ(set.Locate(QStringLiteral("wang")), 0);
    EXPECT_TRUE(TPasswordHash::IsHash(storedPassword(QStringLiteral("wang"))));
    TOperator op;
    EXPECT_TRUE(op.Authenticate(QStringLiteral("wang"), QStringLiteral("pw")));
    EXPECT_EQ(op.Note, QStringLiteral("备注'"));

    // A duplicate login must throw EDatabaseError flagged as a unique violation; without the throw
    // the test fails, and the row count stays 1.
    try {
        set.AddOperator(QStringLiteral("wang"), QString(), QString(), QString(), QString(), QString());
        ADD_FAILURE() << "duplicate login name accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
    EXPECT_EQ(set.Rows().size(), 1);

    // Without a password the stored hash stays; with one it is replaced.
    const QString hash = storedPassword(QStringLiteral("wang"));
    // A std::nullopt password keeps the stored hash, while name and rights are still updated.
    set.UpdateOperator(QStringLiteral("wang"), std::nullopt, QStringLiteral(",10,"), QString(), QString(),
                       QStringLiteral("王五"));
    EXPECT_EQ(storedPassword(QStringLiteral("wang")), hash);
    EXPECT_EQ(set.Rows()[0].Name, QStringLiteral("王五"));
    set.UpdateOperator(QStringLiteral("wang"), QStringLiteral("pw2"), QStringLiteral(",10,"), QString(), QString(),
                       QStringLiteral("王五"));
    // Logging in again on the same op picks up the new password and rights.
    EXPECT_TRUE(op.Authenticate(QStringLiteral("wang"), QStringLiteral("pw2")));
    EXPECT_EQ(op.Rights, QStringLiteral(",10,"));

    // Rows that are gone (or "sa") are failures, not silent successes.
    EXPECT_THROW(set.UpdateOperator(QStringLiteral("nobody"), std::nullopt, QString(), QString(), QString(), QString()),
                 EDatabaseError);
    EXPECT_THROW(set.UpdateOperator(QStringLiteral("sa"), QStringLiteral("x"), QString(), QString(), QString(),
                                    QString()),
                 EDatabaseError);
    EXPECT_THROW(set.DeleteOperator(QStringLiteral("sa")), EDatabaseError);
    EXPECT_TRUE(op.Authenticate(QStringLiteral("sa"), QString()));
    set.DeleteOperator(QStringLiteral("wang"));
    EXPECT_EQ(set.Locate(QStringLiteral("wang")), -1);
    // Deleting the same login twice throws the second time.
    EXPECT_THROW(set.DeleteOperator(QStringLiteral("wang")), EDatabaseError);
    // LoginIds leaves out "sa", like Rows, so it is empty once "wang" is gone.
    EXPECT_TRUE(TOperatorSet::LoginIds().isEmpty());
}

// Instantiates the TEST_P cases above for the parameters INSTANTIATE_ENGINES supplies.
INSTANTIATE_ENGINES(OperatorDbTest);
