#pragma once
// The department dialog ("部门机构"): maintains the department tree (add, modify, delete) and,
// given a pick handler, serves as the department picker with "选定" and "不选".
#include "personnel/Department.h"
#include "ui/windows/aFrm.h"

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// Receives the picked department (an empty record for "不选") and returns the dialog's result.
using TDeptPicked = std::function<int(const RDepartment &)>;

// The record a department node carries.
inline constexpr int DeptNodeRole = Qt::UserRole + 1;
RDepartment DeptOfNode(const QTreeWidgetItem *node);
void SetDeptOfNode(QTreeWidgetItem *node, const RDepartment &dept);
// Reloads the shared department set and adds one node per department to the tree, under
// `under` (nullptr: at top level), each carrying its record; returns the nodes in code order.
QList<QTreeWidgetItem *> BuildDeptTree(QTreeWidget *tree, QTreeWidgetItem *under = nullptr);
// The node carrying that code, searching the whole tree; nullptr when none.
QTreeWidgetItem *FindDeptNode(QTreeWidget *tree, const QString &code);

class TDeptPickFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TDeptPickFrm(QWidget *parent = nullptr);

    // Opens the dialog modally; `code` is selected when it exists. Without a handler the dialog
    // only maintains the tree. Returns the dialog's result (the handler's, after a pick).
    static int PickDept(const QString &code, TDeptPicked onDeptPicked, QWidget *parent = nullptr);

    void SetOnDeptPicked(TDeptPicked handler);
    void SelectCode(const QString &code);

    // Actions of the view panel.
    void AddSubClick();
    void AddClick();
    void EditClick();
    void DeleClick();
    void Button1Click();     // "选定"
    void Button6Click();     // "不选"
    // Edit panel.
    void OkBtn1Click();
    void CancelBtn1Click();

    bool Editing() const;
    // The question "删除" asks about a node: its name, and how many departments below it go too.
    static QString DeleteQuestionSubject(const QTreeWidgetItem *node);


    QTreeWidget *TreeView1;
    QWidget *pnlView1, *pnlEdit1;
    QAction *actAddSub, *actAdd, *actEdit, *actDelete;
    QPushButton *btnAdd, *btnEdit, *btnDelete, *Button6, *Button1, *btnClose;
    QLineEdit *edtParent1, *edtName1, *edtManager1, *edtTel1, *edtFax1, *edtAddress1;
    QPlainTextEdit *memDescribe1;
    QPushButton *OkBtn1, *CancelBtn1;

protected:
    // Esc on the edit panel goes back to the tree; on the tree it closes the dialog.
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    enum class TPending { None, Append, Update };
    void buildViewPanel();
    void buildEditPanel();
    void selectionChanged();
    void showInfo(QTreeWidgetItem *node);
    void openEdit(TPending op, const RDepartment &rec);
    void refreshPaths(QTreeWidgetItem *node);
    QTreeWidgetItem *selected() const;

    TDeptPicked m_onPicked;
    QStackedWidget *m_panels;
    QStackedWidget *m_info;
    QLineEdit *m_infoCode, *m_infoName, *m_infoManager, *m_infoTel, *m_infoFax, *m_infoAddress;
    QPlainTextEdit *m_infoNote;
    QMenu *m_addMenu, *m_contextMenu;
    TPending m_pending = TPending::None;
    RDepartment m_editing;
    QTreeWidgetItem *m_editNode = nullptr;
};

// The main menu's "部门设置": right 11, then the dialog in maintenance mode.
void OpenDeptSettings(QWidget *parent = nullptr);
