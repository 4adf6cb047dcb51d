// Calendar dates whose local midnight does not exist (daylight saving starting at 00:00) are
// still those dates everywhere: bound, stored, read, saved again, used as criteria and taken
// apart by the engine functions.
#include "RecordSetExample.h"
#include "support/TestEngine.h"

#include <ctime>

namespace {

// Switches the process (and, through a new connection, the server session) to a time zone.
class ZoneScope {
public:
    explicit ZoneScope(const char *zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
private:
    QByteArray m_old;
    bool m_had;
};

class WallClockTest : public EngineTest {};

TEST_P(WallClockTest, DaysWithoutALocalMidnight)
{
    const struct { const char *zone; QDate day; } cases[] = {
        {"Asia/Shanghai", QDate(1941, 3, 15)}, {"Asia/Shanghai", QDate(1949, 5, 1)},
        {"Africa/Cairo", QDate(2024, 4, 26)},
    };
    const QString connStr = Session.ConnectionString();
    int key = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.day.toString(Qt::ISODate).toStdString());
        ZoneScope zone(c.zone);
        ASSERT_FALSE(QDateTime(c.day, QTime(0, 0)).isValid() && QDateTime(c.day, QTime(0, 0)).time() == QTime(0, 0))
            << "the zone data on this machine has no gap at that midnight";
        ASSERT_TRUE(Session.Connect(connStr));
        ++key;
        Session.Execute(QStringLiteral("insert into employee(Id, Name, Birthday) values(:Id, :Name, :Birthday)"),
                        {MakeParam("Id", key), MakeParam("Name", QStringLiteral("甲")), MakeParam("Birthday", c.day)});
        Session.Execute(QStringLiteral("insert into empjoin(EmpId, Code) values(:Id, :Code)"),
                        {MakeParam("Id", key), MakeParam("Code", QString::number(key))});
        // Bound as a date, read back as that date.
        EXPECT_EQ(VarToDate(Session.SelectValue(QStringLiteral("select Birthday from employee where Id=:Id"),
                                                {MakeParam("Id", key)})),
                  c.day);
        // Through a record set: saved, read, saved again unchanged, found by a criterion on it.
        TTestContractSet set;
        set.Open(TTestContractSet::ListSql);
        RTestContract r;
        r.EmpId = key;
        r.ContractType = QStringLiteral("固定");
        r.Invalidate = WallClock(c.day);
        ASSERT_TRUE(set.Save(r));
        set.Open(TTestContractSet::ListSql + QStringLiteral(" and c.ContractId=%1").arg(r.ContractId));
        ASSERT_EQ(set.RecordCount(), 1);
        EXPECT_EQ(set.InvalidateFld->AsDateTime().date(), c.day);
        EXPECT_EQ(set.InvalidateFld->DisplayText(), c.day.toString(Qt::ISODate));
        RTestContract again;
        set.ReadRecord(again);
        ASSERT_TRUE(set.Save(again));
        EXPECT_EQ(VarToDate(Session.SelectValue(QStringLiteral("select Invalidate from contracts where ContractId=:Id"),
                                                {MakeParam("Id", r.ContractId)})),
                  c.day);
        TTestContractWhere w;
        w.Invalidate1Fld->SetValue(c.day);
        w.Invalidate2Fld->SetValue(c.day);
        set.Search(w);
        EXPECT_EQ(set.RecordCount(), 1);
        // The engine functions the stored SQL calls.
        QSqlQuery q = Session.Select(QStringLiteral("select year(Invalidate), month(Invalidate), day(Invalidate) "
                                                    "from contracts where ContractId=:Id"),
                                     {MakeParam("Id", r.ContractId)});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(VarToInt(q.value(0)), c.day.year());
        EXPECT_EQ(VarToInt(q.value(1)), c.day.month());
        EXPECT_EQ(VarToInt(q.value(2)), c.day.day());
    }
    EXPECT_TRUE(msgs.entries.isEmpty()) << msgs.texts().join("|").toStdString();
}

INSTANTIATE_ENGINES(WallClockTest);

// The conversion keeps what it made per thread: another time zone must not get the values of
// the one before.
TEST(WallClock, FollowsTheTimeZoneInForce)
{
    const QDate gap(1941, 3, 15);   // no local midnight in Shanghai
    for (int round = 0; round < 2; ++round) {
        {
            ZoneScope zone("Asia/Shanghai");
            EXPECT_EQ(WallClock(gap).timeSpec(), Qt::UTC);
            EXPECT_EQ(WallClock(gap).date(), gap);
        }
        {
            ZoneScope zone("UTC");
            EXPECT_EQ(WallClock(gap).timeSpec(), Qt::LocalTime);
            EXPECT_EQ(WallClock(gap).date(), gap);
        }
    }
}

} // namespace
