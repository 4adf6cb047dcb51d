#pragma once
// The find dialog ("查找", heading "高级查找"): every criterion of an employee filter on three
// pages. "确定" hands the filled filter to the caller's handler, which searches and reports
// whether anything was found; the dialog closes only then, so a fruitless search keeps the
// criteria for another try. It does not block its caller.
#include "personnel/Employee.h"
#include "ui/windows/aFrm.h"

#include <functional>

class QLineEdit;
class QTabWidget;
class TDataBinding;
class ThxComboBox;

using TEmpFindHandler = std::function<bool(TEmployeeWhere &)>;

class TEmpFindFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TEmpFindFrm(TEmpFindHandler onFind = {}, QWidget *parent = nullptr);
    // Creates the dialog, shows it without blocking (freed when closed) and returns it.
    static TEmpFindFrm *Open(TEmpFindHandler onFind, QWidget *parent = nullptr);

    TEmployeeWhere *Where() const { return m_where; }
    QTabWidget *Pages() const { return m_pages; }
    QLineEdit *edtCode, *edtName, *edtDept;
    ThxComboBox *cbxSex;

protected:
    void OkClick() override;

private:
    void pickDept();
    TEmployeeWhere *m_where;
    TDataBinding *m_binding;
    QTabWidget *m_pages;
    TEmpFindHandler m_onFind;
};
