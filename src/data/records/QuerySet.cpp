/*
 * Holds the write path and key allocation of module sets. StoreRow and DeleteCurrentRow turn the
 * current row into named parameters through RowParams, which finds the names with
 * SqlParameterNames and takes each value from a caller-given parameter or from the field of that
 * name. New rows get a max+1 key, either from an insert batch registered for the table or from
 * NewKey under a table lock inside InsertWithNewKey. Pending batch rows of a table are flushed
 * before an update or delete of that table. Single-row writes run through OneRowWrites, with a
 * TRowWatch recording the history.
 */
#include "data/records/QuerySet.h"

#include "data/records/InsertBatch.h"

#include "data/records/RecordSet.h"
#include "data/ChangeLog.h"
#include "data/engine/SqlDialect.h"
#include "data/hxLib.h"

#include <algorithm>

TQuerySet::TQuerySet(QObject *parent) : TSqlSet(parent) {}

TField *TQuerySet::AddField(TFieldType type, const QString &name, int size, bool visible, const QString &label)
{
    TField *f = AddDataField(type, name, size, visible, label);
    f->SetDefaultDisplayWidth(75);
    return f;
}

QStringList SqlParameterNames(const QString &sql)
{
    QStringList out;
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // A colon inside quoted text such as 'a:b' is skipped up to the matching quote; an
        // unterminated quote runs to the end of the statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            while (i < n && sql.at(i) != c)
                ++i;
            continue;
        }
        if (c != QLatin1Char(':'))
            continue;
        // For "x::int", the first colon is skipped here and the second by the check below, so no
        // parameter results.
        if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {   // PostgreSQL cast
            ++i;
            continue;
        }
        if (i > 0 && sql.at(i - 1) == QLatin1Char(':'))
            continue;
        int j = i + 1;
        // A name runs over letters, digits and underscores; "a=:Id or b=:id" gives ["Id"], because
        // repeats are compared without case.
        while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
            ++j;
        if (j > i + 1) {
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!out.contains(name, Qt::CaseInsensitive))
                out.append(name);
        }
        // Resumes at the last name character, so the loop's ++i lands just after the name.
        i = j - 1;
    }
    return out;
}

int TQuerySet::NewKey(const QString &table, const QString &keyColumn, const QStringList &references)
{
    // Rows a batch keeps back hold keys too: written first, and the batch reads its key again.
    if (TInsertBatch *batch = TInsertBatch::Of(table))
        batch->Forget(table);
    int top = VarToInt(Session.SelectValue(QStringLiteral("select max(%1) from %2").arg(keyColumn, table)));
    for (const QString &ref : references) {
        // Each reference is "Table.Column". With a table maximum of 41 and 57 in a referencing
        // column, the result is 58.
        const int dot = ref.indexOf(QLatin1Char('.'));
        top = std::max(top, VarToInt(Session.SelectValue(
                                QStringLiteral("select max(%1) from %2").arg(ref.mid(dot + 1), ref.left(dot)))));
    }
    return top + 1;
}

int TQuerySet::InsertWithNewKey(const QString &table, const QString &keyColumn, const std::function<int(int)> &insert,
                                const QStringList &references)
{
    // A retry needs a transaction of its own: inside a caller's transaction a failed statement
    // has already spoilt it (PostgreSQL aborts the whole transaction).
    const bool mayRetry = !Session.InTransaction();
    // There are at most two attempts, because the loop only continues when attempt is 0.
    for (int attempt = 0;; ++attempt) {
        try {
            return InTransaction([&]() -> int {
                // The lock is taken before the maximum is read, so no other session can read the
                // same maximum until this transaction ends.
                Session.LockTable(table);
                const int key = NewKey(table, keyColumn, references);
                return insert(key) == 1 ? key : 0;
            });
        } catch (const EDatabaseError &e) {
            // Any other error, a second unique violation, or a violation inside a caller's
            // transaction goes to the caller.
            if (e.isUniqueViolation() && mayRetry && attempt == 0)
                continue;
            throw;
        }
    }
}

TRowParams TQuerySet::RowParams(const QString &sql, const TDBParameters &extra) const
{
    TRowParams out;
    for (const QString &name : SqlParameterNames(sql)) {
        bool given = false;
        // Caller-given values are matched without case and win; the field is only looked up when
        // none matched.
        for (const TDBParameter &p : extra)
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0) {
                out.params.append(MakeParam(name, p.Value));
                given = true;
                break;
            }
        if (given)
            continue;
        const TField *f = FindField(name);
        // A parameter with neither an extra value nor a field raises an error naming the set; it
        // is not sent as null.
        if (!f)
            throw EDataSetError(QStringLiteral("%1: 参数 %2 没有对应的字段").arg(Name(), name));
        // Non-null blob fields go into the separate blob list as bytes, while a null blob goes as
        // an ordinary null parameter.
        if (f->DataType() == ftBlob && !f->IsNull())
            out.blobs.append(MakeBlobParam(name, f->AsBytes()));
        else
            out.params.append(MakeParam(name, f->Value()));
    }
    return out;
}

bool TQuerySet::StoreRow(const TTableDef &table, const TDBParameters &extra)
{
    CheckActive();
    FlushEdits();
    TField *keyFld = FieldByName(table.KeyField);
    const int key = keyFld->AsInteger();
    TInsertBatch *batch = TInsertBatch::Of(table.Table);
    // A non-zero key means the row exists and is updated by key. Batch rows of the table are
    // written first, so the update cannot run ahead of them.
    if (key != 0) {
        if (batch)
            batch->Flush(table.Table);
        const TRowParams p = RowParams(table.UpdateSql, extra);
        return OneRowWrites([&] {
            TRowWatch watch(table.Table, table.KeyField, key);
            ExecuteOneRow(table.UpdateSql, p.params, QString(), p.blobs);
            watch.Record();
        });
    }
    int newKey;
    if (batch) {
        // With a batch, the row is queued under the batch's key and no statement runs yet; its
        // parameters are taken from the row now.
        newKey = batch->NextKey(table);
        TDBParameters withKey = extra;
        withKey.append(MakeParam(table.KeyField, newKey));
        batch->Add(table, newKey, RowParams(table.InsertSql, withKey));
    } else {
        newKey = InsertWithNewKey(table.Table, table.KeyField, [&](int k) {
            TDBParameters withKey = extra;
            withKey.append(MakeParam(table.KeyField, k));
            const TRowParams p = RowParams(table.InsertSql, withKey);
            const int n = Session.Execute(table.InsertSql, p.params, p.blobs);
            // The history takes the new row's fields from the values just written, without
            // reading the row back.
            if (n == 1)
                TRowWatch::Inserted(table.Table, table.KeyField, k, p.params);
            return n;
        }, table.KeyReferences);
    }
    if (newKey == 0)
        return false;
    // The new key goes into the row in memory, through Edit and Post when the row is not being
    // edited. The next store then updates the row instead of inserting it again.
    if (Editing()) {
        keyFld->SetValue(newKey);
    } else {
        Edit();
        keyFld->SetValue(newKey);
        Post();
    }
    return true;
}

bool TQuerySet::DeleteCurrentRow(const TTableDef &table)
{
    if (!Active() || IsEmpty())
        return false;
    // Pending edits are dropped rather than written, because the row is about to go.
    CancelEdits();
    if (TInsertBatch *batch = TInsertBatch::Of(table.Table))
        batch->Flush(table.Table);
    const TRowParams p = RowParams(table.DeleteSql);
    const QVariant key = FieldByName(table.KeyField)->Value();
    if (!OneRowWrites([&] {
            TRowWatch watch(table.Table, table.KeyField, key);
            ExecuteOneRow(table.DeleteSql, p.params, QString(), p.blobs);
            watch.Record();
        }))
        return false;
    // The in-memory row is removed only after OneRowWrites reported success.
    RemoveRow();
    return true;
}

void TQuerySet::CheckTextWidth(const TField *f)
{
    if (!f || !f->IsText() || f->DataType() == ftMemo || f->Size() <= 0)
        return;
    const int n = f->AsString().size();
    // For example, a field of size 50 holding 53 characters raises this error, and the message
    // carries 50 and 53.
    if (n > f->Size())
        throw EConvertError(QStringLiteral("\"%1\"最多 %2 个字符, 现在有 %3 个, 请缩短后再保存.")
                                .arg(f->DisplayName())
                                .arg(f->Size())
                                .arg(n));
}

bool TQuerySet::LocateKey(const QString &keyField, int key) { return Locate(keyField, key); }

QStringList TQuerySet::DistinctValues(const QString &sql) { return ScratchList(sql); }

QString TQuerySet::DistinctList(const QString &sql) { return DistinctValues(sql).join(QLatin1Char('\n')); }
