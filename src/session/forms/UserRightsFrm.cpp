/*
 * A dialog that edits, for each operator, an ROperatorRight record: see all departments'
 * employees, or only those of a listed set of departments. Each record lives as a copy on its tree
 * node under RightRole. current() reads the selected node's copy and store() writes it back, so
 * edits only touch these copies until OkClick collects every node through Rights() and saves them
 * together. showNode puts a node's record into the radio buttons and the department list. While it
 * does so, m_showing blocks the toggle handler from writing those values back.
 */
#include "UserRightsFrm.h"

#include "data/ActionGuard.h"
#include "personnel/forms/DeptPickFrm.h"
#include "session/Operator.h"
#include "session/OperatorSet.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Separate item-data roles: the operator's record on tree nodes, and the department code on list
// items.
constexpr int RightRole = Qt::UserRole + 1;
constexpr int CodeRole = Qt::UserRole + 2;
}

TUserRightsFrm::TUserRightsFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("UserRightsFrm"));
    setWindowTitle(QStringLiteral("高级权限"));
    auto *lay = new QHBoxLayout(Body());
    Operators = new QTreeWidget(Body());
    Operators->setObjectName(QStringLiteral("tvOperators"));
    Operators->setHeaderHidden(true);
    Operators->setRootIsDecorated(false);
    Operators->setMaximumWidth(170);
    lay->addWidget(Operators);

    auto *right = new QVBoxLayout;
    lay->addLayout(right, 1);
    lblHeading = new QLabel(Body());
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    right->addWidget(lblHeading);
    auto *box = new QGroupBox(QStringLiteral("职员档案"), Body());
    right->addWidget(box, 1);
    auto *boxLay = new QVBoxLayout(box);
    rbAll = new QRadioButton(QStringLiteral("可以看到所有部门人员的档案"), box);
    rbListed = new QRadioButton(QStringLiteral("只允许看到以下部门人员的档案"), box);
    auto *group = new QButtonGroup(this);
    group->addButton(rbAll);
    group->addButton(rbListed);
    boxLay->addWidget(rbAll);
    boxLay->addWidget(rbListed);
    auto *listRow = new QHBoxLayout;
    boxLay->addLayout(listRow, 1);
    lstDepts = new QListWidget(box);
    lstDepts->setObjectName(QStringLiteral("lstDepts"));
    listRow->addWidget(lstDepts, 1);
    auto *listButtons = new QVBoxLayout;
    btnAddDept = new QPushButton(QStringLiteral("添加"), box);
    btnDelDept = new QPushButton(QStringLiteral("删除"), box);
    btnAddDept->setAutoDefault(false);
    btnDelDept->setAutoDefault(false);
    listButtons->addWidget(btnAddDept);
    listButtons->addWidget(btnDelDept);
    listButtons->addStretch(1);
    listRow->addLayout(listButtons);

    // Every operator in TOperatorSet gets one node. If a saved record has the same login name,
    // that record replaces the default one, which carries only the login name. Saved records for
    // login names not in the set get no node and so are left out of Rights(). If loading fails,
    // the tree stays empty.
    RunGuarded([this] {
        const ROperatorRights loaded = TOperatorRightSet::LoadRights();
        TOperatorSet operators;
        for (const ROperatorRow &op : operators.Rows()) {
            ROperatorRight r;
            r.LoginId = op.LoginId;
            for (const ROperatorRight &l : loaded)
                if (l.LoginId == op.LoginId) {
                    r = l;
                    break;
                }
            auto *node = new QTreeWidgetItem(Operators, QStringList{op.LoginId});
            node->setData(0, RightRole, QVariant::fromValue(r));
        }
    });

    // Changing the selected operator redraws the right-hand side from that node's stored record.
    connect(Operators, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { showNode(node); });
    // Only rbAll is connected. In the exclusive group, checking rbListed also unchecks rbAll, so
    // this one handler sees both changes.
    connect(rbAll, &QRadioButton::toggled, this, [this] {
        if (m_showing || !Operators->currentItem())
            return;
        ROperatorRight r = current();
        r.EmpViewAllDept = rbAll->isChecked();
        store(r);
        updateButtons();
    });
    connect(btnAddDept, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            // The pick callback returns Accepted whether or not a department was added.
            TDeptPickFrm::PickDept(QString(), [this](const RDepartment &d) {
                // "不选" hands over no department: nothing to grant (an empty code would match
                // every department).
                if (!d.Code.isEmpty())
                    AddDept(RShortDept{d.Code, d.Name});
                return int(QDialog::Accepted);
            }, this);
        });
    });
    connect(btnDelDept, &QPushButton::clicked, this, [this] { RemoveSelectedDept(); });
    connect(lstDepts, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });

    // The first operator is selected when there is one. With none, showNode(nullptr) clears the
    // panel and disables its controls.
    if (Operators->topLevelItemCount() > 0)
        Operators->setCurrentItem(Operators->topLevelItem(0));
    else
        showNode(nullptr);
    resize(540, 380);
}

// Returns a default record when no operator is selected.
ROperatorRight TUserRightsFrm::current() const
{
    QTreeWidgetItem *node = Operators->currentItem();
    return node ? node->data(0, RightRole).value<ROperatorRight>() : ROperatorRight();
}

void TUserRightsFrm::store(const ROperatorRight &r)
{
    if (QTreeWidgetItem *node = Operators->currentItem())
        node->setData(0, RightRole, QVariant::fromValue(r));
}

// Both radio buttons are set explicitly, so the group always matches the record, including the
// default record used for a null node.
void TUserRightsFrm::showNode(QTreeWidgetItem *node)
{
    m_showing = true;
    const ROperatorRight r = node ? node->data(0, RightRole).value<ROperatorRight>() : ROperatorRight();
    rbAll->setChecked(r.EmpViewAllDept);
    rbListed->setChecked(!r.EmpViewAllDept);
    lstDepts->clear();
    for (const RShortDept &d : r.EmpViewDepts) {
        // A department without a name is shown by its code. The code is always kept on the item
        // for removal.
        auto *item = new QListWidgetItem(d.Name.isEmpty() ? d.Code : d.Name, lstDepts);
        item->setData(CodeRole, d.Code);
    }
    lblHeading->setText(node ? QStringLiteral("为操作员 %1 指定高级权限").arg(r.LoginId) : QString());
    rbAll->setEnabled(node);
    rbListed->setEnabled(node);
    m_showing = false;
    updateButtons();
}

// Adding needs a selected operator in listed mode. Deleting also needs a selected department row.
void TUserRightsFrm::updateButtons()
{
    const bool listed = Operators->currentItem() && rbListed->isChecked();
    btnAddDept->setEnabled(listed);
    btnDelDept->setEnabled(listed && lstDepts->currentItem());
}

// Appends without checking for duplicates, so picking the same department twice gives two entries.
void TUserRightsFrm::AddDept(const RShortDept &dept)
{
    if (!Operators->currentItem())
        return;
    ROperatorRight r = current();
    r.EmpViewDepts.append(dept);
    store(r);
    auto *item = new QListWidgetItem(dept.Name.isEmpty() ? dept.Code : dept.Name, lstDepts);
    item->setData(CodeRole, dept.Code);
}

// Every entry with the selected code is removed, from both the record and the list. The loop runs
// from the end so that takeItem does not shift the rows still to be checked.
void TUserRightsFrm::RemoveSelectedDept()
{
    QListWidgetItem *item = lstDepts->currentItem();
    if (!item || !Operators->currentItem())
        return;
    const QString code = item->data(CodeRole).toString();
    ROperatorRight r = current();
    r.RemoveEmpViewDept(code);
    store(r);
    for (int i = lstDepts->count() - 1; i >= 0; --i)
        if (lstDepts->item(i)->data(CodeRole).toString() == code)
            delete lstDepts->takeItem(i);
    updateButtons();
}

// One record per node, in tree order, including untouched defaults, so saving covers every listed
// operator.
ROperatorRights TUserRightsFrm::Rights() const
{
    ROperatorRights all;
    for (int i = 0; i < Operators->topLevelItemCount(); ++i)
        all.append(Operators->topLevelItem(i)->data(0, RightRole).value<ROperatorRight>());
    return all;
}

// The dialog stays open when saving throws or SaveRights returns false.
void TUserRightsFrm::OkClick()
{
    bool saved = false;
    RunGuarded([&] { saved = TOperatorRightSet::SaveRights(Rights()); });
    if (saved)
        accept();
}

// CheckRight runs inside RunGuarded, so a missing right ends the call before the window is built.
void OpenUserRights(QWidget *parent)
{
    RunGuarded([&] {
        CheckRight(53);
        TUserRightsFrm dlg(parent);
        dlg.exec();
    });
}
