/*
 * Builds the dialog frame and a parentless two-column list for the subclass to lay out; the first
 * column stretches with the dialog and the second stays markWidth pixels wide.
 */
#include "ui/grid/GridListDialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

TGridListDlg::TGridListDlg(const QString &title, const QStringList &headers, int markWidth, QWidget *parent)
    : TADlgFrm(parent)
{
    setWindowTitle(title);
    SetPlacement(TPlacement::CentreOnOwner);
    OkButton()->setText(QStringLiteral("确定(&Y)"));
    CancelButton()->setText(QStringLiteral("取消(&Q)"));
    HelpButton()->hide();

    m_list = new QTreeWidget;
    m_list->setColumnCount(2);
    m_list->setHeaderLabels(headers);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this the last column, not the first, would take the spare width.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_list->header()->resizeSection(1, markWidth);
}
