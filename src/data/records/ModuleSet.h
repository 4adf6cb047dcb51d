#pragma once
// TModuleSet<R>: the standard operations of a module table set for its record type R, written
// once. A module set declares its fields, its SQL and the record copy; everything else is here.
//
//   struct RContract { int ContractId = 0; int EmpId = 0; QString EmpName, ContractType;
//                      QVariant Invalidate; };
//
//   class TContractSet : public TModuleSet<RContract> {
//       Q_OBJECT
//   public:
//       TContractSet() : TModuleSet(Table(), &RContract::ContractId) {
//           ContractIdFld = AddField(ftInteger, "ContractId", -1, true, "ContractId");
//           EmpIdFld = AddField(ftInteger, "EmpId", -1, false);
//           EmpNameFld = AddField(ftWideString, "EmpName", 50, true, "姓名");
//           ContractTypeFld = AddField(ftWideString, "ContractType", 50, true, "合同类型");
//           InvalidateFld = AddField(ftDateTime, "Invalidate", -1, true, "失效日期");
//           ValidaysFld = AddCalcField(ftInteger, "Validays", -1, true, "有效期");
//           SetOnCalcFields([this](TDataSet &) { ... ValidaysFld->SetValue(...); });
//       }
//       static TTableDef Table() {
//           return {"contracts", "ContractId",
//                   "insert into contracts(EmpId, ContractType, Invalidate, ContractId)"
//                   "values(:EmpId,:ContractType,:Invalidate,:ContractId)",
//                   "update contracts set EmpId=:EmpId, ContractType=:ContractType,"
//                   " Invalidate=:Invalidate where ContractId=:ContractId",
//                   "delete from contracts where ContractId=:ContractId"};
//       }
//       void Search(TContractWhere &w) {
//           w.FlushEdits();
//           TCriteria c;
//           c.KeyEquals("c.ContractId", w.IdFld).Contains("e.Name", w.EmpNameFld);
//           Open(TCriteria::AppendTo(ListSql, c.Text()));
//       }
//       void ReadRecord(RContract &r) const override { r.ContractId = ContractIdFld->AsInteger(); ... }
//       void WriteRecord(const RContract &r) override { ContractIdFld->SetValue(r.ContractId); ... }
//       static bool Fetch(int key, int direction, RContract &r) {
//           return FetchRecord<TContractSet>("select top 1 v.*, ... where ... and %s",
//                                            "v.ContractId", key, direction, r);
//       }
//       TField *ContractIdFld, *EmpIdFld, *EmpNameFld, *ContractTypeFld, *InvalidateFld, *ValidaysFld;
//   };
//
// Statement parameters are filled from the row's fields by name (QuerySet.h, RowParams).
#include "data/records/QuerySet.h"
#include "data/hxLib.h"

template <class R>
class TModuleSet : public TQuerySet {
public:
    TModuleSet(const TTableDef &table, int R::*key, QObject *parent = nullptr)
        : TQuerySet(parent), m_table(table), m_key(key) {}

    using TDataSet::Next;
    using TDataSet::Prior;
    using TSqlSet::Refresh;

    const TTableDef &Table() const { return m_table; }

    // Current row -> record / record -> current row buffer (the row is being edited).
    virtual void ReadRecord(R &r) const = 0;
    virtual void WriteRecord(const R &r) = 0;

    // Writes the current row: update by key, or insert under max+1 (the key goes into the row).
    virtual bool Store() { return StoreRow(m_table); }

    // Key > 0: edits the row with that key ("没有定位到%d" when the rows lack it); otherwise a
    // new row. On success the row is posted and read back into r (the caller sees the new
    // key); on failure or a statement error the row is left as it was (the error is raised).
    bool Save(R &r)
    {
        const int key = r.*m_key;
        if (key > 0) {
            if (!LocateKey(m_table.KeyField, key)) {
                InfoMessage(QStringLiteral("没有定位到%1").arg(key));
                return false;
            }
            Edit();
        } else {
            Append();
        }
        bool ok = false;
        try {
            WriteRecord(r);
            ok = Store();
        } catch (...) {
            CancelEdits();
            throw;
        }
        if (!ok) {
            CancelEdits();
            return false;
        }
        PostEdits();
        ReadRecord(r);
        return true;
    }

    // Deletes the current row in the database; on exactly one row also in memory.
    virtual bool Delete() { return DeleteCurrentRow(m_table); }

    bool DeleteById(const R &r)
    {
        if (!Active() || !LocateKey(m_table.KeyField, r.*m_key))
            return false;
        return Delete();
    }

    // One row back / forward (staying put at either end) and read it; false when closed or empty.
    bool Prior(R &r)
    {
        if (!Active() || IsEmpty())
            return false;
        TDataSet::Prior();
        ReadRecord(r);
        return true;
    }
    bool Next(R &r)
    {
        if (!Active() || IsEmpty())
            return false;
        TDataSet::Next();
        ReadRecord(r);
        return true;
    }

    void Refresh() { TSqlSet::Refresh(m_table.KeyField); }

protected:
    // One record by key: direction 0 this key, 1 the next key, anything else the previous
    // key. oneSql contains "%s" where the key condition goes and reads parameter :Id. Runs in a
    // private TSet; fields the statement does not select stay empty. Found when the key read
    // back is 1 or more.
    template <class TSet>
    static bool FetchRecord(const QString &oneSql, const QString &keyColumn, int key, int direction, R &r)
    {
        QString cond;
        if (direction == 0)
            cond = QStringLiteral("%1=:Id").arg(keyColumn);
        else if (direction == 1)
            cond = QStringLiteral("%1>:Id order by %1").arg(keyColumn);
        else
            cond = QStringLiteral("%1<:Id order by %1 desc").arg(keyColumn);
        QString sql = oneSql;
        sql.replace(sql.indexOf(QLatin1String("%s")), 2, cond);
        TSet s;
        s.SetStrictFields(false);
        s.Open(sql, {MakeParam(QStringLiteral("Id"), key)});
        if (s.IsEmpty())
            return false;
        R tmp{};
        s.ReadRecord(tmp);
        if (tmp.*(s.m_key) < 1)
            return false;
        r = tmp;
        return true;
    }

private:
    TTableDef m_table;
    int R::*m_key;
};
