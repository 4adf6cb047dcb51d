#pragma once
// Page "证照选项": days before a certificate expires from which it is reminded (option 123).
#include "DaysOptionFra.h"

class TCertificateOptionFra : public TDaysOptionFra {
public:
    explicit TCertificateOptionFra(QWidget *parent = nullptr)
        : TDaysOptionFra(QStringLiteral("证照选项"), QStringLiteral("证照提醒天数"), 123, parent)
    {
        setObjectName(QStringLiteral("CertificateOptionFra"));
    }
};
