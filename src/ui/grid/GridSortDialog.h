#pragma once
// The sort dialog ("排序"): every sortable field of a grid's record set with its direction
// ("升序", "降序" or none), in priority order. Double-clicking a row cycles its direction; the
// move buttons (or dragging) change the priority. "确定(&Y)" gives the record set's new sort
// text, "Name ASC,Code DESC".
#include "ui/grid/GridListDialog.h"

#include <QList>
#include <QString>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

struct TSortEntry {
    QString field;
    bool descending = false;
    bool operator==(const TSortEntry &) const = default;
};

class TGridSortDlg : public TGridListDlg {
    Q_OBJECT
public:
    struct TField { QString name; QString label; };
    enum TDirection { None, Ascending, Descending };

    TGridSortDlg(const QList<TField> &fields, const QString &sortText, QWidget *parent = nullptr);

    // Shows the dialog; on "确定(&Y)" replaces *sortText and returns true.
    static bool Execute(const QList<TField> &fields, QString *sortText, QWidget *parent = nullptr);

    // The sort text of the rows with a direction, in row order.
    QString SortText() const;

    // A sort text as (field, direction) entries: items are separated by commas, each is a field
    // name and an optional "ASC"/"DESC" (any case, ASC when missing).
    static QList<TSortEntry> ParseSort(const QString &text);
    // "Name ASC,Code DESC".
    static QString ComposeSort(const QList<TSortEntry> &entries);

    QPushButton *UpButton() const { return m_up; }
    QPushButton *DownButton() const { return m_down; }
    // None -> 升序 -> 降序 -> None.
    void CycleRow(int row);
    void MoveRow(int row, int delta);

private:
    void updateButtons();
    static void setDirection(QTreeWidgetItem *item, TDirection d);
    static TDirection direction(const QTreeWidgetItem *item);

    QPushButton *m_up, *m_down;
};
