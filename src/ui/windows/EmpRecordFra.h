#pragma once
// The frame the employee profile shows for one module: the employee's records in a grid on
// the left, "添加", "修改", "删除", "查询" on the right. The module registers a factory of its
// frame (TModuleEntry::ProfileFrame); the profile calls ShowEmployee whenever it shows another
// employee and knows no module.
#include "ui/windows/ModuleListFrm.h"

#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class ThxGridcx;

// A module that keeps at most one record per employee (an interview, a probation): the
// profile shows that record read-only with "修改" and "删除", or a text saying there is none
// with "建立".
struct TOneRecordView {
    QString NoneText;         // "没有 %1 的相关面试信息." (%1 the employee's name)
    QString DeleteQuestion;   // asked before "删除"
    // Caption and field shown, in order; "TryDate1|TryDate2" shows two fields "… 至 …".
    QList<QPair<QString, QString>> Lines;
};

class TEmpRecordFra : public QWidget {
    Q_OBJECT
public:
    explicit TEmpRecordFra(QWidget *parent = nullptr);

    // Shows the employee's records (the search runs only when the employee changed).
    virtual void ShowEmployee(const TPickedEmployee &e) = 0;
    const TPickedEmployee &Employee() const { return m_emp; }

    ThxGridcx *Grid() const { return m_grid; }
    QPushButton *AddButton, *EditButton, *DeleteButton, *QueryButton;
    // Set by whoever shows the frame: called after a record of this employee was saved from
    // it, since a module may change the employee's own data (a transfer moves the employee).
    std::function<void()> Changed;

    void AddClick();
    void EditClick();
    void DeleteClick();
    void QueryClick();

protected:
    // listKey: the registry entry "查询" opens (empty: no "查询").
    void Build(TQuerySet *set, int layoutKey, const QString &listKey);
    // The one-record look instead of the grid (the grid stays, hidden, over the same set).
    void BuildOne(TQuerySet *set, int layoutKey, const TOneRecordView &view);
    bool OneRecord() const { return !m_one.Lines.isEmpty(); }
    const TOneRecordView &OneView() const { return m_one; }
    virtual void DoAdd() = 0;
    virtual void DoEdit() = 0;
    virtual void DoDelete() = 0;
    TPickedEmployee m_emp;

private:
    void showOne();

    ThxGridcx *m_grid = nullptr;
    QString m_listKey;
    TOneRecordView m_one;
    TQuerySet *m_oneSet = nullptr;
    QWidget *m_onePanel = nullptr;
    QLabel *m_noneLabel = nullptr;
    QList<QLabel *> m_values;
};

// A frame over a module's set, searching by the filter record's EmpId.
template <class TSet, class TWhere>
class TEmpModuleFra : public TEmpRecordFra {
public:
    using R = typename TSet::TRecord;
    TEmpModuleFra(int layoutKey, const QString &listKey, QWidget *parent = nullptr) : TEmpRecordFra(parent)
    {
        Build(&m_set, layoutKey, listKey);
    }
    TEmpModuleFra(int layoutKey, const TOneRecordView &view, QWidget *parent = nullptr) : TEmpRecordFra(parent)
    {
        BuildOne(&m_set, layoutKey, view);
    }
    void ShowEmployee(const TPickedEmployee &e) override
    {
        if (m_set.Active() && e.Id == m_emp.Id)
            return;
        m_emp = e;
        m_where.Reset();
        m_where.SetCriterion(m_where.EmployeeCriterion(), e.Id);
        m_set.Search(m_where);
    }
    TSet *Set() { return &m_set; }

protected:
    void DoDelete() override
    {
        // A deleted probation changes the employee's own row.
        auto confirm = [this](const QString &what) {
            return OneRecord() ? ConfirmMessage(OneView().DeleteQuestion) : ConfirmDelete(what);
        };
        if (DeleteModuleRow(m_set, confirm) && Changed)
            Changed();
    }
    TWhere m_where;
    TSet m_set;
};

// A frame whose records open in the module's MDI edit window; the window closes after saving
// (the frame's grid shows the saved record).
template <class TSet, class TWhere, class TEdit>
class TEmpModuleEditFra : public TEmpModuleFra<TSet, TWhere> {
public:
    using TEmpModuleFra<TSet, TWhere>::TEmpModuleFra;

protected:
    void DoAdd() override
    {
        if (this->m_emp.Id > 0)
            openEdit()->StartNew(this->m_emp);
    }
    void DoEdit() override
    {
        if (this->m_set.Active() && !this->m_set.IsEmpty())
            openEdit()->EditRecord(this->m_set.CurrentRecord());
    }

private:
    TEdit *openEdit()
    {
        TEdit *w = OpenBoundEdit<TEdit>(&this->m_set, false);
        w->OnSaved = [changed = this->Changed](const auto &) {
            if (changed)
                changed();
        };
        return w;
    }
};
