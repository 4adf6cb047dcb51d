#pragma once
// The options store: numbered keys with one value each, kept in table keyvalue and read into
// memory once per session. Each key is used with one kind of value; storing writes all four
// value columns so that the row never carries a stale value of another kind.
#include <QHash>
#include <QString>
#include <QVariant>

class TKeyValue2 {
public:
    struct Row {
        QVariant Vint, Vstr, Vfloat, Vbool;   // null columns read as 0, empty text, false
    };

    // Reads "select * from keyvalue" into memory (a statement error propagates, the set stays closed).
    void Open();
    void Close();
    bool Active() const { return m_open; }

    // Opens the set when closed; a key that is not stored yet is created with null values.
    void EnsureKey(int key);

    int GetInt(int key);
    QString GetStr(int key);
    bool GetBool(int key);
    // Store the value with the column rule of the store; true when the database took it. A
    // statement error propagates and the in-memory value stays as it was.
    bool SetInt(int key, int value);
    bool SetStr(int key, const QString &value);
    bool SetBool(int key, bool value);

    bool FeedbackPrompt() { return GetBool(0); }
    bool SetFeedbackPrompt(bool b) { return SetBool(0, b); }
    bool DailyTipPrompt() { return GetBool(1); }
    bool SetDailyTipPrompt(bool b) { return SetBool(1, b); }

    // The in-memory row of a key (null values when the key is not in memory).
    Row RowOf(int key) const { return m_rows.value(key); }

private:
    bool store(int key, const Row &values);
    QHash<int, Row> m_rows;
    bool m_open = false;
};
