#pragma once
// The column dialog ("列选择"): every column of a grid with its caption and a "√" when it is
// shown. A click on a row toggles the mark; "确定(&Y)" hands the marks back by row position.
// Rows keep the grid's column order (they cannot be dragged), so a mark always belongs to the
// column in the same place. The layout is saved only by "保存表格样式".
#include "ui/grid/GridListDialog.h"

#include <QList>
#include <QString>

class TGridColumnDlg : public TGridListDlg {
    Q_OBJECT
public:
    struct TColumn { QString caption; bool visible = true; };

    TGridColumnDlg(const QList<TColumn> &columns, QWidget *parent = nullptr);

    // Shows the dialog; on "确定(&Y)" writes the marks into *visible (by position), true.
    static bool Execute(const QList<TColumn> &columns, QList<bool> *visible, QWidget *parent = nullptr);

    QList<bool> Marks() const;
    void ToggleRow(int row);
};
