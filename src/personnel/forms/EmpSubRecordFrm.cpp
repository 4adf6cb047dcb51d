/*
 * Defines the four sub-record dialogs on top of TRecordDlg. Each dialog passes a layout of
 * captions, field names and control kinds, together with its set's column definitions, and then
 * gives the built controls fixed object names. NewEmpSubRecordFra maps a tab caption to the
 * matching frame type. SubRecordDlgRunner is the replaceable hook through which the frames run
 * these dialogs.
 */
#include "personnel/forms/EmpSubRecordFrm.h"

namespace {

// The caption holds Chinese text, so it is decoded as UTF-8; the name is plain ASCII and is read
// as Latin-1.
TEditLayout dialogLayout(const char *caption, const char *name, QList<TControlDecl> controls)
{
    TEditLayout l;
    l.Caption = QString::fromUtf8(caption);
    l.Name = QString::fromLatin1(name);
    l.Controls = std::move(controls);
    return l;
}

// The controls' own names, by field.
void nameControls(TRecordDlgFrm *dlg, std::initializer_list<std::pair<const char *, const char *>> names)
{
    // Fields for which Control finds no widget are skipped, so an entry without a matching control
    // changes nothing.
    for (const auto &[field, name] : names)
        if (QWidget *w = dlg->Control(QString::fromLatin1(field)))
            w->setObjectName(QString::fromLatin1(name));
}

} // namespace

TSubRecordDlgRunner &SubRecordDlgRunner()
{
    // The default runner shows the dialog modally with exec(). The function is returned by
    // reference, so assigning to it replaces the runner for every frame from then on.
    static TSubRecordDlgRunner run = [](TRecordDlgFrm &dlg) { dlg.exec(); };
    return run;
}

TRelationEditorFrm::TRelationEditorFrm(const TRelationshipData &r, TSaveFn save, QWidget *parent)
    : TRecordDlg(dialogLayout("社会关系", "RelationEditorFrm",
                        {{QStringLiteral("姓名"), QStringLiteral("Name")},
                         {QStringLiteral("关系"), QStringLiteral("Relation")},
                         {QStringLiteral("出生日期"), QStringLiteral("Birthday"), TCtl::OptionalDate},
                         {QStringLiteral("工作单位及职务"), QStringLiteral("CompanyDuty")},
                         {QStringLiteral("备注"), QStringLiteral("Note"), TCtl::Memo}}),
                 TRelationshipSet::Def().Columns, r, std::move(save), parent)
{
    // Names are assigned in the constructor body, after the base constructor has built the
    // controls, because Control can find them only then.
    nameControls(this, {{"Name", "edtCompellation1"}, {"Relation", "edtRelation1"}, {"Birthday", "dtpBirthday1"},
                        {"CompanyDuty", "edtCompanyDuty1"}, {"Note", "edtNote1"}});
}

TWorkstoryEditorFrm::TWorkstoryEditorFrm(const TWorkstoryData &r, TSaveFn save, QWidget *parent)
    : TRecordDlg(dialogLayout("工作经历", "WorkstoryEditorFrm",
                        {{QStringLiteral("开始日期"), QStringLiteral("BeginDate"), TCtl::OptionalDate},
                         {QStringLiteral("结止日期"), QStringLiteral("EndDate"), TCtl::OptionalDate},
                         {QStringLiteral("工作单位"), QStringLiteral("Company")},
                         {QStringLiteral("职务"), QStringLiteral("Duty")},
                         {QStringLiteral("证明人"), QStringLiteral("Attester")},
                         {QStringLiteral("备注"), QStringLiteral("Note"), TCtl::Memo}}),
                 TWorkstorySet::Def().Columns, r, std::move(save), parent)
{
    // This dialog has the same shape as the relation dialog, with both dates optional and the free
    // text in a memo.
    nameControls(this, {{"BeginDate", "edtBeginDate1"}, {"EndDate", "edtEndDate1"}, {"Company", "edtCompany1"},
                        {"Duty", "edtDuty1"}, {"Attester", "edtAttester1"}, {"Note", "edtNote1"}});
}

TEducationEditorFrm::TEducationEditorFrm(const TEducationData &r, TSaveFn save, QWidget *parent)
    : TRecordDlg(dialogLayout("学习简历", "EducationEditorFrm",
                        {{QStringLiteral("开始日期"), QStringLiteral("BeginDate"), TCtl::OptionalDate},
                         {QStringLiteral("结止日期"), QStringLiteral("EndDate"), TCtl::OptionalDate},
                         {QStringLiteral("院校及系"), QStringLiteral("School")},
                         {QStringLiteral("学历"), QStringLiteral("Major")},
                         {QStringLiteral("证明人"), QStringLiteral("Attester")},
                         {QStringLiteral("备注"), QStringLiteral("Note"), TCtl::Memo}}),
                 TEducationSet::Def().Columns, r, std::move(save), parent)
{
    // The field is named Major, but its caption is 学历.
    nameControls(this, {{"BeginDate", "edtBeginDate1"}, {"EndDate", "edtEndDate1"}, {"School", "edtSchool1"},
                        {"Major", "edtMajor1"}, {"Attester", "edtAttester1"}, {"Note", "edtNote1"}});
}

// The kind combo is filled from the KindList pick list; the begin month is a required date, while
// the end month may stay empty.
TDeductionEditorFrm::TDeductionEditorFrm(const TEmpDeductionData &r, TSaveFn save, QWidget *parent)
    : TRecordDlg(dialogLayout("专项附加扣除", "DeductionEditorFrm",
                        {{QStringLiteral("扣除项目"), QStringLiteral("Kind"), TCtl::Combo, PickListItems(TEmpDeductionSet::KindList)},
                         {QStringLiteral("每月金额"), QStringLiteral("Amount")},
                         {QStringLiteral("开始月份"), QStringLiteral("BeginDate"), TCtl::Date},
                         {QStringLiteral("结束月份"), QStringLiteral("EndDate"), TCtl::OptionalDate},
                         {QStringLiteral("备注"), QStringLiteral("Notes"), TCtl::Memo}}),
                 TEmpDeductionSet::Def().Columns, r, std::move(save), parent)
{
    nameControls(this, {{"Kind", "cbxKind1"}, {"Amount", "edtAmount1"}, {"BeginDate", "dtpBeginDate1"},
                        {"EndDate", "dtpEndDate1"}, {"Notes", "edtNotes1"}});
}

// Returns RequireFilled's verdict on Kind and Amount, each paired with the message shown when it
// is empty.
bool TDeductionEditorFrm::CheckBuffer()
{
    return RequireFilled({{QStringLiteral("Kind"), QStringLiteral("扣除项目必须填写")},
                          {QStringLiteral("Amount"), QStringLiteral("每月金额必须填写")}});
}

// Matches captions exactly. The education tab is 学习经历, while its dialog is titled 学习简历, so passing
// the dialog title yields null.
TEmpRecordFra *NewEmpSubRecordFra(const QString &caption, QWidget *parent)
{
    if (caption == QStringLiteral("社会关系"))
        return new TEmpRelationFra(parent);
    if (caption == QStringLiteral("工作经历"))
        return new TEmpWorkstoryFra(parent);
    if (caption == QStringLiteral("学习经历"))
        return new TEmpEducationFra(parent);
    if (caption == QStringLiteral("专项附加扣除"))
        return new TEmpDeductionFra(parent);
    // Unknown captions give null, which callers must check.
    return nullptr;
}
