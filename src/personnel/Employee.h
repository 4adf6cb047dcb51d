#pragma once
// Employees: the one employee query (person, employment, leaving in force, probation) as a
// record set with its labelled and calculated fields, the criteria record that builds its WHERE
// text, the row handlers a list hands to the profile editor, and the class operations that
// save, fetch and delete one employee.
//
// Status follows from the data: in service while employee.JoutId is null; left while it points
// to the empjout row of the leaving in force; on probation while an emptrials row exists.
#include "data/records/CustomWhere.h"
#include "data/records/QuerySet.h"
#include "personnel/EmpRecords.h"

#include <functional>

class TDeptIdField;
struct ROperatorRight;

class TEmployeeWhere : public TCustomWhere {
    Q_OBJECT
public:
    explicit TEmployeeWhere(QObject *parent = nullptr);
    // A fresh empty row; those who left are not included.
    void Reset() override;

    TField *Age1Fld, *Age2Fld, *BirthMonthFld, *BirthDayFld;
    TField *DeptIdFld, *DeptNameFld, *DeptPathFld;
    TField *EmpIdFld, *CodeFld, *NameFld, *WorkAge1Fld, *WorkAge2Fld;
    TField *DutyFld, *DiplomaFld, *SexFld, *FolkFld, *TelFld, *SchoolFld, *NativeFld, *IdCodeFld;
    TField *MarryFld, *ComeFromFld, *EmployTypeFld, *PartyFld, *KeywordFld, *MiliviceFld;
    TField *Stature1Fld, *Stature2Fld, *BloodtypeFld, *ReligionFld, *GraduateDate1Fld, *GraduateDate2Fld;
    TField *DegreeFld, *JobTitleFld, *Joindate1Fld, *Joindate2Fld, *BankIdFld, *YangBaoIdFld, *YiBaoIdFld;
    TField *DisyesFld, *DisDate1Fld, *DisDate2Fld, *DisTypeFld, *DismarksFld, *DismanFld;

private:
    TDeptIdField *m_dept;
};

// What a list hands to the profile editor so that the editor saves and moves within the list's
// rows (each may be empty: the editor then uses the class operations). The four refreshers
// only change the rows: the window that saved the leaving or probation calls them after its
// database operation succeeded.
struct TEmployeeHandlers {
    std::function<bool(REmployee &, REmpjoin &)> PostRow;
    std::function<bool(const REmployee &)> RemoveRow;
    std::function<bool(REmployees &)> Prior;
    std::function<bool(REmployees &)> Next;
    std::function<void(const REmpback &)> LeavingApplied;
    std::function<void(int empId)> LeavingUndone;
    std::function<void(const REmpTrial &)> TrialApplied;
    std::function<void(int empId)> TrialDeleted;
};

class TEmployeeSet : public TQuerySet {
    Q_OBJECT
public:
    explicit TEmployeeSet(QObject *parent = nullptr);

    // The employee query; %1 is "top 1" or empty, %2 the WHERE text (and order).
    static QString QueryText(const QString &top, const QString &where);
    // The WHERE text (beginning " where ", empty without criteria) for a filter and the
    // department rights of an operator, in the order the criteria are documented.
    static QString WhereText(TEmployeeWhere &w, const ROperatorRight &rights);
    // Opens the employees the filter selects, limited to the current operator's departments.
    int Search(TEmployeeWhere &w);

    // The employee of the current row with photo and pictures.
    REmployees GetEmployees() const;
    // The records of the current row without photo and pictures.
    void ReadRecords(REmployees &r) const;

    // Row handlers (the rows change only after the database did).
    bool PostEmployeeRow(REmployee &e, REmpjoin &j);
    bool RemoveEmployeeRow(const REmployee &e);
    bool PriorEmployee(REmployees &r);
    bool NextEmployee(REmployees &r);
    void ApplyLeavingRow(const REmpback &b);
    void ClearLeavingRow(int empId);
    void ApplyTrialRow(const REmpTrial &t);
    void ClearTrialRow(int empId);
    // Reads one employee again into its row (after another window changed it); false when the
    // row or the employee is gone.
    bool RefreshRow(int empId);
    // All of the above bound to this set.
    TEmployeeHandlers Handlers();

    // ---- class operations ----------------------------------------------------------------
    // Both rows in one transaction; a new employee gets max(Id)+1 into e.Id. Failures are
    // shown ("保存失败, 没有返回有效标志" or the database's message) and leave e as it was. A record
    // that carries its ReadStamp is refused (ChangedMeanwhileText) when the stored employee or
    // employment changed since it was read; a saved record carries the stamp of what it stored.
    static bool SaveEmployee(REmployee &e, REmpjoin &j);
    // The employee and employment values a save writes, as one text: equal texts, same rows.
    static QString StoredStamp(const REmployee &e, const REmpjoin &j);
    // "该职员的资料已被其他用户修改, ...": the refusal of a save over another workstation's.
    static QString ChangedMeanwhileText();
    // The same two writes in the caller's transaction (SaveEmployee); statement errors propagate. A
    // file number another employee has is refused with DuplicateCodeText (EDatabaseError).
    static bool StoreEmployee(REmployee &e, REmpjoin &j);
    // "档案号"X"已经有职员在用" (with the renamed caption): the one refusal of a repeated file number.
    static QString DuplicateCodeText(const QString &code);
    // mode 0 this id, 1 the next higher, 2 the next lower; not limited by department rights.
    static bool FetchEmployee(int id, int mode, REmployees &r);
    // Checks right 10, refuses an employee with payroll history, then deletes the employee
    // with everything that refers to it in one transaction.
    static bool DeleteEmployee(const REmployee &e);

    TField *IdFld, *JoutIdFld, *NameFld, *NickNameFld, *SexFld, *BirthPlaceFld, *BirthdayFld, *NativeFld,
        *HukouFld, *AddressFld, *MiliviceFld, *IsMryFld, *StatureFld, *BloodtypeFld, *ReligionFld, *FolkFld,
        *DiplomaFld, *DegreeFld, *PartyFld, *JobTitleFld, *IdCodeFld, *AgeFld, *AgeOfWorkFld, *TelFld,
        *SchoolFld, *GraduateDateFld, *SpecialtyFld, *BiographyFld, *SocialRelationFld, *RewardsFld,
        *TechtitlesFld, *TrainingFld, *OtherNoteFld;
    TField *SFld[12], *FFld[3], *DFld[3];
    TField *CodeFld, *BankIdFld, *YangBaoIdFld, *YiBaoIdFld, *JoindateFld, *EmployTypeFld, *ComeFromFld,
        *DutyDeptIdFld, *DutyDeptNameFld, *DutyDeptPathFld, *DutyNameFld, *GangchiFld, *GangchiBZFld,
        *JinengFld, *JinengBZFld, *DutydateFld;
    TField *DisDateFld, *DisTypeFld, *DismarksFld, *DismanFld;
    TField *TryIdFld, *TryJobFld, *TryDate1Fld, *TryDate2Fld, *TryWageFld, *TryPlanFld, *TestDateFld,
        *TestmanFld, *TryResultFld;

    // Re-applies the renamable captions (labels changed).
    void ApplyLabels();

private:
    void writeRow(const REmployee &e, const REmpjoin &j);
    // Locates the employee's row, applies the change in edit state and posts; false without the row.
    bool changeRow(int empId, const std::function<void()> &change);
    TDeptIdField *m_dept;
    // The day ages are counted to: read once per search, not per row.
    QDate m_today;
};

// Calendar years between a date and today (the year difference); the joining year counts as
// a year of service, so AgeOfWork is that plus one. Null dates give null.
QVariant YearsSince(const QVariant &date, const QDate &today, int plus = 0);

// Writes many new employees in the caller's transaction (import). The caller holds the locks
// of employee and empjoin to the end of the transaction and has checked the file numbers (a
// repeat is still refused by the unique index): the keys count up from one read of the first
// free key, nothing is looked up per employee. Where the engine's dialect takes many rows to
// an insert (the server) the rows are queued and loaded a batch at a time; the file engine
// writes each row with its prepared single-row statements.
class TNewEmployeeWriter {
public:
    TNewEmployeeWriter();
    // Both rows under the next key (Dutydate = join date), which e.Id and j.EmpId receive;
    // written now or with the next batch. False when the database wrote fewer rows than given.
    bool Add(REmployee &e, REmpjoin &j);
    // Writes what is still queued.
    bool Flush();

private:
    int m_next = 0;
    int m_rowsPerInsert = 1;
    int m_queued = 0;
    TDBParameters m_employees, m_joins;   // of the queued rows, one row after the other
    QString m_lastCode;
};
