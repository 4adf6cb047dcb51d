/*
 * Defines the job-openings module: search criteria, a column definition, the data set, a
 * blank-opening factory and the list of channels already in use. The list reads Zpjobs alone, with
 * no employee join, so the columns need no alias and the department column is cleared. Deleting an
 * opening is checked against the interview records that point to it through Zpapply.JobId.
 */
#include "modules/ZpjobSet.h"

TZpjobWhere::TZpjobWhere(QObject *parent) : TModuleWhere(parent)
{
    // The column names are unqualified because ListSql reads only Zpjobs, with no join that could
    // make a name ambiguous.
    IdFld = Key(QStringLiteral("Id"), QStringLiteral("Id"));
    JobNameFld = Contains(QStringLiteral("JobName"), 50, QStringLiteral("JobName"));
    RequirementFld = Contains(QStringLiteral("Requirement"), 50, QStringLiteral("Requirement"));
    InviteWayFld = Contains(QStringLiteral("InviteWay"), 50, QStringLiteral("InviteWay"));
    ForDeptFld = Contains(QStringLiteral("ForDept"), 50, QStringLiteral("ForDept"));
    // The head-count range uses integer bounds, matching the ftInteger Amount column.
    Amount1Fld = NumberFrom(ftInteger, QStringLiteral("Amount1"), QStringLiteral("Amount"));
    Amount2Fld = NumberTo(ftInteger, QStringLiteral("Amount2"), QStringLiteral("Amount"));
    Confirmday1Fld = DateFrom(QStringLiteral("Confirmday1"), QStringLiteral("Confirmday"));
    Confirmday2Fld = DateTo(QStringLiteral("Confirmday2"), QStringLiteral("Confirmday"));
    Beginday1Fld = DateFrom(QStringLiteral("Beginday1"), QStringLiteral("Beginday"));
    Beginday2Fld = DateTo(QStringLiteral("Beginday2"), QStringLiteral("Beginday"));
    Enday1Fld = DateFrom(QStringLiteral("Enday1"), QStringLiteral("Enday"));
    Enday2Fld = DateTo(QStringLiteral("Enday2"), QStringLiteral("Enday"));
    NotesFld = Contains(QStringLiteral("Notes"), 50, QStringLiteral("Notes"));
    CreateDataSet();
}

TModuleDef<RZpjob> TZpjobSet::Def()
{
    TModuleDef<RZpjob> d;
    d.Table = QStringLiteral("Zpjobs");
    d.KeyField = QStringLiteral("Id");
    d.Key = &RZpjob::Id;
    d.KeyColumn = QStringLiteral("Id");
    // The department column is emptied because an opening holds no employee to limit by
    // department.
    d.DeptColumn.clear();
    using R = RZpjob;
    d.Columns.Stored(ftInteger, QStringLiteral("Id"), 0, QStringLiteral("Id"), &R::Id)
        .Stored(ftWideString, QStringLiteral("JobName"), 50, QStringLiteral("岗位名称"), &R::JobName)
        .Stored(ftMemo, QStringLiteral("Requirement"), 0, QStringLiteral("岗位要求"), &R::Requirement)
        .Stored(ftWideString, QStringLiteral("InviteWay"), 50, QStringLiteral("招聘渠道"), &R::InviteWay)
        .Stored(ftWideString, QStringLiteral("ForDept"), 50, QStringLiteral("需求部门"), &R::ForDept)
        .Stored(ftInteger, QStringLiteral("Amount"), 0, QStringLiteral("需求数量"), &R::Amount)
        .Stored(ftDateTime, QStringLiteral("Confirmday"), 0, QStringLiteral("确立日期"), &R::Confirmday)
        .Stored(ftDateTime, QStringLiteral("Beginday"), 0, QStringLiteral("开始日期"), &R::Beginday)
        .Stored(ftDateTime, QStringLiteral("Enday"), 0, QStringLiteral("结束日期"), &R::Enday)
        .Stored(ftMemo, QStringLiteral("Notes"), 0, QStringLiteral("备注"), &R::Notes);
    d.ListSql = QStringLiteral("select * from Zpjobs");
    // Any Zpapply row whose JobId is this opening's Id blocks deletion; the message's %1 receives
    // their count, so three interviews give "还有 3 条面试记录".
    d.References = {{QStringLiteral("Zpapply"), QStringLiteral("JobId"),
                     QStringLiteral("该招聘项目还有 %1 条面试记录, 不能删除.\n请先删除这些面试记录, 或为它们改选应聘岗位.")}};
    return d;
}

TZpjobSet::TZpjobSet(QObject *parent) : TModuleSet(Def(), parent)
{
    SetName(QStringLiteral("TZpjobSet"));
}

RZpjob TZpjobSet::NewJob()
{
    RZpjob r;
    // One person wanted by default.
    r.Amount = 1;
    // All three dates start as today at midnight.
    r.Confirmday = r.Beginday = r.Enday = QDateTime(QDate::currentDate(), QTime(0, 0));
    return r;
}

QString TZpjobSet::InviteWays()
{
    // Grouping on InviteWay returns each channel once, however many openings use it, and all null
    // channels together form a single group.
    return DistinctList(QStringLiteral("select InviteWay from Zpjobs group by InviteWay"));
}
