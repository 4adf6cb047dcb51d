/*
 * Keeps one TNodeInfo per node in m_infos and stores its address on the item under a private role,
 * so info() finds a node's handler, data and deleter from the item alone. Selecting a node runs
 * its handler through RunNode.
 */
#include "ui/controls/hxTreeView.h"

static constexpr int kInfoRole = Qt::UserRole + 77;

TTreeView::TTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    // This also fires when code sets the current item; a null current item, as in a cleared tree,
    // calls nothing.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *cur) {
        if (cur)
            RunNode(cur);
    });
}

TTreeView::~TTreeView()
{
    // Only nodes added with a deleter, as TTreeView2's owned nodes are, free their data; AddNode
    // leaves the data to the caller.
    for (auto &i : m_infos)
        if (i->deleter && i->data)
            i->deleter(i->data);
}

QTreeWidgetItem *TTreeView::addNode(QTreeWidgetItem *parent, const QString &text, TNodeInfo nodeInfo)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    m_infos.push_back(std::make_unique<TNodeInfo>(std::move(nodeInfo)));
    item->setData(0, kInfoRole, QVariant::fromValue(static_cast<void *>(m_infos.back().get())));
    return item;
}

QTreeWidgetItem *TTreeView::AddNode(QTreeWidgetItem *parent, const QString &text, TNodeHandler handler, void *data)
{
    return addNode(parent, text, {std::move(handler), data, {}});
}

TTreeView::TNodeInfo *TTreeView::info(const QTreeWidgetItem *node) const
{
    return node ? static_cast<TNodeInfo *>(node->data(0, kInfoRole).value<void *>()) : nullptr;
}

void *TTreeView::NodeData(const QTreeWidgetItem *node) const
{
    const TNodeInfo *i = info(node);
    return i ? i->data : nullptr;
}

void TTreeView::RunNode(QTreeWidgetItem *node)
{
    if (TNodeInfo *i = info(node); i && i->handler)
        i->handler(node, i->data);
}
