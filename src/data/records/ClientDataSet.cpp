/*
 * Keeps the column definitions of an in-memory table apart from its fields and sizes string fields
 * from those definitions. It also forwards progress to optional callbacks and measures a
 * computation's running time between StartTiming and StopTiming.
 */
#include "data/records/ClientDataSet.h"

#include <algorithm>

THxClientDataSet::THxClientDataSet(QObject *parent) : TDataSet(parent) {}

int THxClientDataSet::WideStringLength(int declaredSize)
{
    // A declared size of 10 gives 20, 50 gives 50, and 300 gives 140.
    return declaredSize > 20 ? std::min(declaredSize, 140) : 20;
}

void THxClientDataSet::AddColumnDef(const QString &name, TFieldType type, int size)
{
    m_defs.append(TFieldDef{name, type, size});
}

TField *THxClientDataSet::AddField(TFieldType type, const QString &name, bool visible, const QString &label)
{
    int size = -1;
    // Names match without regard to case, and the last matching definition wins; with no match,
    // size stays -1 and non-string types receive that.
    for (const TFieldDef &d : m_defs)
        if (d.Name.compare(name, Qt::CaseInsensitive) == 0)
            size = d.Size;
    if (type == ftWideString || type == ftString)
        size = size < 0 ? DefaultFieldSize(type) : WideStringLength(size);
    return AddDataField(type, name, size, visible, label);
}

TField *THxClientDataSet::AddFieldDef(TFieldType type, const QString &name, int size, bool visible, const QString &label)
{
    AddColumnDef(name, type, size);
    return AddField(type, name, visible, label);
}

void THxClientDataSet::ClearFieldDefs()
{
    ClearFields();
    m_defs.clear();
}

void THxClientDataSet::CreateDataSet() { OpenEmpty(); }

void THxClientDataSet::DoProgress(int count, int position)
{
    if (OnProgress)
        OnProgress(count, position);
}

void THxClientDataSet::DoProgress2(int count, int position, const QString &hint)
{
    if (OnProgress2)
        OnProgress2(count, position, hint);
}

void THxClientDataSet::StartTiming() { m_timer.start(); }

// Nanoseconds become seconds; the result is 0 if StartTiming was never called.
void THxClientDataSet::StopTiming() { m_lostTime = m_timer.isValid() ? m_timer.nsecsElapsed() / 1e9 : 0; }
