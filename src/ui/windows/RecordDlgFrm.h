#pragma once
// A small modal dialog over one plain record: the controls a window declares (TEditLayout:
// caption, object name, controls), bound to a one-row buffer of the record's declared
// columns. "确定" moves the typing into the record and hands it to the caller's save function;
// the dialog closes with OK only when that reports success. "取消" and Esc change nothing. The
// record's hidden members (Id, EmpId) travel through unchanged.
//
//   class TRelationEditorFrm : public TRecordDlg<TRelationshipData> {
//   public:
//       TRelationEditorFrm(const TRelationshipData &r, TSaveFn save, QWidget *parent = nullptr)
//           : TRecordDlg(Layout(), TRelationshipSet::Def().Columns, r, std::move(save), parent) {}
//   };
#include "ui/windows/ModuleEditFrm.h"

#include <functional>
#include <memory>

class QBoxLayout;

class TRecordDlgFrm : public TADlgFrm {
    Q_OBJECT
public:
    ~TRecordDlgFrm() override;
    QWidget *Control(const QString &field) const { return m_panel.Control(field); }

protected:
    TRecordDlgFrm(const TEditLayout &layout, const std::vector<TColumnDecl> &columns, QWidget *parent);
    void OkClick() override;
    // Checks the typing (in the buffer) before the save; false stops "确定".
    virtual bool CheckBuffer() { return true; }
    // The first of these fields left empty: its message (information box), the focus to its
    // control, false.
    bool RequireFilled(std::initializer_list<std::pair<QString, QString>> fieldMessages);
    // The buffer's record to the caller's save; true when it was saved.
    virtual bool SaveBuffer() = 0;
    TDataSet *Buffer() const { return m_row.get(); }
    // The body's row: the controls' panel first; a dialog adds what it shows beside them.
    QBoxLayout *BodyLayout() const { return m_body; }
    // Moves pending typing into the buffer / shows the buffer's values in the controls.
    void Flush() const;
    void Reload();

private:
    TEditLayout m_layout;
    std::unique_ptr<TDataSet> m_row;
    TDataBinding *m_binding;
    TBoundPanel m_panel;
    QBoxLayout *m_body;
};

template <class R>
class TRecordDlg : public TRecordDlgFrm {
public:
    using TSaveFn = std::function<bool(R &)>;
    TRecordDlg(const TEditLayout &layout, const TRecordMap<R> &map, const R &r, TSaveFn save, QWidget *parent)
        : TRecordDlgFrm(layout, RecordColumns(map), parent), m_map(map), m_record(r), m_save(std::move(save))
    {
        m_map.WriteRow(*Buffer(), r);
        Reload();
    }
    // The record as the controls hold it now (after a successful save: as saved).
    R Record() const
    {
        Flush();
        R r = m_record;
        m_map.ReadRow(*Buffer(), r);
        CompleteRecord(r);
        return r;
    }

protected:
    // Adds to the record what the dialog holds outside the controls (a picture).
    virtual void CompleteRecord(R &) const {}
    bool SaveBuffer() override
    {
        R r = Record();
        if (!m_save || !m_save(r))
            return false;
        m_record = r;
        m_map.WriteRow(*Buffer(), r);
        return true;
    }

private:
    TRecordMap<R> m_map;
    R m_record;
    TSaveFn m_save;
};
