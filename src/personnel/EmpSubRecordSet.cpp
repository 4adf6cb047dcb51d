/*
 * Declares the columns of the four per-employee lists (relations, work history, education and tax
 * deductions) on top of TEmpSubRecordSet::BaseDef. Each Def entry gives the table column, its
 * size, the grid caption and the record member it fills, and TModuleSet reads and stores rows
 * through that declaration. The constructors hand Def() to the base and then set only names,
 * column widths and display text. TEmpDeductionSet also overrides Store to normalise and check a
 * row before the base writes it.
 */
#include "personnel/EmpSubRecordSet.h"

#include "data/hxLib.h"
#include "payroll/GzFormula.h"

#include <QDate>

// BaseDef already supplies the hidden Id and EmpId columns; the entries here append the visible
// ones, and a size of 0 is used for date and memo columns.
TModuleDef<TRelationshipData> TRelationshipSet::Def()
{
    using R = TRelationshipData;
    TModuleDef<R> d = BaseDef(QStringLiteral("relationship"));
    d.Columns.Stored(ftWideString, QStringLiteral("Name"), 30, QStringLiteral("姓名"), &R::Name)
        .Stored(ftWideString, QStringLiteral("Relation"), 20, QStringLiteral("关系"), &R::Relation)
        .Stored(ftDateTime, QStringLiteral("Birthday"), 0, QStringLiteral("出生日期"), &R::Birthday)
        .Stored(ftWideString, QStringLiteral("CompanyDuty"), 150, QStringLiteral("工作单位及职务"), &R::CompanyDuty)
        .Stored(ftMemo, QStringLiteral("Note"), 0, QStringLiteral("备注"), &R::Note);
    return d;
}

TRelationshipSet::TRelationshipSet(QObject *parent) : TEmpSubRecordSet(Def(), parent)
{
    SetName(QStringLiteral("TRelationshipSet"));
    // Widths in pixels, set only for the wider text columns; the other columns keep the width the
    // base gives them.
    SetWidths({{"Name", 80}, {"CompanyDuty", 220}, {"Note", 220}});
}

TModuleDef<TWorkstoryData> TWorkstorySet::Def()
{
    using R = TWorkstoryData;
    TModuleDef<R> d = BaseDef(QStringLiteral("workstory"));
    d.Columns.Stored(ftDateTime, QStringLiteral("BeginDate"), 0, QStringLiteral("开始日期"), &R::BeginDate)
        .Stored(ftDateTime, QStringLiteral("EndDate"), 0, QStringLiteral("截止日期"), &R::EndDate)
        .Stored(ftWideString, QStringLiteral("Company"), 50, QStringLiteral("工作单位"), &R::Company)
        .Stored(ftWideString, QStringLiteral("Duty"), 50, QStringLiteral("职务"), &R::Duty)
        .Stored(ftWideString, QStringLiteral("Attester"), 30, QStringLiteral("证明人"), &R::Attester)
        .Stored(ftMemo, QStringLiteral("Note"), 0, QStringLiteral("备注"), &R::Note);
    return d;
}

TWorkstorySet::TWorkstorySet(QObject *parent) : TEmpSubRecordSet(Def(), parent)
{
    SetName(QStringLiteral("TWorkstorySet"));
    SetWidths({{"Company", 200}, {"Duty", 100}, {"Attester", 80}, {"Note", 220}});
}

TModuleDef<TEducationData> TEducationSet::Def()
{
    using R = TEducationData;
    TModuleDef<R> d = BaseDef(QStringLiteral("education"));
    d.Columns.Stored(ftDateTime, QStringLiteral("BeginDate"), 0, QStringLiteral("开始日期"), &R::BeginDate)
        .Stored(ftDateTime, QStringLiteral("EndDate"), 0, QStringLiteral("截止日期"), &R::EndDate)
        .Stored(ftWideString, QStringLiteral("School"), 50, QStringLiteral("所在学校"), &R::School)
        .Stored(ftWideString, QStringLiteral("Major"), 50, QStringLiteral("学历"), &R::Major)
        .Stored(ftWideString, QStringLiteral("Attester"), 30, QStringLiteral("证明人"), &R::Attester)
        .Stored(ftMemo, QStringLiteral("Note"), 0, QStringLiteral("备注"), &R::Note);
    return d;
}

TEducationSet::TEducationSet(QObject *parent) : TEmpSubRecordSet(Def(), parent)
{
    SetName(QStringLiteral("TEducationSet"));
    SetWidths({{"School", 200}, {"Major", 90}, {"Attester", 80}, {"Note", 220}});
}

// The name of the pick list that the Kind column offers.
const QString TEmpDeductionSet::KindList = QStringLiteral("专项附加扣除");

TModuleDef<TEmpDeductionData> TEmpDeductionSet::Def()
{
    using R = TEmpDeductionData;
    TModuleDef<R> d = BaseDef(QStringLiteral("empdeduction"));
    d.Columns.Stored(ftWideString, QStringLiteral("Kind"), 50, QStringLiteral("扣除项目"), &R::Kind)
        .Stored(ftFloat, QStringLiteral("Amount"), 0, QStringLiteral("每月金额"), &R::Amount)
        .Stored(ftDateTime, QStringLiteral("BeginDate"), 0, QStringLiteral("开始月份"), &R::BeginDate)
        .Stored(ftDateTime, QStringLiteral("EndDate"), 0, QStringLiteral("结束月份"), &R::EndDate)
        .Stored(ftMemo, QStringLiteral("Notes"), 0, QStringLiteral("备注"), &R::Notes);
    return d;
}

TEmpDeductionSet::TEmpDeductionSet(QObject *parent) : TEmpSubRecordSet(Def(), parent)
{
    SetName(QStringLiteral("TEmpDeductionSet"));
    SetWidths({{"Kind", 120}, {"Amount", 80}, {"Notes", 220}});
    // Months, as the deductions run by month.
    for (const char *f : {"BeginDate", "EndDate"})
        FieldByName(QString::fromLatin1(f))->OnGetText = [](const TField &, const QVariant &v) {
            return v.isNull() ? QString() : VarToDate(v).toString(QStringLiteral("yyyy-MM"));
        };
    // Amount shows with two decimals and null shows as empty; SetMoney marks the field as a money
    // field.
    FieldByName(QStringLiteral("Amount"))->OnGetText = [](const TField &, const QVariant &v) {
        return v.isNull() ? QString() : FormatShown(VarToFloat(v), 2);
    };
    FieldByName(QStringLiteral("Amount"))->SetMoney();
}

bool TEmpDeductionSet::Store()
{
    // FlushEdits comes first so that values still being typed in the grid are in the fields before
    // they are normalised and checked.
    FlushEdits();
    TField *kind = FieldByName(QStringLiteral("Kind")), *amount = FieldByName(QStringLiteral("Amount")),
           *begin = FieldByName(QStringLiteral("BeginDate")), *end = FieldByName(QStringLiteral("EndDate"));
    // Moves a non-null date to the first day of its month, for example the 20th to the 1st; a null
    // date stays null.
    auto firstOfMonth = [](TField *f) {
        if (!f->Value().isNull()) {
            const QDate d = VarToDate(f->Value());
            f->SetValue(QDate(d.year(), d.month(), 1));
        }
    };
    // Normalising runs before the checks, so the later comparison works by month: an end on the
    // 5th and a begin on the 20th of the same month become equal and pass. A refused store still
    // leaves both fields moved to the 1st.
    firstOfMonth(begin);
    firstOfMonth(end);
    QString why;
    // The checks run in order and only the first one that fails sets the message. !(x > 0) refuses
    // zero, negative amounts and a value that is not a number alike.
    if (kind->AsString().trimmed().isEmpty())
        why = QStringLiteral("扣除项目必须填写");
    else if (amount->Value().isNull() || !(VarToFloat(amount->Value()) > 0))
        why = QStringLiteral("每月金额必须大于 0");
    else if (begin->Value().isNull())
        why = QStringLiteral("开始月份必须填写");
    else if (!end->Value().isNull() && VarToDate(end->Value()) < VarToDate(begin->Value()))
        why = QStringLiteral("结束月份不能早于开始月份");
    if (!why.isEmpty()) {
        InfoMessage(why);
        return false;
    }
    // Money enters with the two decimals the payroll shows.
    amount->SetValue(RoundShown(VarToFloat(amount->Value()), 2));
    // Runs only after every check has passed, with the dates and the rounded amount already
    // written back into the fields.
    return TEmpSubRecordSet::Store();
}
