/*
 * Runs one session query into a TDataSet's in-memory rows, and offers reopening and summing over
 * those rows. Open builds fields from the result when the set has none or was built that way, maps
 * each data field to a result column, and loads the rows. On a database error it closes the set,
 * shows SqlErrorText and calls RaiseClosed. Refresh reopens with the stored SQL and parameters and
 * relocates by key, and SumOf reads cells without the cursor.
 */
#include "data/records/SqlSet.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

QString SqlErrorText(const QString &sql, const QString &dbMessage)
{
    return QStringLiteral("SQL语句错误,原文如下:\r\n") + sql + QStringLiteral("\r\n\r\n错误提示:\r\n") + dbMessage;
}

TSqlSet::TSqlSet(QObject *parent) : TDataSet(parent) {}

static TFieldType typeOfColumn(const QSqlField &f)
{
    Q_UNUSED(f);
    // Ad-hoc results keep the values as the engine returns them: a maximum, a count or a
    // list of names reads the same on both engines through the As... conversions.
    return ftVariant;
}

int TSqlSet::Open(const QString &sql, const TDBParameters &params)
{
    // Closing first keeps rows and fields of the previous query from mixing with the new result.
    Close();
    m_sql = sql;
    m_params = params;
    QString failure;
    try {
        QSqlQuery q = Session.Select(sql, params);
        const QSqlRecord rec = q.record();
        // Once a set has taken its fields from a result, m_dynamicFields rebuilds them on every
        // open, while declared fields are kept. A blank or repeated name becomes Column<c>, so a
        // second Name at column 3 becomes Column3.
        if (FieldCount() == 0 || m_dynamicFields) {
            // Fields follow the result of each open.
            ClearFields();
            m_dynamicFields = true;
            for (int c = 0; c < rec.count(); ++c) {
                QString name = rec.fieldName(c);
                if (name.isEmpty() || FindField(name))
                    name = QStringLiteral("Column%1").arg(c);
                AddDataField(typeOfColumn(rec.field(c)), name, 0, true, QString());
            }
        }
        // Holds, for each field, the result column to read, or -1. Non-data fields stay at -1.
        std::vector<int> columnOf(size_t(FieldCount()), -1);
        for (int k = 0; k < FieldCount(); ++k) {
            const TField *f = Fields(k);
            if (f->FieldKind() != TFieldKind::Data)
                continue;
            int col = -1;
            if (m_dynamicFields) {
                col = k;
            } else {
                // Declared fields take the first result column whose name matches without regard
                // to case.
                for (int c = 0; c < rec.count(); ++c)
                    if (rec.fieldName(c).compare(f->FieldName(), Qt::CaseInsensitive) == 0) { col = c; break; }
            }
            if (col < 0 && m_strict)
                throw EDatabaseError(QStringLiteral("%1: 找不到字段 '%2'").arg(Name(), f->FieldName()),
                                     QStringLiteral("%1: 找不到字段 '%2'").arg(Name(), f->FieldName()), sql);
            columnOf[size_t(k)] = col;
        }
        LoadRows(q, columnOf);
        return RecordCount();
    } catch (const EDatabaseError &e) {
        // The database's own message is preferred; a missing-field error has none, so its message
        // text is used instead.
        failure = e.dbMessage().isEmpty() ? e.message() : e.dbMessage();
    }
    Close();
    InfoMessage(SqlErrorText(sql, failure));
    RaiseClosed();
}

void TSqlSet::Refresh(const QString &keyField)
{
    QVariant key;
    // The key value is read before reopening, because Open replaces the rows it came from.
    const TField *kf = keyField.isEmpty() ? nullptr : FieldByName(keyField);
    if (kf)
        key = kf->Value();
    if (!Active() && m_sql.isEmpty())
        return;
    if (!Active())
        return;
    // Views stay suspended through the reopen and the relocation. EnableControls runs on both
    // paths, so an exception cannot leave them disabled.
    DisableControls();
    try {
        Open(m_sql, m_params);
        if (kf && !key.isNull())
            Locate(keyField, key);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

void TSqlSet::Refresh(const TField *keyField) { Refresh(keyField ? keyField->FieldName() : QString()); }

double TSqlSet::SumOf(const TField *field) const
{
    if (!field || !Active())
        return 0;
    // Sums read the cells directly: the cursor and bound views never move.
    double sum = 0;
    // Cells are read by field position, and VarToFloat turns each one into a number.
    const int idx = field->Index();
    for (int r = 0; r < RecordCount(); ++r)
        sum += VarToFloat(CellValue(r, idx));
    return sum;
}

double TSqlSet::SumOf(const QString &fieldName) const { return SumOf(FieldByName(fieldName)); }
