#pragma once
// Training courses ("培训课程"), each run by at most one provider (OrganId 0: none). A course
// that training records name is not deleted.
#include "data/records/ModuleSet.h"

struct RTrainCourse {
    int CourseId = 0;        // 0: not stored yet
    QString CourseName;      // required
    QString CourseType;
    int OrganId = 0;
    QString OrganName;       // the provider's name (read with the course, never written)
    QString ForDept, ForObject;
    QVariant BeginDate, EndDate;
    QVariant CourseHours, CourseFund;   // null (an empty box) is stored as 0
    QString CourseNotes;
};

class TTrainCourseWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TTrainCourseWhere(QObject *parent = nullptr);
    TField *CourseNameFld, *CourseTypeFld, *ForDeptFld, *ForObjectFld, *BeginDate1Fld, *BeginDate2Fld, *EndDate1Fld,
        *EndDate2Fld, *CourseHours1Fld, *CourseHours2Fld, *CourseFund1Fld, *CourseFund2Fld, *CourseNotesFld;
};

class TTrainCourseSet : public TModuleSet<RTrainCourse> {
public:
    explicit TTrainCourseSet(QObject *parent = nullptr);
    static TModuleDef<RTrainCourse> Def();

    static constexpr int ListGroup = 23, LayoutKey = 17;
    static constexpr int SaveRight = 34, DeleteRight = 30;

    // Empty hours and cost are stored as 0.
    bool Store() override;

    static bool StoreCourse(RTrainCourse &r) { return StoreRecord<TTrainCourseSet>(r); }
    static QString CourseTypes();
};
