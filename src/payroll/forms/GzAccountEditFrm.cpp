/*
 * Shows a dialog that edits a copy of one account-set record: its name, notes and active flag,
 * plus a template choice only for a record that has not been stored yet. OkClick checks the name,
 * builds a working record and passes it to the caller's save function. Account takes that record
 * and the dialog closes only when the save returns true.
 */
#include "payroll/forms/GzAccountEditFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "payroll/GzTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

TgzAccountEditFrm::TgzAccountEditFrm(const RgzAccount &account, TSave save, QWidget *parent)
    : TADlgFrm(parent), Account(account), m_save(std::move(save))
{
    setObjectName(QStringLiteral("gzAccountEditFrm"));
    setWindowTitle(QStringLiteral("账套"));
    auto *form = new QFormLayout(Body());
    edtName = new QLineEdit(account.AcountName);
    edtName->setMaxLength(50);
    memNotes = new QPlainTextEdit(account.AcountNotes);
    memNotes->setTabChangesFocus(true);
    memNotes->setMaximumHeight(90);
    chkActive = new QCheckBox(QStringLiteral("当前有效"));
    chkActive->setChecked(account.Active);
    form->addRow(QStringLiteral("账套名称"), edtName);
    form->addRow(QStringLiteral("账套说明"), memNotes);
    form->addRow(QString(), chkActive);
    // An Id of 0 or below marks a set not yet stored. Only then is the template combo created, so
    // cboTemplate stays nullptr for an existing set and Template() then returns gzTemplateEmpty.
    if (account.Id <= 0) {
        cboTemplate = new QComboBox;
        cboTemplate->addItems(GzTemplateNames());
        form->addRow(QStringLiteral("账套模板"), cboTemplate);
    }
    // Enter in the name field runs the same check and save as the OK button.
    connect(edtName, &QLineEdit::returnPressed, this, [this] { OkClick(); });
    setTabOrder(edtName, memNotes);
    setTabOrder(memNotes, chkActive);
    if (cboTemplate)
        setTabOrder(chkActive, cboTemplate);
    resize(380, 240);
    edtName->setFocus();
}

int TgzAccountEditFrm::Template() const { return cboTemplate ? cboTemplate->currentIndex() : gzTemplateEmpty; }

void TgzAccountEditFrm::OkClick()
{
    if (edtName->text().trimmed().isEmpty()) {
        InfoMessage(QStringLiteral("账套名称必须填写"));
        edtName->setFocus();
        return;
    }
    // The edits go into a copy. A refused save leaves Account as it was, and the save function may
    // fill fields of the copy before Account takes it.
    RgzAccount r = Account;
    r.AcountName = edtName->text().trimmed();
    r.AcountNotes = memNotes->toPlainText();
    r.Active = chkActive->isChecked();
    bool saved = false;
    // When no save function was given, or the guarded save fails or returns false, saved stays
    // false and the dialog stays open with its edits.
    RunGuarded([&] { saved = m_save && m_save(r); });
    if (!saved)
        return;
    Account = r;
    accept();
}
