#pragma once
// The provider dialog: "新建机构" for a new provider, "修改" otherwise.
#include "modules/TrainOrganSet.h"
#include "ui/windows/RecordDlgFrm.h"

class TTrainOrganEditFrm : public TRecordDlg<RTrainOrgan> {
public:
    TTrainOrganEditFrm(const RTrainOrgan &r, TSaveFn save, QWidget *parent = nullptr);
    static RTrainOrgan NewRecord() { return {}; }

protected:
    bool CheckBuffer() override;
};
