#pragma once
// The company information dialog ("公司信息"). Editable from the main menu (right 10000) and
// at start-up; read-only from the about box.
#include "ui/windows/aFrm.h"

class QLineEdit;
class QPlainTextEdit;
class TCompany;

class TCompanyInfoFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TCompanyInfoFrm(QWidget *parent = nullptr);

    void ShowCompany(const TCompany &c);
    void ReadCompany(TCompany &c) const;
    void SetReadOnly(bool readOnly);

    QLineEdit *edtName, *edtManager, *edtTel, *edtFax, *edtAddress, *edtZip;
    QPlainTextEdit *memProfile;
};

// Shows the program's company information; while confirmed (and not read-only) stores it. A
// failed save is shown, the stored values are read back and the dialog comes again. True when
// the information was stored.
bool EditCompany(bool readOnly, QWidget *parent = nullptr);
// The main menu's "公司信息": right 10000, then the editable dialog.
bool OpenCompanyInfo(QWidget *parent = nullptr);
