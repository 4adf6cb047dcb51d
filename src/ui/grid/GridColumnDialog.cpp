/*
 * Fills the shared two-column list with one row per column in the given order and reads the marks
 * back by row position, so the result lines up with the columns passed in.
 */
#include "ui/grid/GridColumnDialog.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString Mark = QStringLiteral("√");
}

TGridColumnDlg::TGridColumnDlg(const QList<TColumn> &columns, QWidget *parent)
    : TGridListDlg(QStringLiteral("列选择"), {QStringLiteral("列名"), QStringLiteral("显示")}, 50, parent)
{
    for (const TColumn &c : columns) {
        auto *item = new QTreeWidgetItem(m_list, {c.caption, c.visible ? Mark : QString()});
        item->setTextAlignment(1, Qt::AlignCenter);
    }
    auto *body = new QVBoxLayout(Body());
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_list);
    resize(300, 400);

    // A click anywhere on a row, caption or mark column, toggles its mark.
    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { ToggleRow(m_list->indexOfTopLevelItem(item)); });
}

bool TGridColumnDlg::Execute(const QList<TColumn> &columns, QList<bool> *visible, QWidget *parent)
{
    TGridColumnDlg dlg(columns, parent);
    // Cancelling leaves *visible as it was.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *visible = dlg.Marks();
    return true;
}

void TGridColumnDlg::ToggleRow(int row)
{
    // A row outside the list gives no item and is ignored.
    if (QTreeWidgetItem *item = m_list->topLevelItem(row))
        item->setText(1, item->text(1).isEmpty() ? Mark : QString());
}

QList<bool> TGridColumnDlg::Marks() const
{
    QList<bool> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        out << !m_list->topLevelItem(i)->text(1).isEmpty();
    return out;
}
