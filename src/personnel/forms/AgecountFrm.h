#pragma once
// "年龄段设置": the age bands of the statistics in an editable grid. Closing saves every band
// at once; a band the database or the checks refuse keeps the dialog open.
#include "ui/windows/aFrm.h"

#include <memory>

class TAgecountSet;
class TEditGrid;

class TAgecountFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TAgecountFrm(QWidget *parent = nullptr);
    ~TAgecountFrm() override;

    TAgecountSet *Bands() const { return m_set.get(); }
    TEditGrid *Grid() const { return m_grid; }
    void AddClick();
    void DeleteClick();
    // Saves; true when the dialog may close.
    bool SaveBands();

    void done(int result) override;

private:
    std::unique_ptr<TAgecountSet> m_set;
    TEditGrid *m_grid;
};
