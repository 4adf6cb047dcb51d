/*
 * Edits one training course in a record dialog with a hand-built provider cell: a non-editable
 * drop-down of the stored providers and a "..." button that adds one. The layout leaves an empty
 * cell for OrganName. The constructor fills that cell and wires the drop-down to organChosen,
 * which copies the chosen provider's id and name into the buffer row. NewOrganClick opens the
 * provider dialog. Only when the store succeeds is the new provider appended and selected, which
 * in turn runs organChosen. A save requires a course name.
 */
#include "modules/forms/TrainCourseEditFrm.h"

#include "data/ActionGuard.h"
#include "modules/TrainOrganSet.h"
#include "modules/forms/TrainOrganEditFrm.h"
#include "ui/controls/hxComboBox.h"
#include "ui/windows/ModuleListFrm.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

TEditLayout windowLayout()
{
    TEditLayout s;
    s.Caption = QStringLiteral("培训课程");
    s.Name = QStringLiteral("TrainCourseEditFrm");
    // The provider's cell: the dialog puts its drop-down and "..." into it.
    TControlDecl organ{QStringLiteral("培训机构"), QStringLiteral("OrganName"), TCtl::Custom};
    // Zero margins let the drop-down and the button fill the cell's full area.
    organ.Make = [](TDataSet &, QWidget *parent) {
        auto *cell = new QWidget(parent);
        new QHBoxLayout(cell);
        cell->layout()->setContentsMargins(0, 0, 0, 0);
        return cell;
    };
    s.Controls = {
        {QStringLiteral("课程名称"), QStringLiteral("CourseName")},
        {QStringLiteral("课程类别"), QStringLiteral("CourseType"), TCtl::Combo, &TTrainCourseSet::CourseTypes},
        organ,
        {QStringLiteral("主办部门"), QStringLiteral("ForDept")},
        {QStringLiteral("培训对象"), QStringLiteral("ForObject")},
        {QStringLiteral("开课时间"), QStringLiteral("BeginDate"), TCtl::Date},
        {QStringLiteral("结束时间"), QStringLiteral("EndDate"), TCtl::Date},
        {QStringLiteral("课时"), QStringLiteral("CourseHours")},
        {QStringLiteral("费用"), QStringLiteral("CourseFund")},
        {QStringLiteral("备注"), QStringLiteral("CourseNotes"), TCtl::Memo},
    };
    return s;
}

} // namespace

TTrainCourseEditFrm::TTrainCourseEditFrm(const RTrainCourse &r, TSaveFn save, QWidget *parent)
    : TRecordDlg(windowLayout(), TTrainCourseSet::Def().Columns, r, std::move(save), parent)
{
    setMinimumWidth(460);
    QWidget *cell = Control(QStringLiteral("OrganName"));
    m_organs = new ThxComboBox(cell);
    // Not editable, so the shown text is either a listed provider or empty.
    m_organs->setEditable(false);
    for (const RTrainOrgan &o : TTrainOrganSet::Organs())
        m_organs->addItem(o.Organization, o.OrganId);
    // The course's provider; none chosen when it is not among them.
    m_organs->setCurrentIndex(r.OrganId > 0 ? m_organs->findData(r.OrganId) : -1);
    m_newOrgan = new QPushButton(QStringLiteral("..."), cell);
    // With auto-default off, focusing the button does not make it the dialog's default, so Enter
    // still goes to the default button.
    m_newOrgan->setAutoDefault(false);
    m_newOrgan->setFixedWidth(30);
    cell->layout()->addWidget(m_organs);
    cell->layout()->addWidget(m_newOrgan);
    // Focus given to the cell passes to the drop-down.
    cell->setFocusProxy(m_organs);
    // The hand-made widgets are added after the layout's controls, so the tab order is set
    // explicitly: course type, drop-down, button, then department.
    QWidget::setTabOrder(Control(QStringLiteral("CourseType")), m_organs);
    QWidget::setTabOrder(m_organs, m_newOrgan);
    QWidget::setTabOrder(m_newOrgan, Control(QStringLiteral("ForDept")));
    // Connected only after the initial selection, so filling the drop-down does not put the buffer
    // into editing.
    connect(m_organs, &QComboBox::currentIndexChanged, this, [this] { organChosen(); });
    connect(m_newOrgan, &QPushButton::clicked, this, [this] { NewOrganClick(); });
}

RTrainCourse TTrainCourseEditFrm::NewRecord()
{
    RTrainCourse r;
    // Both dates start at 00:00 today, and no provider is set.
    r.BeginDate = r.EndDate = QDateTime(QDate::currentDate(), QTime(0, 0));
    return r;
}

void TTrainCourseEditFrm::organChosen()
{
    TDataSet *row = Buffer();
    // Enters editing only when it is not already editing, so repeated choices do not restart the
    // edit.
    if (!row->Editing())
        row->Edit();
    const int i = m_organs->currentIndex();
    // Index -1, meaning no choice, stores id 0 and an empty name.
    row->FieldByName(QStringLiteral("OrganId"))->SetValue(i >= 0 ? m_organs->itemData(i).toInt() : 0);
    row->FieldByName(QStringLiteral("OrganName"))->SetValue(i >= 0 ? m_organs->itemText(i) : QString());
}

void TTrainCourseEditFrm::NewOrganClick()
{
    RunGuarded([this] {
        EditInDialog<TTrainOrganEditFrm>(TTrainOrganEditFrm::NewRecord(), [this](RTrainOrgan &o) {
            // When storing fails, the save function returns false and the drop-down is left
            // unchanged.
            if (!TTrainOrganSet::StoreOrgan(o))
                return false;
            m_organs->addItem(o.Organization, o.OrganId);
            // Selecting the new last item fires currentIndexChanged, so organChosen writes the new
            // provider's id and name into the course row.
            m_organs->setCurrentIndex(m_organs->count() - 1);
            return true;
        }, this);
    });
}

bool TTrainCourseEditFrm::CheckBuffer()
{
    // Only the course name is required; the provider may stay empty.
    return RequireFilled({{QStringLiteral("CourseName"), QStringLiteral("课程名称必须填写")}});
}
