/*
 * Builds and runs the department dialog: a tree of departments beside a read-only info pane, with
 * an edit panel on the same stacked widget. Each tree node carries its RDepartment record under
 * DeptNodeRole. The tree is built once from the shared DeptSet. After that, adding, modifying and
 * deleting write to DeptSet and then patch the tree in place. openEdit stores the pending
 * operation, the record and, for an update, the node in m_pending, m_editing and m_editNode;
 * OkBtn1Click or CancelBtn1Click then finish it. With a pick handler set, "选定", "不选", Enter and
 * double-click pass a record to the handler and end the dialog with its return value.
 */
#include "DeptPickFrm.h"
#include "ui/icons/AppIcons.h"

#include "data/ActionGuard.h"
#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "session/Operator.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxEdit.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

RDepartment DeptOfNode(const QTreeWidgetItem *node)
{
    // A null node yields an empty record, so callers such as setFather can pass a missing parent
    // to mean the top level.
    return node ? node->data(0, DeptNodeRole).value<RDepartment>() : RDepartment();
}

void SetDeptOfNode(QTreeWidgetItem *node, const RDepartment &dept)
{
    node->setData(0, DeptNodeRole, QVariant::fromValue(dept));
}

static QIcon deptIcon()
{
    // A closed folder, and an open one while the node is selected.
    static const QIcon icon = [] {
        QIcon i;
        i.addPixmap(AppIcons::Icon(QStringLiteral("folder")).pixmap(16, 16), QIcon::Normal);
        i.addPixmap(AppIcons::Icon(QStringLiteral("folder-open")).pixmap(16, 16), QIcon::Selected);
        return i;
    }();
    return icon;
}

QList<QTreeWidgetItem *> BuildDeptTree(QTreeWidget *tree, QTreeWidgetItem *under)
{
    DeptSet.Reload();
    // Each entry's Parent is an index into this same vector, or negative for a root; items[i] is
    // built from nodes[i], so a parent must come before its children or items[n.Parent] would be
    // read past its end. Example: Parent values -1, 0, 1 give a chain of three nested nodes, the
    // first placed under `under`.
    const QVector<TDeptNode> nodes = DeptSet.TreeNodes();
    QList<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    for (const TDeptNode &n : nodes) {
        QTreeWidgetItem *parent = n.Parent >= 0 ? items[n.Parent] : under;
        // With neither a parent node nor `under`, the node becomes a top-level item of the tree.
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, n.Rec.Name);
        item->setIcon(0, deptIcon());
        SetDeptOfNode(item, n.Rec);
        items.append(item);
    }
    return items;
}

QTreeWidgetItem *FindDeptNode(QTreeWidget *tree, const QString &code)
{
    // An empty code never matches, so the empty record that "不选" produces finds no node.
    if (code.isEmpty())
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, DeptNodeRole).isValid() && DeptOfNode(*it).Code == code)
            return *it;
    return nullptr;
}

TDeptPickFrm::TDeptPickFrm(QWidget *parent) : TaFrm(parent)
{
    setObjectName(QStringLiteral("DeptPickFrm"));
    setWindowTitle(QStringLiteral("部门机构"));
    SetPlacement(TPlacement::CentreOnOwner);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *outer = new QVBoxLayout(this);
    m_panels = new QStackedWidget(this);
    outer->addWidget(m_panels);
    buildViewPanel();
    buildEditPanel();
    m_panels->setCurrentWidget(pnlView1);
    // Must follow buildViewPanel, which creates Button1 and Button6; the empty handler hides both
    // until a caller sets one.
    SetOnDeptPicked({});
    resize(560, 400);

    RunGuarded([this] { BuildDeptTree(TreeView1); });
    if (QTreeWidgetItem *first = TreeView1->topLevelItem(0)) {
        TreeView1->setCurrentItem(first);
        first->setExpanded(true);
    }
    // Called directly because an empty tree has no current item and so never emits
    // currentItemChanged; this sets the buttons and the info pane for that case too.
    selectionChanged();
}

void TDeptPickFrm::buildViewPanel()
{
    pnlView1 = new QWidget(m_panels);
    pnlView1->setObjectName(QStringLiteral("pnlView1"));
    m_panels->addWidget(pnlView1);
    auto *lay = new QVBoxLayout(pnlView1);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    lay->addLayout(top, 1);

    TreeView1 = new QTreeWidget(pnlView1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeView1->setIconSize(QSize(16, 16));
    top->addWidget(TreeView1, 3);

    // The information pane: read-only fields, or a blank page without a selection.
    m_info = new QStackedWidget(pnlView1);
    auto *blank = new QWidget(m_info);
    auto *fields = new QWidget(m_info);
    auto *form = new QFormLayout(fields);
    auto ro = [&](const QString &caption, QLineEdit *&e) {
        e = new ThxEdit(fields);
        e->setReadOnly(true);
        form->addRow(caption, e);
    };
    ro(QStringLiteral("编码"), m_infoCode);
    ro(QStringLiteral("名称"), m_infoName);
    ro(QStringLiteral("联系人"), m_infoManager);
    ro(QStringLiteral("电话"), m_infoTel);
    ro(QStringLiteral("传真"), m_infoFax);
    ro(QStringLiteral("地址"), m_infoAddress);
    m_infoNote = new ThxMemo(fields);
    m_infoNote->setReadOnly(true);
    form->addRow(QStringLiteral("备注"), m_infoNote);
    // Page 0 is the blank page and page 1 the fields; showInfo switches by these indexes, so the
    // order of these two calls matters.
    m_info->addWidget(blank);
    m_info->addWidget(fields);
    top->addWidget(m_info, 2);

    actAddSub = new QAction(QStringLiteral("添加子项目"), this);
    actAdd = new QAction(QStringLiteral("添加同级项目"), this);
    actEdit = new QAction(QStringLiteral("修改"), this);
    actDelete = new QAction(QStringLiteral("删除"), this);
    // Each action runs under RunGuarded; the buttons and the keys reach the same code by
    // triggering these actions.
    connect(actAddSub, &QAction::triggered, this, [this] { RunGuarded([this] { AddSubClick(); }); });
    connect(actAdd, &QAction::triggered, this, [this] { RunGuarded([this] { AddClick(); }); });
    connect(actEdit, &QAction::triggered, this, [this] { RunGuarded([this] { EditClick(); }); });
    connect(actDelete, &QAction::triggered, this, [this] { RunGuarded([this] { DeleClick(); }); });

    m_addMenu = new QMenu(this);
    m_addMenu->addAction(actAddSub);
    m_addMenu->addAction(actAdd);
    m_contextMenu = new QMenu(this);
    m_contextMenu->addAction(actAddSub);
    m_contextMenu->addAction(actAdd);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(actEdit);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(actDelete);

    auto *buttons = new QHBoxLayout;
    lay->addLayout(buttons);
    auto button = [&](const QString &text, const char *name) {
        auto *b = new QPushButton(text, pnlView1);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnAdd = button(QStringLiteral("添加"), "btnAdd");
    btnEdit = button(QStringLiteral("修改"), "btnEdit");
    btnDelete = button(QStringLiteral("删除"), "btnDelete");
    buttons->addStretch(1);
    Button6 = button(QStringLiteral("不选"), "Button6");
    Button1 = button(QStringLiteral("选定"), "Button1");
    btnClose = button(QStringLiteral("关闭"), "btnClose");

    // The add button only opens the menu just below itself, where the sub-level or same-level
    // choice is made.
    connect(btnAdd, &QPushButton::clicked, this, [this] { m_addMenu->popup(btnAdd->mapToGlobal(QPoint(0, btnAdd->height()))); });
    // "修改" and "删除" trigger the actions, so they share the actions' guard and their rights checks.
    connect(btnEdit, &QPushButton::clicked, actEdit, &QAction::trigger);
    connect(btnDelete, &QPushButton::clicked, actDelete, &QAction::trigger);
    connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button1Click(); }); });
    connect(Button6, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button6Click(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { selectionChanged(); });
    // Enter picks or opens the node, Insert adds below it, Delete deletes it.
    TreeView1->installEventFilter(this);
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_contextMenu->popup(TreeView1->viewport()->mapToGlobal(pos)); });
    // A node with sub-departments only opens or closes on double-click; a leaf is picked.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        // Without a pick handler a double-click on a leaf does nothing here.
        if (item && item->childCount() == 0 && m_onPicked)
            RunGuarded([this] { Button1Click(); });
    });
}

void TDeptPickFrm::buildEditPanel()
{
    pnlEdit1 = new QWidget(m_panels);
    pnlEdit1->setObjectName(QStringLiteral("pnlEdit1"));
    m_panels->addWidget(pnlEdit1);
    auto *lay = new QVBoxLayout(pnlEdit1);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *form = new QFormLayout;
    lay->addLayout(form, 1);
    auto edit = [&](const QString &caption, const char *name, QLineEdit *&e, int maxLength) {
        e = new ThxEdit(pnlEdit1);
        e->setObjectName(QLatin1String(name));
        // A maxLength of 0 keeps the editor's default limit; only the parent path box uses it, and
        // that box is read-only.
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        form->addRow(caption, e);
    };
    edit(QStringLiteral("上级"), "edtParent1", edtParent1, 0);
    edtParent1->setReadOnly(true);
    edit(QStringLiteral("名称"), "edtName1", edtName1, 30);
    edit(QStringLiteral("联系人"), "edtManager1", edtManager1, 30);
    edit(QStringLiteral("电话"), "edtTel1", edtTel1, 30);
    edit(QStringLiteral("传真"), "edtFax1", edtFax1, 30);
    edit(QStringLiteral("联系"), "edtAddress1", edtAddress1, 50);
    memDescribe1 = new ThxMemo(pnlEdit1);
    memDescribe1->setObjectName(QStringLiteral("memDescribe1"));
    memDescribe1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memDescribe1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memDescribe1->setLineWrapMode(QPlainTextEdit::NoWrap);
    form->addRow(QStringLiteral("描述"), memDescribe1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkBtn1 = new QPushButton(QStringLiteral("确定"), pnlEdit1);
    OkBtn1->setObjectName(QStringLiteral("OkBtn1"));
    CancelBtn1 = new QPushButton(QStringLiteral("取消"), pnlEdit1);
    CancelBtn1->setObjectName(QStringLiteral("CancelBtn1"));
    OkBtn1->setAutoDefault(false);
    CancelBtn1->setAutoDefault(false);
    buttons->addWidget(OkBtn1);
    buttons->addWidget(CancelBtn1);
    lay->addLayout(buttons);
    connect(OkBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkBtn1Click(); }); });
    connect(CancelBtn1, &QPushButton::clicked, this, [this] { CancelBtn1Click(); });
}

void TDeptPickFrm::SetOnDeptPicked(TDeptPicked handler)
{
    m_onPicked = std::move(handler);
    // An empty std::function converts to false, which hides "选定" and "不选" in maintenance mode.
    Button1->setVisible(bool(m_onPicked));
    Button6->setVisible(bool(m_onPicked));
}

void TDeptPickFrm::SelectCode(const QString &code)
{
    // An empty or unknown code keeps the current selection, which the constructor sets to the
    // first top-level node.
    if (QTreeWidgetItem *node = FindDeptNode(TreeView1, code)) {
        TreeView1->setCurrentItem(node);
        TreeView1->scrollToItem(node);
    }
}

QTreeWidgetItem *TDeptPickFrm::selected() const { return TreeView1->currentItem(); }

bool TDeptPickFrm::Editing() const { return m_panels->currentWidget() == pnlEdit1; }

void TDeptPickFrm::selectionChanged()
{
    QTreeWidgetItem *node = selected();
    // Adding a sub-department, editing and deleting need a node; actAdd stays enabled so an empty
    // tree can get its first department.
    actAddSub->setEnabled(node);
    actEdit->setEnabled(node);
    actDelete->setEnabled(node);
    btnEdit->setEnabled(node);
    btnDelete->setEnabled(node);
    Button1->setEnabled(node);
    if (node) {
        const QString name = node->text(0);
        actAddSub->setText(QStringLiteral("添加 \"%1\" 的子项...").arg(name));
        actAdd->setText(QStringLiteral("添加 \"%1\" 的同级项目...").arg(name));
    } else {
        actAddSub->setText(QStringLiteral("添加子项目"));
        actAdd->setText(QStringLiteral("添加同级项目"));
    }
    showInfo(node);
}

void TDeptPickFrm::showInfo(QTreeWidgetItem *node)
{
    if (!node) {
        // Without a node the blank page hides the fields, which keep their last texts.
        m_info->setCurrentIndex(0);
        return;
    }
    const RDepartment d = DeptOfNode(node);
    m_infoCode->setText(d.Code);
    m_infoName->setText(d.Name);
    m_infoManager->setText(d.Manager);
    m_infoTel->setText(d.Tel);
    m_infoFax->setText(d.Fax);
    m_infoAddress->setText(d.Address);
    m_infoNote->setPlainText(d.Note);
    m_info->setCurrentIndex(1);
}

void TDeptPickFrm::openEdit(TPending op, const RDepartment &rec)
{
    // Only an update keeps the node to patch; an append finds its place later by FatherCode.
    m_pending = op;
    // The whole record is kept, so fields the form does not show, such as Code and FatherCode, are
    // saved unchanged.
    m_editing = rec;
    m_editNode = op == TPending::Update ? selected() : nullptr;
    edtParent1->setText(rec.FatherPath);
    edtName1->setText(rec.Name);
    edtManager1->setText(rec.Manager);
    edtTel1->setText(rec.Tel);
    edtFax1->setText(rec.Fax);
    edtAddress1->setText(rec.Address);
    memDescribe1->setPlainText(rec.Note);
    m_panels->setCurrentWidget(pnlEdit1);
    edtName1->setFocus();
}

// Places rec under the department of the node; no node means the top level.
static void setFather(RDepartment &rec, const QTreeWidgetItem *father)
{
    // With a null father DeptOfNode gives an empty record, so both fields become empty, which
    // means the top level.
    const RDepartment f = DeptOfNode(father);
    rec.FatherCode = f.Code;
    rec.FatherPath = f.Path;
}

void TDeptPickFrm::AddSubClick()
{
    QTreeWidgetItem *node = selected();
    if (!node)
        return;
    RDepartment rec;
    setFather(rec, node);
    openEdit(TPending::Append, rec);
}

void TDeptPickFrm::AddClick()
{
    RDepartment rec;
    // The new department is a sibling of the selected one: it goes under that node's parent, or at
    // the top level when the selection is top-level or nothing is selected.
    if (QTreeWidgetItem *node = selected())
        setFather(rec, node->parent());
    openEdit(TPending::Append, rec);
}

void TDeptPickFrm::EditClick()
{
    // The right is checked before the selection, on every route: menu, button and Enter key.
    CheckRight(11);
    QTreeWidgetItem *node = selected();
    if (!node)
        return;
    RDepartment rec = DeptOfNode(node);
    // The parent fields are taken from the tree node's parent, not from the stored record.
    setFather(rec, node->parent());
    openEdit(TPending::Update, rec);
}

QString TDeptPickFrm::DeleteQuestionSubject(const QTreeWidgetItem *node)
{
    if (!node)
        return QString();
    // Everything below goes with it: say so.
    int below = 0;
    // An iterative walk counts every descendant, not only the direct children. Example: a node
    // with two children, one of which has three, gives below = 5 and "名称 及其下级部门 5 个".
    QList<const QTreeWidgetItem *> todo{node};
    while (!todo.isEmpty()) {
        const QTreeWidgetItem *n = todo.takeLast();
        for (int i = 0; i < n->childCount(); ++i) {
            ++below;
            todo << n->child(i);
        }
    }
    return below == 0 ? node->text(0) : QStringLiteral("%1 及其下级部门 %2 个").arg(node->text(0)).arg(below);
}

void TDeptPickFrm::DeleClick()
{
    CheckRight(11);
    QTreeWidgetItem *node = selected();
    if (!node || !ConfirmDelete1(DeleteQuestionSubject(node)))
        return;
    try {
        // The database delete runs first; the tree is changed only after it.
        DeptSet.DeleteDept(DeptOfNode(node).Code);
    } catch (const EDatabaseError &e) {
        // The database's own message is preferred; the exception's message is used when that one
        // is empty.
        InfoMessage(DeptDeleteFailedText + (e.dbMessage().isEmpty() ? e.message() : e.dbMessage()));
        Abort();
    }
    QTreeWidgetItem *parent = node->parent();
    const int at = parent ? parent->indexOfChild(node) : TreeView1->indexOfTopLevelItem(node);
    auto siblingAt = [&](int i) -> QTreeWidgetItem * {
        return parent ? parent->child(i) : TreeView1->topLevelItem(i);
    };
    // The selection moves to the next sibling, else the previous one, else the parent. Example:
    // deleting B from A, B, C selects C; deleting C selects B; deleting an only child selects its
    // parent, and deleting the only top-level node leaves no selection.
    QTreeWidgetItem *next = siblingAt(at + 1);
    if (!next && at > 0)
        next = siblingAt(at - 1);
    if (!next)
        next = parent;
    // The new current item is set before the node is deleted, so the selection never points at a
    // destroyed item; deleting the node also frees its whole subtree.
    TreeView1->setCurrentItem(next);
    delete node;
    // Refreshes the buttons and the info pane once the node is gone.
    selectionChanged();
}

void TDeptPickFrm::Button1Click()
{
    QTreeWidgetItem *node = selected();
    if (!node || !m_onPicked)
        return;
    // The handler's return value becomes the result of exec().
    done(m_onPicked(DeptOfNode(node)));
}

void TDeptPickFrm::Button6Click()
{
    if (m_onPicked)
        done(m_onPicked(RDepartment()));
}

// Paths below a renamed department follow its new name.
void TDeptPickFrm::refreshPaths(QTreeWidgetItem *node)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        RDepartment d = DeptOfNode(child);
        // The caller has already updated this node's record, so its Path becomes each child's
        // FatherPath. Each child's own Path is looked up in DeptSet by code, and the walk recurses
        // through every level.
        d.FatherPath = DeptOfNode(node).Path;
        d.Path = DeptSet.PathOf(d.Code);
        SetDeptOfNode(child, d);
        refreshPaths(child);
    }
}

void TDeptPickFrm::OkBtn1Click()
{
    // Starts from the record openEdit stored, so the code and parent come from there and only the
    // edited fields are replaced.
    RDepartment rec = m_editing;
    rec.Name = edtName1->text();
    rec.Manager = edtManager1->text();
    rec.Tel = edtTel1->text();
    rec.Fax = edtFax1->text();
    rec.Address = edtAddress1->text();
    rec.Note = memDescribe1->toPlainText();
    // The path is the parent's path with the name appended directly; no separator is added here.
    rec.Path = rec.FatherPath + rec.Name;
    // A blank or whitespace-only name keeps the edit panel open and saves nothing.
    if (rec.Name.trimmed().isEmpty()) {
        InfoMessage(QStringLiteral("对不起, 名称必须填写."));
        edtName1->setFocus();
        return;
    }
    if (m_pending == TPending::Append) {
        // A refused append stays on the edit panel with its input and shows no message of its own.
        if (!DeptSet.AppendDept(rec))
            return;
        // The new node goes under the node whose record has the FatherCode; an empty or unknown
        // code puts it at the top level.
        QTreeWidgetItem *father = FindDeptNode(TreeView1, rec.FatherCode);
        auto *item = father ? new QTreeWidgetItem(father) : new QTreeWidgetItem(TreeView1);
        item->setText(0, rec.Name);
        item->setIcon(0, deptIcon());
        SetDeptOfNode(item, rec);
        if (father)
            father->setExpanded(true);
        m_panels->setCurrentWidget(pnlView1);
        // Making it current emits currentItemChanged, which refreshes the buttons and the info
        // pane.
        TreeView1->setCurrentItem(item);
    } else if (m_pending == TPending::Update) {
        if (!DeptSet.UpdateDept(rec)) {
            InfoMessage(QStringLiteral("没有保存, 该部门已不在数据库中."));
            return;
        }
        m_panels->setCurrentWidget(pnlView1);
        // A rename changes the paths below, so the children's records are updated as well.
        if (m_editNode) {
            m_editNode->setText(0, rec.Name);
            SetDeptOfNode(m_editNode, rec);
            refreshPaths(m_editNode);
        }
        // Called directly because the current item has not changed, so no signal refreshes the
        // info pane.
        selectionChanged();
    }
    // Reached only after a successful save; the failure paths return earlier and leave the pending
    // operation and the edit panel in place.
    m_pending = TPending::None;
    m_editNode = nullptr;
    TreeView1->setFocus();
}

void TDeptPickFrm::CancelBtn1Click()
{
    // Drops the pending operation without touching the database or the tree.
    m_pending = TPending::None;
    m_editNode = nullptr;
    m_panels->setCurrentWidget(pnlView1);
    TreeView1->setFocus();
}

void TDeptPickFrm::keyPressEvent(QKeyEvent *e)
{
    // Esc with a modifier, or Esc while the tree panel shows, goes to the base class.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && Editing()) {
        e->accept();
        CancelBtn1Click();
        return;
    }
    TaFrm::keyPressEvent(e);
}

bool TDeptPickFrm::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == TreeView1 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Any of Ctrl, Alt or Shift lets the key pass to the tree unchanged.
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
        if (plain && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && selected()) {
            // The picker picks the node; the maintenance dialog opens it for editing.
            if (m_onPicked)
                RunGuarded([this] { Button1Click(); });
            else if (actEdit->isEnabled())
                actEdit->trigger();
            // Enter on a selected node is consumed even when neither branch runs, so the tree does
            // not handle it as well.
            return true;
        }
        if (plain && k->key() == Qt::Key_Insert) {
            // A sub-department of the selected one; on an empty tree the first department.
            (actAddSub->isEnabled() ? actAddSub : actAdd)->trigger();
            return true;
        }
        // Without an enabled delete action, as when nothing is selected, the key passes on to the
        // tree.
        if (plain && k->key() == Qt::Key_Delete && actDelete->isEnabled()) {
            actDelete->trigger();
            return true;
        }
    }
    return TaFrm::eventFilter(watched, e);
}

int TDeptPickFrm::PickDept(const QString &code, TDeptPicked onDeptPicked, QWidget *parent)
{
    // The dialog lives on the stack and is destroyed when exec() returns.
    TDeptPickFrm dlg(parent);
    dlg.SetOnDeptPicked(std::move(onDeptPicked));
    dlg.SelectCode(code);
    return dlg.exec();
}

void OpenDeptSettings(QWidget *parent)
{
    RunGuarded([&] {
        // The right is checked inside the guard, before the dialog is created; the empty handler
        // opens the dialog in maintenance mode.
        CheckRight(11);
        TDeptPickFrm::PickDept(QString(), {}, parent);
    });
}
