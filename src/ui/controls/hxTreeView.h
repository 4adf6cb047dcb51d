#pragma once
// Tree views whose nodes carry a handler and a data pointer: selecting a node calls its
// handler with its data. TTreeView2 owns the data of its nodes and frees it when destroyed
// (NewStringRef texts and the like).
#include <QTreeWidget>
#include <functional>
#include <memory>

using TNodeHandler = std::function<void(QTreeWidgetItem *node, void *data)>;

class TTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TTreeView(QWidget *parent = nullptr);
    ~TTreeView() override;

    // Adds a node under parent (nullptr = top level).
    QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &text, TNodeHandler handler = {}, void *data = nullptr);
    void *NodeData(const QTreeWidgetItem *node) const;
    // Calls the handler of the node as a selection would.
    void RunNode(QTreeWidgetItem *node);

protected:
    struct TNodeInfo {
        TNodeHandler handler;
        void *data = nullptr;
        std::function<void(void *)> deleter;
    };
    TNodeInfo *info(const QTreeWidgetItem *node) const;
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &text, TNodeInfo info);

private:
    std::vector<std::unique_ptr<TNodeInfo>> m_infos;
};

class TTreeView2 : public TTreeView {
    Q_OBJECT
public:
    explicit TTreeView2(QWidget *parent = nullptr) : TTreeView(parent) {}
    // The tree owns the data from now on.
    template <class T>
    QTreeWidgetItem *AddOwnedNode(QTreeWidgetItem *parent, const QString &text, TNodeHandler handler, std::unique_ptr<T> data)
    {
        T *raw = data.release();
        return addNode(parent, text, {std::move(handler), raw, [](void *p) { delete static_cast<T *>(p); }});
    }
};
