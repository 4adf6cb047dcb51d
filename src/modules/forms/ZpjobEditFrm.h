/*
 * Declares the job dialog, which starts new jobs from TZpjobSet::NewJob and checks its fields
 * before saving. It also declares the job pick dialog, which searches TZpjobSet under that set's
 * layout key.
 */
#pragma once
// The job dialog "招聘项目" and the job pick dialog of the same caption.
#include "modules/ZpjobSet.h"
#include "ui/windows/RecordDlgFrm.h"
#include "ui/windows/RowPickFrm.h"

class TZpjobEditFrm : public TRecordDlg<RZpjob> {
public:
    TZpjobEditFrm(const RZpjob &r, TSaveFn save, QWidget *parent = nullptr);
    static RZpjob NewRecord() { return TZpjobSet::NewJob(); }

protected:
    bool CheckBuffer() override;
};

class TZpjobPickFrm : public TModulePickFrm<TZpjobSet, TZpjobWhere> {
public:
    TZpjobPickFrm(int key, TPickedFn picked, QWidget *parent = nullptr)
        : TModulePickFrm({QStringLiteral("招聘项目"), QStringLiteral("ZpjobPickFrm"), TZpjobSet::LayoutKey}, key,
                         std::move(picked), parent)
    {
    }
};
