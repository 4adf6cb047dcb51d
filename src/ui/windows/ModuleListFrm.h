#pragma once
// The list window of an HR module: toolbar, merged menus, a criteria panel bound to the filter
// record ("查询", "重置", "功能▼") and the grid with its layout key, printing through the list's
// report group, export and the module's option page. A module declares a TListLayout and
// derives from TModuleEditList<TSet, TWhere, TEdit>, which opens its edit window with the
// hooks bound to the list's set (or from TModuleList with record windows of its own). Each
// list class exists once (ShowMDIChild).
//
//   class TContractList_Frm : public TModuleEditList<TContractSet, TContractWhere, TContractEditFrm> {
//   public:
//       explicit TContractList_Frm(const QString &caption) : TModuleList(Layout(caption)) {}
//   };
#include "data/records/ModuleSet.h"
#include "ui/windows/BoundPanel.h"
#include "ui/windows/EmpPicker.h"
#include "ui/windows/RecordDlgFrm.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"
#include "ui/windows/aFrm.h"
#include "data/hxLib.h"
#include "session/Operator.h"

#include <QPointer>

class QAction;
class QMenu;
class QPushButton;
class QToolBar;
class TDataBinding;
class ThxGridcx;

struct TListLayout {
    QString Caption;                  // "合同库"
    QString Name;                     // object name, also the help topic ("ContractListFrm")
    int LayoutKey = 0;                // the grid's layout number
    int ReportGroup = 0;              // printing of the list; also the set's tag
    int NewRight = -1;                // checked by "新建" before the employee is picked
    int OptionPages = 0;              // options dialog pages of "选项" (0: no entry)
    bool DeleteLastInPopup = false;   // "删除..." at the end of the grid's menu instead of the top
    // The delete question naming the row's employee ("%1"); empty: "您确定要删除 当前记录 吗?".
    QString DeleteQuestion;
    // Said when a confirmed delete did not happen (the row was gone); empty: nothing.
    QString DeleteFailed;
    QList<TControlDecl> Criteria;
};

// Deletes the current row of a module set after the right and the question (confirm gets an
// empty name); nothing on an empty set.
// True when the row went.
template <class TSet>
bool DeleteModuleRow(TSet &set, const std::function<bool(const QString &)> &confirm)
{
    if (!set.Active() || set.IsEmpty())
        return false;
    if (TSet::DeleteRight >= 0)
        CheckRight(TSet::DeleteRight);
    return confirm(QString()) && set.Delete();
}

// A new MDI edit window bound to a set's rows; viewVisible cleared closes it after a save.
template <class TEdit, class TSet>
TEdit *OpenBoundEdit(TSet *set, bool viewVisible = true)
{
    auto *w = new TEdit;
    w->BindTo(set);
    w->ViewVisible = viewVisible;
    AddMDIChild(w);
    return w;
}

// Prints data sets through a report group (d0, d1 ... in the order given).
void PrintModuleReport(const QList<TDataSet *> &sets, int group);

// Prints one record, read complete by its key, through the report group of one record.
template <class TSet>
void PrintModuleRecord(int key, int group)
{
    TSet one;
    if (one.SearchKey(key))
        PrintModuleReport({&one}, group);
}

class TModuleListFrm : public TBasicFrm {
    Q_OBJECT
public:
    explicit TModuleListFrm(QWidget *parent = nullptr);

    ThxGridcx *Grid() const { return m_grid; }
    QWidget *FindPanel() const { return m_find.Panel; }
    QWidget *CriteriaControl(const QString &field) const { return m_find.Control(field); }
    QToolBar *ToolBar() const { return m_toolbar; }
    QAction *ActNew, *ActEdit, *ActDelete, *ActRefresh, *ActPrint, *ActExport, *ActSettings, *ActOptions, *ActExit;
    QAction *ActToolBar, *ActFindBar;
    QPushButton *SearchButton, *ResetButton, *FunctionButton;
    QMenu *EditMenu, *ViewMenu;

    TModuleWhere *WhereRecord() const { return m_where; }
    TQuerySet *ListSet() const { return m_set; }

    // "查询": runs the search with the filter record (callable from outside: the reminders).
    void SearchClick();
    // "重置": every criterion empty; the list is not re-queried.
    void ResetClick();
    void NewClick();
    void EditClick();
    void DeleteClick();
    void RefreshClick();
    void PrintClick();
    void OptionsClick();

protected:
    const TListLayout &Layout() const { return m_layout; }
    // Called by the module's constructor once the set and the filter record exist.
    void Build(const TListLayout &layout, TQuerySet *set, TModuleWhere *where);
    virtual void DoSearch() = 0;
    virtual void DoRefresh() = 0;
    virtual void DoNew() = 0;
    virtual void DoEdit() = 0;
    virtual void DoDelete() = 0;
    void showEvent(QShowEvent *e) override;

private:
    void buildToolbar();
    void buildMenus();
    TListLayout m_layout;
    TQuerySet *m_set = nullptr;
    TModuleWhere *m_where = nullptr;
    TDataBinding *m_binding = nullptr;
    TBoundPanel m_find;
    ThxGridcx *m_grid = nullptr;
    QToolBar *m_toolbar = nullptr;
    bool m_focused = false;
};

// A module list over its set and filter record; record windows come from the module.
template <class TSet, class TWhere>
class TModuleList : public TModuleListFrm {
public:
    using R = typename TSet::TRecord;

    explicit TModuleList(const TListLayout &layout, QWidget *parent = nullptr) : TModuleListFrm(parent)
    {
        Build(layout, &m_set, &m_where);
    }

    TWhere *Where() { return &m_where; }
    TSet *Set() { return &m_set; }

protected:
    void DoSearch() override { m_set.Search(m_where); }
    void DoRefresh() override { m_set.Refresh(); }
    void DoDelete() override
    {
        const QString question = Layout().DeleteQuestion;
        bool confirmed = false;
        const bool gone = DeleteModuleRow(m_set, [&](const QString &name) {
            confirmed = question.isEmpty()
                ? ConfirmDelete1(name)
                : MessageHandler()->Ask(TMessageHandler::Information, QStringLiteral("确认"),
                                        question.arg(RecordEmpName(m_set.CurrentRecord())));
            return confirmed;
        });
        if (!gone && confirmed && !Layout().DeleteFailed.isEmpty())
            MessageHandler()->Show(TMessageHandler::Information, QStringLiteral("信息"), Layout().DeleteFailed);
    }

    TWhere m_where;
    TSet m_set;
};

// A module list whose records open in the module's MDI edit window (TModuleEditFrm), bound
// to the list's set.
template <class TSet, class TWhere, class TEdit>
class TModuleEditList : public TModuleList<TSet, TWhere> {
public:
    using TModuleList<TSet, TWhere>::TModuleList;
    ~TModuleEditList() override
    {
        // Edit windows opened from here save into this list's rows: they go with it.
        for (const QPointer<TEdit> &w : m_edits)
            if (w)
                w->close();
    }

protected:
    void DoNew() override
    {
        EmployeePicker()(this, -1, [this](const TPickedEmployee &e) {
            OpenEdit()->StartNew(e);
            return true;
        });
    }
    void DoEdit() override { OpenEdit()->ShowRecord(this->m_set.CurrentRecord()); }
    TEdit *OpenEdit()
    {
        TEdit *w = OpenBoundEdit<TEdit>(&this->m_set);
        m_edits.append(w);
        return w;
    }

private:
    QList<QPointer<TEdit>> m_edits;
};

// Opens a record dialog (RecordDlgFrm.h) modally; true when it saved.
template <class TDlg, class R>
bool EditInDialog(const R &r, typename TDlg::TSaveFn save, QWidget *parent)
{
    TDlg dlg(r, std::move(save), parent);
    return dlg.exec() == QDialog::Accepted;
}

// A module list whose records open in the module's modal dialog (RecordDlgFrm.h), saving
// through the list's set. "新建" checks the layout's NewRight; "修改" the module's save right.
template <class TSet, class TWhere, class TDlg>
class TModuleDlgList : public TModuleList<TSet, TWhere> {
public:
    using TModuleList<TSet, TWhere>::TModuleList;

protected:
    void DoNew() override { openDialog(TDlg::NewRecord()); }
    void DoEdit() override
    {
        CheckRight(TSet::SaveRight);
        openDialog(this->m_set.CurrentRecord());
    }

private:
    void openDialog(const typename TSet::TRecord &r)
    {
        EditInDialog<TDlg>(r, [this](typename TSet::TRecord &x) { return this->m_set.Save(x); }, this);
    }
};

// The registry's opener of a module's edit window for the employee of the list row or profile:
// a new record saved through the module's class-level operations; the window closes after the
// save and tells the opener (TOpenArgs::Changed), whose view of the employee may have changed.
template <class TEdit, class TSet>
void OpenModuleEdit(const TOpenArgs &a)
{
    if (a.EmpId <= 0)
        return;
    auto *w = new TEdit;
    w->template BindClassOps<TSet>();
    w->ViewVisible = false;
    if (a.Changed)
        w->OnSaved = [changed = a.Changed](const typename TSet::TRecord &) { changed(); };
    AddMDIChild(w);
    w->StartNew({a.EmpId, a.EmpCode, a.EmpName});
}

// The registry's opener of the editor of a module with one record per employee (interview,
// probation) for the employee of the profile: that record when there is one, else a new one;
// only saving is bound (to the class-level store), the window closes after the save and tells
// the opener.
template <class TEdit, class TSet>
void OpenOwnRecordEdit(const TOpenArgs &a)
{
    if (a.EmpId <= 0)
        return;
    auto *w = new TEdit;
    w->OnPost = [](typename TSet::TRecord &r) { return TSet::template StoreRecord<TSet>(r); };
    w->ViewVisible = false;
    w->UpdateActions();
    if (a.Changed)
        w->OnSaved = [changed = a.Changed](const typename TSet::TRecord &) { changed(); };
    AddMDIChild(w);
    typename TSet::TRecord r{};
    if (TSet::template ReadComplete<TSet>(a.EmpId, r))
        w->EditRecord(r);
    else
        w->StartNew({a.EmpId, a.EmpCode, a.EmpName});
}

// The registry's opener of a module list: the list window brought up (once per class); with an
// employee (employee list, profile) it shows that employee's records.
template <class TFrm>
void OpenModuleList(const TOpenArgs &a)
{
    TFrm *f = ShowMDIChild<TFrm>();
    if (a.EmpId <= 0)
        return;
    TModuleWhere *w = f->WhereRecord();
    w->Reset();
    w->SetCriterion(w->EmployeeCriterion(), a.EmpId);
    f->SearchClick();
}
