#pragma once
// The employee's family ("社会关系"), work history ("工作经历"), education ("学习简历") and
// 专项附加扣除: one small dialog each, and the tab of the
// profile that lists them (a grid with "添加",
// "修改", "删除"). The tab opens its set the first time it is shown and again whenever it is
// shown for another employee; every button checks the right to edit employees first.
#include "personnel/EmpSubRecordSet.h"
#include "ui/windows/EmpRecordFra.h"
#include "ui/windows/RecordDlgFrm.h"

#include "data/hxLib.h"
#include "session/Operator.h"

class TRelationEditorFrm : public TRecordDlg<TRelationshipData> {
    Q_OBJECT
public:
    TRelationEditorFrm(const TRelationshipData &r, TSaveFn save, QWidget *parent = nullptr);
};

class TWorkstoryEditorFrm : public TRecordDlg<TWorkstoryData> {
    Q_OBJECT
public:
    TWorkstoryEditorFrm(const TWorkstoryData &r, TSaveFn save, QWidget *parent = nullptr);
};

class TEducationEditorFrm : public TRecordDlg<TEducationData> {
    Q_OBJECT
public:
    TEducationEditorFrm(const TEducationData &r, TSaveFn save, QWidget *parent = nullptr);
};

class TDeductionEditorFrm : public TRecordDlg<TEmpDeductionData> {
    Q_OBJECT
public:
    TDeductionEditorFrm(const TEmpDeductionData &r, TSaveFn save, QWidget *parent = nullptr);

protected:
    bool CheckBuffer() override;
};

// How a sub-record dialog runs (modal); tests answer it without a modal loop.
using TSubRecordDlgRunner = std::function<void(TRecordDlgFrm &dlg)>;
TSubRecordDlgRunner &SubRecordDlgRunner();

template <class TSet, class TDlg>
class TEmpSubRecordFra : public TEmpRecordFra {
public:
    using R = typename TSet::TRecord;
    explicit TEmpSubRecordFra(QWidget *parent = nullptr) : TEmpRecordFra(parent)
    {
        Build(&m_set, TSet::LayoutKey, QString());
    }
    void ShowEmployee(const TPickedEmployee &e) override
    {
        if (m_set.Active() && e.Id == m_emp.Id)
            return;
        m_emp = e;
        m_set.OpenFor(e.Id);
    }
    TSet *Set() { return &m_set; }

protected:
    void DoAdd() override
    {
        CheckRight(TSet::SaveRight);
        if (m_emp.Id <= 0)
            return;
        R r{};
        r.EmpId = m_emp.Id;
        edit(r);
    }
    void DoEdit() override
    {
        CheckRight(TSet::SaveRight);
        if (m_set.Active() && !m_set.IsEmpty())
            edit(m_set.ReadRow());
    }
    void DoDelete() override
    {
        CheckRight(TSet::SaveRight);
        if (m_set.Active() && !m_set.IsEmpty() && ConfirmMessage(QStringLiteral("\r\n确定要删除吗?\t")))
            m_set.DeleteRow();
    }

private:
    void edit(const R &r)
    {
        TDlg dlg(r, [this](R &x) { return m_set.PostRecord(x); }, this);
        SubRecordDlgRunner()(dlg);
    }
    TSet m_set;
};

using TEmpRelationFra = TEmpSubRecordFra<TRelationshipSet, TRelationEditorFrm>;
using TEmpWorkstoryFra = TEmpSubRecordFra<TWorkstorySet, TWorkstoryEditorFrm>;
using TEmpEducationFra = TEmpSubRecordFra<TEducationSet, TEducationEditorFrm>;
using TEmpDeductionFra = TEmpSubRecordFra<TEmpDeductionSet, TDeductionEditorFrm>;

// The frame of a profile tab ("社会关系", "工作经历", "学习经历", "专项附加扣除"); null for
// other captions.
TEmpRecordFra *NewEmpSubRecordFra(const QString &caption, QWidget *parent);
