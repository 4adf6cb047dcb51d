/*
 * Asks for a year and a month and creates that payroll month. OkClick requires both numbers to be
 * present and, when copying is chosen, requires the prior month to exist. It then creates the
 * month through the caller's function, or through TgzMonthSet::CreateMonthCopying when there is
 * none. The dialog is accepted only when creation returns true.
 */
#include "payroll/forms/GzNewMonthFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "ui/controls/hxEdit.h"

#include <QCheckBox>
#include <QFormLayout>

TgzNewMonthFrm::TgzNewMonthFrm(const TYearMonth &ym, bool copy, TCreate create, QWidget *parent)
    : TADlgFrm(parent), m_create(std::move(create))
{
    setObjectName(QStringLiteral("gzNewMonthFrm"));
    setWindowTitle(QStringLiteral("新建工资表"));
    auto *form = new QFormLayout(Body());
    auto number = [](int value, int width) {
        auto *e = new ThxEdit;
        e->SetTabOnEnter(false);   // Enter confirms the dialog, Tab moves on
        e->SetEditType(etInteger);
        e->setMaxLength(5);
        e->setText(QString::number(value));
        e->setMaximumWidth(width);
        return e;
    };
    form->addRow(QStringLiteral("年"), edtYear = number(ym.Year, 90));
    form->addRow(QStringLiteral("月"), edtMonth = number(ym.Month, 90));
    chkCopy = new QCheckBox(QStringLiteral("复制上月工资数据"));
    chkCopy->setChecked(copy);
    form->addRow(QString(), chkCopy);
    // A short dialog: Enter in either number confirms it (Tab moves on).
    connect(edtYear, &QLineEdit::returnPressed, this, [this] { OkClick(); });
    connect(edtMonth, &QLineEdit::returnPressed, this, [this] { OkClick(); });
    setTabOrder(edtYear, edtMonth);
    setTabOrder(edtMonth, chkCopy);
    edtYear->setFocus();
    edtYear->selectAll();
}

void TgzNewMonthFrm::OkClick()
{
    if (edtYear->text().trimmed().isEmpty()) {
        InfoMessage(QStringLiteral("年份必须填写"));
        edtYear->setFocus();
        return;
    }
    if (edtMonth->text().trimmed().isEmpty()) {
        InfoMessage(QStringLiteral("月份必须填写"));
        edtMonth->setFocus();
        return;
    }
    // The numbers are passed on as typed; text that toInt cannot read becomes 0.
    const TYearMonth ym{edtYear->text().toInt(), edtMonth->text().toInt()};
    const bool copy = chkCopy->isChecked();
    bool created = false;
    RunGuarded([&] {
        // The prior month is checked before anything is created. The early return leaves created
        // false, so the dialog stays open with focus on the checkbox.
        if (copy && !TgzMonthSet::MonthExists(ym.Prior())) {
            InfoMessage(QStringLiteral("上月工资数据不存在,不能复制."));
            chkCopy->setFocus();
            return;
        }
        created = m_create ? m_create(ym, copy) : TgzMonthSet::CreateMonthCopying(ym, copy);
    });
    if (created)
        accept();
}

// Runs the dialog modally; true only when it closed through a successful creation.
bool TgzNewMonthFrm::NewMonth(const TYearMonth &ym, bool copy, QWidget *parent, TCreate create)
{
    TgzNewMonthFrm dlg(ym, copy, std::move(create), parent);
    return dlg.exec() == QDialog::Accepted;
}
