#pragma once
// "用户反馈表": the operator's comments with the contact details, posted to the maker's server.
#include "ui/windows/aFrm.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
struct RFeedback;

class TFeedbackFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TFeedbackFrm(QWidget *parent = nullptr);
    // Where the form is posted ([feedback] Url of cfg.ini, else the maker's page).
    static void SetEndpoint(const QString &url);
    static QString Endpoint();
    RFeedback Feedback() const;

    QLineEdit *edtCompany, *edtAddress, *edtZip, *edtLinkman, *edtTel, *edtEmail;
    QPlainTextEdit *memComment;
    QCheckBox *chkPrompt;

protected:
    void OkClick() override;
};
