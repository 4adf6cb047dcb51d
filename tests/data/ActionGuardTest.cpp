// Window actions end at their boundary: silently after an abort, with the message otherwise,
// and never with a transaction of theirs left open.
#include "support/TestEngine.h"

#include "data/ActionGuard.h"

namespace {

class ActionGuardTest : public EngineTest {};

TEST_P(ActionGuardTest, ErrorsStopTheActionWithTheirMessage)
{
    EXPECT_TRUE(RunGuarded([] {}));
    EXPECT_FALSE(RunGuarded([] { Abort(); }));
    EXPECT_FALSE(RunGuarded([] { throw EDataSetClosed(QStringLiteral("employee")); }));
    EXPECT_TRUE(msgs.entries.isEmpty());

    EXPECT_FALSE(RunGuarded([] { Session.Execute(QStringLiteral("delete from no_such_table")); }));
    EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("出错了"); }));
    EXPECT_FALSE(RunGuarded([] { throw 42; }));
    ASSERT_EQ(msgs.entries.size(), 3);
    EXPECT_TRUE(msgs.entries[0].text.endsWith(QStringLiteral("\r\ndelete from no_such_table\t")));
    EXPECT_EQ(msgs.entries[1].text, QStringLiteral("\r\n出错了\t"));
    EXPECT_EQ(msgs.entries[1].caption, QStringLiteral("信息"));
    EXPECT_FALSE(msgs.entries[2].text.trimmed().isEmpty());
}

TEST_P(ActionGuardTest, TransactionLeftOpenByAFailedActionIsRolledBack)
{
    EXPECT_FALSE(RunGuarded([] {
        Session.BeginTrans();
        Session.BeginTrans();
        Session.Execute(QStringLiteral("insert into employee (Id, Name) values (1, 'x')"));
        Abort();
    }));
    EXPECT_FALSE(Session.InTransaction());
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(*) from employee"))), 0);

    // An action running inside its caller's transaction leaves that to the caller.
    Session.BeginTrans();
    EXPECT_FALSE(RunGuarded([] {
        Session.Execute(QStringLiteral("insert into employee (Id, Name) values (2, 'y')"));
        Abort();
    }));
    EXPECT_TRUE(Session.InTransaction());
    Session.CommitTrans();
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(*) from employee"))), 1);
}

INSTANTIATE_ENGINES(ActionGuardTest);

} // namespace
