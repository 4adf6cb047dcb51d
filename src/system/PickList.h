#pragma once
// The pick lists of the drop-down boxes (table options): one row per list, its entries one per
// line. Most lists are addressed by their position in key order, the assessment lists by their
// label. The rows are read once per session and kept in memory.
#include <QString>
#include <QVector>

class TPickListSet {
public:
    struct Row {
        int Key = 0;
        QString Label;
        QString List;
    };

    void Open();            // "select * from options order by [Key]"
    void Close();
    bool Active() const { return m_open; }

    // Entries of the list at a position (0 = smallest key); empty text beyond the stored lists.
    QString ListByIndex(int index);
    // Entries of the list with that label; empty text when there is none.
    QString ListByLabel(const QString &label);
    // Changes the list at a position in memory; with store also in the database. False when the
    // position does not exist or the stored row was not there to update.
    bool SetListByIndex(int index, const QString &text, bool store);
    // Changes the named list in memory; a label without a list gets a new stored list at once
    // (key max+1), which is also added to the rows in memory.
    void SetListByLabel(const QString &label, const QString &text);
    // Writes every list in memory back, in one transaction: true when every list was updated;
    // otherwise nothing is stored.
    bool SaveAllLists();

    int Count();
    // Appends empty stored lists until there are n (keys max+1, max+2, ...); never shrinks.
    void SetCount(int n);

    const QVector<Row> &Rows();

    // The entries of a list text, one per line, without the empty last line.
    static QStringList Entries(const QString &listText);

private:
    void ensureOpen();
    QVector<Row> m_rows;
    bool m_open = false;
};
