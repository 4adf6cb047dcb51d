#pragma once
// "复职记录": every leaving with its re-entry, filtered by re-entry date, approver and
// description; opens the leave editor with the list's handlers.
#include "personnel/Empback.h"
#include "ui/windows/aFrm.h"

#include <memory>

class QLineEdit;
class QToolBar;
class QWidget;
class ThxComboBox;
class ThxDateTimePicker;
class ThxDBGrid;
class TDataBinding;
class TDisbackEditFrm;

class TDisbackListFrm : public TBasicFrm {
    Q_OBJECT
public:
    explicit TDisbackListFrm(QWidget *parent = nullptr);
    ~TDisbackListFrm() override;

    TEmpbackSet *Set() const { return m_set.get(); }
    TEmpbackWhere *Where() const { return m_where.get(); }
    ThxDBGrid *Grid() const { return m_grid; }

    void SearchClick();
    void ResetClick();
    void NewClick();
    TDisbackEditFrm *EditClick();
    void DeleteClick();
    void RefreshClick();
    void PrintClick();

private:
    std::unique_ptr<TEmpbackSet> m_set;
    std::unique_ptr<TEmpbackWhere> m_where;
    TDataBinding *m_binding;
    QToolBar *m_bar;
    QWidget *m_find;
    ThxDBGrid *m_grid;
};
