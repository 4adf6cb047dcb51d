#pragma once
// Module records that are edited in a modal dialog instead of the two-panel window (training
// providers and courses, job openings), and the modal pick dialog over all rows of a module
// (courses, job openings).
//
//   class TZpjobEditFrm : public TModuleDlgFrm<RZpjob> {
//   public:
//       TZpjobEditFrm(const RZpjob &r, TSaveFn save, QWidget *parent = nullptr)
//           : TModuleDlgFrm(Layout(), TZpjobSet::Def(), r, std::move(save), parent) {}
//   };
//
// "确定(&O)" checks the required fields (message, focus), then calls the save function with
// the record the controls hold; the dialog closes only when it answers true.
#include "data/records/ModuleSet.h"
#include "ui/windows/BoundPanel.h"
#include "ui/windows/aFrm.h"

#include <functional>
#include <memory>

class TDataBinding;
class ThxGridcx;

struct TDlgLayout {
    QString Caption;
    QString Name;                     // object name, also the help topic
    QList<TControlDecl> Controls;
    struct TRequired {
        QString Field, Message;
    };
    QList<TRequired> Required;
};

class TRecordDlgFrm : public TADlgFrm {
    Q_OBJECT
public:
    TRecordDlgFrm(const TDlgLayout &layout, const std::vector<TColumnDecl> &fields, QWidget *parent = nullptr);
    ~TRecordDlgFrm() override;
    QWidget *Control(const QString &field) const { return m_panel.Control(field); }

protected:
    void OkClick() override;
    // The controls' values are in Row(); true when saved.
    virtual bool SaveRow() = 0;
    TDataSet *Row() const { return m_row.get(); }
    // Shows the row's values again (after the save changed them, or a control set fields).
    void ReloadControls();

private:
    TDlgLayout m_layout;
    std::unique_ptr<TDataSet> m_row;
    TDataBinding *m_binding;
    TBoundPanel m_panel;
};

template <class R>
class TModuleDlgFrm : public TRecordDlgFrm {
public:
    using TSaveFn = std::function<bool(R &)>;
    TModuleDlgFrm(const TDlgLayout &layout, const TModuleDef<R> &def, const R &r, TSaveFn save, QWidget *parent = nullptr)
        : TRecordDlgFrm(layout, RecordColumns(def.Columns), parent), m_map(def.Columns), m_save(std::move(save)), m_rec(r)
    {
        Row()->Edit();
        m_map.WriteRow(*Row(), r);
        ReloadControls();
    }
    // The record as the dialog holds it (after a save: as saved).
    const R &Record() const { return m_rec; }

protected:
    bool SaveRow() override
    {
        R r = m_rec;
        m_map.ReadRow(*Row(), r);
        if (!m_save || !m_save(r))
            return false;
        m_rec = r;
        Row()->Edit();
        m_map.WriteRow(*Row(), r);
        return true;
    }

private:
    TRecordMap<R> m_map;
    TSaveFn m_save;
    R m_rec;
};

// Opens a record dialog modally; true when it saved.
template <class TDlg, class R>
bool EditInDialog(const R &r, typename TDlg::TSaveFn save, QWidget *parent)
{
    TDlg dlg(r, std::move(save), parent);
    return dlg.exec() == QDialog::Accepted;
}

// ---- pick dialog ------------------------------------------------------------------------------

struct TPickLayout {
    QString Caption;
    QString Name;
    int LayoutKey = 0;
};

class TRowPickFrm : public TADlgFrm {
    Q_OBJECT
public:
    TRowPickFrm(const TPickLayout &layout, QWidget *parent = nullptr);
    ThxGridcx *Grid() const { return m_grid; }

protected:
    // Called by the module's constructor once its set exists.
    void Build(TQuerySet *set);
    void OkClick() override;
    // Hands the current row to the callback; true closes the dialog.
    virtual bool Picked() = 0;
    virtual bool HasCallback() const = 0;
    void UpdateOk();

private:
    TPickLayout m_layout;
    ThxGridcx *m_grid = nullptr;
};

// Every row of a module set in a grid: opened on a key, which it selects; double-click or
// "确定" hands the row to the callback (the button is enabled only with one), whose answer
// closes the dialog as confirmed.
template <class TSet, class TWhere>
class TModulePickFrm : public TRowPickFrm {
public:
    using R = typename TSet::TRecord;
    using TPickedFn = std::function<bool(const R &)>;
    TModulePickFrm(const TPickLayout &layout, int key, TPickedFn picked, QWidget *parent = nullptr)
        : TRowPickFrm(layout, parent), m_picked(std::move(picked))
    {
        m_set.Search(m_where);
        if (key > 0)
            m_set.LocateKey(m_set.Table().KeyField, key);
        Build(&m_set);
        UpdateOk();
    }
    TSet *Set() { return &m_set; }

protected:
    bool Picked() override
    {
        if (!m_picked || !m_set.Active() || m_set.IsEmpty())
            return false;
        return m_picked(m_set.CurrentRecord());
    }
    bool HasCallback() const override { return bool(m_picked); }

private:
    TWhere m_where;
    TSet m_set;
    TPickedFn m_picked;
};

// How a window picks a module row: the module's pick dialog, behind a replaceable function per
// record type (tests answer it). Arguments: parent, current key, callback.
template <class R>
using TRowPicker = std::function<void(QWidget *, int, const std::function<bool(const R &)> &)>;
template <class R>
TRowPicker<R> &RowPicker()
{
    static TRowPicker<R> picker;
    return picker;
}

// Picks a row through the replaceable picker when one is set, else in the module's pick
// dialog TPickFrm (constructed with key, callback, parent).
template <class TPickFrm, class R>
void PickRow(QWidget *parent, int key, const std::function<bool(const R &)> &picked)
{
    if (const TRowPicker<R> &p = RowPicker<R>()) {
        p(parent, key, picked);
        return;
    }
    TPickFrm dlg(key, picked, parent);
    dlg.exec();
}
