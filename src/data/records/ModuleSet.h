#pragma once
// TModuleSet<R>: the table set of a module for its record type R, written once. A module
// declares its columns (RecordMap.h), its list SQL and its filter record (ModuleWhere.h);
// the fields, the record copy both ways, the insert / update / delete statements, Search with
// the operator's department limit, Save, Delete, Prior, Next and Fetch follow here.
//
//   struct RContract { int ContractId = 0; int EmpId = 0; QString EmpName, ContractType;
//                      QVariant Invalidate; };
//
//   class TContractSet : public TModuleSet<RContract> {
//   public:
//       TContractSet() : TModuleSet(Def()) {}
//       static TModuleDef<RContract> Def() {
//           TModuleDef<RContract> d{"contracts", "ContractId", &RContract::ContractId, "c.ContractId"};
//           d.Columns.Stored(ftInteger, "ContractId", 0, "ContractId", &RContract::ContractId)
//                    .Stored(ftInteger, "EmpId", 0, "", &RContract::EmpId, false)
//                    .Joined(ftWideString, "EmpName", 50, "姓名", &RContract::EmpName)
//                    .Stored(ftWideString, "ContractType", 50, "合同类型", &RContract::ContractType)
//                    .Stored(ftDateTime, "Invalidate", 0, "失效日期", &RContract::Invalidate);
//           d.ListSql = "select e.Name as EmpName, c.* from employee e, empjoin ej, contracts c "
//                       "where e.Id=ej.EmpId and e.Id=c.EmpId ";
//           return d;
//       }
//   };
//
// Sets written before the declarations (a TTableDef with hand-written statements and their own
// ReadRecord / WriteRecord) keep working through the second constructor.
#include "data/ChangeLog.h"
#include "data/records/ModuleWhere.h"
#include "data/records/QuerySet.h"
#include "data/records/RecordMap.h"
#include "data/hxLib.h"
#include "session/OperatorRightSet.h"

// The name of a record's employee (delete questions); empty for records of no employee.
// Records that name it otherwise overload it.
template <class R>
QString RecordEmpName(const R &r)
{
    if constexpr (requires { r.EmpName; })
        return r.EmpName;
    else
        return QString();
}

// What a module declares about its table set.
template <class R>
struct TModuleDef {
    QString Table;                 // "contracts"
    QString KeyField;              // "ContractId": integer key, max+1
    int R::*Key = nullptr;
    QString KeyColumn;             // the key as the list SQL names it: "c.ContractId"
    TRecordMap<R> Columns;
    QString ListSql;               // criteria are appended (" and ...")
    QString DeptColumn = QStringLiteral("ej.DutyDeptId");   // empty: no department limit

    // Rows of another table that hold this table's key (courses of a provider): a row they
    // refer to is not deleted (Message says why, %1 the number of those rows), and new keys
    // stay above the keys they hold, so a new row never adopts rows left behind.
    struct TReference {
        QString Table, Column, Message;
    };
    QList<TReference> References;

    // The key comes with the record (the employee: one row per employee): a store updates
    // that row, or inserts it when there is none yet. Stored is the record's member that says
    // the record is stored (the key once stored or read, 0 before); null: the key itself.
    bool KeyedByRecord = false;
    int R::*Stored = nullptr;

    // "insert into t(a, b, key)values(:a,:b,:key)": the stored columns, the key last.
    QString InsertSql() const
    {
        QStringList cols;
        for (const QString &c : Columns.StoredNames())
            if (c.compare(KeyField, Qt::CaseInsensitive) != 0)
                cols << c;
        cols << KeyField;
        return QStringLiteral("insert into %1(%2)values(:%3)")
            .arg(Table, cols.join(QLatin1String(", ")), cols.join(QLatin1String(",:")));
    }
    QString UpdateSql() const
    {
        QStringList sets;
        for (const QString &c : Columns.StoredNames())
            if (c.compare(KeyField, Qt::CaseInsensitive) != 0)
                sets << QStringLiteral("%1=:%1").arg(c);
        return QStringLiteral("update %1 set %2 where %3=:%3").arg(Table, sets.join(QLatin1String(", ")), KeyField);
    }
    QString DeleteSql() const { return QStringLiteral("delete from %1 where %2=:%2").arg(Table, KeyField); }
    TTableDef TableDef() const
    {
        TTableDef t{Table, KeyField, InsertSql(), UpdateSql(), DeleteSql()};
        for (const TReference &r : References)
            t.KeyReferences << r.Table + QLatin1Char('.') + r.Column;
        return t;
    }
    int R::*StoredMember() const { return Stored ? Stored : Key; }
};

template <class R>
class TModuleSet : public TQuerySet {
public:
    using TRecord = R;
    // A declared module: fields, statements and record copy from the declarations.
    explicit TModuleSet(const TModuleDef<R> &def, QObject *parent = nullptr)
        : TQuerySet(parent), m_table(def.TableDef()), m_key(def.Key), m_def(def), m_declared(true)
    {
        def.Columns.DeclareFields(*this, [this](const TColumnDecl &c) {
            TField *f = AddField(c.Type, c.Name, c.Size, c.Visible, c.Label);
            if (c.Type == ftDateTime)
                f->SetDisplayWidth(90);   // "yyyy-mm-dd" whole
            return f;
        });
    }
    // A set with hand-written statements and record copy.
    TModuleSet(const TTableDef &table, int R::*key, QObject *parent = nullptr)
        : TQuerySet(parent), m_table(table), m_key(key) {}

    using TDataSet::Next;
    using TDataSet::Prior;
    using TSqlSet::Refresh;

    const TTableDef &Table() const { return m_table; }
    const TModuleDef<R> &Def() const { return m_def; }

    // Current row -> record / record -> current row buffer (the row is being edited).
    virtual void ReadRecord(R &r) const
    {
        m_def.Columns.ReadRow(*this, r);
        if (m_def.Stored)
            r.*m_def.Stored = r.*m_key;
    }
    // The current row's record; an empty record when the set is closed or empty.
    R CurrentRecord() const
    {
        R r{};
        if (Active() && !IsEmpty())
            ReadRecord(r);
        return r;
    }
    virtual void WriteRecord(const R &r) { m_def.Columns.WriteRow(*this, r); }

    // The list: the filter record's criteria, then the operator's department limit.
    void Search(TModuleWhere &where) { Open(TCriteria::AppendTo(m_def.ListSql, where.Criteria() + DeptLimit())); }
    // The list's statement for one key: a complete row, employee columns included.
    bool SearchKey(int key)
    {
        Open(TCriteria::AppendTo(m_def.ListSql, QStringLiteral(" and %1=:Id").arg(m_def.KeyColumn) + DeptLimit()),
             {MakeParam(QStringLiteral("Id"), key)});
        return !IsEmpty();
    }
    QString DeptLimit() const
    {
        return m_def.DeptColumn.isEmpty() ? QString() : CurrentOperatorRight.EmpDeptCondition(m_def.DeptColumn);
    }

    // Writes the current row: update by key, or insert under max+1 (the key goes into the row).
    // Declared text columns longer than their width are refused before anything is written,
    // the same on both engines (the server would refuse them, the file engine keep them whole).
    virtual bool Store()
    {
        if (m_declared) {
            FlushEdits();
            for (const auto &c : m_def.Columns.Columns())
                if (c.Use == TColumnUse::Stored)
                    CheckTextWidth(FieldByName(c.Name));
        }
        if (m_def.KeyedByRecord)
            return StoreByRecordKey();
        return StoreRow(m_table);
    }

    // Key > 0: edits the row with that key ("没有定位到%d" when the rows lack it); otherwise a
    // new row. On success the row is posted and read back into r (the caller sees the new
    // key); on failure or a statement error the row is left as it was (the error is raised).
    bool Save(R &r)
    {
        const int key = r.*m_key;
        if (m_def.KeyedByRecord && key <= 0)
            return false;
        const bool found = key > 0 && LocateKey(m_table.KeyField, key);
        if (key > 0 && !found && !m_def.KeyedByRecord) {
            InfoMessage(QStringLiteral("没有定位到%1").arg(key));
            return false;
        }
        if (found)
            Edit();
        else
            Append();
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

    // Deletes the current row in the database; on exactly one row also in memory. A row that
    // rows of another table refer to stays, and the message says how many there are.
    virtual bool Delete()
    {
        if (m_def.References.isEmpty() || !Active() || IsEmpty())
            return DeleteCurrentRow(m_table);
        const int key = FieldByName(m_table.KeyField)->AsInteger();
        CancelEdits();
        QString refusal;
        // The count and the delete in one transaction (a row gone meanwhile is a failure, as
        // without references).
        const bool ok = OneRowWrites([&] {
            for (const auto &ref : m_def.References) {
                const int n = VarToInt(Session.SelectValue(
                    QStringLiteral("select count(*) from %1 where %2=:Key").arg(ref.Table, ref.Column),
                    {MakeParam(QStringLiteral("Key"), key)}));
                if (n > 0) {
                    refusal = ref.Message.arg(n);
                    return;
                }
            }
            const TRowParams p = RowParams(m_table.DeleteSql);
            TRowWatch watch(m_table.Table, m_table.KeyField, key);
            ExecuteOneRow(m_table.DeleteSql, p.params, QString(), p.blobs);
            watch.Record();
        }) && refusal.isEmpty();
        if (ok)
            RemoveRow();
        if (!refusal.isEmpty())
            InfoMessage(refusal);
        return ok;
    }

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

    // A complete record by key through the list statement in a private TSet (the edit
    // window's "刷新"); false when the row is gone or outside the operator's departments.
    template <class TSet>
    static bool ReadComplete(int key, R &r)
    {
        TSet s;
        if (!s.SearchKey(key))
            return false;
        s.ReadRecord(r);
        return true;
    }

    // The class-level operations, for windows opened without a list (the employee list, the
    // profile): each runs in a private TSet, so a module's own Store (a transfer that moves
    // the employee) and its checks apply exactly as in a list.
    // Saves r (update by key, or insert: r gets its key); false when its row is gone.
    template <class TSet>
    static bool StoreRecord(R &r)
    {
        TSet s;
        const int key = r.*(s.m_key);
        if (key <= 0 || !s.SearchKey(key)) {
            // A record keyed by its employee may be new with a key: it is inserted.
            if (key > 0 && !s.m_def.KeyedByRecord)
                return false;
            s.Open(TCriteria::AppendTo(s.m_def.ListSql, QStringLiteral(" and 1=0")));
        }
        return s.Save(r);
    }
    // Deletes r's row by key; false when it was not there.
    template <class TSet>
    static bool DeleteRecord(const R &r)
    {
        TSet s;
        return s.SearchKey(r.*(s.m_key)) && s.Delete();
    }
    // The complete record after (direction > 0) or before (direction < 0) key, or with that
    // key (0), within the operator's departments; r stays as it was when there is none.
    template <class TSet>
    static bool FetchNear(int key, int direction, R &r)
    {
        TSet s;
        if (direction == 0)
            return ReadComplete<TSet>(key, r);
        const QString &col = s.m_def.KeyColumn;
        QString sql = s.m_def.ListSql.trimmed();
        sql.insert(sql.indexOf(QLatin1Char(' ')) + 1, QStringLiteral("top 1 "));
        sql = TCriteria::AppendTo(sql, QStringLiteral(" and %1%2:Id").arg(col, direction > 0 ? ">" : "<") + s.DeptLimit())
            + QStringLiteral(" order by %1%2").arg(col, direction > 0 ? QString() : QStringLiteral(" desc"));
        s.Open(sql, {MakeParam(QStringLiteral("Id"), key)});
        if (s.IsEmpty())
            return false;
        s.ReadRecord(r);
        return true;
    }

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
    // Update of the record's row; when there is none yet, the insert (one transaction).
    bool StoreByRecordKey()
    {
        const TRowParams update = RowParams(m_table.UpdateSql), insert = RowParams(m_table.InsertSql);
        const QVariant key = FieldByName(m_table.KeyField)->Value();
        return OneRowWrites([&] {
            TRowWatch watch(m_table.Table, m_table.KeyField, key);
            if (Session.Execute(m_table.UpdateSql, update.params, update.blobs) != 1)
                ExecuteOneRow(m_table.InsertSql, insert.params, QString(), insert.blobs);
            watch.Record();
        });
    }

    TTableDef m_table;
    int R::*m_key;
    TModuleDef<R> m_def;
    bool m_declared = false;
};
