#pragma once
// THxClientDataSet: an in-memory table with declared columns and no database behind it, for
// computed results (statistics, payroll totals, the department tree). Long computations report
// progress through OnProgress / OnProgress2 and leave their duration in LostTime.
#include "data/records/DataSet.h"

#include <QElapsedTimer>
#include <QList>

using TCalcProgressEvent = std::function<void(int count, int position)>;
using TProgressEvent = std::function<void(int count, int position, const QString &hint)>;

// A column definition: the declared size is kept even where the field's length differs.
struct TFieldDef {
    QString Name;
    TFieldType DataType = ftWideString;
    int Size = 0;
};

class THxClientDataSet : public TDataSet {
    Q_OBJECT
public:
    explicit THxClientDataSet(QObject *parent = nullptr);

    // Column definition plus field. Wide-string fields declared above 20 get length
    // min(size, 140), those of 20 or less the default 20; the definition keeps the size given.
    TField *AddFieldDef(TFieldType type, const QString &name, int size, bool visible = true,
                        const QString &label = QString());
    // Column definition only / field only (for a definition added before; without one the
    // class default size is used).
    void AddColumnDef(const QString &name, TFieldType type, int size);
    TField *AddField(TFieldType type, const QString &name, bool visible = true, const QString &label = QString());
    QList<TFieldDef> FieldDefs() const { return m_defs; }
    // Drops definitions and fields (closes the table).
    void ClearFieldDefs();
    // Builds the empty table from the definitions and opens it.
    virtual void CreateDataSet();

    TDataSet *DataSet() { return this; }

    // One handler slot under two names (OnProgress / CalcProgressEvent).
    TCalcProgressEvent OnProgress;
    TProgressEvent OnProgress2;
    void SetCalcProgressEvent(TCalcProgressEvent e) { OnProgress = std::move(e); }
    // Seconds the last computation took.
    double LostTime() const { return m_lostTime; }

    // Field length a wide-string declaration gets.
    static int WideStringLength(int declaredSize);

protected:
    void DoProgress(int count, int position);
    void DoProgress2(int count, int position, const QString &hint);
    void StartTiming();
    void StopTiming();

private:
    QList<TFieldDef> m_defs;
    QElapsedTimer m_timer;
    double m_lostTime = 0;
};
