/*
 * Defines the interview module: search criteria over the joined list, the column definition and
 * the data set. There is one record per person, found by the person's id rather than a generated
 * id. The list query joins Zpapply to employee, empjoin and the job openings. As a result every
 * listed record shows the applicant's code and name and the job's name. A record naming a missing
 * job, or a person without an empjoin row, is left out by these inner joins.
 */
#include "modules/ZpapplySet.h"

#include "system/EmpLabels.h"

TZpapplyWhere::TZpapplyWhere(QObject *parent) : TModuleWhere(parent)
{
    // IdFld and EmpIdFld test different columns, Zpapply.EmpId and e.Id. The join condition makes
    // these columns equal, so both criteria select the same person.
    IdFld = Key(QStringLiteral("Id"), QStringLiteral("Zpapply.EmpId"));
    EmpIdFld = Key(QStringLiteral("EmpId"), QStringLiteral("e.Id"));
    EmpNameFld = Contains(QStringLiteral("EmpName"), 50, QStringLiteral("e.Name"));
    JobIdFld = Key(QStringLiteral("JobId"), QStringLiteral("Zpapply.JobId"));
    // JobName is tested on the joined Zpjobs alias zj, because Zpapply keeps only JobId.
    JobNameFld = Contains(QStringLiteral("JobName"), 50, QStringLiteral("zj.JobName"));
    Faceday1Fld = DateFrom(QStringLiteral("Faceday1"), QStringLiteral("Zpapply.Faceday"));
    Faceday2Fld = DateTo(QStringLiteral("Faceday2"), QStringLiteral("Zpapply.Faceday"));
    FacemanFld = Equals(QStringLiteral("Faceman"), 50, QStringLiteral("Zpapply.Faceman"));
    FaceContentFld = Contains(QStringLiteral("FaceContent"), 50, QStringLiteral("Zpapply.FaceContent"));
    FaceResultFld = Contains(QStringLiteral("FaceResult"), 50, QStringLiteral("Zpapply.FaceResult"));
    CheckmanFld = Equals(QStringLiteral("Checkman"), 50, QStringLiteral("Zpapply.Checkman"));
    Checkday1Fld = DateFrom(QStringLiteral("Checkday1"), QStringLiteral("Zpapply.Checkday"));
    Checkday2Fld = DateTo(QStringLiteral("Checkday2"), QStringLiteral("Zpapply.Checkday"));
    CheckWordsFld = Contains(QStringLiteral("CheckWords"), 16, QStringLiteral("Zpapply.CheckWords"));
    NotesFld = Contains(QStringLiteral("Notes"), 50, QStringLiteral("Zpapply.Notes"));
    // "包括入职的": applicants are people of the employee table whether or not they joined.
    JoinedFld = Unused(ftBoolean, QStringLiteral("Joined"));
    CreateDataSet();
}

TModuleDef<RZpapply> TZpapplySet::Def()
{
    TModuleDef<RZpapply> d;
    d.Table = QStringLiteral("Zpapply");
    d.KeyField = QStringLiteral("EmpId");
    d.Key = &RZpapply::EmpId;
    d.KeyColumn = QStringLiteral("Zpapply.EmpId");
    // The record is keyed by the person (EmpId). Id is the separate member that marks a stored
    // record, so the key is never a generated number.
    d.KeyedByRecord = true;
    d.Stored = &RZpapply::Id;
    using R = RZpapply;
    d.Columns.Stored(ftInteger, QStringLiteral("EmpId"), 0, QStringLiteral("EmpId"), &R::EmpId, false)
        .Joined(ftWideString, QStringLiteral("EmpName"), 30, QStringLiteral("应聘人"), &R::EmpName)
        .Joined(ftWideString, QStringLiteral("EmpCode"), 20, EmpLabels.Caption(QStringLiteral("Code")), &R::EmpCode)
        .Stored(ftInteger, QStringLiteral("JobId"), 0, QStringLiteral("JobId"), &R::JobId)
        .Joined(ftWideString, QStringLiteral("JobName"), 50, QStringLiteral("应聘岗位"), &R::JobName)
        .Stored(ftDateTime, QStringLiteral("Faceday"), 0, QStringLiteral("面试日期"), &R::Faceday)
        .Stored(ftWideString, QStringLiteral("Faceman"), 50, QStringLiteral("面试人"), &R::Faceman)
        .Stored(ftMemo, QStringLiteral("FaceContent"), 0, QStringLiteral("面试内容"), &R::FaceContent)
        .Stored(ftMemo, QStringLiteral("FaceResult"), 0, QStringLiteral("面试结果"), &R::FaceResult)
        .Stored(ftWideString, QStringLiteral("Checkman"), 50, QStringLiteral("审核人"), &R::Checkman)
        .Stored(ftDateTime, QStringLiteral("Checkday"), 0, QStringLiteral("审核日期"), &R::Checkday)
        .Stored(ftWideString, QStringLiteral("CheckWords"), 50, QStringLiteral("审核意见"), &R::CheckWords)
        .Stored(ftMemo, QStringLiteral("Notes"), 0, QStringLiteral("备注"), &R::Notes);
    // All four tables are joined with inner conditions, so a record is listed only when its JobId
    // matches a Zpjobs row and its person has both employee and empjoin rows.
    d.ListSql = QStringLiteral("select Zpapply.*, e.Name as EmpName, ej.Code as EmpCode, zj.JobName from Zpapply, "
                               "employee e, Zpjobs zj, empjoin ej where Zpapply.JobId=zj.Id and Zpapply.EmpId=e.Id "
                               "and e.Id=ej.EmpId ");
    return d;
}

TZpapplySet::TZpapplySet(QObject *parent) : TModuleSet(Def(), parent)
{
    SetName(QStringLiteral("TZpapplySet"));
}
