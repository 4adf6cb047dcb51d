/*
 * Defines the rewards-and-penalties module. TRewardWhere turns each search box into a condition on
 * the r, e and ej aliases of the list query that Def builds. TRewardSet is the record set built
 * from that definition. Storing and deleting are left entirely to the TModuleSet base, with no
 * follow-up writes and no rounding or defaulting of values.
 */
#include "modules/RewardSet.h"

#include "system/EmpLabels.h"

TRewardWhere::TRewardWhere(QObject *parent) : TModuleWhere(parent)
{
    IdFld = Key(QStringLiteral("Id"), QStringLiteral("r.Id"));
    EmpIdFld = Key(QStringLiteral("EmpId"), QStringLiteral("r.EmpId"));
    // Employee code and name are searched through the joined employee tables, not through columns
    // of rewards.
    EmpCodeFld = Contains(QStringLiteral("EmpCode"), 50, QStringLiteral("ej.Code"));
    EmpNameFld = Contains(QStringLiteral("EmpName"), 50, QStringLiteral("e.Name"));
    // The kind is matched exactly; the free-text boxes that follow match on contains.
    TitleFld = Equals(QStringLiteral("Title"), 10, QStringLiteral("r.Title"));
    ContentsFld = Contains(QStringLiteral("Contents"), 150, QStringLiteral("r.Contents"));
    ReasonsFld = Contains(QStringLiteral("Reasons"), 150, QStringLiteral("r.Reasons"));
    GrantDate1Fld = DateFrom(QStringLiteral("GrantDate1"), QStringLiteral("r.GrantDate"));
    GrantDate2Fld = DateTo(QStringLiteral("GrantDate2"), QStringLiteral("r.GrantDate"));
    // The revocation date has its own from/to pair, independent of the grant-date range.
    CancelDate1Fld = DateFrom(QStringLiteral("CancelDate1"), QStringLiteral("r.CancelDate"));
    CancelDate2Fld = DateTo(QStringLiteral("CancelDate2"), QStringLiteral("r.CancelDate"));
    CancelReasonFld = Contains(QStringLiteral("CancelReason"), 150, QStringLiteral("r.CancelReason"));
    SanctionDeptFld = Contains(QStringLiteral("SanctionDept"), 50, QStringLiteral("r.SanctionDept"));
    SanctionmanFld = Equals(QStringLiteral("Sanctionman"), 30, QStringLiteral("r.Sanctionman"));
    NotesFld = Contains(QStringLiteral("Notes"), 50, QStringLiteral("r.Notes"));
    CreateDataSet();
}

TModuleDef<RReward> TRewardSet::Def()
{
    TModuleDef<RReward> d;
    d.Table = QStringLiteral("rewards");
    d.KeyField = QStringLiteral("Id");
    d.Key = &RReward::Id;
    d.KeyColumn = QStringLiteral("r.Id");
    using R = RReward;
    d.Columns.Stored(ftInteger, QStringLiteral("Id"), 0, QStringLiteral("Id"), &R::Id)
        .Stored(ftInteger, QStringLiteral("EmpId"), 0, QStringLiteral("EmpId"), &R::EmpId)
        .Joined(ftWideString, QStringLiteral("EmpCode"), 20, EmpLabels.Caption(QStringLiteral("Code")), &R::EmpCode)
        .Joined(ftWideString, QStringLiteral("EmpName"), 30, QStringLiteral("EmpName"), &R::EmpName)
        .Stored(ftWideString, QStringLiteral("Title"), 10, QStringLiteral("奖惩类别"), &R::Title)
        .Stored(ftMemo, QStringLiteral("Contents"), 0, QStringLiteral("奖惩内容"), &R::Contents)
        .Stored(ftWideString, QStringLiteral("Reasons"), 150, QStringLiteral("奖惩原因"), &R::Reasons)
        .Stored(ftDateTime, QStringLiteral("GrantDate"), 0, QStringLiteral("奖惩日期"), &R::GrantDate)
        .Stored(ftDateTime, QStringLiteral("CancelDate"), 0, QStringLiteral("撤消日期"), &R::CancelDate)
        .Stored(ftWideString, QStringLiteral("CancelReason"), 150, QStringLiteral("撤消原因"), &R::CancelReason)
        .Stored(ftWideString, QStringLiteral("SanctionDept"), 50, QStringLiteral("批准部门"), &R::SanctionDept)
        .Stored(ftWideString, QStringLiteral("Sanctionman"), 30, QStringLiteral("批准人"), &R::Sanctionman)
        .Stored(ftWideString, QStringLiteral("Notes"), 250, QStringLiteral("备注"), &R::Notes);
    // Rows are joined through the where clause, so rewards of an employee without an employee or
    // empjoin row are left out of the list. The clause stays open for criteria.
    d.ListSql = QStringLiteral("select r.*, ej.Code as EmpCode, e.Name as EmpName from rewards r, employee e, empjoin ej "
                               "where r.EmpId=e.Id and ej.EmpId=e.Id ");
    return d;
}

TRewardSet::TRewardSet(QObject *parent) : TModuleSet(Def(), parent)
{
    SetName(QStringLiteral("TRewardSet"));
}
