/*
 * Defines the assessment module. The Where class maps search boxes onto the r, e and ej aliases of
 * the list query from Def. TTestSet stores rows through the base class after rounding the score.
 * The score range is built with Custom fields, whose callbacks write their own SQL conditions
 * instead of using the stock from/to helpers.
 */
#include "modules/TestSet.h"

#include "payroll/GzFormula.h"
#include "system/EmpLabels.h"

// These are the same texts as the captions of the TesType, TesTerm and Tesgrade columns in Def.
const QString TTestSet::KindList = QStringLiteral("考核类别");
const QString TTestSet::PeriodList = QStringLiteral("考核期间");
const QString TTestSet::GradeList = QStringLiteral("考核等级");

TTestWhere::TTestWhere(QObject *parent) : TModuleWhere(parent)
{
    IdFld = Key(QStringLiteral("Id"), QStringLiteral("r.Id"));
    EmpIdFld = Key(QStringLiteral("EmpId"), QStringLiteral("r.EmpId"));
    EmpCodeFld = Contains(QStringLiteral("EmpCode"), 50, QStringLiteral("ej.Code"));
    EmpNameFld = Contains(QStringLiteral("EmpName"), 50, QStringLiteral("e.Name"));
    TesTypeFld = Equals(QStringLiteral("TesType"), 50, QStringLiteral("r.TesType"));
    TesTermFld = Contains(QStringLiteral("TesTerm"), 50, QStringLiteral("r.TesTerm"));
    Testday1Fld = DateFrom(QStringLiteral("Testday1"), QStringLiteral("r.Testday"));
    Testday2Fld = DateTo(QStringLiteral("Testday2"), QStringLiteral("r.Testday"));
    // Whole-number bounds against the stored score, which may carry decimals.
    const auto bound = [](const char *op) {
        // The operator is copied into a QString owned by the inner callback, so it outlives the
        // outer call.
        return [op = QString::fromLatin1(op)](TCriteria &c, const TField *f) {
            // An empty box adds nothing. Filled boxes append conditions such as " and
            // r.Tesmark>=80" and " and r.Tesmark<=90", so a stored 90.5 falls outside the range 80
            // to 90.
            if (!f->IsNull())
                c.Add(QStringLiteral(" and r.Tesmark%1%2").arg(op).arg(f->AsLargeInt()));
        };
    };
    Tesmark1Fld = Custom(ftInteger, QStringLiteral("Tesmark1"), 0, bound(">="));
    Tesmark2Fld = Custom(ftInteger, QStringLiteral("Tesmark2"), 0, bound("<="));
    TesgradeFld = Equals(QStringLiteral("Tesgrade"), 50, QStringLiteral("r.Tesgrade"));
    TesOpinionFld = Contains(QStringLiteral("TesOpinion"), 50, QStringLiteral("r.TesOpinion"));
    TesmanFld = Equals(QStringLiteral("Tesman"), 50, QStringLiteral("r.Tesman"));
    TesnoteFld = Contains(QStringLiteral("Tesnote"), 50, QStringLiteral("r.Tesnote"));
    CreateDataSet();
}

TModuleDef<RTest> TTestSet::Def()
{
    TModuleDef<RTest> d;
    d.Table = QStringLiteral("tests");
    d.KeyField = QStringLiteral("Id");
    d.Key = &RTest::Id;
    d.KeyColumn = QStringLiteral("r.Id");
    using R = RTest;
    d.Columns.Stored(ftInteger, QStringLiteral("Id"), 0, QStringLiteral("Id"), &R::Id)
        .Stored(ftInteger, QStringLiteral("EmpId"), 0, QStringLiteral("EmpId"), &R::EmpId)
        .Joined(ftWideString, QStringLiteral("EmpCode"), 20, EmpLabels.Caption(QStringLiteral("Code")), &R::EmpCode)
        .Joined(ftWideString, QStringLiteral("EmpName"), 30, QStringLiteral("EmpName"), &R::EmpName)
        .Stored(ftWideString, QStringLiteral("TesType"), 50, QStringLiteral("考核类别"), &R::TesType)
        .Stored(ftWideString, QStringLiteral("TesTerm"), 50, QStringLiteral("考核期间"), &R::TesTerm)
        .Stored(ftDateTime, QStringLiteral("Testday"), 0, QStringLiteral("考核日期"), &R::Testday)
        .Stored(ftFloat, QStringLiteral("Tesmark"), 0, QStringLiteral("考核成绩"), &R::Tesmark)
        .Stored(ftWideString, QStringLiteral("Tesgrade"), 50, QStringLiteral("考核等级"), &R::Tesgrade)
        .Stored(ftMemo, QStringLiteral("TesOpinion"), 0, QStringLiteral("考核评价"), &R::TesOpinion)
        .Stored(ftWideString, QStringLiteral("Tesman"), 50, QStringLiteral("考核人"), &R::Tesman)
        .Stored(ftWideString, QStringLiteral("Tesnote"), 50, QStringLiteral("备注"), &R::Tesnote);
    d.ListSql = QStringLiteral("select r.*, ej.Code as EmpCode, e.Name as EmpName from tests r, employee e, empjoin ej "
                               "where r.EmpId=e.Id and ej.EmpId=e.Id ");
    return d;
}

TTestSet::TTestSet(QObject *parent) : TModuleSet(Def(), parent)
{
    SetName(QStringLiteral("TTestSet"));
}

bool TTestSet::Store()
{
    // Pending edits are pushed into the fields first, so the rounding sees the value just typed.
    FlushEdits();
    TField *mark = FieldByName(QStringLiteral("Tesmark"));
    mark->SetValue(RoundShown(mark->AsFloat(), 2));
    return TModuleSet::Store();
}
