#pragma once
// The employee field captions that the operators rename in the options ("标签定义"): employee
// code, post, political status, employment form and the free fields S1-S12, F1-F3, D1-D3. They
// live in memory for the whole session, are read from the options store at start-up and are
// written by the options dialog, which then sends the labels-changed notice.
#include <QHash>
#include <QString>
#include <QVector>

class TKeyValue2;

class TEmpLabels {
public:
    TEmpLabels();

    // Option keys in the order the label page shows them: 125-128, then 101-118.
    static const QVector<int> &Keys();
    // The employee field a key names ("Code", "DutyName", "Party", "EmployType", "S1" ... "D3").
    static QString FieldOf(int key);
    static int KeyOf(const QString &field);          // 0 for a field without an option
    static QString DefaultOf(int key);               // the built-in caption

    QString Label(int key) const { return m_labels.value(key); }
    void SetLabel(int key, const QString &text);

    // The caption of an employee column: a renamed field's label (its field name while the
    // label is empty), the fixed caption of the other known fields, else the field name.
    QString Caption(const QString &field) const;

    // Reads every label from the store (a missing option is created and yields an empty label).
    void Load(TKeyValue2 &store);
    // Back to the built-in captions (before the first load).
    void Reset();

private:
    QHash<int, QString> m_labels;
};

// The program-wide captions.
extern TEmpLabels &EmpLabels;
