#pragma once
// The advanced-rights window ("高级权限"): per operator (without "sa"), whether it sees the
// employees of all departments or only of the listed ones.
#include "session/OperatorRightSet.h"
#include "ui/windows/aFrm.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class TUserRightsFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TUserRightsFrm(QWidget *parent = nullptr);

    // The records of all nodes in tree order.
    ROperatorRights Rights() const;
    // Appends a department to the selected operator's list ("添加" after the pick).
    void AddDept(const RShortDept &dept);
    // Removes the selected list entry's code from the selected operator ("删除").
    void RemoveSelectedDept();

    QTreeWidget *Operators;
    QLabel *lblHeading;
    QRadioButton *rbAll, *rbListed;
    QListWidget *lstDepts;
    QPushButton *btnAddDept, *btnDelDept;

protected:
    void OkClick() override;

private:
    void showNode(QTreeWidgetItem *node);
    void store(const ROperatorRight &r);
    ROperatorRight current() const;
    void updateButtons();
    bool m_showing = false;
};

// Right 53, then the window.
void OpenUserRights(QWidget *parent = nullptr);
