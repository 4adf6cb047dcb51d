/*
 * Keeps each employee's payroll account set in gz_accountemp and lists it next to the employee's
 * personnel data so that only the set can be edited. Open first adds the missing assignment rows,
 * then reads the employees in service and records each one's set in m_readAccount. SaveAssignments
 * compares the rows against that record and writes only the sets that differ, then records the
 * saved values. Open must therefore run before SaveAssignments; rows that were never read are
 * never written.
 */
#include "payroll/GzAccountempSet.h"

#include "data/hxLib.h"
#include "payroll/GzDbs.h"
#include "personnel/Department.h"

TgzAccountempSet::TgzAccountempSet(QObject *parent) : TQuerySet(parent)
{
    SetName(QStringLiteral("gzAccountemp"));
    // Accounts is opened before the lookup field is defined, because AccountName reads its text
    // from these rows.
    Accounts.Open();
    AccountIdFld = AddField(ftInteger, QStringLiteral("AccountId"), -1, false);
    AccountNameFld = AddLookupField(ftWideString, QStringLiteral("AccountName"), QStringLiteral("AccountId"), &Accounts,
                                    QStringLiteral("Id"), QStringLiteral("AcountName"), true, QStringLiteral("适用账套"));
    AccountNameFld->SetSize(50);
    EmpIdFld = AddField(ftInteger, QStringLiteral("EmpId"), -1, false);
    EmpCodeFld = AddField(ftWideString, QStringLiteral("EmpCode"), 50, true, QStringLiteral("档案号"));
    EmpNameFld = AddField(ftWideString, QStringLiteral("EmpName"), 50, true, QStringLiteral("姓名"));
    DutydateFld = AddField(ftDateTime, QStringLiteral("Dutydate"), -1, true, QStringLiteral("入职日期"));
    // m_dept is created with this set and deleted in the destructor; DutyDeptIdFld is the field it
    // provides.
    m_dept = new TDeptIdField(this, QStringLiteral("DutyDeptId"), QStringLiteral("DutyDeptName"), QStringLiteral("DutyDeptPath"));
    DutyDeptIdFld = m_dept->Field();
    DutyNameFld = AddField(ftWideString, QStringLiteral("DutyName"), 50, true, QStringLiteral("岗位"));
    SexFld = AddField(ftWideString, QStringLiteral("Sex"), 4, true, QStringLiteral("性别"));
    DiplomaFld = AddField(ftWideString, QStringLiteral("Diploma"), 10, true, QStringLiteral("学历"));
    JobTitleFld = AddField(ftWideString, QStringLiteral("JobTitle"), 20, true, QStringLiteral("职称"));
    TelFld = AddField(ftWideString, QStringLiteral("Tel"), 50, true, QStringLiteral("联系电话"));
    TelFld->SetMask(TFieldMask::Phone);
    BankIdFld = AddField(ftWideString, QStringLiteral("BankId"), 50, true, QStringLiteral("工资帐号"));
    EmployTypeFld = AddField(ftWideString, QStringLiteral("EmployType"), 50, true, QStringLiteral("用工形式"));
    JoindateFld = AddField(ftDateTime, QStringLiteral("Joindate"), -1, true, QStringLiteral("入职日期"));
    GangchiFld = AddField(ftWideString, QStringLiteral("Gangchi"), 50, true, QStringLiteral("岗次"));
    GangchiBZFld = AddField(ftFloat, QStringLiteral("GangchiBZ"), -1, true, QStringLiteral("岗次标准"));
    JinengFld = AddField(ftWideString, QStringLiteral("Jineng"), 50, true, QStringLiteral("技能"));
    JinengBZFld = AddField(ftFloat, QStringLiteral("JinengBZ"), -1, true, QStringLiteral("技能标准"));
    GangchiBZFld->SetMoney();
    JinengBZFld->SetMoney();
    // Every column except the set and its name is locked, so the window can change nothing but the
    // assignment.
    for (int i = 0; i < FieldCount(); ++i)
        if (Fields(i) != AccountIdFld && Fields(i) != AccountNameFld)
            Fields(i)->SetReadOnly(true);
}

TgzAccountempSet::~TgzAccountempSet() { delete m_dept; }

void TgzAccountempSet::AddMissingAssignments()
{
    // Under the table's lock, so that two workstations never insert the same employee; "not
    // exists" also works when some EmpId there is null (which "not in" would not).
    InTransaction([] {
        LockTable(QStringLiteral("gz_accountemp"));
        Session.Execute(QStringLiteral("insert into gz_accountemp(AccountId, EmpId) select null, ej.EmpId from empjoin ej "
                                       "where not exists (select 1 from gz_accountemp ae where ae.EmpId=ej.EmpId)"));
    });
}

void TgzAccountempSet::Open(const QString &employeeConditions, int accountId)
{
    AddMissingAssignments();
    QString cond = employeeConditions;
    TDBParameters params;
    // A negative accountId adds no condition, so every employee in service is listed.
    if (accountId > 0) {
        cond += QStringLiteral(" and ae.AccountId=:AccountId");
        params.append(MakeParam(QStringLiteral("AccountId"), accountId));
    } else if (accountId == 0) {
        cond += QStringLiteral(" and ae.AccountId is null");
    }
    TSqlSet::Open(QStringLiteral("select ae.*, ej.Code as EmpCode, e.Name as EmpName, ej.Dutydate, ej.DutyDeptId, ej.DutyName, "
                                 "e.Sex, e.Diploma, e.JobTitle, e.Tel, ej.BankId, ej.EmployType, ej.JoinDate as Joindate, "
                                 "ej.Gangchi, ej.GangchiBZ, ej.Jineng, ej.JinengBZ from gz_accountemp ae, employee e, empjoin ej "
                                 "where ae.EmpId=e.Id and ej.EmpId=e.Id and e.JoutId is null%1 order by ej.Code, e.Id").arg(cond),
                  params);
    // The record of what was read is rebuilt on every Open. SaveAssignments compares against it,
    // so only rows changed since this read count as changes.
    m_readAccount.clear();
    for (int r = 0; r < RecordCount(); ++r)
        m_readAccount.insert(VarToInt(CellValue(r, EmpIdFld)), VarToInt(CellValue(r, AccountIdFld)));
}

int TgzAccountempSet::SaveAssignments()
{
    // Edits still pending in the grid are posted first, so the values the loop reads include them.
    PostEdits();
    const int count = RecordCount();
    int written = 0;
    InTransaction([&] {
        for (int r = 0; r < count; ++r) {
            const int emp = VarToInt(CellValue(r, EmpIdFld));
            const int acc = VarToInt(CellValue(r, AccountIdFld));
            // An employee missing from m_readAccount yields 0 here, the same as having no set.
            if (m_readAccount.value(emp) != acc) {
                // Only what this window changed: other operators' changes to other rows stay.
                if (!ExecuteOne(QStringLiteral("update gz_accountemp set AccountId=:AccountId where EmpId=:EmpId"),
                                {MakeParam(QStringLiteral("AccountId"), acc > 0 ? QVariant(acc) : QVariant(QMetaType(QMetaType::Int))),
                                 MakeParam(QStringLiteral("EmpId"), emp)}))
                    throw EDatabaseError(QStringLiteral("职员 %1 的账套设置没有保存: 其账套记录已不存在")
                                             .arg(VarToStr(CellValue(r, EmpNameFld))));
                ++written;
            }
            // Progress is reported for every row, changed or not, as (total, rows done so far).
            if (OnProgress)
                OnProgress(count, r + 1);
        }
    });
    // After the transaction succeeds, the saved values become the new baseline, so a second save
    // with no new edits writes nothing.
    for (int r = 0; r < count; ++r)
        m_readAccount.insert(VarToInt(CellValue(r, EmpIdFld)), VarToInt(CellValue(r, AccountIdFld)));
    return written;
}

bool TgzAccountempSet::AccountOf(int empId, int *accountId)
{
    // This reads the stored row straight from the database and ignores any rows held in memory.
    QSqlQuery q = Session.Select(QStringLiteral("select AccountId from gz_accountemp where EmpId=:EmpId"),
                                 {MakeParam(QStringLiteral("EmpId"), empId)});
    if (!q.next())
        return false;
    // accountId may be null when the caller only needs to know whether the row exists.
    if (accountId)
        *accountId = VarToInt(q.value(0));
    return true;
}
