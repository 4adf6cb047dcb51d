#pragma once
// The course dialog "培训课程" (its provider drop-down lists every provider; "..." beside it
// adds one), and the course pick dialog "课程查找".
#include "modules/TrainCourseSet.h"
#include "ui/windows/RecordDlgFrm.h"
#include "ui/windows/RowPickFrm.h"

class QComboBox;
class QPushButton;

class TTrainCourseEditFrm : public TRecordDlg<RTrainCourse> {
public:
    TTrainCourseEditFrm(const RTrainCourse &r, TSaveFn save, QWidget *parent = nullptr);
    // A new course: both dates today.
    static RTrainCourse NewRecord();
    QComboBox *OrganBox() const { return m_organs; }
    QPushButton *NewOrganButton() const { return m_newOrgan; }
    // "...": a new provider in the provider dialog; once stored it is listed and chosen.
    void NewOrganClick();

protected:
    bool CheckBuffer() override;

private:
    void organChosen();
    QComboBox *m_organs;
    QPushButton *m_newOrgan;
};

class TTrainCoursePickFrm : public TModulePickFrm<TTrainCourseSet, TTrainCourseWhere> {
public:
    TTrainCoursePickFrm(int key, TPickedFn picked, QWidget *parent = nullptr)
        : TModulePickFrm({QStringLiteral("课程查找"), QStringLiteral("TrainCoursePickFrm"), TTrainCourseSet::LayoutKey}, key,
                         std::move(picked), parent)
    {
    }
};
