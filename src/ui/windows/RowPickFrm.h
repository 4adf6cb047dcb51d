#pragma once
// The modal pick dialog over every row of a module (courses, job openings), and how windows
// pick a module row through it (a replaceable function per record type, which tests answer).
#include "data/records/ModuleSet.h"
#include "ui/windows/aFrm.h"

#include <functional>

class ThxGridcx;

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
    void keyPressEvent(QKeyEvent *e) override;
    // Hands the current row to the callback; true closes the dialog.
    virtual bool Picked() = 0;
    virtual bool HasCallback() const = 0;
    void UpdateOk();

private:
    TPickLayout m_layout;
    ThxGridcx *m_grid = nullptr;
};

// Every row of a module set in a grid: opened on a key, which it selects; double-click or
// "确定" (or Enter on the list) hands the row to the callback (the button is enabled only with one), whose answer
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
