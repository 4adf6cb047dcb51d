#pragma once
// Assessments of employees: kind, period, date, score, grade, appraisal, assessor. The kind,
// period and grade drop-downs use the pick lists named after them ("考核选项").
#include "data/records/ModuleSet.h"

struct RTest {
    int Id = 0;              // 0: not stored yet
    int EmpId = 0;
    QString EmpCode;
    QString EmpName;
    QString TesType;         // required
    QString TesTerm;
    QVariant Testday;
    double Tesmark = 0;      // stored rounded to two decimals
    QString Tesgrade;
    QString TesOpinion;
    QString Tesman;
    QString Tesnote;
};

class TTestWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TTestWhere(QObject *parent = nullptr);
    TField *IdFld, *EmpIdFld, *EmpCodeFld, *EmpNameFld, *TesTypeFld, *TesTermFld, *Testday1Fld, *Testday2Fld,
        *Tesmark1Fld, *Tesmark2Fld, *TesgradeFld, *TesOpinionFld, *TesmanFld, *TesnoteFld;
};

class TTestSet : public TModuleSet<RTest> {
public:
    explicit TTestSet(QObject *parent = nullptr);
    static TModuleDef<RTest> Def();

    static constexpr int ListGroup = 32, RecordGroup = 31, LayoutKey = 24, ProfileLayoutKey = 36;
    static constexpr int SaveRight = 41, DeleteRight = 40, OptionsRight = 6;
    static constexpr int ApproverList = 9;
    // The pick lists by label.
    static const QString KindList, PeriodList, GradeList;

    // Rounds the score to two decimals on the decimal value shown (85.456 -> 85.46,
    // 1.005 -> 1.01), then writes.
    bool Store() override;

    static bool StoreTest(RTest &r) { return StoreRecord<TTestSet>(r); }
    static bool DeleteTest(const RTest &r) { return DeleteRecord<TTestSet>(r); }
    static bool Fetch(int key, int direction, RTest &r) { return FetchNear<TTestSet>(key, direction, r); }
};
