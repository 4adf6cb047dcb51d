/*
 * Keeps one caption per renamable employee field, keyed by option number, in a hash behind the
 * program-wide EmpLabels object. The static lookups map keys, field names and built-in captions to
 * each other by scanning kKeyFields. Reset fills the hash with the built-in captions and Load
 * overwrites them from the option store. Caption resolves a column name through the renamed
 * labels, then the fixed captions, then the name itself.
 */
#include "EmpLabels.h"

#include "KeyValue.h"

// Created on the heap and never deleted, so the object stays valid for the whole run, static
// destruction included.
TEmpLabels &EmpLabels = *new TEmpLabels;

namespace {
struct KeyField {
    int key;
    const char *field;
    const char *caption;
};
// The renamable fields with their built-in captions.
const KeyField kKeyFields[] = {
    {125, "Code", "档案号"}, {126, "DutyName", "岗位"}, {127, "Party", "政貌"}, {128, "EmployType", "用工形式"},
    {101, "S1", ""}, {102, "S2", ""}, {103, "S3", ""}, {104, "S4", ""}, {105, "S5", ""}, {106, "S6", ""},
    {107, "S7", ""}, {108, "S8", ""}, {109, "S9", ""}, {110, "S10", ""}, {111, "S11", ""}, {112, "S12", ""},
    {113, "F1", ""}, {114, "F2", ""}, {115, "F3", ""}, {116, "D1", ""}, {117, "D2", ""}, {118, "D3", ""},
};
// Fields whose captions are fixed.
const char *const kFixed[][2] = {
    {"Name", "姓名"}, {"NickName", "曾用名"}, {"IdCode", "身份证号"}, {"Tel", "联系电话"},
    {"BankId", "工资帐号"}, {"YiBaoId", "医保帐号"}, {"YangBaoId", "养保帐号"}, {"Specialty", "所学专业"},
    {"AgeOfWork", "工龄"},
};
}

TEmpLabels::TEmpLabels() { Reset(); }

const QVector<int> &TEmpLabels::Keys()
{
    static const QVector<int> keys = [] {
        QVector<int> k;
        for (const KeyField &f : kKeyFields)
            k.append(f.key);
        return k;
    }();
    return keys;
}

QString TEmpLabels::FieldOf(int key)
{
    for (const KeyField &f : kKeyFields)
        if (f.key == key)
            return QString::fromLatin1(f.field);
    return QString();
}

int TEmpLabels::KeyOf(const QString &field)
{
    for (const KeyField &f : kKeyFields)
        if (field.compare(QLatin1String(f.field), Qt::CaseInsensitive) == 0)
            return f.key;
    return 0;
}

QString TEmpLabels::DefaultOf(int key)
{
    for (const KeyField &f : kKeyFields)
        if (f.key == key)
            return QString::fromUtf8(f.caption);
    return QString();
}

void TEmpLabels::SetLabel(int key, const QString &text)
{
    // Only keys listed in kKeyFields are stored; any other key is ignored.
    if (!FieldOf(key).isEmpty())
        m_labels.insert(key, text);
}

QString TEmpLabels::Caption(const QString &field) const
{
    // KeyOf yields 0 for an unknown field, which skips this branch. For example "s3" finds key 103
    // and, while that label is empty, gives "S3".
    if (const int key = KeyOf(field)) {
        const QString label = m_labels.value(key);
        return label.isEmpty() ? FieldOf(key) : label;
    }
    for (const auto &f : kFixed)
        if (field.compare(QLatin1String(f[0]), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(f[1]);
    return field;
}

void TEmpLabels::Load(TKeyValue2 &store)
{
    for (int key : Keys())
        m_labels.insert(key, store.GetStr(key));
}

void TEmpLabels::Reset()
{
    m_labels.clear();
    for (const KeyField &f : kKeyFields)
        m_labels.insert(f.key, QString::fromUtf8(f.caption));
}
