/*
 * Sets up the contract filter, the list set and a one-record fetch. The filter declares criteria
 * over the c, e and ej aliases of the list query, including a custom criterion on remaining days
 * and an expiry reminder. Def describes the contracts table, the employee columns shown beside
 * each contract, and a calculated Validays column. The set constructor feeds that column through
 * the calc-fields callback, so every row gets its day count from Validate and Invalidate. Fetch
 * reads one contract by key and direction, and two helpers list distinct names and types.
 */
#include "modules/ContractSet.h"

#include "system/EmpLabels.h"
#include "system/hxProj.h"

TContractWhere::TContractWhere(QObject *parent) : TModuleWhere(parent)
{
    // Uses Key for the identifiers, and ContractType is an exact match, not a contains search.
    IdFld = Key(QStringLiteral("Id"), QStringLiteral("c.ContractId"));
    EmpIdFld = Key(QStringLiteral("EmpId"), QStringLiteral("c.EmpId"));
    EmpCodeFld = Contains(QStringLiteral("EmpCode"), 50, QStringLiteral("ej.Code"));
    EmpNameFld = Contains(QStringLiteral("EmpName"), 50, QStringLiteral("e.Name"));
    ContractNoFld = Contains(QStringLiteral("ContractNo"), 50, QStringLiteral("c.ContractNo"));
    ContractNameFld = Contains(QStringLiteral("ContractName"), 50, QStringLiteral("c.ContractName"));
    ContractTypeFld = Equals(QStringLiteral("ContractType"), 50, QStringLiteral("c.ContractType"));
    Signdate1Fld = DateFrom(QStringLiteral("Signdate1"), QStringLiteral("c.Signdate"));
    Signdate2Fld = DateTo(QStringLiteral("Signdate2"), QStringLiteral("c.Signdate"));
    Validate1Fld = DateFrom(QStringLiteral("Validate1"), QStringLiteral("c.Validate"));
    Validate2Fld = DateTo(QStringLiteral("Validate2"), QStringLiteral("c.Validate"));
    Invalidate1Fld = DateFrom(QStringLiteral("Invalidate1"), QStringLiteral("c.Invalidate"));
    Invalidate2Fld = DateTo(QStringLiteral("Invalidate2"), QStringLiteral("c.Invalidate"));
    ContractmarksFld = Contains(QStringLiteral("Contractmarks"), 50, QStringLiteral("c.Contractmarks"));
    // A null Validays adds nothing. A value of 30 appends " and <days-between expression for
    // c.Invalidate and now> > 30", using the expressions the session builds for its engine.
    ValidaysFld = Custom(ftInteger, QStringLiteral("Validays"), 0, [](TCriteria &c, const TField *f) {
        if (!f->IsNull())
            c.Add(QStringLiteral(" and %1 > %2")
                      .arg(Session.DaysBetweenExpr(QStringLiteral("c.Invalidate"), Session.NowExpr()))
                      .arg(f->AsLargeInt()));
    });
    // The reminder days are read through the lambda, in the same way as for certificates.
    InvalidHintFld = Expiry(QStringLiteral("InvalidHint"), QStringLiteral("c.Invalidate"),
                            [] { return KeyValues.GetInt(TContractSet::ReminderDaysKey); });
    CreateDataSet();
}

TModuleDef<RContract> TContractSet::Def()
{
    TModuleDef<RContract> d;
    d.Table = QStringLiteral("contracts");
    d.KeyField = QStringLiteral("ContractId");
    d.Key = &RContract::ContractId;
    d.KeyColumn = QStringLiteral("c.ContractId");
    using R = RContract;
    // Shown columns have no record member and only display employee data from the list query.
    // Validays is Calculated and is filled in for each row.
    d.Columns.Stored(ftInteger, QStringLiteral("ContractId"), 0, QStringLiteral("ContractId"), &R::ContractId)
        .Stored(ftInteger, QStringLiteral("EmpId"), 0, QString(), &R::EmpId, false)
        .Joined(ftWideString, QStringLiteral("EmpCode"), 50, EmpLabels.Caption(QStringLiteral("Code")), &R::EmpCode)
        .Joined(ftWideString, QStringLiteral("EmpName"), 50, QStringLiteral("姓名"), &R::EmpName)
        .Shown(ftWideString, QStringLiteral("EmpSex"), 20, QStringLiteral("性别"))
        .Shown(ftDateTime, QStringLiteral("EmpBirthday"), 0, QStringLiteral("出生年月"))
        .Shown(ftWideString, QStringLiteral("EmpDiploma"), 50, QStringLiteral("文化程度"))
        .Shown(ftWideString, QStringLiteral("EmpFolk"), 50, QStringLiteral("民族"))
        .Shown(ftWideString, QStringLiteral("EmpIsMry"), 50, QStringLiteral("婚姻状况"))
        .Shown(ftWideString, QStringLiteral("EmpAddress"), 150, QStringLiteral("家庭住址"))
        .Shown(ftDateTime, QStringLiteral("EmpJoinDate"), 0, QStringLiteral("录用时间"))
        .Shown(ftWideString, QStringLiteral("EmpIdCode"), 50, QStringLiteral("身份证号"))
        .Stored(ftWideString, QStringLiteral("ContractNo"), 50, QStringLiteral("合同编号"), &R::ContractNo)
        .Stored(ftWideString, QStringLiteral("ContractName"), 50, QStringLiteral("合同名称"), &R::ContractName)
        .Stored(ftWideString, QStringLiteral("ContractType"), 50, QStringLiteral("合同类型"), &R::ContractType)
        .Stored(ftDateTime, QStringLiteral("Signdate"), 0, QStringLiteral("签订日期"), &R::Signdate)
        .Stored(ftDateTime, QStringLiteral("Validate"), 0, QStringLiteral("生效日期"), &R::Validate)
        .Stored(ftDateTime, QStringLiteral("Invalidate"), 0, QStringLiteral("失效日期"), &R::Invalidate)
        .Stored(ftMemo, QStringLiteral("Contractmarks"), 0, QStringLiteral("备注"), &R::Contractmarks)
        .Calculated(ftInteger, QStringLiteral("Validays"), 0, QStringLiteral("有效期"));
    // The employee columns are given Emp-prefixed aliases so that they match the names of the
    // Shown fields.
    d.ListSql = QStringLiteral(
        "select e.*, e.Name as EmpName, ej.Code as EmpCode, e.Sex as EmpSex, e.Birthday as EmpBirthday, "
        "e.Diploma as EmpDiploma, e.Folk as EmpFolk, e.IsMry as EmpIsMry, e.Address as EmpAddress, "
        "ej.JoinDate as EmpJoinDate, e.IdCode as EmpIdCode, c.* from employee e, empjoin ej, contracts c "
        "where e.Id=ej.EmpId and e.Id=c.EmpId ");
    return d;
}

TContractSet::TContractSet(QObject *parent) : TModuleSet(Def(), parent)
{
    SetName(QStringLiteral("TContractSet"));
    // The three field pointers are looked up once and captured by value, so the callback depends
    // on the set keeping these fields.
    TField *validate = FieldByName(QStringLiteral("Validate"));
    TField *invalidate = FieldByName(QStringLiteral("Invalidate"));
    TField *days = FieldByName(QStringLiteral("Validays"));
    // On each calculation, the current row's Validate and Invalidate produce the Validays value.
    SetOnCalcFields([=](TDataSet &) { days->SetValue(Validays(validate->Value(), invalidate->Value())); });
}

QVariant TContractSet::Validays(const QVariant &validate, const QVariant &invalidate)
{
    const QDateTime to = VarToDateTime(invalidate);
    const QDateTime from = VarToDateTime(validate);
    // A null Invalidate, or either date that does not convert, gives null.
    if (invalidate.isNull() || !to.isValid() || !from.isValid())
        return QVariant();
    // Whole days between the two moments (fraction cut off), counting both ends; wall-clock
    // values, so a daylight-saving change cannot take an hour off.
    const qint64 secs = QDateTime(from.date(), from.time(), Qt::UTC).secsTo(QDateTime(to.date(), to.time(), Qt::UTC));
    // qAbs makes the order of the dates irrelevant. From 2021-01-01 to 2021-12-31 is 364 days of
    // seconds, plus one gives 365. From 1 Jan 00:00 to 2 Jan 12:00 is 1.5 days, which is cut to 1,
    // giving 2.
    return int(qAbs(secs) / 86400) + 1;
}

bool TContractSet::Fetch(int key, int direction, RContract &r)
{
    // The statement carries a %s placeholder, and v.ContractId is passed as the key column; both
    // go to FetchRecord together with key and direction.
    return FetchRecord<TContractSet>(
        QStringLiteral("select top 1 v.*, ej.Code as EmpCode, e.Name as EmpName from contracts v, employee e, "
                       "empjoin ej where v.EmpId=e.Id and e.Id=ej.EmpId and %s"),
        QStringLiteral("v.ContractId"), key, direction, r);
}

QString TContractSet::ContractNames()
{
    // group by yields each contract name once.
    return DistinctList(QStringLiteral("select ContractName from contracts group by ContractName"));
}

QString TContractSet::ContractTypes()
{
    // Each contract type appears once, in the same way as the names.
    return DistinctList(QStringLiteral("select ContractType from contracts group by ContractType"));
}
