/*
 * Declares a test module over the contracts table: a filter record whose fields feed a search, and
 * a record set that copies each row to and from an RTestContract. Search flushes the filter and
 * turns its values into criteria appended to ListSql, then opens the result. ReadRecord and
 * WriteRecord move values between the fields and the struct, one field each. Fetch loads the next
 * or previous record by key. The table definition's insert, update and delete statements name
 * parameters that match the record set's field names.
 */
#pragma once
// A module table set and filter record as every module declares them, over `contracts`;
// the record-set tests run the standard operations on it.
#include "data/records/CustomWhere.h"
#include "data/records/ModuleSet.h"

struct RTestContract {
    int ContractId = 0;
    int EmpId = 0;
    QString EmpCode;
    QString EmpName;
    QString ContractType;
    // Held as a QVariant because ReadRecord copies the field's Value(), so a null date is kept as
    // null.
    QVariant Invalidate;
    QString Contractmarks;
};

class TTestContractWhere : public TCustomWhere {
public:
    TTestContractWhere()
    {
        IdFld = AddFieldDef(ftInteger, QStringLiteral("Id"), 0);
        EmpNameFld = AddFieldDef(ftWideString, QStringLiteral("EmpName"), 50);
        ContractTypeFld = AddFieldDef(ftWideString, QStringLiteral("ContractType"), 50);
        // Invalidate1 and Invalidate2 are the lower and upper bounds of the Invalidate date range
        // used by Search.
        Invalidate1Fld = AddFieldDef(ftDateTime, QStringLiteral("Invalidate1"), 0);
        Invalidate2Fld = AddFieldDef(ftDateTime, QStringLiteral("Invalidate2"), 0);
        CreateDataSet();
    }
    TField *IdFld, *EmpNameFld, *ContractTypeFld, *Invalidate1Fld, *Invalidate2Fld;
};

class TTestContractSet : public TModuleSet<RTestContract> {
public:
    // Joins employee, empjoin and contracts, and takes the employee name and code under the field
    // names EmpName and EmpCode.
    static inline const QString ListSql = QStringLiteral(
        "select e.Name as EmpName, ej.Code as EmpCode, c.* from employee e, empjoin ej, contracts c "
        "where e.Id=ej.EmpId and e.Id=c.EmpId ");

    static TTableDef Table()
    {
        // In order: table, key column, then insert, update and delete. The insert passes
        // ContractId explicitly along with the other columns.
        return {QStringLiteral("contracts"), QStringLiteral("ContractId"),
                QStringLiteral("insert into contracts( EmpId, ContractType, Invalidate, Contractmarks, ContractId)"
                               "values(:EmpId,:ContractType,:Invalidate,:Contractmarks,:ContractId)"),
                QStringLiteral("update contracts set EmpId=:EmpId, ContractType=:ContractType, Invalidate=:Invalidate, "
                               "Contractmarks=:Contractmarks where ContractId=:ContractId"),
                QStringLiteral("delete from contracts where ContractId=:ContractId")};
    }

    // The member pointer tells the module set which struct member holds the key.
    explicit TTestContractSet(const TTableDef &table = Table()) : TModuleSet(table, &RTestContract::ContractId)
    {
        ContractIdFld = AddField(ftInteger, QStringLiteral("ContractId"), -1, true, QStringLiteral("ContractId"));
        EmpIdFld = AddField(ftInteger, QStringLiteral("EmpId"), -1, false);
        EmpCodeFld = AddField(ftWideString, QStringLiteral("EmpCode"), 50, true, QStringLiteral("档案号"));
        EmpNameFld = AddField(ftWideString, QStringLiteral("EmpName"), 50, true, QStringLiteral("姓名"));
        ContractTypeFld = AddField(ftWideString, QStringLiteral("ContractType"), 50, true, QStringLiteral("合同类型"));
        InvalidateFld = AddField(ftDateTime, QStringLiteral("Invalidate"), -1, true, QStringLiteral("失效日期"));
        ContractmarksFld = AddField(ftMemo, QStringLiteral("Contractmarks"), -1, true, QStringLiteral("备注"));
        // A calculated field, filled only by the callback below.
        TypeLenFld = AddCalcField(ftInteger, QStringLiteral("TypeLen"), -1, true, QStringLiteral("类型长度"));
        SetOnCalcFields([this](TDataSet &) {
            // TypeLen gets the character count of ContractType, so a type of four characters gives
            // 4. A null type leaves TypeLen unset.
            if (!ContractTypeFld->IsNull())
                TypeLenFld->SetValue(ContractTypeFld->AsString().size());
        });
    }

    void Search(TTestContractWhere &w)
    {
        // Pending edits in the filter record are flushed first, so the criteria read the values
        // just typed.
        w.FlushEdits();
        TCriteria c;
        // Each criterion reads one filter field. DateFrom and DateTo on the same column bound
        // Invalidate from both sides.
        c.KeyEquals(QStringLiteral("c.ContractId"), w.IdFld)
            .Contains(QStringLiteral("e.Name"), w.EmpNameFld)
            .TextEquals(QStringLiteral("c.ContractType"), w.ContractTypeFld)
            .DateFrom(QStringLiteral("c.Invalidate"), w.Invalidate1Fld)
            .DateTo(QStringLiteral("c.Invalidate"), w.Invalidate2Fld);
        Open(TCriteria::AppendTo(ListSql, c.Text()));
    }

    void ReadRecord(RTestContract &r) const override
    {
        r.ContractId = ContractIdFld->AsInteger();
        r.EmpId = EmpIdFld->AsInteger();
        r.EmpCode = EmpCodeFld->AsString();
        r.EmpName = EmpNameFld->AsString();
        r.ContractType = ContractTypeFld->AsString();
        r.Invalidate = InvalidateFld->Value();
        r.Contractmarks = ContractmarksFld->AsString();
    }

    void WriteRecord(const RTestContract &r) override
    {
        ContractIdFld->SetValue(r.ContractId);
        EmpIdFld->SetValue(r.EmpId);
        EmpCodeFld->SetValue(r.EmpCode);
        EmpNameFld->SetValue(r.EmpName);
        ContractTypeFld->SetValue(r.ContractType);
        InvalidateFld->SetValue(r.Invalidate);
        ContractmarksFld->SetValue(r.Contractmarks);
    }

    static bool Fetch(int key, int direction, RTestContract &r)
    {
        // The %s in the query marks where FetchRecord puts its condition on v.ContractId, built
        // from key and direction. "top 1" keeps a single row.
        return FetchRecord<TTestContractSet>(
            QStringLiteral("select top 1 v.*, ej.Code as EmpCode, e.Name as EmpName from contracts v, employee e, "
                           "empjoin ej where v.EmpId=e.Id and e.Id=ej.EmpId and %s"),
            QStringLiteral("v.ContractId"), key, direction, r);
    }

    TField *ContractIdFld, *EmpIdFld, *EmpCodeFld, *EmpNameFld, *ContractTypeFld, *InvalidateFld, *ContractmarksFld,
        *TypeLenFld;
};
