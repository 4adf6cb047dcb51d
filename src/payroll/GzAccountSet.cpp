/*
 * Stores salary account sets and their items, and checks item formulas against an ordered item
 * list. TgzAccountSet saves a set and, on its first store, creates the set's salary table.
 * TgzAccountfieldsSet saves items, adds a column f<Id> to that table for each new item, and
 * reorders items. Before anything is written, SaveItem and moveItem build the item list as it
 * would be afterwards and ask NewFormulaProblem whether the change brings a new problem;
 * NewFormulaProblem compiles each formula against FormulaSymbols. GzRowDefaults reads the stored
 * items to give new salary rows their typed default values.
 */
#include "payroll/GzAccountSet.h"

#include "data/ChangeLog.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"
#include "payroll/GzDbs.h"
#include "session/Operator.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {

const QString P_Id = QStringLiteral("Id");
const QString P_AcountId = QStringLiteral("AcountId");

// The engine's column type of an item type (text items hold up to 50 characters).
QString columnType(int fieldType)
{
    // Integer items get a float column like numeric items; only gzText gets a text column.
    return Session.Dialect().MapDdlTypes(fieldType == gzText ? QStringLiteral("varchar(50)") : QStringLiteral("float"));
}

// Reads the table name stored in gz_account for that key. Callers treat an empty result as a set
// without a table.
QString salaryTableOf(int acountId)
{
    return VarToStr(Session.SelectValue(QStringLiteral("select Acountable from gz_account where Id=:Id"),
                                        {MakeParam(P_Id, acountId)}));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TgzAccountSet

TgzAccountSet::TgzAccountSet() : TModuleSet(Table(), &RgzAccount::Id)
{
    SetName(QStringLiteral("gzAccount"));
    // The field names match the :Name parameters in Table()'s statements, and ReadRecord and
    // WriteRecord move values through these fields.
    IdFld = AddField(ftInteger, QStringLiteral("Id"), -1, true);
    AcountNameFld = AddField(ftWideString, QStringLiteral("AcountName"), 50, true, QStringLiteral("账套名称"));
    AcountNotesFld = AddField(ftMemo, QStringLiteral("AcountNotes"), -1, true, QStringLiteral("账套说明"));
    AcountableFld = AddField(ftString, QStringLiteral("Acountable"), 50, true, QStringLiteral("账套表名"));
    ActiveFld = AddField(ftBoolean, QStringLiteral("Active"), -1, true, QStringLiteral("有效性"));
    ArchitectFld = AddField(ftWideString, QStringLiteral("Architect"), 50, true, QStringLiteral("创建人"));
    ArchitimeFld = AddField(ftDateTime, QStringLiteral("Architime"), -1, true, QStringLiteral("创建时间"));
}

// Gives the table, its key and its statements. The insert lists Id last because Store passes the
// new key as an extra parameter rather than taking it from the field.
TTableDef TgzAccountSet::Table()
{
    return {QStringLiteral("gz_account"), QStringLiteral("Id"),
            QStringLiteral("insert into gz_account(AcountName, AcountNotes, Acountable, Active, Architect, Architime, Id)"
                           "values(:AcountName,:AcountNotes,:Acountable,:Active,:Architect,:Architime,:Id)"),
            QStringLiteral("update gz_account set AcountName=:AcountName,AcountNotes=:AcountNotes,Acountable=:Acountable,"
                           "Active=:Active,Architect=:Architect,Architime=:Architime  where Id=:Id"),
            QStringLiteral("delete from gz_account where Id=:Id")};
}

void TgzAccountSet::Open()
{
    TSqlSet::Open(QStringLiteral("select * from gz_account order by Id"));
}

void TgzAccountSet::ReadRecord(RgzAccount &r) const
{
    r.Id = IdFld->AsInteger();
    r.AcountName = AcountNameFld->AsString();
    r.AcountNotes = AcountNotesFld->AsString();
    r.Acountable = AcountableFld->AsString();
    r.Active = ActiveFld->AsBoolean();
    r.Architect = ArchitectFld->AsString();
    r.Architime = ArchitimeFld->AsDateTime();
}

void TgzAccountSet::WriteRecord(const RgzAccount &r)
{
    IdFld->SetValue(r.Id);
    AcountNameFld->SetValue(r.AcountName);
    AcountNotesFld->SetValue(r.AcountNotes);
    AcountableFld->SetValue(r.Acountable);
    ActiveFld->SetValue(r.Active);
    // A new record (Id <= 0) with no creator gets the logged-in operator. A stored record keeps
    // the creator it has, even an empty one.
    ArchitectFld->SetValue(r.Architect.isEmpty() && r.Id <= 0 ? CurrentOperator.LoginId : r.Architect);
    // Likewise, a new record with no valid time is stamped now, while a stored record keeps its
    // time as read.
    ArchitimeFld->SetValue(r.Architime.isValid() || r.Id > 0 ? QVariant(r.Architime)
                                                             : QVariant(QDateTime::currentDateTime()));
}

bool TgzAccountSet::Store()
{
    // Pending edits are flushed first, so the field values read below are the current ones.
    FlushEdits();
    const TTableDef t = Table();
    return AllOrNothing([&] {
        const int id = IdFld->AsInteger();
        // A positive key updates the existing row through WatchedWrite. No table is created in
        // this case; the Acountable field is written as it stands.
        if (id > 0)
            return WatchedWrite(t.Table, t.KeyField, id, [&] { return ExecuteOne(t.UpdateSql, RowParams(t.UpdateSql).params); });
        // The table is locked before NewKey, so another save of gz_account cannot draw a key at
        // the same time.
        LockTable(t.Table);
        const int newId = NewKey(t.Table, t.KeyField);
        // A salary table of that name may be there without its set (left by an older program's
        // restore, or made by hand): the new set takes the next free number.
        const QStringList existing = TSchema::TableNames(Session);
        // Example: with newId 7, if gz_accoutable7 and gz_accoutable8 already exist, the new table
        // is gz_accoutable9 while the set's key stays 7. The table number and the key can
        // therefore differ.
        int number = newId;
        while (existing.contains(QStringLiteral("gz_accoutable%1").arg(number)))
            ++number;
        const QString table = QStringLiteral("gz_accoutable%1").arg(number);
        // The name goes into the field before the insert, so the insert's :Acountable parameter
        // carries it.
        AcountableFld->SetValue(table);
        // No reference to gz_monthemp: references are checked by the program (see tables.sql).
        Session.Execute(QStringLiteral("create table %1(  Id integer PRIMARY KEY,  MonthempId integer)").arg(table));
        // The table and its index are created inside the same AllOrNothing call as the insert
        // below, which returns false when the insert does not touch one row.
        Session.Execute(TSchema::SalaryTableIndexSql(table));
        if (!ExecuteOne(t.InsertSql, RowParams(t.InsertSql, {MakeParam(P_Id, newId)}).params))
            return false;
        // The key is recorded as inserted and then written back into the field, so the saved
        // record comes back with its Id.
        TRowWatch::Inserted(t.Table, t.KeyField, newId);
        IdFld->SetValue(newId);
        return true;
    });
}

bool TgzAccountSet::DeleteAccount(const RgzAccount &r)
{
    // The table name is read before the work starts, because the row that holds it is deleted
    // inside.
    const QString table = salaryTableOf(r.Id);
    const TDBParameters id{MakeParam(P_AcountId, r.Id)};
    const bool done = AllOrNothing([&] {
        // Employees of the set are unassigned, not deleted.
        Session.Execute(QStringLiteral("update gz_accountemp set AccountId=null where AccountId=:AcountId"), id);
        // With no stored table name there is nothing to drop.
        if (!table.isEmpty())
            Session.Execute(QStringLiteral("drop table ") + table);
        // The watchers are set up while the rows still exist, and they record only after both
        // deletes have gone through.
        TRowWatch items(QStringLiteral("gz_accountfields"), QStringLiteral("Id"), QStringLiteral("AcountId=:AcountId"), id);
        TRowWatch set(QStringLiteral("gz_account"), QStringLiteral("Id"), r.Id);
        Session.Execute(QStringLiteral("delete from gz_accountfields where AcountId=:AcountId"), id);
        // If the set's row no longer exists, ExecuteOne fails and the whole deletion is undone,
        // the dropped table and the cleared assignments included.
        if (!ExecuteOne(QStringLiteral("delete from gz_account where Id=:AcountId"), id))
            return false;
        items.Record();
        set.Record();
        return true;
    });
    // The in-memory row is removed only when the database deletion succeeded and this set is open
    // and holds that key.
    if (done && Active() && LocateKey(Table().KeyField, r.Id))
        RemoveRow();
    return done;
}

bool TgzAccountSet::AccountTableEmpty(const RgzAccount &r)
{
    // The record's own table name is preferred; an empty one is looked up by the set's key.
    const QString table = r.Acountable.isEmpty() ? salaryTableOf(r.Id) : r.Acountable;
    // A set with no table counts as empty.
    if (table.isEmpty())
        return true;
    // Reading a single Id is enough to tell whether any row exists; a null result means none.
    return Session.SelectValue(QStringLiteral("select top 1 Id from ") + table).isNull();
}

QVector<RgzAccount> TgzAccountSet::AllAccounts()
{
    // A separate set is opened, so the caller's set keeps its cursor and open state.
    TgzAccountSet s;
    s.Open();
    QVector<RgzAccount> out;
    for (s.First(); !s.Eof(); s.Next()) {
        RgzAccount a;
        s.ReadRecord(a);
        out.append(a);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// TgzAccountfieldsSet

TgzAccountfieldsSet::TgzAccountfieldsSet() : TModuleSet(Table(), &RgzAccountfield::Id)
{
    SetName(QStringLiteral("gzAccountfields"));
    // TableName is not a column of gz_accountfields: OpenItems fills it from the join with
    // gz_account, and the insert and update statements leave it out.
    IdFld = AddField(ftInteger, QStringLiteral("Id"), -1, false);
    AcountIdFld = AddField(ftInteger, QStringLiteral("AcountId"), -1, false);
    TableNameFld = AddField(ftString, QStringLiteral("TableName"), 50, false, QStringLiteral("表名"));
    FieldTypeFld = AddField(ftInteger, QStringLiteral("FieldType"), -1, false, QStringLiteral("字段类型"));
    FieldLabelFld = AddField(ftWideString, QStringLiteral("FieldLabel"), 50, true, QStringLiteral("项目名称"));
    FieldIndexFld = AddField(ftInteger, QStringLiteral("FieldIndex"), -1, true, QStringLiteral("计算顺序"));
    FieldFormulaFld = AddField(ftMemo, QStringLiteral("FieldFormula"), -1, true, QStringLiteral("计算公式"));
    FieldNoteFld = AddField(ftMemo, QStringLiteral("FieldNote"), -1, true, QStringLiteral("备注"));
    IsTotalFld = AddField(ftBoolean, QStringLiteral("IsTotal"), -1, true, QStringLiteral("合计项目"));
    // The total marker shows 是 when set and an empty cell otherwise.
    IsTotalFld->OnGetText = [](const TField &, const QVariant &v) { return VarToBool(v) ? QStringLiteral("是") : QString(); };
    XiaoshuFld = AddField(ftInteger, QStringLiteral("Xiaoshu"), -1, true, QStringLiteral("小数位"));
    DefaultValueFld = AddField(ftFloat, QStringLiteral("DefaultValue"), -1, true, QStringLiteral("默认值"));
    NoPayslipFld = AddField(ftBoolean, QStringLiteral("NoPayslip"), -1, false, QStringLiteral("不在工资条显示"));
}

TTableDef TgzAccountfieldsSet::Table()
{
    return {QStringLiteral("gz_accountfields"), QStringLiteral("Id"),
            QStringLiteral("insert into gz_accountfields(AcountId, FieldType, FieldLabel, FieldIndex, FieldFormula, FieldNote, "
                           "IsTotal, Xiaoshu, DefaultValue, NoPayslip, Id)values(:AcountId,:FieldType,:FieldLabel,:FieldIndex,"
                           ":FieldFormula,:FieldNote,:IsTotal,:Xiaoshu,:DefaultValue,:NoPayslip,:Id)"),
            QStringLiteral("update gz_accountfields set AcountId=:AcountId, FieldType=:FieldType, FieldLabel=:FieldLabel, "
                           "FieldIndex=:FieldIndex, FieldFormula=:FieldFormula, FieldNote=:FieldNote, IsTotal=:IsTotal, "
                           "Xiaoshu=:Xiaoshu, DefaultValue=:DefaultValue, NoPayslip=:NoPayslip where Id=:Id"),
            QStringLiteral("delete from gz_accountfields where Id=:Id")};
}

void TgzAccountfieldsSet::OpenItems(int acountId)
{
    // Ordering by FieldIndex and then Id keeps items with equal indexes in a fixed order. This is
    // the calculation order that every formula check uses.
    TSqlSet::Open(QStringLiteral("select f.*, a.Acountable as TableName from gz_accountfields f, gz_account a "
                                 "where f.AcountId=a.Id and f.AcountId=:AcountId order by f.FieldIndex, f.Id"),
                  {MakeParam(P_AcountId, acountId)});
}

void TgzAccountfieldsSet::ReadRecord(RgzAccountfield &r) const
{
    r.Id = IdFld->AsInteger();
    r.AcountId = AcountIdFld->AsInteger();
    r.TableName = TableNameFld->AsString();
    // FieldName is derived, not stored. Item 12 maps to column f12 of the salary table.
    r.FieldName = QStringLiteral("f%1").arg(r.Id);
    r.FieldType = FieldTypeFld->AsInteger();
    r.FieldLabel = FieldLabelFld->AsString();
    r.FieldIndex = FieldIndexFld->AsInteger();
    r.FieldFormula = FieldFormulaFld->AsString();
    r.FieldNote = FieldNoteFld->AsString();
    r.IsTotal = IsTotalFld->AsBoolean();
    r.Xiaoshu = XiaoshuFld->AsInteger();
    // A null default stays null, meaning no default; any other value is read as a float.
    r.DefaultValue = DefaultValueFld->Value().isNull() ? QVariant() : QVariant(VarToFloat(DefaultValueFld->Value()));
    r.NoPayslip = NoPayslipFld->AsBoolean();
}

void TgzAccountfieldsSet::WriteRecord(const RgzAccountfield &r)
{
    IdFld->SetValue(r.Id);
    AcountIdFld->SetValue(r.AcountId);
    TableNameFld->SetValue(r.TableName);
    FieldTypeFld->SetValue(r.FieldType);
    FieldLabelFld->SetValue(r.FieldLabel);
    FieldIndexFld->SetValue(r.FieldIndex);
    FieldFormulaFld->SetValue(r.FieldFormula);
    FieldNoteFld->SetValue(r.FieldNote);
    IsTotalFld->SetValue(r.IsTotal);
    XiaoshuFld->SetValue(r.Xiaoshu);
    DefaultValueFld->SetValue(r.DefaultValue);
    NoPayslipFld->SetValue(r.NoPayslip);
}

RgzAccountfields TgzAccountfieldsSet::Items() const
{
    RgzAccountfields out;
    if (!Active())
        return out;
    // Moving the cursor changes state, so the const method walks the rows through a cast. It then
    // returns to the row that was current, so the caller keeps its position.
    auto *self = const_cast<TgzAccountfieldsSet *>(this);
    const int keep = CurrentRow();
    for (self->First(); !self->Eof(); self->Next()) {
        RgzAccountfield r;
        ReadRecord(r);
        out.append(r);
    }
    self->MoveTo(keep);
    return out;
}

// Opens its own set, so the result reflects the database and not unsaved edits in any open set.
RgzAccountfields TgzAccountfieldsSet::ReadItems(int acountId)
{
    TgzAccountfieldsSet s;
    s.OpenItems(acountId);
    return s.Items();
}

bool TgzAccountfieldsSet::SaveItem(RgzAccountfield &r)
{
    // The label is trimmed before any check, so " Base" and "Base" count as the same label.
    r.FieldLabel = r.FieldLabel.trimmed();
    if (r.FieldLabel.isEmpty()) {
        InfoMessage(QStringLiteral("项目名称必须填写"));
        return false;
    }
    // Decimal places must be 0 to 12, the range that RoundShown is given everywhere in this file.
    if (r.Xiaoshu < 0 || r.Xiaoshu > 12) {
        InfoMessage(QStringLiteral("小数位应在0到12之间"));
        return false;
    }
    // Only a typed number starts new rows with a value, rounded as a typed value is.
    if (r.HasFormula() || r.IsTextItem() || r.DefaultValue.isNull())
        r.DefaultValue = QVariant();
    else
        r.DefaultValue = RoundShown(VarToFloat(r.DefaultValue), qBound(0, r.Xiaoshu, 12));
    // The stored list is compared with the list as it would be after this save, so problems that
    // already existed are not charged to this change.
    const RgzAccountfields before = ReadItems(r.AcountId);
    RgzAccountfields after = before;
    RgzAccountfield probe = r;
    if (probe.Id <= 0) {
        probe.Id = -1;   // not stored yet: stands last, under a key no stored item has
        // A new item goes after the highest index, where Store will place it. The list is in
        // FieldIndex order, so last() holds the highest.
        probe.FieldIndex = after.isEmpty() ? 1 : after.last().FieldIndex + 1;
        after.append(probe);
    } else {
        // A changed item replaces its stored version and the list is re-sorted by FieldIndex.
        // stable_sort keeps the Id order among equal indexes, which matches OpenItems.
        for (RgzAccountfield &it : after)
            if (it.Id == probe.Id)
                it = probe;
        std::stable_sort(after.begin(), after.end(),
                         [](const RgzAccountfield &a, const RgzAccountfield &b) { return a.FieldIndex < b.FieldIndex; });
    }
    // probe.Id tells NewFormulaProblem which item is the changed one.
    const QString problem = NewFormulaProblem(before, after, probe.Id);
    if (!problem.isEmpty()) {
        InfoMessage(problem);
        return false;
    }
    // The item is written only after every check has passed.
    return Save(r);
}

bool TgzAccountfieldsSet::Store()
{
    FlushEdits();
    const TTableDef t = Table();
    return AllOrNothing([&] {
        // The lock is held for the whole call, so the max(FieldIndex) read and the new key below
        // cannot interleave with another item save.
        LockTable(t.Table);
        const int acountId = AcountIdFld->AsInteger();
        // Every item of the set is watched: marking this one the total unmarks the others.
        TRowWatch watch(t.Table, t.KeyField, QStringLiteral("AcountId=:AccountId"),
                        {MakeParam(QStringLiteral("AccountId"), acountId)});
        // When this item is marked as the total, the mark is cleared on every item of the set
        // first and then written for this one. This keeps at most one total item per set.
        if (IsTotalFld->AsBoolean())
            Session.Execute(QStringLiteral("update gz_accountfields set IsTotal=:IsTotal where AcountId=:AccountId"),
                            {MakeParam(QStringLiteral("IsTotal"), false), MakeParam(QStringLiteral("AccountId"), acountId)});
        // A stored item is only updated; its column in the salary table is left as it is.
        if (IdFld->AsInteger() > 0) {
            watch.AddKey(IdFld->AsInteger());
            if (!ExecuteOne(t.UpdateSql, RowParams(t.UpdateSql).params))
                return false;
            watch.Record();
            return true;
        }
        // A new item needs its set: the column goes into the set's own table.
        const QString table = salaryTableOf(acountId);
        // An item whose set has no table cannot be added. Returning false lets AllOrNothing undo
        // the work done so far.
        if (table.isEmpty())
            return false;
        const int newId = NewKey(t.Table, t.KeyField);
        // The new item goes after the highest stored index. Example: with indexes 1, 2 and 5
        // stored, it takes 6.
        const int index = VarToInt(Session.SelectValue(
                              QStringLiteral("select max(FieldIndex) from gz_accountfields where AcountId=:AcountId"),
                              {MakeParam(P_AcountId, acountId)})) + 1;
        FieldIndexFld->SetValue(index);
        // Set so that the record handed back carries its table.
        TableNameFld->SetValue(table);
        // The column is named after the new key and added before the row is inserted. Example: key
        // 12 adds column f12, varchar(50) for a text item and float otherwise.
        Session.Execute(QStringLiteral("ALTER TABLE %1 ADD f%2 %3 null").arg(table).arg(newId).arg(columnType(FieldTypeFld->AsInteger())));
        if (!ExecuteOne(t.InsertSql, RowParams(t.InsertSql, {MakeParam(P_Id, newId)}).params))
            return false;
        // The new key is known only now, so it is added to the watch just before recording.
        watch.AddKey(newId);
        watch.Record();
        IdFld->SetValue(newId);
        return true;
    });
}

bool TgzAccountfieldsSet::MoveItemUp(const RgzAccountfield &r) { return moveItem(r, true); }
bool TgzAccountfieldsSet::MoveItemDown(const RgzAccountfield &r) { return moveItem(r, false); }

bool TgzAccountfieldsSet::moveItem(const RgzAccountfield &r, bool up)
{
    const RgzAccountfields before = ReadItems(r.AcountId);
    int at = -1;
    // Finds the item's position in the stored calculation order.
    for (int i = 0; i < before.size(); ++i)
        if (before.at(i).Id == r.Id)
            at = i;
    // Example: moving up the item at position 0 gives other = -1, and moving down the last item
    // gives other = size. Both return false without writing.
    const int other = up ? at - 1 : at + 1;
    if (at < 0 || other < 0 || other >= before.size())
        return false;   // not found, or already at that end
    RgzAccountfields after = before;
    after.swapItemsAt(at, other);
    // Passing 0 as the changed Id singles out no stored item. The label checks then match nothing,
    // and only formula problems created by the swap are reported.
    const QString problem = NewFormulaProblem(before, after, 0);
    if (!problem.isEmpty()) {
        InfoMessage(problem);
        return false;
    }
    // Swap the two positions; the indexes may have gaps, so each takes the other's.
    const RgzAccountfield &a = before.at(at), &b = before.at(other);
    const QString sql = QStringLiteral("update gz_accountfields set FieldIndex=:FieldIndex where Id=:Id and AcountId=:AcountId");
    return AllOrNothing([&] {
        // When both items share one index, exchanging them would change nothing, so a is placed
        // one step past b instead. Example: moving up with both at 4 sets a to 3 and b to 4;
        // moving down sets a to 5.
        const int ia = a.FieldIndex, ib = b.FieldIndex == a.FieldIndex ? (up ? a.FieldIndex - 1 : a.FieldIndex + 1) : b.FieldIndex;
        TRowWatch watch(QStringLiteral("gz_accountfields"), QStringLiteral("Id"), QStringLiteral("Id in (:A, :B)"),
                        {MakeParam(QStringLiteral("A"), a.Id), MakeParam(QStringLiteral("B"), b.Id)});
        // AcountId in the where clause limits the update to items of that set. If either update
        // touches no row, both are undone.
        if (!ExecuteOne(sql, {MakeParam(QStringLiteral("FieldIndex"), ib), MakeParam(P_Id, a.Id), MakeParam(P_AcountId, a.AcountId)})
            || !ExecuteOne(sql, {MakeParam(QStringLiteral("FieldIndex"), ia), MakeParam(P_Id, b.Id), MakeParam(P_AcountId, b.AcountId)}))
            return false;
        watch.Record();
        return true;
    });
}

// ---------------------------------------------------------------------------------------------
// Formulas against an item list

QString RowWordName(int word)
{
    // The names follow the order of TgzRowWord, so word must lie between 0 and gzRowWordCount - 1.
    static const char *const names[] = {"[AgeOfWork]", "[YearX]", "[MonthX]", "[Duty]", "[EmployType]", "本年月数", "专项附加扣除"};
    return QString::fromUtf8(names[word]);
}

int GzSetRowWords(TgzValue *words, int year, int month, const QDate &joined, const QString &duty,
                  const QString &employType)
{
    // Example: joined in year Y, a row of year Y + 2 gives a work age of 3.
    const int age = joined.isValid() ? year - joined.year() + 1 : 0;
    words[gzAgeOfWork] = TgzValue::Number(age);
    words[gzYearX] = TgzValue::Number(year);
    words[gzMonthX] = TgzValue::Number(month);
    words[gzDuty] = TgzValue::String(duty);
    words[gzEmployType] = TgzValue::String(employType);
    // These two words do not come from the arguments; they always start at 1 and 0.
    words[gzMonthsThisYear] = TgzValue::Number(1);
    words[gzDeduction] = TgzValue::Number(0);
    return age;
}

QVector<TgzSymbol> FormulaSymbols(const RgzAccountfields &items, int k)
{
    QVector<TgzSymbol> out;
    out.reserve(items.size() + gzRowWordCount);
    for (int i = 0; i < items.size(); ++i) {
        TgzSymbol s;
        s.Name = items.at(i).FieldLabel;
        s.Slot = i;
        s.IsText = items.at(i).IsTextItem();
        // Only numeric and integer items get a slot for the sum of earlier months. Example: with 5
        // items and 7 row words, item 2's slot is 5 + 7 + 2 = 14.
        if (!s.IsText && (items.at(i).FieldType == gzNumeric || items.at(i).FieldType == gzInteger))
            s.PriorSlot = int(items.size()) + gzRowWordCount + i;
        // Labels at and after k stay in the list with a refusal reason instead of being left out.
        if (i == k)
            s.Refused = QStringLiteral("是本项目自己, 不能引用");
        else if (i > k)
            s.Refused = QStringLiteral("在本项目之后计算, 不能引用");
        out.append(s);
    }
    for (int w = 0; w < gzRowWordCount; ++w)
        out.append({RowWordName(w), int(items.size()) + w, w == gzDuty || w == gzEmployType, {}});
    return out;
}

QString FormulaProblem(const RgzAccountfields &items, int k, TgzFormula *compiled, QString *cause)
{
    const RgzAccountfield &it = items.at(k);
    if (!it.HasFormula())
        return {};
    TgzFormula local;
    // When the caller passes a formula object, it is compiled in place. Otherwise a local one is
    // compiled and dropped, so the call serves as a check alone.
    TgzFormula &f = compiled ? *compiled : local;
    QString why;
    // The symbols depend on k, so the same formula can pass at one position and fail at another.
    if (f.Compile(it.FieldFormula, FormulaSymbols(items, k), &why))
        return {};
    if (cause)
        *cause = why;
    return QStringLiteral("项目 %1 的公式有误: %2\r\n公式: %3").arg(it.FieldLabel, why, it.FieldFormula);
}

bool GzItemValue(const RgzAccountfield &item, const TgzValue &result, QVariant *value, QString *why)
{
    *value = QVariant();
    if (item.IsTextItem()) {
        const QString t = result.ToText();
        // A text result of "0" leaves the cell empty, as a numeric zero with no decimals does.
        if (t != QLatin1String("0"))
            *value = t;
        return true;
    }
    double d = 0;
    // A result that cannot be read as a number fails, and *why quotes its text.
    if (!result.ToNumber(&d)) {
        *why = QStringLiteral("\"%1\" 不是数值").arg(result.Text);
        return false;
    }
    // Infinite and NaN results are refused rather than stored.
    if (!std::isfinite(d)) {
        *why = QStringLiteral("结果不是有效的数值");
        return false;
    }
    const int places = qBound(0, item.Xiaoshu, 12);
    // Example: with 2 decimals, 3.14159 becomes 3.14. With 0 decimals, 0.4 becomes 0 and stays
    // empty, while a 0 with 2 decimals is kept as 0.0.
    d = RoundShown(d, places);
    if (!(places == 0 && d == 0))   // shown as "0": the cell stays empty
        *value = item.FieldType == gzInteger ? QVariant(qint64(d)) : QVariant(d);
    return true;
}

QString NewFormulaProblem(const RgzAccountfields &before, const RgzAccountfields &after, int changedId)
{
    // First, the changed item's label must be unique in the new list.
    for (const RgzAccountfield &it : after)
        if (it.Id == changedId)
            for (const RgzAccountfield &o : after)
                if (o.Id != changedId && o.FieldLabel == it.FieldLabel)
                    return QStringLiteral("本账套已有项目 %1, 项目名称不能重复").arg(it.FieldLabel);
    // Next, the label may not be a formula function name or either of the two row words written
    // without brackets. The other row words are bracketed names.
    for (const RgzAccountfield &it : after)
        if (it.Id == changedId
            && (GzFunctionWords().contains(it.FieldLabel) || it.FieldLabel == RowWordName(gzMonthsThisYear)
                || it.FieldLabel == RowWordName(gzDeduction)))
            return QStringLiteral("%1 是公式中的函数名, 不能作为项目名称").arg(it.FieldLabel);
    // Finally, every formula is compiled at its new position. The changed item's problem is always
    // reported; another item's problem is reported only if that item compiled in the old list.
    for (int k = 0; k < after.size(); ++k) {
        const QString p = FormulaProblem(after, k);
        if (p.isEmpty())
            continue;
        if (after.at(k).Id == changedId)
            return p;
        bool hadIt = false;
        // Items are matched across the two lists by Id, because a move changes their positions.
        for (int j = 0; j < before.size(); ++j)
            if (before.at(j).Id == after.at(k).Id)
                hadIt = !FormulaProblem(before, j).isEmpty();
        if (!hadIt)
            return p;
    }
    return {};
}

TgzRowDefaults GzRowDefaults(int acountId)
{
    TgzRowDefaults d;
    for (const RgzAccountfield &f : TgzAccountfieldsSet::ReadItems(acountId)) {
        // Only typed numeric items with a default contribute. Formula and text items never start
        // with a value.
        if (f.DefaultValue.isNull() || f.HasFormula() || f.IsTextItem())
            continue;
        // Example: item 12 with default 5 adds ", f12" to Columns, ", :Df12" to Values, and a
        // parameter Df12 = 5.
        d.Columns += QStringLiteral(", ") + f.FieldName;
        d.Values += QStringLiteral(", :D") + f.FieldName;
        d.Params.append(MakeParam(QStringLiteral("D") + f.FieldName, f.DefaultValue));
    }
    return d;
}
