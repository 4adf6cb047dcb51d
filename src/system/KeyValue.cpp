#include "KeyValue.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"

#include <QSqlQuery>
#include <QSqlRecord>

void TKeyValue2::Open()
{
    m_open = false;
    m_rows.clear();
    QSqlQuery q = Session.Select(QStringLiteral("select KeyId, Vint, Vstr, Vfloat, Vbool from keyvalue"));
    while (q.next()) {
        Row r;
        r.Vint = q.value(1);
        r.Vstr = q.value(2);
        r.Vfloat = q.value(3);
        r.Vbool = q.value(4);
        m_rows.insert(VarToInt(q.value(0)), r);
    }
    m_open = true;
}

void TKeyValue2::Close()
{
    m_open = false;
    m_rows.clear();
}

void TKeyValue2::EnsureKey(int key)
{
    if (!m_open)
        Open();
    if (m_rows.contains(key))
        return;
    try {
        Session.Execute(QStringLiteral("insert into keyvalue(KeyId) values (:KeyId)"), {MakeParam(QStringLiteral("KeyId"), key)});
    } catch (const EDatabaseError &e) {
        // Another workstation created the key since the set was read: reading it back is enough.
        // Inside a transaction the failed statement has spoilt it, so the error must go up.
        if (!e.isUniqueViolation() || Session.InTransaction())
            throw;
    }
    Open();
}

int TKeyValue2::GetInt(int key)
{
    EnsureKey(key);
    return VarToInt(m_rows.value(key).Vint);
}

QString TKeyValue2::GetStr(int key)
{
    EnsureKey(key);
    return VarToStr(m_rows.value(key).Vstr);
}

bool TKeyValue2::GetBool(int key)
{
    EnsureKey(key);
    return VarToBool(m_rows.value(key).Vbool);
}

bool TKeyValue2::SetInt(int key, int value)
{
    EnsureKey(key);
    return store(key, Row{value, QString(""), 0.0, true});
}

bool TKeyValue2::SetStr(int key, const QString &value)
{
    EnsureKey(key);
    return store(key, Row{0, value.isNull() ? QString("") : value, 0.0, true});
}

bool TKeyValue2::SetBool(int key, bool value)
{
    EnsureKey(key);
    return store(key, Row{0, QString(""), 0.0, value});
}

bool TKeyValue2::store(int key, const Row &v)
{
    const TDBParameters params{MakeParam(QStringLiteral("Vstr"), v.Vstr), MakeParam(QStringLiteral("Vint"), v.Vint),
                               MakeParam(QStringLiteral("Vfloat"), v.Vfloat), MakeParam(QStringLiteral("Vbool"), v.Vbool),
                               MakeParam(QStringLiteral("KeyId"), key)};
    // KeyId is the table's key, so an update that reaches the row has stored the value; only a
    // row removed meanwhile needs the insert (inserting after any other count would pile up
    // duplicates in databases without the key constraint).
    int n = Session.Execute(
        QStringLiteral("update keyvalue set Vstr=:Vstr, Vint=:Vint, Vfloat=:Vfloat, Vbool=:Vbool where KeyId=:KeyId"), params);
    if (n == 0)
        n = Session.Execute(QStringLiteral("insert into keyvalue(Vstr, Vint, Vfloat, Vbool, KeyId)values(:Vstr, :Vint, :Vfloat, :Vbool, :KeyId)"),
                            params);
    if (n < 1)
        return false;
    m_rows.insert(key, v);
    return true;
}
