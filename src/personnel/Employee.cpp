/*
 * Handles employee search, reading, editing, saving and deletion. TEmployeeWhere holds the search
 * criteria, and WhereText turns them into a WHERE clause. TEmployeeSet runs one joined query over
 * employee, empjoin, the leaving in force (empjout) and emptrials, and ReadRecords splits each row
 * into REmployees records. The editor's handlers write to the database first (SaveEmployee,
 * DeleteEmployee) and only then copy the change into the loaded rows. A save runs in a transaction
 * and compares a stamp of the stored values with the stamp taken when the row was read, so a
 * change made elsewhere in between is refused. TNewEmployeeWriter adds many new employees with
 * consecutive keys; when the dialect allows more than one row per insert it queues them and
 * bulk-loads them on Flush.
 */
#include "personnel/Employee.h"

#include "system/Notifications.h"

#include "data/ActionGuard.h"
#include "data/ChangeLog.h"
#include "data/engine/Database.h"
#include "data/engine/RowLoader.h"
#include "data/engine/SqlDialect.h"
#include "data/hxLib.h"
#include "data/records/RecordSet.h"
#include "personnel/Department.h"
#include "personnel/EmpPicture.h"
#include "session/FieldMask.h"
#include "session/Operator.h"
#include "session/OperatorRightSet.h"
#include "system/EmpLabels.h"

#include <QSqlQuery>
#include <utility>

namespace {

// %1 takes a row limit such as "top 1" and %2 the WHERE and ORDER text. The left joins keep
// employees that have no employment, leaving or trial row. The leaving is joined on e.JoutId, so
// only the leaving in force appears. TryId is an alias of t.EmpId, so it is null for an employee
// without an emptrials row.
const char *const kQuery =
    "select %1 e.*, j.*, d.Disdate, d.Distype, d.Disman, d.Dismarks, t.*, t.EmpId as TryId from (((employee e "
    "left join empjoin j on e.Id=j.EmpId) left join empjout d on e.JoutId=d.Id) left join emptrials t on "
    "e.Id=t.EmpId) %2";

// JoutId is always inserted as null, so a new employee starts in service. The placeholders match
// employeeParams plus the Id that insertEmployeeRow appends.
const char *const kInsertEmployee =
    "insert into Employee(JoutId, Name,NickName,Sex,IsMry,Folk,Diploma,Degree,Party,JobTitle,Native,BirthPlace,"
    "IdCode,Birthday,Tel, Hukou, Address, Milivice, Stature, Bloodtype, Religion, School,GraduateDate,Specialty,"
    "Biography,SocialRelation,Rewards,Techtitles,Training,OtherNote,S1, S2, S3, S4, S5, S6, S7, S8, S9, S10, S11, "
    "S12,F1, F2, F3, D1, D2, D3,Id)values(null, :Name,:NickName,:Sex,:IsMry,:Folk,:Diploma,:Degree,:Party,"
    ":JobTitle,:Native,:BirthPlace,:IdCode,:Birthday,:Tel,:Hukou,:Address,:Milivice,:Stature,:Bloodtype,"
    ":Religion,:School,:GraduateDate,:Specialty,:Biography,:SocialRelation,:Rewards,:Techtitles,:Training,"
    ":OtherNote,:S1, :S2, :S3, :S4, :S5, :S6, :S7, :S8, :S9, :S10, :S11, :S12,:F1, :F2, :F3, :D1, :D2, :D3,:Id)";

// JoutId is not in the set list, so saving an employee never changes whether he has left.
// StoreEmployee treats the update as successful only when exactly one row is touched.
const char *const kUpdateEmployee =
    "update Employee set Name=:Name,NickName=:NickName,Sex=:Sex,IsMry=:IsMry,Folk=:Folk,Diploma=:Diploma,"
    "Degree=:Degree,Party=:Party,JobTitle=:JobTitle,Native=:Native,BirthPlace=:BirthPlace,IdCode=:IdCode,"
    "Birthday=:Birthday,Tel=:Tel,Hukou=:Hukou, Address=:Address, Milivice=:Milivice, Stature=:Stature, "
    "Bloodtype=:Bloodtype, Religion=:Religion,School=:School,GraduateDate=:GraduateDate,Specialty=:Specialty,"
    "Biography=:Biography,SocialRelation=:SocialRelation,Rewards=:Rewards,Techtitles=:Techtitles,"
    "Training=:Training, OtherNote=:OtherNote, S1=:S1, S2=:S2, S3=:S3, S4=:S4, S5=:S5, S6=:S6, S7=:S7, S8=:S8,"
    "S9=:S9, S10=:S10, S11=:S11, S12=:S12,F1=:F1, F2=:F2, F3=:F3, D1=:D1, D2=:D2, D3=:D3 where Id=:Id";

// The parameters come from empjoinParams, with EmpId appended by the caller.
const char *const kInsertEmpjoin =
    "insert into empjoin(Code, BankId, YangBaoId, YiBaoId, JoinDate, EmployType, ComeFrom, Dutydate, DutyDeptId, "
    "DutyName, Gangchi, GangchiBZ, Jineng, JinengBZ, EmpId)values(:Code,:BankId,:YangBaoId,:YiBaoId,:JoinDate,"
    ":EmployType,:ComeFrom,:Dutydate,:DutyDeptId,:DutyName,:Gangchi,:GangchiBZ,:Jineng,:JinengBZ,:EmpId)";

// Keyed by EmpId, so each employee is expected to have one employment row; StoreEmployee accepts
// only exactly one touched row.
const char *const kUpdateEmpjoin =
    "update empjoin set Code=:Code,BankId=:BankId,YangBaoId=:YangBaoId,YiBaoId=:YiBaoId,JoinDate=:JoinDate,"
    "EmployType=:EmployType,ComeFrom=:ComeFrom, Dutydate=:Dutydate, DutyDeptId=:DutyDeptId, DutyName=:DutyName, "
    "Gangchi=:Gangchi, GangchiBZ=:GangchiBZ, Jineng=:Jineng, JinengBZ=:JinengBZ where EmpId=:EmpId";

// Deletes in this order: what refers to the employee first, the employee row last. Re-entries
// hang on the leavings, so they go before the leavings. Family, work and study records and
// the account assignment are deleted too: ids are reused, and a new employee with the same
// id would otherwise inherit them.
const char *const kDeletes[] = {
    "delete from certificates where EmpId=:EmpId",
    "delete from empimages where EmpId=:EmpId",
    "delete from contracts where EmpId=:EmpId",
    "delete from postmove where EmpId=:EmpId",
    "delete from trains where TrnEmpid=:EmpId",
    "delete from tests where EmpId=:EmpId",
    "delete from vacation where EmpId=:EmpId",
    "delete from rewards where EmpId=:EmpId",
    "delete from Zpapply where EmpId=:EmpId",
    "delete from emptrials where EmpId=:EmpId",
    "delete from empjoin where EmpId=:EmpId",
    "delete from empback where JoutId in (select Id from empjout where EmpId=:EmpId)",
    "delete from empjout where EmpId=:EmpId",
    "delete from photo where EmpId=:EmpId",
    "delete from relationship where EmpId=:EmpId",
    "delete from workstory where EmpId=:EmpId",
    "delete from education where EmpId=:EmpId",
    "delete from empdeduction where EmpId=:EmpId",
    "delete from gz_accountemp where EmpId=:EmpId",
};

// Turns the UTF-8 caption literals used below into QString.
QString str(const char *s) { return QString::fromUtf8(s); }

// A setting-labelled caption: the renamed label, else the built-in default.
QString cap(const char *field) { return EmpLabels.Caption(QString::fromLatin1(field)); }

// Stores empty text as SQL NULL rather than ''; used for DutyDeptId, so an employee without a
// department has a null department id.
QVariant nullIfEmpty(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QDate dateOf(const QVariant &v) { return VarToDate(v); }

// Thrown inside the InTransaction body to leave it when a statement touched no row; the catch in
// SaveEmployee or DeleteEmployee picks the message by exception type.
class ESaveRejected : public std::exception {};
// Thrown when the stored stamp differs from the one read; SaveEmployee answers it with
// ChangedMeanwhileText.
class EChangedMeanwhile : public std::exception {};

} // namespace

// Counts calendar years only, ignoring month and day: a birth year of 1990 and a current year of
// 2024 give 34 whether or not the birthday has passed. With plus 1 (work age), someone who joined
// this year counts 1. An invalid or empty date gives a null variant, so the calculated field shows
// empty.
QVariant YearsSince(const QVariant &date, const QDate &today, int plus)
{
    const QDate d = VarToDate(date);
    if (!d.isValid())
        return QVariant();
    return today.year() - d.year() + plus;
}

// ---- TEmployeeWhere -----------------------------------------------------------------------

TEmployeeWhere::TEmployeeWhere(QObject *parent) : TCustomWhere(parent)
{
    // Helpers for the three kinds of criteria field; the size is the text width, and numbers and
    // dates take 0.
    auto txt = [this](const char *name, int size) { return AddFieldDef(ftWideString, QString::fromLatin1(name), size); };
    auto num = [this](const char *name) { return AddFieldDef(ftInteger, QString::fromLatin1(name), 0); };
    auto day = [this](const char *name) { return AddFieldDef(ftDateTime, QString::fromLatin1(name), 0); };
    Age1Fld = num("Age1");
    Age2Fld = num("Age2");
    BirthMonthFld = num("BirthMonth");
    BirthDayFld = num("BirthDay");
    // The DeptId column is defined before TDeptIdField is attached to it by name; TDeptIdField
    // supplies the companion name and path fields read below.
    AddColumnDef(QStringLiteral("DeptId"), ftWideString, 50);
    m_dept = new TDeptIdField(this, QStringLiteral("DeptId"), QStringLiteral("DeptName"), QStringLiteral("DeptPath"));
    DeptIdFld = m_dept->Field();
    DeptNameFld = m_dept->NameFld();
    DeptPathFld = m_dept->PathFld();
    EmpIdFld = num("EmpId");
    CodeFld = txt("Code", 30);
    NameFld = txt("Name", 30);
    WorkAge1Fld = num("WorkAge1");
    WorkAge2Fld = num("WorkAge2");
    DutyFld = txt("Duty", 30);
    DiplomaFld = txt("Diploma", 30);
    SexFld = txt("Sex", 30);
    FolkFld = txt("Folk", 30);
    TelFld = txt("Tel", 50);
    SchoolFld = txt("School", 50);
    NativeFld = txt("Native", 50);
    IdCodeFld = txt("IdCode", 50);
    MarryFld = txt("Marry", 30);
    ComeFromFld = txt("ComeFrom", 30);
    EmployTypeFld = txt("EmployType", 50);
    PartyFld = txt("Party", 30);
    KeywordFld = txt("Keyword", 30);
    MiliviceFld = txt("Milivice", 30);
    Stature1Fld = num("Stature1");
    Stature2Fld = num("Stature2");
    BloodtypeFld = txt("Bloodtype", 20);
    ReligionFld = txt("Religion", 30);
    GraduateDate1Fld = day("GraduateDate1");
    GraduateDate2Fld = day("GraduateDate2");
    DegreeFld = txt("Degree", 30);
    JobTitleFld = txt("JobTitle", 30);
    Joindate1Fld = day("Joindate1");
    Joindate2Fld = day("Joindate2");
    BankIdFld = txt("BankId", 30);
    YangBaoIdFld = txt("YangBaoId", 30);
    YiBaoIdFld = txt("YiBaoId", 30);
    // Disyes decides whether employees with a leaving in force are listed when no leaving
    // criterion is set (see WhereText).
    DisyesFld = AddFieldDef(ftBoolean, QStringLiteral("Disyes"), 0);
    DisDate1Fld = day("DisDate1");
    DisDate2Fld = day("DisDate2");
    DisTypeFld = txt("DisType", 20);
    DismarksFld = txt("Dismarks", 250);
    DismanFld = txt("Disman", 20);
    // The data set is created only after every field definition exists, so the default value can
    // be set only after this call.
    CreateDataSet();
    // A new search lists only employees in service by default.
    DisyesFld->SetValue(false);
}

void TEmployeeWhere::Reset()
{
    TCustomWhere::Reset();
    // The base Reset clears every criterion; Disyes is set back to false so that a reset never
    // switches leavers on.
    DisyesFld->SetValue(false);
}

// ---- TEmployeeSet: fields -------------------------------------------------------------------

TEmployeeSet::TEmployeeSet(QObject *parent) : TQuerySet(parent)
{
    SetName(QStringLiteral("Employee"));
    // Helpers for the column kinds: dates and memos take size -1, and memos are hidden unless
    // asked otherwise.
    auto wide = [this](const char *name, int size, const QString &label, bool visible = true) {
        return AddField(ftWideString, QString::fromLatin1(name), size, visible, label);
    };
    auto date = [this](const char *name, const QString &label) {
        return AddField(ftDateTime, QString::fromLatin1(name), -1, true, label);
    };
    auto memo = [this](const char *name, const QString &label, bool visible = false) {
        return AddField(ftMemo, QString::fromLatin1(name), -1, visible, label);
    };
    IdFld = AddField(ftInteger, QStringLiteral("Id"), -1, true, QStringLiteral("Id"));
    JoutIdFld = AddField(ftInteger, QStringLiteral("JoutId"));
    NameFld = wide("Name", 30, cap("Name"));
    NickNameFld = wide("NickName", 30, cap("NickName"));
    SexFld = wide("Sex", 4, str("性别"));
    BirthPlaceFld = wide("BirthPlace", 50, str("出生地"));
    BirthdayFld = date("Birthday", str("出生日期"));
    NativeFld = wide("Native", 40, str("籍贯"));
    HukouFld = wide("Hukou", 50, str("户口地址"));
    AddressFld = wide("Address", 50, str("居住地址"));
    MiliviceFld = wide("Milivice", 20, str("兵役状况"));
    IsMryFld = wide("IsMry", 4, str("婚否"));
    StatureFld = AddField(ftInteger, QStringLiteral("Stature"), -1, true, str("身高"));
    BloodtypeFld = wide("Bloodtype", 10, str("血型"));
    ReligionFld = wide("Religion", 20, str("宗教信仰"));
    FolkFld = wide("Folk", 20, str("民族"));
    DiplomaFld = wide("Diploma", 10, str("学历"));
    DegreeFld = wide("Degree", 10, str("学位"));
    PartyFld = wide("Party", 20, cap("Party"));
    JobTitleFld = wide("JobTitle", 20, str("职称"));
    IdCodeFld = wide("IdCode", 50, cap("IdCode"));
    // Age and AgeOfWork are calculated fields, not columns; the OnCalcFields handler set at the
    // end of the constructor fills them.
    AgeFld = AddCalcField(ftInteger, QStringLiteral("Age"), -1, true, str("年龄"));
    AgeFld->SetDefaultDisplayWidth(75);
    AgeOfWorkFld = AddCalcField(ftInteger, QStringLiteral("AgeOfWork"), -1, true, cap("AgeOfWork"));
    AgeOfWorkFld->SetDefaultDisplayWidth(75);
    TelFld = wide("Tel", 50, cap("Tel"));
    TelFld->SetMask(TFieldMask::Phone);
    SchoolFld = wide("School", 50, str("毕业学校"));
    GraduateDateFld = date("GraduateDate", str("毕业日期"));
    SpecialtyFld = wide("Specialty", 50, cap("Specialty"));
    BiographyFld = memo("Biography", str("个人简历"));
    SocialRelationFld = memo("SocialRelation", str("社会关系"));
    RewardsFld = memo("Rewards", str("奖惩记录"));
    TechtitlesFld = memo("Techtitles", str("职称评定"));
    TrainingFld = memo("Training", str("培训记录"));
    OtherNoteFld = memo("OtherNote", str("备注"));
    // Twelve free text fields S1..S12, then three floats F1..F3 and three dates D1..D3. Their
    // captions come from EmpLabels, so ApplyLabels can rename them.
    for (int i = 0; i < 12; ++i) {
        const QString n = QStringLiteral("S%1").arg(i + 1);
        SFld[i] = AddField(ftWideString, n, 50, true, EmpLabels.Caption(n));
    }
    for (int i = 0; i < 3; ++i) {
        const QString n = QStringLiteral("F%1").arg(i + 1);
        FFld[i] = AddField(ftFloat, n, -1, true, EmpLabels.Caption(n));
    }
    for (int i = 0; i < 3; ++i) {
        const QString n = QStringLiteral("D%1").arg(i + 1);
        DFld[i] = AddField(ftDateTime, n, -1, true, EmpLabels.Caption(n));
    }
    CodeFld = wide("Code", 20, cap("Code"));
    BankIdFld = wide("BankId", 50, cap("BankId"));
    YangBaoIdFld = wide("YangBaoId", 50, cap("YangBaoId"));
    YiBaoIdFld = wide("YiBaoId", 50, cap("YiBaoId"));
    JoindateFld = date("Joindate", str("入职日期"));
    EmployTypeFld = wide("EmployType", 20, cap("EmployType"));
    ComeFromFld = wide("ComeFrom", 50, str("聘用来源"));
    // The department of the post is a TDeptIdField on DutyDeptId, which brings the DutyDeptName
    // and DutyDeptPath fields with it.
    m_dept = new TDeptIdField(this, QStringLiteral("DutyDeptId"), QStringLiteral("DutyDeptName"),
                              QStringLiteral("DutyDeptPath"));
    DutyDeptIdFld = m_dept->Field();
    DutyDeptNameFld = m_dept->NameFld();
    DutyDeptPathFld = m_dept->PathFld();
    for (TField *f : {DutyDeptIdFld, DutyDeptNameFld, DutyDeptPathFld})
        f->SetDefaultDisplayWidth(75);
    DutyNameFld = wide("DutyName", 50, cap("DutyName"));
    GangchiFld = wide("Gangchi", 50, str("岗次"));
    GangchiBZFld = AddField(ftFloat, QStringLiteral("GangchiBZ"), -1, true, str("岗次标准"));
    JinengFld = wide("Jineng", 50, str("技能"));
    JinengBZFld = AddField(ftFloat, QStringLiteral("JinengBZ"), -1, true, str("技能标准"));
    GangchiBZFld->SetMoney();
    JinengBZFld->SetMoney();
    // Dutydate is hidden but loaded, so that ReadRecords and writeRow carry the date of taking the
    // current post through an edit.
    DutydateFld = AddField(ftDateTime, QStringLiteral("Dutydate"), -1, false, str("任职日期"));
    DisDateFld = date("DisDate", str("离职日期"));
    DisTypeFld = wide("DisType", 20, str("离职原因"));
    DismarksFld = memo("Dismarks", str("离职描述"), true);
    DismanFld = wide("Disman", 20, str("离职批准人"));
    // Hidden; non-null only when the employee has a trial row, because kQuery takes it from
    // t.EmpId.
    TryIdFld = AddField(ftInteger, QStringLiteral("TryId"), -1, false);
    TryJobFld = wide("TryJob", 50, str("试用职位"));
    TryDate1Fld = date("TryDate1", str("试用日期"));
    TryDate2Fld = date("TryDate2", str("试用截止"));
    TryWageFld = AddField(ftFloat, QStringLiteral("TryWage"), -1, true, str("试用工资"));
    TryWageFld->SetMoney();
    TryPlanFld = memo("TryPlan", str("试用计划"), true);
    TestDateFld = date("TestDate", str("考核日期"));
    TestmanFld = wide("Testman", 30, str("考核人"));
    TryResultFld = memo("TryResult", str("考核结果"), true);

    // The date is captured once and refreshed by Search, so ages are counted as of the last
    // search, not as of each recalculation.
    m_today = QDate::currentDate();
    // Age counts from the birthday; work age counts from the join date with the joining year as 1.
    SetOnCalcFields([this](TDataSet &) {
        AgeFld->SetValue(YearsSince(BirthdayFld->Value(), m_today));
        AgeOfWorkFld->SetValue(YearsSince(JoindateFld->Value(), m_today, 1));
    });
}

// Re-reads only the renamable captions, meaning those built with cap() or EmpLabels in the
// constructor; the fixed captions stay as they were built.
void TEmployeeSet::ApplyLabels()
{
    for (TField *f : {NameFld, NickNameFld, PartyFld, IdCodeFld, AgeOfWorkFld, TelFld, SpecialtyFld, CodeFld,
                      BankIdFld, YangBaoIdFld, YiBaoIdFld, EmployTypeFld, DutyNameFld})
        f->SetDisplayLabel(EmpLabels.Caption(f->FieldName()));
    for (TField *f : SFld)
        f->SetDisplayLabel(EmpLabels.Caption(f->FieldName()));
    for (TField *f : FFld)
        f->SetDisplayLabel(EmpLabels.Caption(f->FieldName()));
    for (TField *f : DFld)
        f->SetDisplayLabel(EmpLabels.Caption(f->FieldName()));
}

// ---- query ------------------------------------------------------------------------------------

QString TEmployeeSet::QueryText(const QString &top, const QString &where)
{
    // The two-argument arg replaces %1 and %2 in a single pass, so a '%' in a LIKE pattern inside
    // the where text is not substituted again.
    return QString::fromLatin1(kQuery).arg(top, where);
}

QString TEmployeeSet::WhereText(TEmployeeWhere &w, const ROperatorRight &rights)
{
    // Moves any pending edit in the criteria into the fields before they are read.
    w.FlushEdits();
    TCriteria c;
    // The operator's departments come first: the other criteria narrow within them.
    if (rights.RestrictsEmployees()) {
        // Each allowed department code becomes a prefix match, and mid(4) drops the leading " or
        // ". Codes 01 and 03 give " and (DutyDeptId like '01%' or DutyDeptId like '03%')".
        QString any;
        for (const QString &code : rights.EmpViewCodes())
            any += QStringLiteral(" or DutyDeptId like '%1%'").arg(QuotedSqlText(code));
        c.Add(QStringLiteral(" and (%1)").arg(any.mid(4)));
    }
    // Adds a condition only for a value above 0; an empty field or 0 means the criterion is
    // absent.
    auto number = [&](const QString &expr, const char *op, const TField *f) {
        if (f->AsInteger() > 0)
            c.Add(QStringLiteral(" and %1%2%3").arg(expr, QLatin1String(op), QString::number(f->AsInteger())));
    };
    // The session's dialect supplies the SQL expression for whole years since a column, used for
    // both age and work age.
    const QString birthAge = Session.AgeExpr(QStringLiteral("Birthday"));
    const QString workAge = Session.AgeExpr(QStringLiteral("JoinDate"));
    number(birthAge, ">=", w.Age1Fld);
    number(birthAge, "<=", w.Age2Fld);
    number(QStringLiteral("month(Birthday)"), "=", w.BirthMonthFld);
    number(QStringLiteral("day(Birthday)"), "=", w.BirthDayFld);
    // The prefix match also takes every department whose id starts with the chosen one.
    if (!w.DeptIdFld->AsString().isEmpty())
        c.Add(QStringLiteral(" and DutyDeptId like '%1%'").arg(QuotedSqlText(w.DeptIdFld->AsString())));
    // Tested with IsNull rather than > 0, so any id that was entered filters.
    if (!w.EmpIdFld->IsNull())
        c.Add(QStringLiteral(" and e.Id=%1").arg(w.EmpIdFld->AsInteger()));
    c.Contains(QStringLiteral("Code"), w.CodeFld);
    // The name criterion matches either the name or the nickname.
    if (!w.NameFld->AsString().isEmpty()) {
        const QString n = w.NameFld->AsString();
        c.Add(QStringLiteral(" and (%1 or %2)")
                  .arg(TCriteria::ContainsCondition(QStringLiteral("Name"), n), TCriteria::ContainsCondition(QStringLiteral("NickName"), n)));
    }
    number(workAge, ">=", w.WorkAge1Fld);
    number(workAge, "<=", w.WorkAge2Fld);
    c.TextEquals(QStringLiteral("DutyName"), w.DutyFld)
        .TextEquals(QStringLiteral("Diploma"), w.DiplomaFld)
        .TextEquals(QStringLiteral("Sex"), w.SexFld)
        .Contains(QStringLiteral("Tel"), w.TelFld)
        .TextEquals(QStringLiteral("Folk"), w.FolkFld)
        .Contains(QStringLiteral("Native"), w.NativeFld)
        .Contains(QStringLiteral("School"), w.SchoolFld)
        .Contains(QStringLiteral("IdCode"), w.IdCodeFld)
        .TextEquals(QStringLiteral("JobTitle"), w.JobTitleFld)
        .TextEquals(QStringLiteral("IsMry"), w.MarryFld)
        .TextEquals(QStringLiteral("ComeFrom"), w.ComeFromFld)
        .TextEquals(QStringLiteral("EmployType"), w.EmployTypeFld)
        .TextEquals(QStringLiteral("Party"), w.PartyFld)
        .TextEquals(QStringLiteral("Degree"), w.DegreeFld);
    // The keyword adds one OR group, so a match in any listed column is enough.
    if (!w.KeywordFld->AsString().isEmpty()) {
        // Every column matches the keyword anywhere in its text, the name included.
        QStringList parts;
        for (const char *col : {"Code", "Name", "NickName", "Sex", "Tel", "Folk", "Native", "School", "Idcode"})
            parts << QStringLiteral("(%1)").arg(TCriteria::ContainsCondition(QLatin1String(col), w.KeywordFld->AsString()));
        c.Add(QStringLiteral(" and (    %1)").arg(parts.join(QStringLiteral(" or "))));
    }
    c.TextEquals(QStringLiteral("Milivice"), w.MiliviceFld);
    number(QStringLiteral("Stature"), ">=", w.Stature1Fld);
    number(QStringLiteral("Stature"), "<=", w.Stature2Fld);
    c.TextEquals(QStringLiteral("Bloodtype"), w.BloodtypeFld)
        .TextEquals(QStringLiteral("Religion"), w.ReligionFld)
        .DateFrom(QStringLiteral("GraduateDate"), w.GraduateDate1Fld)
        .DateTo(QStringLiteral("GraduateDate"), w.GraduateDate2Fld)
        .DateFrom(QStringLiteral("Joindate"), w.Joindate1Fld)
        .DateTo(QStringLiteral("Joindate"), w.Joindate2Fld)
        .Contains(QStringLiteral("BankId"), w.BankIdFld)
        .Contains(QStringLiteral("YangBaoId"), w.YangBaoIdFld)
        .Contains(QStringLiteral("YiBaoId"), w.YiBaoIdFld);

    // Leaving conditions are gathered apart so that it is known whether any was set. They test
    // columns of d, which is joined on e.JoutId, so they match only employees with a leaving in
    // force.
    TCriteria leave;
    leave.TextEquals(QStringLiteral("d.DisType"), w.DisTypeFld)
        .DateFrom(QStringLiteral("d.DisDate"), w.DisDate1Fld)
        .DateTo(QStringLiteral("d.DisDate"), w.DisDate2Fld)
        .Contains(QStringLiteral("d.Dismarks"), w.DismarksFld)
        .TextEquals(QStringLiteral("d.Disman"), w.DismanFld);
    // With no leaving criterion and Disyes off, only employees in service are listed. With Disyes
    // on and no leaving criterion, employees in service and leavers are both listed.
    if (leave.IsEmpty() && !w.DisyesFld->AsBoolean())
        c.Add(QStringLiteral(" and e.JoutId is null"));
    c.Add(leave.Text());
    return TCriteria::AsWhere(c.Text());
}

// Orders by e.Id; PriorEmployee, NextEmployee and FetchEmployee step along this order.
int TEmployeeSet::Search(TEmployeeWhere &w)
{
    // Refreshes the date the calculated ages count from.
    m_today = QDate::currentDate();
    return Open(QueryText(QString(), WhereText(w, CurrentOperatorRight) + QStringLiteral(" order by e.Id")));
}

// ---- records ------------------------------------------------------------------------------------

void TEmployeeSet::ReadRecords(REmployees &r) const
{
    // Splits the current row into the employee, employment, leaving-in-force and trial records.
    REmployee &e = r.Employee;
    // Each record is reset first, so no value from an earlier row survives.
    e = REmployee{};
    e.Id = IdFld->AsInteger();
    e.Name = NameFld->AsString();
    e.NickName = NickNameFld->AsString();
    e.Sex = SexFld->AsString();
    e.IsMry = IsMryFld->AsString();
    e.Folk = FolkFld->AsString();
    e.Diploma = DiplomaFld->AsString();
    e.Degree = DegreeFld->AsString();
    e.Party = PartyFld->AsString();
    e.JobTitle = JobTitleFld->AsString();
    e.Native = NativeFld->AsString();
    e.BirthPlace = BirthPlaceFld->AsString();
    e.Hukou = HukouFld->AsString();
    e.Bloodtype = BloodtypeFld->AsString();
    e.Religion = ReligionFld->AsString();
    e.Milivice = MiliviceFld->AsString();
    e.IdCode = IdCodeFld->AsString();
    e.Birthday = BirthdayFld->Value();
    e.GraduateDate = GraduateDateFld->Value();
    e.Stature = StatureFld->AsInteger();
    e.Tel = TelFld->AsString();
    e.Address = AddressFld->AsString();
    e.School = SchoolFld->AsString();
    e.Specialty = SpecialtyFld->AsString();
    e.Biography = BiographyFld->AsString();
    e.SocialRelation = SocialRelationFld->AsString();
    e.Rewards = RewardsFld->AsString();
    e.Techtitles = TechtitlesFld->AsString();
    e.Training = TrainingFld->AsString();
    e.OtherNote = OtherNoteFld->AsString();
    for (int i = 0; i < 12; ++i)
        e.S[size_t(i)] = SFld[i]->AsString();
    for (int i = 0; i < 3; ++i) {
        e.F[size_t(i)] = FFld[i]->Value();
        e.D[size_t(i)] = DFld[i]->Value();
    }

    REmpjoin &j = r.Empjoin;
    j = REmpjoin{};
    j.EmpId = e.Id;
    j.Code = CodeFld->AsString();
    j.BankId = BankIdFld->AsString();
    j.YangBaoId = YangBaoIdFld->AsString();
    j.YiBaoId = YiBaoIdFld->AsString();
    j.ComeFrom = ComeFromFld->AsString();
    j.EmployType = EmployTypeFld->AsString();
    j.DutyDeptId = DutyDeptIdFld->AsString();
    j.DutyDeptPath = DutyDeptPathFld->AsString();
    j.DutyName = DutyNameFld->AsString();
    j.JoinDate = JoindateFld->Value();
    j.AgeOfWork = AgeOfWorkFld->AsInteger();
    j.Gangchi = GangchiFld->AsString();
    j.Jineng = JinengFld->AsString();
    j.GangchiBZ = GangchiBZFld->Value();
    j.JinengBZ = JinengBZFld->Value();
    j.Dutydate = DutydateFld->Value();
    // The stamp is built by the same parameter functions that write the row, so it covers exactly
    // the stored columns; SaveEmployee compares it with currentStamp under the lock.
    e.ReadStamp = StoredStamp(e, j);

    // The leaving in force (its id); a leaving in force has no re-entry yet.
    REmpback &b = r.Empback;
    b = REmpback{};
    // The leaving record takes its Id from JoutId, the leaving the employee row points to.
    b.Id = JoutIdFld->AsInteger();
    b.EmpId = e.Id;
    b.EmpCode = j.Code;
    b.EmpName = e.Name;
    b.Disdate = DisDateFld->Value();
    b.Distype = DisTypeFld->AsString();
    b.Dismarks = DismarksFld->AsString();
    b.Disman = DismanFld->AsString();
    // The "out" side of the leaving repeats the current employment: join date, department and
    // post.
    b.OutDutydate = j.JoinDate;
    b.OutDeptId = j.DutyDeptId;
    b.OutDeptPath = j.DutyDeptPath;
    b.OutDuty = j.DutyName;

    REmpTrial &t = r.EmpTrial;
    t = REmpTrial{};
    t.EmpId = e.Id;
    // Taken from the t.EmpId alias, so it is set only when a trial row exists.
    t.TryId = TryIdFld->AsInteger();
    t.Code = j.Code;
    t.Name = e.Name;
    t.TryJob = TryJobFld->AsString();
    t.TryDate1 = TryDate1Fld->Value();
    t.TryDate2 = TryDate2Fld->Value();
    t.TryWage = TryWageFld->AsFloat();
    t.TryPlan = TryPlanFld->AsString();
    t.TestDate = TestDateFld->Value();
    t.Testman = TestmanFld->AsString();
    t.TryResult = TryResultFld->AsString();
    // Images are not part of the query; GetEmployees loads them separately.
    r.Empimgs.clear();
}

// Returns empty records when the set is closed or has no rows; otherwise reads the current row and
// then loads the photo and images by id.
REmployees TEmployeeSet::GetEmployees() const
{
    REmployees r;
    if (!Active() || IsEmpty())
        return r;
    ReadRecords(r);
    r.Employee.Photo = LoadPhoto(r.Employee.Id);
    r.Empimgs = LoadImages(r.Employee.Id);
    return r;
}

// Writes into the current row, which must already be in Edit or Append. Leaving and trial fields
// are not touched, so an employee save keeps what the list shows for them.
void TEmployeeSet::writeRow(const REmployee &e, const REmpjoin &j)
{
    IdFld->SetValue(e.Id);
    NameFld->SetValue(e.Name);
    NickNameFld->SetValue(e.NickName);
    SexFld->SetValue(e.Sex);
    IsMryFld->SetValue(e.IsMry);
    FolkFld->SetValue(e.Folk);
    DiplomaFld->SetValue(e.Diploma);
    DegreeFld->SetValue(e.Degree);
    PartyFld->SetValue(e.Party);
    JobTitleFld->SetValue(e.JobTitle);
    NativeFld->SetValue(e.Native);
    BirthPlaceFld->SetValue(e.BirthPlace);
    HukouFld->SetValue(e.Hukou);
    BloodtypeFld->SetValue(e.Bloodtype);
    ReligionFld->SetValue(e.Religion);
    MiliviceFld->SetValue(e.Milivice);
    IdCodeFld->SetValue(e.IdCode);
    BirthdayFld->SetValue(e.Birthday);
    GraduateDateFld->SetValue(e.GraduateDate);
    StatureFld->SetValue(e.Stature > 0 ? QVariant(e.Stature) : QVariant());   // no height: empty
    TelFld->SetValue(e.Tel);
    AddressFld->SetValue(e.Address);
    SchoolFld->SetValue(e.School);
    SpecialtyFld->SetValue(e.Specialty);
    BiographyFld->SetValue(e.Biography);
    SocialRelationFld->SetValue(e.SocialRelation);
    RewardsFld->SetValue(e.Rewards);
    TechtitlesFld->SetValue(e.Techtitles);
    TrainingFld->SetValue(e.Training);
    OtherNoteFld->SetValue(e.OtherNote);
    for (int i = 0; i < 12; ++i)
        SFld[i]->SetValue(e.S[size_t(i)]);
    for (int i = 0; i < 3; ++i) {
        FFld[i]->SetValue(e.F[size_t(i)]);
        DFld[i]->SetValue(e.D[size_t(i)]);
    }
    CodeFld->SetValue(j.Code);
    BankIdFld->SetValue(j.BankId);
    YangBaoIdFld->SetValue(j.YangBaoId);
    YiBaoIdFld->SetValue(j.YiBaoId);
    JoindateFld->SetValue(j.JoinDate);
    EmployTypeFld->SetValue(j.EmployType);
    ComeFromFld->SetValue(j.ComeFrom);
    DutyDeptIdFld->SetValue(j.DutyDeptId);
    DutyNameFld->SetValue(j.DutyName);
    GangchiFld->SetValue(j.Gangchi);
    GangchiBZFld->SetValue(j.GangchiBZ);
    JinengFld->SetValue(j.Jineng);
    JinengBZFld->SetValue(j.JinengBZ);
    DutydateFld->SetValue(j.Dutydate);
}

// ---- row handlers -------------------------------------------------------------------------------

bool TEmployeeSet::PostEmployeeRow(REmployee &e, REmpjoin &j)
{
    // The database is written first; if that fails the loaded rows stay as they were, and with the
    // set closed the database save is all there is to do.
    if (!SaveEmployee(e, j))
        return false;
    if (!Active())
        return true;
    // A listed employee is edited; a new one (or one not listed) is appended at the cursor.
    if (Locate(QStringLiteral("Id"), e.Id))
        Edit();
    else
        Append();
    writeRow(e, j);
    Post();
    return true;
}

// Deletes only an employee whose row is in the loaded list; the database delete runs before the
// row is removed from memory.
bool TEmployeeSet::RemoveEmployeeRow(const REmployee &e)
{
    if (!Active() || !Locate(QStringLiteral("Id"), e.Id))
        return false;
    if (!DeleteEmployee(e))
        return false;
    RemoveRow();
    return true;
}

// Steps back from the row with r's id; if that id is not found, the step starts from wherever the
// cursor stood.
bool TEmployeeSet::PriorEmployee(REmployees &r)
{
    if (!Active() || IsEmpty())
        return false;
    Locate(QStringLiteral("Id"), r.Employee.Id);
    TDataSet::Prior();
    r = GetEmployees();
    return true;
}

// Returns the record of the row after r's, reading it into r.
bool TEmployeeSet::NextEmployee(REmployees &r)
{
    if (!Active() || IsEmpty())
        return false;
    // After the row was removed the cursor already stands on the row that followed it.
    if (Locate(QStringLiteral("Id"), r.Employee.Id))
        TDataSet::Next();
    r = GetEmployees();
    return true;
}

// Changes a loaded row in place so the list shows a saved change without running the query again;
// returns false and does nothing when the employee is not listed.
bool TEmployeeSet::changeRow(int empId, const std::function<void()> &change)
{
    if (!Active() || !Locate(QStringLiteral("Id"), empId))
        return false;
    Edit();
    change();
    Post();
    return true;
}

// Copies a saved leaving into the row, which then points to it through JoutId.
void TEmployeeSet::ApplyLeavingRow(const REmpback &b)
{
    changeRow(b.EmpId, [&] {
        JoutIdFld->SetValue(b.Id);
        DisDateFld->SetValue(b.Disdate);
        DisTypeFld->SetValue(b.Distype);
        DismarksFld->SetValue(b.Dismarks);
        DismanFld->SetValue(b.Disman);
    });
}

// Clears every leaving field, so the row shows the employee in service again.
void TEmployeeSet::ClearLeavingRow(int empId)
{
    changeRow(empId, [&] {
        for (TField *f : {JoutIdFld, DisDateFld, DisTypeFld, DismarksFld, DismanFld})
            f->Clear();
    });
}

void TEmployeeSet::ApplyTrialRow(const REmpTrial &t)
{
    changeRow(t.EmpId, [&] {
        // TryId 0 falls back to EmpId, which matches what kQuery puts in TryId for an employee
        // with a trial row.
        TryIdFld->SetValue(t.TryId ? t.TryId : t.EmpId);
        TryJobFld->SetValue(t.TryJob);
        TryDate1Fld->SetValue(t.TryDate1);
        TryDate2Fld->SetValue(t.TryDate2);
        TryWageFld->SetValue(t.TryWage);
        TryPlanFld->SetValue(t.TryPlan);
        TestDateFld->SetValue(t.TestDate);
        TestmanFld->SetValue(t.Testman);
        TryResultFld->SetValue(t.TryResult);
    });
}

void TEmployeeSet::ClearTrialRow(int empId)
{
    changeRow(empId, [&] {
        for (TField *f : {TryIdFld, TryJobFld, TryDate1Fld, TryDate2Fld, TryWageFld, TryPlanFld, TestDateFld,
                          TestmanFld, TryResultFld})
            f->Clear();
    });
}

// Reads the employee again; if he is gone from the database, the row is removed and false is
// returned. Fields are copied by index, which works because both sets come from the same
// constructor with the same field order. Only data fields are copied; calculated fields are
// recomputed.
bool TEmployeeSet::RefreshRow(int empId)
{
    if (!Active() || !Locate(QStringLiteral("Id"), empId))
        return false;
    // A separate one-row set, so the cursor and filter of this set are not disturbed.
    TEmployeeSet one;
    one.Open(QueryText(QString(), QStringLiteral(" where e.Id=:Id")), {MakeParam(QStringLiteral("Id"), empId)});
    if (one.IsEmpty()) {
        RemoveRow();
        return false;
    }
    Edit();
    for (int k = 0; k < FieldCount(); ++k) {
        TField *f = Fields(k);
        if (f->FieldKind() == TFieldKind::Data)
            f->SetValue(one.Fields(k)->Value());
    }
    Post();
    return true;
}

// Each handler captures this, so the set must outlive the handlers it hands out.
TEmployeeHandlers TEmployeeSet::Handlers()
{
    TEmployeeHandlers h;
    h.PostRow = [this](REmployee &e, REmpjoin &j) { return PostEmployeeRow(e, j); };
    h.RemoveRow = [this](const REmployee &e) { return RemoveEmployeeRow(e); };
    h.Prior = [this](REmployees &r) { return PriorEmployee(r); };
    h.Next = [this](REmployees &r) { return NextEmployee(r); };
    h.LeavingApplied = [this](const REmpback &b) { ApplyLeavingRow(b); };
    h.LeavingUndone = [this](int id) { ClearLeavingRow(id); };
    h.TrialApplied = [this](const REmpTrial &t) { ApplyTrialRow(t); };
    h.TrialDeleted = [this](int id) { ClearTrialRow(id); };
    return h;
}

// ---- class operations ---------------------------------------------------------------------------

namespace {
// An operator who sees ID and account numbers covered cannot change them: the stored values
// go back into the statement's parameters (a covered text must never be saved over a number).
void keepCovered(TDBParameters &p, const QString &table, const QString &keyColumn, int key)
{
    // Only an operator for whom number masking applies is affected; for others the parameters stay
    // as built.
    if (!FieldMask::Applies(TFieldMask::Number))
        return;
    // Collects the parameter columns that the mask covers.
    QStringList cols;
    for (const TDBParameter &param : std::as_const(p))
        if (FieldMask::OfColumn(param.Name) != TFieldMask::None)
            cols << param.Name;
    // Reads the stored values of those columns under the key.
    QSqlQuery q = Session.Select(QStringLiteral("select %1 from %2 where %3=:Key").arg(cols.join(QLatin1Char(',')), table, keyColumn),
                                 {MakeParam(QStringLiteral("Key"), key)});
    // Without a stored row the parameters stay as they are.
    if (!q.next())
        return;
    // The stored values go back in by position, since the select lists the columns in the order of
    // cols.
    for (TDBParameter &param : p) {
        const int at = int(cols.indexOf(param.Name));
        if (at >= 0)
            param.Value = q.value(at);
    }
}

// The parameters of the employee's row as StoreEmployee writes it (without Id).
TDBParameters employeeParams(const REmployee &e)
{
    // The names and order match the placeholders of kInsertEmployee and kUpdateEmployee, and also
    // make up the stamp in StoredStamp. A stature of 0 or less is stored as null.
    TDBParameters p = {
        MakeParam(QStringLiteral("Name"), e.Name), MakeParam(QStringLiteral("NickName"), e.NickName),
        MakeParam(QStringLiteral("Sex"), e.Sex), MakeParam(QStringLiteral("IsMry"), e.IsMry),
        MakeParam(QStringLiteral("Folk"), e.Folk), MakeParam(QStringLiteral("Diploma"), e.Diploma),
        MakeParam(QStringLiteral("Degree"), e.Degree), MakeParam(QStringLiteral("Party"), e.Party),
        MakeParam(QStringLiteral("JobTitle"), e.JobTitle), MakeParam(QStringLiteral("Native"), e.Native),
        MakeParam(QStringLiteral("BirthPlace"), e.BirthPlace), MakeParam(QStringLiteral("IdCode"), e.IdCode),
        MakeParam(QStringLiteral("Birthday"), e.Birthday), MakeParam(QStringLiteral("Tel"), e.Tel),
        MakeParam(QStringLiteral("Hukou"), e.Hukou), MakeParam(QStringLiteral("Address"), e.Address),
        MakeParam(QStringLiteral("Milivice"), e.Milivice), MakeParam(QStringLiteral("Stature"), e.Stature > 0 ? QVariant(e.Stature) : QVariant()),
        MakeParam(QStringLiteral("Bloodtype"), e.Bloodtype), MakeParam(QStringLiteral("Religion"), e.Religion),
        MakeParam(QStringLiteral("School"), e.School), MakeParam(QStringLiteral("GraduateDate"), e.GraduateDate),
        MakeParam(QStringLiteral("Specialty"), e.Specialty), MakeParam(QStringLiteral("Biography"), e.Biography),
        MakeParam(QStringLiteral("SocialRelation"), e.SocialRelation),
        MakeParam(QStringLiteral("Rewards"), e.Rewards), MakeParam(QStringLiteral("Techtitles"), e.Techtitles),
        MakeParam(QStringLiteral("Training"), e.Training), MakeParam(QStringLiteral("OtherNote"), e.OtherNote),
    };
    // The names of the free fields, made once (an import builds these for every row).
    static const QStringList s = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4"),
                                  QStringLiteral("S5"), QStringLiteral("S6"), QStringLiteral("S7"), QStringLiteral("S8"),
                                  QStringLiteral("S9"), QStringLiteral("S10"), QStringLiteral("S11"), QStringLiteral("S12")};
    static const QStringList f = {QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3")};
    static const QStringList d = {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3")};
    // 18 is 12 free texts plus 3 floats plus 3 dates; the extra one is the key.
    p.reserve(p.size() + 18 + 1);   // and the key, which the writers append
    for (int i = 0; i < 12; ++i)
        p.append(MakeParam(s[i], e.S[size_t(i)]));
    for (int i = 0; i < 3; ++i) {
        p.append(MakeParam(f[i], e.F[size_t(i)]));
        p.append(MakeParam(d[i], e.D[size_t(i)]));
    }
    return p;
}

// The parameters of the employment's row (without EmpId); dutydate: what Dutydate gets.
TDBParameters empjoinParams(const REmpjoin &j, const QVariant &dutydate)
{
    // Dutydate is passed in separately: StoreEmployee may keep the stored one, while the writer
    // uses the join date.
    return {
        MakeParam(QStringLiteral("Code"), j.Code), MakeParam(QStringLiteral("BankId"), j.BankId),
        MakeParam(QStringLiteral("YangBaoId"), j.YangBaoId), MakeParam(QStringLiteral("YiBaoId"), j.YiBaoId),
        MakeParam(QStringLiteral("JoinDate"), j.JoinDate), MakeParam(QStringLiteral("EmployType"), j.EmployType),
        MakeParam(QStringLiteral("ComeFrom"), j.ComeFrom), MakeParam(QStringLiteral("Dutydate"), dutydate),
        MakeParam(QStringLiteral("DutyDeptId"), nullIfEmpty(j.DutyDeptId)),
        MakeParam(QStringLiteral("DutyName"), j.DutyName), MakeParam(QStringLiteral("Gangchi"), j.Gangchi),
        MakeParam(QStringLiteral("GangchiBZ"), j.GangchiBZ), MakeParam(QStringLiteral("Jineng"), j.Jineng),
        MakeParam(QStringLiteral("JinengBZ"), j.JinengBZ),
    };
}

// A new employee never takes over a deleted one's history: its key is above both.
QStringList newKeyReferences() { return {QStringLiteral("changelog.EmpId")}; }

// The employee's row under key, with its history.
int insertEmployeeRow(const TDBParameters &p, int key)
{
    // Returns the count of rows touched; history is recorded only for a single inserted row, with
    // the same parameters that were stored.
    TDBParameters withId = p;
    withId.append(MakeParam(QStringLiteral("Id"), key));
    const int n = Session.Execute(QString::fromLatin1(kInsertEmployee), withId);
    if (n == 1)
        TRowWatch::Inserted(QStringLiteral("employee"), QStringLiteral("Id"), key, withId);
    return n;
}

// Runs write; the unique index's refusal of a repeated file number becomes DuplicateCodeText.
template <typename Fn>
bool refusingRepeatedCode(const QString &code, Fn write)
{
    // A unique violation is rethrown with the file number message, keeping the database's own
    // message and SQL. Without a known code, or for any other error, the original exception passes
    // through unchanged.
    try {
        return write();
    } catch (const EDatabaseError &err) {
        if (err.isUniqueViolation() && !code.isEmpty())
            throw EDatabaseError(TEmployeeSet::DuplicateCodeText(code), err.dbMessage(), err.sql(), true);
        throw;
    }
}

// A new employment row of employee id (jp with EmpId), with its history.
bool insertEmpjoinRow(const QString &code, const TDBParameters &jp, int id)
{
    // Success only when the insert touched one row; the history of the new row is recorded after
    // that.
    return refusingRepeatedCode(code, [&] {
        if (Session.Execute(QString::fromLatin1(kInsertEmpjoin), jp) != 1)
            return false;
        TRowWatch::Inserted(QStringLiteral("empjoin"), QStringLiteral("EmpId"), id, jp);
        return true;
    });
}

// The stamp of what is stored for the employee now ("" when the employee is gone).
QString currentStamp(int id)
{
    // Reads through the same query and ReadRecords as the list, so the stamp is built exactly as
    // ReadStamp was.
    TEmployeeSet one;
    one.Open(TEmployeeSet::QueryText(QString(), QStringLiteral(" where e.Id=:Id")), {MakeParam(QStringLiteral("Id"), id)});
    if (one.IsEmpty())
        return QString();
    REmployees r;
    one.ReadRecords(r);
    return r.Employee.ReadStamp;
}
} // namespace

// Joins every stored value, each followed by \x1f, so moved text still changes the stamp: "ab","c"
// and "a","bc" give different stamps.
QString TEmployeeSet::StoredStamp(const REmployee &e, const REmpjoin &j)
{
    QString stamp;
    for (const TDBParameter &p : employeeParams(e) + empjoinParams(j, j.Dutydate)) {
        stamp += VarToStr(p.Value);
        stamp += QLatin1Char('\x1f');
    }
    return stamp;
}

// Writes the employee row, then the employment row. Returns false when a statement touches a row
// count other than one, and throws on database errors and repeated file numbers. It opens no
// transaction of its own; SaveEmployee wraps it. e and j get the ids and Dutydate only when both
// writes succeed.
bool TEmployeeSet::StoreEmployee(REmployee &e, REmpjoin &j)
{
    TDBParameters p = employeeParams(e);
    int id = e.Id;
    // Id 0 or below means a new employee: InsertWithNewKey picks the key and runs the insert with
    // it, and returns 0 when it fails.
    if (id <= 0) {
        id = InsertWithNewKey(QStringLiteral("employee"), QStringLiteral("Id"),
                              [&](int key) { return insertEmployeeRow(p, key); }, newKeyReferences());
        if (id == 0)
            return false;
    } else {
        p.append(MakeParam(QStringLiteral("Id"), id));
        // Masked numbers are replaced with the stored values before the update is built.
        keepCovered(p, QStringLiteral("employee"), QStringLiteral("Id"), id);
        // The watch is made before the update and recorded only after the update touched one row.
        TRowWatch watch(QStringLiteral("employee"), QStringLiteral("Id"), id);
        if (Session.Execute(QString::fromLatin1(kUpdateEmployee), p) != 1)
            return false;
        watch.Record();
    }

    // The date of taking the current post stays what a transfer made it, unless the join date
    // itself changed or none was stored yet.
    QVariant dutydate = j.JoinDate;
    // Reads what is stored for the employment, both to decide between update and insert and to get
    // the stored Dutydate.
    auto existing = ScratchSet();
    existing->Open(QStringLiteral("select EmpId, JoinDate, Dutydate from empjoin where EmpId=:EmpId"),
                   {MakeParam(QStringLiteral("EmpId"), id)});
    const bool exists = !existing->IsEmpty();
    if (exists) {
        const QVariant stored = existing->FieldByName(QStringLiteral("Dutydate"))->Value();
        const QDate storedJoin = VarToDate(existing->FieldByName(QStringLiteral("JoinDate"))->Value());
        // If the stored join date equals the new one and a Dutydate is stored, that Dutydate is
        // kept (for example one set by a transfer). If the join date changed, Dutydate becomes the
        // new join date.
        if (VarToDate(stored).isValid() && storedJoin == dateOf(j.JoinDate))
            dutydate = stored;
    }
    TDBParameters jp = empjoinParams(j, dutydate);
    jp.append(MakeParam(QStringLiteral("EmpId"), id));
    // A new employment row has nothing stored to keep.
    if (exists)
        keepCovered(jp, QStringLiteral("empjoin"), QStringLiteral("EmpId"), id);
    // Repeated file numbers are refused by the database itself (a unique index); the check
    // before gives the same words where the index could not be made yet.
    if (!j.Code.isEmpty() &&
        !Session.SelectValue(QStringLiteral("select EmpId from empjoin where Code=:Code and Code<>'' and EmpId<>:EmpId"),
                             {MakeParam(QStringLiteral("Code"), j.Code), MakeParam(QStringLiteral("EmpId"), id)})
             .isNull())
        throw EDatabaseError(DuplicateCodeText(j.Code));
    // The update gets the same repeated-code message as the insert if the unique index refuses it.
    if (exists) {
        const bool updated = refusingRepeatedCode(j.Code, [&] {
            TRowWatch watch(QStringLiteral("empjoin"), QStringLiteral("EmpId"), id);
            if (Session.Execute(QString::fromLatin1(kUpdateEmpjoin), jp) != 1)
                return false;
            watch.Record();
            return true;
        });
        if (!updated)
            return false;
    } else if (!insertEmpjoinRow(j.Code, jp, id)) {
        return false;
    }
    // The ids and the Dutydate actually stored are written back only after both rows were written.
    e.Id = id;
    j.EmpId = id;
    j.Dutydate = dutydate;
    return true;
}

namespace {
// Loads rows rows into table at once (on the server one COPY stream). params holds the
// parameters of each row in turn, named after their columns, the same for every row.
bool loadRows(const QString &table, const TDBParameters &params, int rows)
{
    // Each row has the same number of parameters, so perRow is the total divided by rows: 150
    // parameters for 3 rows gives 50. The first row's names become the column list.
    const int perRow = int(params.size()) / rows;
    QStringList columns;
    for (int k = 0; k < perRow; ++k)
        columns << params[k].Name;
    // Every column type is left unknown, so the loader works from the values themselves.
    TRowLoader load(Session, table, columns, QList<QMetaType::Type>(perRow, QMetaType::UnknownType));
    QList<QVariant> row(perRow);
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < perRow; ++k) {
            row[k] = params[r * perRow + k].Value;
        }
        load.Add(row);
    }
    load.Finish();
    return true;
}
} // namespace

// The first key is taken once when the writer is made and then counted up for each employee. Rows
// per insert is at least 1.
TNewEmployeeWriter::TNewEmployeeWriter()
    : m_next(TEmployeeSet::NewKey(QStringLiteral("employee"), QStringLiteral("Id"), newKeyReferences())),
      m_rowsPerInsert(std::max(1, Session.Dialect().RowsPerInsert()))
{
}

bool TNewEmployeeWriter::Add(REmployee &e, REmpjoin &j)
{
    // e and j get their ids at once, even when the rows are only queued.
    const int key = m_next++;
    TDBParameters ep = employeeParams(e);
    TDBParameters jp = empjoinParams(j, j.JoinDate);
    jp.append(MakeParam(QStringLiteral("EmpId"), key));
    e.Id = key;
    j.EmpId = key;
    j.Dutydate = j.JoinDate;
    // With one row per insert, each employee and employment is inserted directly, and the result
    // of both inserts is returned.
    if (m_rowsPerInsert == 1)
        return insertEmployeeRow(ep, key) == 1 && insertEmpjoinRow(j.Code, jp, key);
    // Queued rows need Id among their parameters because loadRows takes its columns from the
    // names. History is recorded when the row is queued.
    ep.append(MakeParam(QStringLiteral("Id"), key));
    TRowWatch::Inserted(QStringLiteral("employee"), QStringLiteral("Id"), key, ep);
    TRowWatch::Inserted(QStringLiteral("empjoin"), QStringLiteral("EmpId"), key, jp);
    m_employees += ep;
    m_joins += jp;
    m_lastCode = j.Code;
    // Returns true while the queue is below the limit; the row that reaches it triggers Flush.
    // With 100 rows per insert, rows 1 to 99 only queue and row 100 loads all 100. Rows still
    // queued reach the database only when Flush is called.
    return ++m_queued < m_rowsPerInsert || Flush();
}

bool TNewEmployeeWriter::Flush()
{
    // An empty queue has nothing to load.
    if (m_queued == 0)
        return true;
    // The queue is emptied before loading, so rows are never loaded twice even if the load throws.
    const int rows = std::exchange(m_queued, 0);
    const TDBParameters employees = std::exchange(m_employees, {}), joins = std::exchange(m_joins, {});
    // Employees load before employments, so each employment row is written after its employee row.
    loadRows(QStringLiteral("employee"), employees, rows);
    // With one row the file number that the unique index refuses is known.
    return refusingRepeatedCode(rows == 1 ? m_lastCode : QString(),
                                [&] { return loadRows(QStringLiteral("empjoin"), joins, rows); });
}

QString TEmployeeSet::ChangedMeanwhileText()
{
    return QStringLiteral("该职员的资料已被其他用户修改, 没有保存. 请重新读取该职员后再修改并保存.");
}

QString TEmployeeSet::DuplicateCodeText(const QString &code)
{
    // Uses the renamable caption of the file number, followed by the quoted number.
    return QStringLiteral("%1\"%2\"已经有职员在用").arg(cap("Code"), code);
}

bool TEmployeeSet::SaveEmployee(REmployee &e, REmpjoin &j)
{
    // Works on copies, so e and j stay as they were whenever the save fails.
    REmployee e2 = e;
    REmpjoin j2 = j;
    try {
        InTransaction([&] {
            // Another workstation may have saved this employee since it was read here: under
            // the lock, what is stored must still be what was read, or the save would undo
            // that change unseen.
            if (e2.Id > 0 && !e2.ReadStamp.isEmpty()) {
                // The table is locked before the comparison, so the stamp is checked and the row
                // written under the same lock.
                Session.LockTable(QStringLiteral("employee"));
                const QString stored = currentStamp(e2.Id);   // "": gone, refused below
                if (!stored.isEmpty() && stored != e2.ReadStamp)
                    throw EChangedMeanwhile();
            }
            // A false result from StoreEmployee becomes ESaveRejected and leaves the transaction
            // body.
            if (!StoreEmployee(e2, j2))
                throw ESaveRejected();
            // The new stamp lets the next save from this editor pass the check.
            e2.ReadStamp = currentStamp(e2.Id);
        });
    } catch (const ESaveRejected &) {
        InfoMessage(QStringLiteral("保存失败, 没有返回有效标志"));
        return false;
    } catch (const EChangedMeanwhile &) {
        InfoMessage(ChangedMeanwhileText());
        return false;
    } catch (const EDatabaseError &err) {
        InfoMessage(err.message());
        return false;
    }
    // The results go back to the caller only after the transaction body has completed.
    e = e2;
    j = j2;
    // Department path and work age are not stored columns; they are worked out again for the
    // returned record.
    j.DutyDeptPath = DeptSet.PathOf(j.DutyDeptId);
    j.AgeOfWork = VarToInt(YearsSince(j.JoinDate, QDate::currentDate(), 1));
    // The notification is sent only after a successful save.
    TNotifications::Instance().SendEmployeeChanged(e.Id);
    return true;
}

bool TEmployeeSet::FetchEmployee(int id, int mode, REmployees &r)
{
    // Mode 0 takes that id, mode 1 the next higher id, and any other mode the next lower id; "top
    // 1" keeps only the first row of that order.
    const char *cond = mode == 0 ? " where e.Id=:Id" : mode == 1 ? " where e.Id>:Id order by e.Id"
                                                                 : " where e.Id<:Id order by e.Id desc";
    TEmployeeSet one;
    one.Open(QueryText(QStringLiteral("top 1"), QString::fromLatin1(cond)), {MakeParam(QStringLiteral("Id"), id)});
    if (one.IsEmpty())
        return false;
    r = one.GetEmployees();
    return true;
}

bool TEmployeeSet::DeleteEmployee(const REmployee &e)
{
    // CheckRight is called before anything is read or deleted.
    CheckRight(10);
    // The same EmpId parameter serves every statement in kDeletes and the payroll count.
    const TDBParameters p = {MakeParam(QStringLiteral("EmpId"), e.Id)};
    // Payroll history is kept: an employee who was paid leaves through a leaving, never by
    // deleting (the months would otherwise attach to the next employee with this id).
    if (VarToInt(Session.SelectValue(QStringLiteral("select count(*) from gz_monthemp where EmpId=:EmpId"), p)) > 0) {
        InfoMessage(QStringLiteral("该职员已有工资记录,不能删除. 请为其办理离职."));
        return false;
    }
    try {
        InTransaction([&] {
            // The row counts of these deletes are not checked; zero rows is normal for an employee
            // with no such records.
            for (const char *sql : kDeletes)
                Session.Execute(QString::fromLatin1(sql), p);
            // Only the employee row itself must be deleted exactly once; a count other than one
            // means it was already gone.
            TRowWatch watch(QStringLiteral("employee"), QStringLiteral("Id"), e.Id);
            if (Session.Execute(QStringLiteral("delete from employee where Id=:Id"),
                                {MakeParam(QStringLiteral("Id"), e.Id)}) != 1)
                throw ESaveRejected();
            watch.Record();
        });
    } catch (const ESaveRejected &) {
        InfoMessage(QStringLiteral("没有返回成功删除的标志,记录可能已被其他用户删除."));
        return false;
    } catch (const EDatabaseError &err) {
        InfoMessage(err.message());
        return false;
    }
    return true;
}
