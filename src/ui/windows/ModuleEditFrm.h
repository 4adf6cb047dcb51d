#pragma once
// The edit window of an HR module: one record at a time, in a read-only view panel and an
// edit panel, both built from the module's control declarations over the record's declared
// columns. Whoever opens it binds the hooks OnPost / OnPrev / OnNext / OnDrop (usually to the
// list's table set, BindTo) and calls StartNew, ShowRecord or EditRecord. An action whose hook
// is not bound is disabled.
//
//   class TContractEditFrm : public TModuleEditFrm<RContract> {
//   public:
//       TContractEditFrm() : TModuleEditFrm(Layout(), TContractSet::Def()) {}
//   protected:
//       RContract NewRecord(const TPickedEmployee &e) override { ... }
//       bool CheckRecord(const RContract &r) override { ... "类别必须填写" ... }
//   };
#include "data/records/ModuleSet.h"
#include "ui/windows/BoundPanel.h"
#include "ui/windows/EmpPicker.h"
#include "ui/windows/aFrm.h"

#include <functional>
#include <memory>

class QAction;
class QPushButton;
class QStackedWidget;
class QToolBar;
class TDataBinding;
class TEditPanelKeys;

// The pieces every module edit window declares.
struct TEditLayout {
    QString Caption;                  // "合同"
    QString Name;                     // object name, also the help topic ("ContractEditFrm")
    QList<TControlDecl> Controls;     // the edit panel (the view panel shows the same fields)
    int SaveRight = -1;               // checked by "确定"
    int NewRight = -1;                // checked by " 新建 " before the employee is picked
    int DeleteRight = -1;             // checked by "删除"
    QString DeleteQuestion = QStringLiteral("\r确定要撤消该记录吗?\t");
    // Modules with one record per employee: what " 新建 " says when the employee has one
    // already ("%1" the name); the window then opens that record for editing.
    QString ExistingMessage;
};

class TRecordEditFrm : public TBasicFrm {
    Q_OBJECT
public:
    TRecordEditFrm(const TEditLayout &layout, const std::vector<TColumnDecl> &fields, QWidget *parent = nullptr);
    ~TRecordEditFrm() override;

    // After a save: show the saved record in the view panel (set) or close the window (cleared).
    bool ViewVisible = true;

    bool EditPanelShown() const;
    QWidget *ViewPanel() const { return m_view.Panel; }
    QWidget *EditPanel() const { return m_edit.Panel; }
    QWidget *ViewControl(const QString &field) const { return m_view.Control(field); }
    QWidget *EditControl(const QString &field) const { return m_edit.Control(field); }
    QToolBar *ToolBar() const { return m_toolbar; }
    // Enter, Ctrl+S and Esc of the edit panel.
    TEditPanelKeys *EditKeys() const { return m_keys; }
    QAction *ActNew, *ActModify, *ActDelete, *ActPrior, *ActNext, *ActRefresh, *ActPrint, *ActExit;
    QPushButton *OkButton, *CancelButton;

    // The actions (each guarded: a database error is shown and ends it).
    void NewClick();
    void ModifyClick();
    void OkClick();
    void CancelClick();
    void PriorClick();
    void NextClick();
    void RefreshClick();
    void PrintClick();
    void DeleteClick();

protected:
    enum THook { hkPost, hkPrev, hkNext, hkDrop, hkReread, hkPrint };
    enum class TPostResult { Stopped, Failed, Saved };
    virtual bool HasHook(THook h) const = 0;
    virtual TPostResult Post() = 0;              // edit buffer -> record -> OnPost
    virtual bool Step(THook h) = 0;              // OnPrev / OnNext with the current record
    virtual bool Drop() = 0;                     // OnDrop with the current record
    virtual bool Reread() = 0;                   // current record again from the database
    virtual void PrintCurrent() = 0;
    // Not 0 once the current record is stored.
    virtual int CurrentKey() const = 0;
    // The employee of the current record (its EmpId field).
    int CurrentEmpId() const;
    virtual void PickedForNew(const TPickedEmployee &e) = 0;

    TDataSet *EditBuffer() const { return m_editRow.get(); }
    TDataSet *ViewBuffer() const { return m_viewRow.get(); }
    // Brings a panel to the front (the edit panel focuses its first control).
    void ShowView();
    void ShowEdit();
    void UpdateActions();
    // "\r" + text + "\t" in an information or error box.
    static void Say(bool error, const QString &text);
    // A field of the edit panel that must not be empty, and what to say when it is.
    struct TRequired {
        QString Field, Message;
        QString Focus = {};   // the control to focus when it is not Field's own
    };
    // The first required field left empty: its message, focus to its control, false.
    bool RequireFilled(std::initializer_list<TRequired> required);
    // The message and focus for a field whose value is wrong; always false.
    bool Refuse(const QString &field, const QString &message);
    const TEditLayout &Layout() const { return m_layout; }

private:
    void addAction(QAction *&a, const QString &text, void (TRecordEditFrm::*fn)());
    TEditLayout m_layout;
    std::unique_ptr<TDataSet> m_editRow, m_viewRow;
    TDataBinding *m_editBinding, *m_viewBinding;
    TBoundPanel m_edit, m_view;
    QStackedWidget *m_pages;
    QToolBar *m_toolbar;
    TEditPanelKeys *m_keys;
};

// A new record of the picked employee (key 0, everything else empty).
template <class R>
R RecordOfEmployee(const TPickedEmployee &e)
{
    R r{};
    r.EmpId = e.Id;
    r.EmpCode = e.Code;
    r.EmpName = e.Name;
    return r;
}

template <class R>
class TModuleEditFrm : public TRecordEditFrm {
public:
    using TDataEvent = std::function<bool(R &)>;
    TDataEvent OnPost, OnPrev, OnNext, OnDrop;
    // Re-reads a complete record by key (the list statement, so every field comes back).
    std::function<bool(int key, R &r)> OnReread;
    // Prints one record (report group of one record).
    std::function<void(const R &r)> OnPrint;
    // After a successful save, with the saved record (the opener's view of the employee
    // follows a transfer).
    std::function<void(const R &r)> OnSaved;
    // Modules with one record per employee: the employee's stored record, which " 新建 " and
    // StartNew open for editing instead of starting a second one.
    std::function<bool(int empId, R &r)> OnFindExisting;

    TModuleEditFrm(const TEditLayout &layout, const TModuleDef<R> &def, QWidget *parent = nullptr)
        : TRecordEditFrm(layout, RecordColumns(def.Columns), parent), m_map(def.Columns), m_key(def.Key),
          m_stored(def.StoredMember())
    {
        UpdateActions();
    }

    // Binds the four hooks to a list's table set.
    template <class TSet>
    void BindTo(TSet *set)
    {
        OnPost = [set](R &r) { return set->Save(r); };
        OnPrev = [set](R &r) { return set->Prior(r); };
        OnNext = [set](R &r) { return set->Next(r); };
        OnDrop = [set](R &r) { return set->DeleteById(r); };
        UpdateActions();
    }
    // Binds the hooks to the module's class-level operations: for a window opened without a
    // list (the employee list, the profile), saving, deleting and stepping by key still work.
    template <class TSet>
    void BindClassOps()
    {
        OnPost = [](R &r) { return TSet::template StoreRecord<TSet>(r); };
        OnPrev = [this](R &r) { return TSet::template FetchNear<TSet>(r.*m_key, -1, r); };
        OnNext = [this](R &r) { return TSet::template FetchNear<TSet>(r.*m_key, 1, r); };
        OnDrop = [](R &r) { return TSet::template DeleteRecord<TSet>(r); };
        OnReread = &TSet::template ReadComplete<TSet>;
        UpdateActions();
    }
    // Call after binding or clearing hooks by hand.
    using TRecordEditFrm::UpdateActions;

    // A new record of the picked employee in the edit panel; the current record stays. An
    // employee who has the one record a module keeps gets that record, with a message.
    void StartNew(const TPickedEmployee &e)
    {
        R existing{};
        if (OnFindExisting && e.Id > 0 && OnFindExisting(e.Id, existing)) {
            Say(false, Layout().ExistingMessage.arg(e.Name));
            EditRecord(existing);
            return;
        }
        loadEdit(NewRecord(e));
        ShowEdit();
    }
    void ShowRecord(const R &r)
    {
        setCurrent(r);
        ShowView();
    }
    void EditRecord(const R &r)
    {
        setCurrent(r);
        loadEdit(r);
        ShowEdit();
    }
    const R &Record() const { return m_cur; }

protected:
    // The module's new record: key 0, the employee, its default dates.
    virtual R NewRecord(const TPickedEmployee &e) = 0;
    // Checks a record read from the edit panel; shows the message, focuses the control and
    // answers false when something required is missing.
    virtual bool CheckRecord(const R &) { return true; }

    bool HasHook(THook h) const override
    {
        switch (h) {
        case hkPost: return bool(OnPost);
        case hkPrev: return bool(OnPrev);
        case hkNext: return bool(OnNext);
        case hkDrop: return bool(OnDrop);
        case hkReread: return bool(OnReread);
        case hkPrint: return bool(OnPrint);
        }
        return false;
    }
    TPostResult Post() override
    {
        if (!OnPost)
            return TPostResult::Stopped;
        EditBuffer()->FlushEdits();
        R r{};
        m_map.ReadRow(*EditBuffer(), r);
        if (!CheckRecord(r))
            return TPostResult::Stopped;
        if (!OnPost(r))
            return TPostResult::Failed;
        setCurrent(r);
        loadEdit(r);
        if (OnSaved)
            OnSaved(r);
        return TPostResult::Saved;
    }
    bool Step(THook h) override
    {
        const TDataEvent &hook = h == hkPrev ? OnPrev : OnNext;
        if (!hook)
            return false;
        R r = m_cur;
        if (!hook(r))
            return false;
        setCurrent(r);
        return true;
    }
    bool Drop() override
    {
        if (!OnDrop)
            return false;
        R r = m_cur;
        return OnDrop(r);
    }
    bool Reread() override
    {
        R r{};
        if (!OnReread || !OnReread(m_cur.*m_key, r))
            return false;
        setCurrent(r);
        return true;
    }
    void PrintCurrent() override
    {
        if (OnPrint)
            OnPrint(m_cur);
    }
    int CurrentKey() const override { return m_cur.*m_stored; }
    void PickedForNew(const TPickedEmployee &e) override { StartNew(e); }

private:
    void setCurrent(const R &r)
    {
        m_cur = r;
        TDataSet *v = ViewBuffer();
        v->Edit();
        m_map.WriteRow(*v, r);
        v->Post();
        UpdateActions();
    }
    void loadEdit(const R &r)
    {
        TDataSet *e = EditBuffer();
        e->CancelEdits();
        e->Edit();
        m_map.WriteRow(*e, r);
    }
    TRecordMap<R> m_map;
    int R::*m_key;
    int R::*m_stored;
    R m_cur{};
};
