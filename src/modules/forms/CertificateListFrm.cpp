/*
 * Builds the two certificate list windows and the employee profile frame, and registers them as
 * the module "certificate.list". Both list windows share one layout from windowLayout and differ
 * only in caption and name. New and edited records go through EditCertificate, which opens the
 * modal dialog with a save function bound to the window's own m_set. New records come from
 * NewCertificate, seeded with the picked employee or the profile's employee.
 */
#include "modules/forms/CertificateListFrm.h"

#include "modules/forms/CertificateEditFrm.h"
#include "system/forms/OptionEditorFrm.h"
#include "ui/windows/ModuleRegistry.h"

namespace {

// Shared by both list windows; only the caption and the window name vary.
TListLayout windowLayout(const QString &caption, const QString &name)
{
    TListLayout s;
    s.Caption = caption;
    s.Name = name;
    s.LayoutKey = TCertificateSet::LayoutKey;
    s.ReportGroup = TCertificateSet::ListGroup;
    s.OptionPages = opCertificate;
    s.DeleteLastInPopup = true;
    // The validity choices are joined one per line to make the item list of the "有效期" criterion;
    // certificates offer Permanent where contracts offer NoEnd.
    const QString validity = QStringList{ExpiryWords::Expired, ExpiryWords::Valid, ExpiryWords::Permanent,
                                         ExpiryWords::Due, ExpiryWords::Any}.join('\n');
    s.Criteria = {
        {QStringLiteral("证照名称"), QStringLiteral("CertName"), TCtl::Combo, &TCertificateSet::CertNames},
        {QStringLiteral("证照号码"), QStringLiteral("CertCode")},
        {QStringLiteral("发放机关"), QStringLiteral("CertOrgan")},
        {QStringLiteral("姓    名"), QStringLiteral("EmpName")},
        {QStringLiteral("生效日期"), QStringLiteral("ValidateFrom1"), TCtl::DateRange, nullptr, QStringLiteral("ValidateFrom2"),
         QStringLiteral("至")},
        {QStringLiteral("失效日期"), QStringLiteral("ValidateTo1"), TCtl::DateRange, nullptr, QStringLiteral("ValidateTo2"),
         QStringLiteral("至")},
        {QStringLiteral("备    注"), QStringLiteral("Notes")},
        {QStringLiteral("有效期"), QStringLiteral("ValidHint"), TCtl::List, [validity] { return validity; }},
    };
    return s;
}

} // namespace

RCertificate NewCertificate(int empId, const QString &code, const QString &name)
{
    RCertificate r;
    r.EmpId = empId;
    r.EmpCode = code;
    r.EmpName = name;
    // Both dates are set to 00:00 today, so the stored values carry no clock time.
    r.ValidateFrom = r.ValidateTo = QDateTime(QDate::currentDate(), QTime(0, 0));
    return r;
}

bool EditCertificate(const RCertificate &r, const std::function<bool(RCertificate &)> &save, QWidget *parent)
{
    return EditInDialog<TCertificateEditFrm>(r, save, parent);
}

TCertificateList_Frm::TCertificateList_Frm(const QString &caption, const QString &name, QWidget *parent)
    : TModuleList(windowLayout(caption, name), parent)
{
}

void TCertificateList_Frm::DoNew()
{
    // The picker is called with -1 as its second argument; when an employee is picked, the dialog
    // opens on a new record for that employee.
    EmployeePicker()(this, -1, [this](const TPickedEmployee &e) {
        EditCertificate(NewCertificate(e.Id, e.Code, e.Name), [this](RCertificate &r) { return m_set.Save(r); }, this);
        // The callback returns true even when the dialog was cancelled or the save failed.
        return true;
    });
}

void TCertificateList_Frm::DoEdit()
{
    // Opens on the current row, and the save writes through this window's set.
    EditCertificate(m_set.CurrentRecord(), [this](RCertificate &r) { return m_set.Save(r); }, this);
}

TCertificateListFrm::TCertificateListFrm(QWidget *parent)
    : TCertificateList_Frm(QStringLiteral("证照库"), QStringLiteral("CertificateListFrm"), parent)
{
    // Only the library window searches when it is built; the reminder window's constructor does
    // not.
    SearchClick();
}

TCertificateHintFrm::TCertificateHintFrm(QWidget *parent)
    : TCertificateList_Frm(QStringLiteral("证照提醒"), QStringLiteral("CertificateHintFrm"), parent)
{
}

TEmpCertificateFra::TEmpCertificateFra(QWidget *parent)
    : TEmpModuleFra(26, QStringLiteral("certificate.list"), parent)
{
}

void TEmpCertificateFra::DoAdd()
{
    // Does nothing until the frame holds an employee with a positive id.
    if (m_emp.Id > 0)
        EditCertificate(NewCertificate(m_emp.Id, m_emp.Code, m_emp.Name), [this](RCertificate &r) { return m_set.Save(r); },
                        this);
}

void TEmpCertificateFra::DoEdit()
{
    // Skips a closed or empty set, so CurrentRecord is read only when there is a row.
    if (m_set.Active() && !m_set.IsEmpty())
        EditCertificate(m_set.CurrentRecord(), [this](RCertificate &r) { return m_set.Save(r); }, this);
}

// The menu entry opens TCertificateListFrm, and the profile section "证照资料" gets a
// TEmpCertificateFra; the frame names the same key "certificate.list".
ORG_REGISTER_MODULE(certificateList, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("certificate.list");
    e.Caption = QStringLiteral("证照库");
    e.ProfileSections = {QStringLiteral("证照资料")};
    e.Open = &OpenModuleList<TCertificateListFrm>;
    e.ProfileFrame = [](QWidget *parent) -> TEmpRecordFra * { return new TEmpCertificateFra(parent); };
    return e;
}());
