/*
 * Shows the company record in six single-line edits and a memo. ShowCompany and ReadCompany copy
 * values between the widgets and a TCompany. EditCompany drives the dialog against the global
 * CompanyInfo and changes it only after SaveCompany succeeds. OpenCompanyInfo checks right 10000
 * inside RunGuarded before opening the editable dialog.
 */
#include "CompanyInfoFrm.h"

#include "data/ActionGuard.h"
#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "session/Operator.h"
#include "system/hxProj.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

TCompanyInfoFrm::TCompanyInfoFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("CompanyInfoFrm"));
    setWindowTitle(QStringLiteral("公司信息"));
    auto *form = new QFormLayout(Body());
    // The field is taken by reference, so each call assigns the member it names.
    auto edit = [&](const QString &caption, const char *name, QLineEdit *&field) {
        field = new ThxEdit(Body());
        field->setObjectName(QLatin1String(name));
        form->addRow(caption, field);
    };
    edit(QStringLiteral("企业名称"), "edtName", edtName);
    edit(QStringLiteral("负责人"), "edtManager", edtManager);
    edit(QStringLiteral("联系电话"), "edtTel", edtTel);
    edit(QStringLiteral("传真号码"), "edtFax", edtFax);
    edit(QStringLiteral("地址"), "edtAddress", edtAddress);
    edit(QStringLiteral("邮编"), "edtZip", edtZip);
    memProfile = new ThxMemo(Body());
    memProfile->setObjectName(QStringLiteral("memProfile"));
    form->addRow(QStringLiteral("公司简介"), memProfile);
    // Only the single-line fields are limited to 50 characters; the profile memo has no limit.
    for (QLineEdit *e : {edtName, edtManager, edtTel, edtFax, edtAddress, edtZip})
        e->setMaxLength(50);
    resize(420, 380);
}

void TCompanyInfoFrm::ShowCompany(const TCompany &c)
{
    edtName->setText(c.CompanyName);
    edtManager->setText(c.Manager);
    edtTel->setText(c.Tel);
    edtFax->setText(c.Fax);
    edtAddress->setText(c.Address);
    edtZip->setText(c.Zip);
    memProfile->setPlainText(c.Profile);
}

void TCompanyInfoFrm::ReadCompany(TCompany &c) const
{
    c.CompanyName = edtName->text();
    c.Manager = edtManager->text();
    c.Tel = edtTel->text();
    c.Fax = edtFax->text();
    c.Address = edtAddress->text();
    c.Zip = edtZip->text();
    c.Profile = memProfile->toPlainText();
}

// Read-only mode only disables OK; the fields can still be typed into but cannot be confirmed.
void TCompanyInfoFrm::SetReadOnly(bool readOnly) { OkButton()->setEnabled(!readOnly); }

bool EditCompany(bool readOnly, QWidget *parent)
{
    TCompanyInfoFrm dlg(parent);
    dlg.SetReadOnly(readOnly);
    dlg.ShowCompany(CompanyInfo);
    while (dlg.exec() == QDialog::Accepted) {
        if (readOnly)
            return false;
        // The edits go into a copy, so CompanyInfo keeps its old values whenever the save fails or
        // throws.
        TCompany changed = CompanyInfo;
        dlg.ReadCompany(changed);
        QString failure;
        try {
            if (changed.SaveCompany()) {
                CompanyInfo = changed;
                return true;
            }
            failure = QStringLiteral("公司信息没有保存.");
        } catch (const EDatabaseError &e) {
            failure = e.message();
        }
        InfoMessage(failure);
        // Reloads what is actually stored, so the re-shown dialog reflects the database and not
        // the rejected input.
        RunGuarded([] { CompanyInfo.LoadCompany(); });
        dlg.ShowCompany(CompanyInfo);
    }
    return false;
}

bool OpenCompanyInfo(QWidget *parent)
{
    bool saved = false;
    RunGuarded([&] {
        CheckRight(10000);
        saved = EditCompany(false, parent);
    });
    return saved;
}
