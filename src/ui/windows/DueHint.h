#pragma once
// A reminder of records falling due: the module's filter record with its expiry state set to
// "提醒" counts them; opening shows the module's reminder list searched the same way.
#include "data/records/ModuleWhere.h"
#include "ui/windows/HintFra.h"
#include "ui/windows/MdiHost.h"

template <class TSet, class TWhere, class TFrm>
class TDueHint : public THintObject {
public:
    // format: "合同到期有 %1 份"; state: the filter record's expiry field.
    TDueHint(const QString &format, TField *TWhere::*state) : m_format(format), m_state(state) {}

    bool CheckHint() override
    {
        TWhere w;
        w.SetCriterion(w.*m_state, ExpiryWords::Due);
        TSet s;
        s.Search(w);
        Text = m_format.arg(s.RecordCount());
        return s.RecordCount() > 0;
    }
    void OpenHint() override
    {
        TFrm *f = ShowMDIChild<TFrm>();
        f->Where()->SetCriterion(f->Where()->*m_state, ExpiryWords::Due);
        f->SearchClick();
    }

private:
    QString m_format;
    TField *TWhere::*m_state;
};
