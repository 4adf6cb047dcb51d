#pragma once
// The employee pick dialog ("职员查找"): finds employees by keyword or through the find dialog
// and hands the chosen one's REmployees to its caller. Every window that records something for
// an employee picks the employee here. It does not block its caller and frees itself when
// closed.
#include "personnel/Employee.h"
#include "ui/windows/EmpPicker.h"
#include "ui/windows/aFrm.h"

#include <functional>

class QLineEdit;
class QPushButton;
class ThxDBGrid;

// Receives the picked employee; the dialog closes when it returns QDialog::Accepted.
using TEmpPicked = std::function<int(const REmployees &)>;

class TEmpPickFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TEmpPickFrm(QWidget *parent = nullptr);
    // Opens the dialog showing the employee with that id (0 or -1: an empty list); "确定" is
    // enabled only with a handler.
    static TEmpPickFrm *PickEmployee(int initialId, TEmpPicked onPicked, QWidget *parent = nullptr);
    void SetOnPicked(TEmpPicked handler);
    // Whom "查找" lists (in service by default); leavers and everybody are listed at once.
    void SetScope(TPickScope scope);
    TPickScope Scope() const { return m_scope; }

    void FindClick();      // "查找"
    void NewClick();       // "新建"
    void AdvancedClick();  // "高级"
    void OkClick();        // "确定"

    TEmployeeSet *Set() const { return m_set; }
    TEmployeeWhere *Where() const { return m_where; }
    QLineEdit *edtKeyword;
    QPushButton *btnFind, *btnNew, *btnAdvanced, *btnOk, *btnCancel;
    ThxDBGrid *Grid;

private:
    TEmployeeSet *m_set;
    TEmployeeWhere *m_where;
    TEmpPicked m_onPicked;
    TPickScope m_scope = TPickScope::InService;
};
