#pragma once
// The reminder "证照到期有 %d 份": certificates ending after now and within the reminder days
// (option 123); opens "证照提醒" on them.
#include "modules/forms/CertificateListFrm.h"
#include "ui/windows/DueHint.h"

class TCertificateHint : public TDueHint<TCertificateSet, TCertificateWhere, TCertificateHintFrm> {
public:
    TCertificateHint() : TDueHint(QStringLiteral("证照到期有 %1 份"), &TCertificateWhere::ValidHintFld) {}
};
