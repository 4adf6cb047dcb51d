#pragma once
// Training records ("培训记录"): one employee attended one course, with score, grade, comment
// and date. The course's details (name, provider, dates, hours, cost) come from the course the
// record names; the record keeps the employee's department name as it was when started.
#include "data/records/ModuleSet.h"

struct RTrain {
    int TrnId = 0;           // 0: not stored yet
    int TrnEmpid = 0;
    QString TrnEmpname, TrnEmpcode;
    QString TrnEmpdept;
    int TrnCourseId = 0;     // required
    QString TrnCourseName, TrnOrgan, CrsForDept;
    QVariant CrsBeginDate, CrsEndDate, CrsHours, CrsFund;
    double TrnPoint = 0;     // stored rounded to two decimals
    QString TrnGrade, TrnComment, TrnNotes;
    QVariant TrnLogdate;
};

inline QString RecordEmpName(const RTrain &r) { return r.TrnEmpname; }

class TTrainWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TTrainWhere(QObject *parent = nullptr);
    TField *EmployeeCriterion() override { return TrnEmpidFld; }
    TField *TrnIdFld, *TrnEmpidFld, *TrnEmpnameFld, *TrnEmpdeptFld, *TrnCourseFld, *TrnOrganFld, *TrnPoint1Fld,
        *TrnPoint2Fld, *TrnGradeFld, *TrnCommentFld, *TrnNotesFld, *TrnLogdate1Fld, *TrnLogdate2Fld;
};

class TTrainSet : public TModuleSet<RTrain> {
public:
    explicit TTrainSet(QObject *parent = nullptr);
    static TModuleDef<RTrain> Def();

    static constexpr int ListGroup = 24, RecordGroup = 25, LayoutKey = 18, ProfileLayoutKey = 35;
    static constexpr int SaveRight = 32, DeleteRight = 31;

    // Rounds the score to two decimals on the decimal value shown (85.555 -> 85.56), then writes.
    bool Store() override;

    static bool StoreTrain(RTrain &r) { return StoreRecord<TTrainSet>(r); }
    static bool DeleteTrain(const RTrain &r) { return DeleteRecord<TTrainSet>(r); }
    static bool Fetch(int key, int direction, RTrain &r) { return FetchNear<TTrainSet>(key, direction, r); }
    // The rows a print of one record hands to the report: the filter record with the key.
    void SearchRecord(const RTrain &r);
    static QString TrainGrades();
    // The department name the employee's employment row holds now (a new record keeps it).
    static QString EmployeeDeptName(int empId);
};
