#pragma once
// Employees for the module suites, written straight into employee and empjoin.
#include "data/engine/Database.h"
#include "session/OperatorRightSet.h"
#include "support/TestEngine.h"
#include "system/hxProj.h"

#include <QDate>
#include <QDateTime>

inline void AddTestEmployee(int id, const QString &name, const QString &code, const QString &dept = QStringLiteral("01"),
                            const QVariant &birthday = QVariant(), bool left = false)
{
    Session.Execute(QStringLiteral("insert into employee(Id, Name, Sex, Birthday, JoutId) values(:Id,:Name,:Sex,:Birthday,:JoutId)"),
                    {MakeParam(QStringLiteral("Id"), id), MakeParam(QStringLiteral("Name"), name),
                     MakeParam(QStringLiteral("Sex"), QStringLiteral("男")), MakeParam(QStringLiteral("Birthday"), birthday),
                     MakeParam(QStringLiteral("JoutId"), left ? QVariant(id) : QVariant())});
    Session.Execute(QStringLiteral("insert into empjoin(EmpId, Code, DutyDeptId) values(:EmpId,:Code,:Dept)"),
                    {MakeParam(QStringLiteral("EmpId"), id), MakeParam(QStringLiteral("Code"), code),
                     MakeParam(QStringLiteral("Dept"), dept)});
}

// Limits the current operator to the departments given (none: no limit) for the scope.
class TDeptLimitScope {
public:
    explicit TDeptLimitScope(const QStringList &codes) : m_prev(CurrentOperatorRight)
    {
        CurrentOperatorRight = ROperatorRight{};
        for (const QString &c : codes)
            CurrentOperatorRight.EmpViewDepts.append({c, QString()});
    }
    ~TDeptLimitScope() { CurrentOperatorRight = m_prev; }
private:
    ROperatorRight m_prev;
};

inline QDateTime DayFromToday(int days) { return QDateTime(QDate::currentDate().addDays(days), QTime(0, 0)); }

// The suites of the module sets: the application's objects fresh around each test, and two
// employees, 张三 (code 1, department 01) and O'Brien (code 10, department 02).
class TwoEmployeesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ResetAppObjects();
        AddTestEmployee(1, QStringLiteral("张三"), QStringLiteral("1"), QStringLiteral("01"));
        AddTestEmployee(2, QStringLiteral("O'Brien"), QStringLiteral("10"), QStringLiteral("02"));
    }
    void TearDown() override
    {
        ResetAppObjects();
        EngineTest::TearDown();
    }
};
