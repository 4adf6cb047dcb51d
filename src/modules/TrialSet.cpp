/*
 * Defines the probation module, made of a search form, a column definition and a data set. Each
 * search criterion names a filter field and the column of the list query it is tested against. The
 * column definition ties every REmpTrial member to a stored or joined column, and the set's
 * constructor builds on it. NewTrial gives a blank probation. The list query joins emptrials to
 * employee and empjoin, so code and name are shown although emptrials does not hold them.
 */
#include "modules/TrialSet.h"

#include "system/EmpLabels.h"

TTrialWhere::TTrialWhere(QObject *parent) : TModuleWhere(parent)
{
    // The key criterion tests the probation row's own EmpId column, the same column Def() uses as
    // KeyColumn.
    EmpIdFld = Key(QStringLiteral("EmpId"), QStringLiteral("t.EmpId"));
    // Code and name are tested against the aliases ej and e, which exist only through the joins in
    // ListSql, so an alias renamed there must be renamed here too.
    EmpCodeFld = Contains(QStringLiteral("EmpCode"), 50, QStringLiteral("ej.Code"));
    EmpNameFld = Contains(QStringLiteral("EmpName"), 50, QStringLiteral("e.Name"));
    TryJobFld = Contains(QStringLiteral("TryJob"), 50, QStringLiteral("t.TryJob"));
    // Each date and the wage get a From/To pair on one column, so a range is two criteria:
    // TryDate1A and TryDate1B both bound t.TryDate1.
    TryDate1AFld = DateFrom(QStringLiteral("TryDate1A"), QStringLiteral("t.TryDate1"));
    TryDate1BFld = DateTo(QStringLiteral("TryDate1B"), QStringLiteral("t.TryDate1"));
    TryDate2AFld = DateFrom(QStringLiteral("TryDate2A"), QStringLiteral("t.TryDate2"));
    TryDate2BFld = DateTo(QStringLiteral("TryDate2B"), QStringLiteral("t.TryDate2"));
    TryWage1Fld = NumberFrom(ftFloat, QStringLiteral("TryWage1"), QStringLiteral("t.TryWage"));
    TryWage2Fld = NumberTo(ftFloat, QStringLiteral("TryWage2"), QStringLiteral("t.TryWage"));
    TestDate1Fld = DateFrom(QStringLiteral("TestDate1"), QStringLiteral("t.TestDate"));
    TestDate2Fld = DateTo(QStringLiteral("TestDate2"), QStringLiteral("t.TestDate"));
    TestmanFld = Contains(QStringLiteral("Testman"), 50, QStringLiteral("t.Testman"));
    CreateDataSet();
}

TModuleDef<REmpTrial> TTrialSet::Def()
{
    TModuleDef<REmpTrial> d;
    d.Table = QStringLiteral("emptrials");
    d.KeyField = QStringLiteral("EmpId");
    d.Key = &REmpTrial::EmpId;
    d.KeyColumn = QStringLiteral("t.EmpId");
    // Key and Stored name different members: rows are found by the employee's id (EmpId), while
    // TryId is the separate member that marks a stored record.
    d.KeyedByRecord = true;
    d.Stored = &REmpTrial::TryId;
    using R = REmpTrial;
    // Stored columns belong to emptrials; the Joined code and name come from the ListSql joins and
    // have no column of their own in that table.
    d.Columns.Stored(ftInteger, QStringLiteral("EmpId"), 0, QStringLiteral("EmpId"), &R::EmpId)
        .Joined(ftWideString, QStringLiteral("EmpCode"), 50, EmpLabels.Caption(QStringLiteral("Code")), &R::Code)
        .Joined(ftWideString, QStringLiteral("EmpName"), 50, QStringLiteral("姓名"), &R::Name)
        .Stored(ftWideString, QStringLiteral("TryJob"), 50, QStringLiteral("试用职位"), &R::TryJob)
        .Stored(ftDateTime, QStringLiteral("TryDate1"), 0, QStringLiteral("试用日期"), &R::TryDate1)
        .Stored(ftDateTime, QStringLiteral("TryDate2"), 0, QStringLiteral("试用截止"), &R::TryDate2)
        .Stored(ftFloat, QStringLiteral("TryWage"), 0, QStringLiteral("试用工资"), &R::TryWage)
        .Stored(ftMemo, QStringLiteral("TryPlan"), 0, QStringLiteral("试用计划"), &R::TryPlan)
        .Stored(ftDateTime, QStringLiteral("TestDate"), 0, QStringLiteral("考核日期"), &R::TestDate)
        .Stored(ftWideString, QStringLiteral("Testman"), 30, QStringLiteral("考核人"), &R::Testman)
        .Stored(ftMemo, QStringLiteral("TryResult"), 0, QStringLiteral("考核结果"), &R::TryResult);
    // The comma joins are inner joins, so a probation whose employee has no empjoin row does not
    // appear in the list.
    d.ListSql = QStringLiteral("select t.*, ej.Code as EmpCode, e.Name as EmpName from emptrials t, employee e, "
                               "empjoin ej where t.EmpId=e.Id and ej.EmpId=e.Id ");
    return d;
}

TTrialSet::TTrialSet(QObject *parent) : TModuleSet(Def(), parent)
{
    SetName(QStringLiteral("TTrialSet"));
    FieldByName(QStringLiteral("TryWage"))->SetMoney();
}

REmpTrial TTrialSet::NewTrial(int empId, const QString &code, const QString &name)
{
    REmpTrial r;
    r.EmpId = empId;
    r.Code = code;
    r.Name = name;
    // Both dates start as today at midnight, so the time part is zero and date-range criteria
    // compare whole days.
    r.TryDate1 = r.TryDate2 = QDateTime(QDate::currentDate(), QTime(0, 0));
    return r;
}
