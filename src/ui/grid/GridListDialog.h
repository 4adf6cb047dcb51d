#pragma once
// The frame the grid's list dialogs ("列选择", "排序") share: "确定(&Y)"/"取消(&Q)" without
// "帮助", centred on the grid, and a two-column list whose first column takes the width and
// whose second (the mark or the direction) keeps a fixed width. Subclasses fill the rows and
// lay the list out in Body().
#include "ui/windows/aFrm.h"

#include <QStringList>

class QTreeWidget;

class TGridListDlg : public TADlgFrm {
    Q_OBJECT
public:
    TGridListDlg(const QString &title, const QStringList &headers, int markWidth, QWidget *parent = nullptr);

    QTreeWidget *List() const { return m_list; }

protected:
    QTreeWidget *m_list;
};
