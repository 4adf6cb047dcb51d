#pragma once
// Certificates of employees (licences, diplomas ...) with a scanned picture: the record, the
// filter record of the certificate lists and the table set over `certificates`.
#include "data/records/ModuleSet.h"

#include <QByteArray>

struct RCertificate {
    int Id = 0;              // 0: not stored yet
    int EmpId = 0;
    QString EmpCode;
    QString EmpName;
    QString CertCode;
    QString CertName;
    QString CertOrgan;
    QVariant ValidateFrom;
    QVariant ValidateTo;     // null: valid without end
    QString Notes;
    QByteArray CertImage;    // the picture's JPEG bytes; empty: no picture (NULL)
};

class TCertificateWhere : public TModuleWhere {
    Q_OBJECT
public:
    explicit TCertificateWhere(QObject *parent = nullptr);
    TField *IdFld, *EmpIdFld, *EmpCodeFld, *EmpNameFld, *CertCodeFld, *CertNameFld, *CertOrganFld, *ValidateFrom1Fld,
        *ValidateForm2Fld, *ValidateTo1Fld, *ValidateTo2Fld, *NotesFld, *ValidHintFld;
};

class TCertificateSet : public TModuleSet<RCertificate> {
public:
    explicit TCertificateSet(QObject *parent = nullptr);
    static TModuleDef<RCertificate> Def();

    static constexpr int ListGroup = 33, LayoutKey = 25;
    static constexpr int SaveRight = 43, DeleteRight = 42, ReminderDaysKey = 123;

    static QString CertNames();
};
