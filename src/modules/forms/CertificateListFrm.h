#pragma once
// The certificate lists: "证照库" (searched at once) and "证照提醒" (filled by the certificate
// reminder); records open in the modal certificate dialog.
#include "modules/CertificateSet.h"
#include "ui/windows/EmpRecordFra.h"
#include "ui/windows/ModuleListFrm.h"

class TCertificateList_Frm : public TModuleList<TCertificateSet, TCertificateWhere> {
public:
    TCertificateList_Frm(const QString &caption, const QString &name, QWidget *parent = nullptr);

protected:
    void DoNew() override;
    void DoEdit() override;
};

class TCertificateListFrm : public TCertificateList_Frm {
public:
    explicit TCertificateListFrm(QWidget *parent = nullptr);
};

class TCertificateHintFrm : public TCertificateList_Frm {
public:
    explicit TCertificateHintFrm(QWidget *parent = nullptr);
};

// Opens the certificate dialog on a record with a save function; true when saved.
bool EditCertificate(const RCertificate &r, const std::function<bool(RCertificate &)> &save, QWidget *parent);
// A new certificate of the employee: both dates today, no picture.
RCertificate NewCertificate(int empId, const QString &code, const QString &name);

// The profile's "证照资料": the employee's certificates (layout 26), edited in the dialog.
class TEmpCertificateFra : public TEmpModuleFra<TCertificateSet, TCertificateWhere> {
public:
    explicit TEmpCertificateFra(QWidget *parent = nullptr);

protected:
    void DoAdd() override;
    void DoEdit() override;
};
