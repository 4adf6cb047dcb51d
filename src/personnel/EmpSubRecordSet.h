#pragma once
// What an employee keeps besides the HR modules, as lists that only the profile shows: family
// and social relations (relationship), work history (workstory), education (education) and the
// 专项附加扣除 from wage tax (empdeduction). Each is a table keyed by max+1 Id and tied to the employee by EmpId; each set
// is a declaration on TEmpSubRecordSet, which gives all three the same operations:
//
//   TRelationshipSet s;
//   s.OpenFor(empId);                 // the employee's rows
//   TRelationshipData r = s.ReadRow();
//   r.Relation = "母亲";
//   s.PostRecord(r);                  // writes the row, then shows it in the open result
//   s.DeleteRow();                    // deletes the current row, then drops it from the result
//   TRelationshipSet::SaveRecord(r);  // without an open set (class operation)
#include "data/records/ModuleSet.h"

struct TRelationshipData {
    int Id = 0;              // 0: not stored yet
    int EmpId = 0;
    QString Name, Relation;
    QVariant Birthday;       // date or null
    QString CompanyDuty, Note;
};

struct TWorkstoryData {
    int Id = 0;
    int EmpId = 0;
    QVariant BeginDate, EndDate;
    QString Company, Duty, Attester, Note;
};

struct TEducationData {
    int Id = 0;
    int EmpId = 0;
    QVariant BeginDate, EndDate;
    QString School, Major, Attester, Note;   // Major: the education level reached ("学历")
};

// A 专项附加扣除 (子女教育, 赡养老人 ...): a monthly amount from the month of
// BeginDate to the month of EndDate (null: open-ended), both stored as the first day of their
// month.
struct TEmpDeductionData {
    int Id = 0;
    int EmpId = 0;
    QString Kind;            // from the pick list "专项附加扣除"
    QVariant Amount;         // per month; null until typed
    QVariant BeginDate, EndDate;
    QString Notes;
};

// TSelf: the concrete set (the class operations run in a private one of it).
template <class R, class TSelf>
class TEmpSubRecordSet : public TModuleSet<R> {
public:
    using TModuleSet<R>::TModuleSet;
    // Adding, changing and deleting these rows is editing the employee: "职员记录增加,修改权限".
    static constexpr int SaveRight = 9;

    // "select * from <table> where EmpId=:EmpId".
    void OpenFor(int empId)
    {
        this->Open(QStringLiteral("select * from %1 where EmpId=:EmpId").arg(this->Def().Table),
                   {MakeParam(QStringLiteral("EmpId"), empId)});
    }
    // The record of the current row (empty when there is none).
    R ReadRow() const { return this->CurrentRecord(); }

    // Id > 0: updates that row; otherwise inserts under max(Id)+1, which goes into r.Id. True
    // when exactly one row was written.
    static bool SaveRecord(R &r) { return TModuleSet<R>::template StoreRecord<TSelf>(r); }
    // Saves the record through the open result (its row, or a new row: TModuleSet::Save);
    // SaveRecord when no result is open.
    bool PostRecord(R &r) { return this->Active() ? this->Save(r) : SaveRecord(r); }
    // Deletes the row with this Id; true when it was there.
    static bool DeleteRecord(int id)
    {
        R r{};
        r.Id = id;
        return TModuleSet<R>::template DeleteRecord<TSelf>(r);
    }
    // Deletes the current row; on success it leaves the open result too.
    bool DeleteRow() { return this->Delete(); }

protected:
    // Grid widths of the wider columns (pixels), by field.
    void SetWidths(std::initializer_list<std::pair<const char *, int>> widths)
    {
        for (const auto &[field, width] : widths)
            this->FieldByName(QString::fromLatin1(field))->SetDisplayWidth(width);
    }
    // The declaration common to the three tables: Id and EmpId hidden, no employee join.
    static TModuleDef<R> BaseDef(const QString &table)
    {
        TModuleDef<R> d;
        d.Table = table;
        d.KeyField = QStringLiteral("Id");
        d.Key = &R::Id;
        d.KeyColumn = QStringLiteral("Id");
        d.ListSql = QStringLiteral("select * from %1").arg(table);
        d.DeptColumn.clear();
        d.Columns.Stored(ftInteger, QStringLiteral("Id"), 0, QStringLiteral("Id"), &R::Id, false)
            .Stored(ftInteger, QStringLiteral("EmpId"), 0, QStringLiteral("EmpId"), &R::EmpId, false);
        return d;
    }
};

class TRelationshipSet : public TEmpSubRecordSet<TRelationshipData, TRelationshipSet> {
public:
    explicit TRelationshipSet(QObject *parent = nullptr);
    static TModuleDef<TRelationshipData> Def();
    static constexpr int LayoutKey = 38;
};

class TWorkstorySet : public TEmpSubRecordSet<TWorkstoryData, TWorkstorySet> {
public:
    explicit TWorkstorySet(QObject *parent = nullptr);
    static TModuleDef<TWorkstoryData> Def();
    static constexpr int LayoutKey = 39;
};

class TEducationSet : public TEmpSubRecordSet<TEducationData, TEducationSet> {
public:
    explicit TEducationSet(QObject *parent = nullptr);
    static TModuleDef<TEducationData> Def();
    static constexpr int LayoutKey = 40;
};

class TEmpDeductionSet : public TEmpSubRecordSet<TEmpDeductionData, TEmpDeductionSet> {
public:
    explicit TEmpDeductionSet(QObject *parent = nullptr);
    static TModuleDef<TEmpDeductionData> Def();
    static constexpr int LayoutKey = 41;
    static const QString KindList;   // "专项附加扣除"
    // The dates become the first days of their months and the amount is rounded to cents;
    // refused with a message (nothing written): no kind, an amount not above 0, no begin month,
    // an end month before the begin month.
    bool Store() override;
};
