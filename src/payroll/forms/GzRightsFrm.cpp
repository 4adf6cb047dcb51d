/*
 * A dialog that sets, for each operator login, whether payroll sheets show every department or
 * only listed ones, by editing the Rights and Depts arrays loaded at construction. Selecting an
 * operator runs operatorChanged, which finds or creates that login's Rights row, sets the radio
 * buttons while m_filling makes scopeChanged ignore the echo, and has fillDepts rebuild the
 * department list from Depts. Add and delete change only Depts in memory. OkClick writes both
 * arrays through SavePayrollRights and closes only when that returns true, so a refused save
 * leaves every edit open in the dialog.
 */
#include "payroll/forms/GzRightsFrm.h"

#include "data/ActionGuard.h"
#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "personnel/forms/DeptPickFrm.h"
#include "ui/windows/ModuleRegistry.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TgzRightsFrm::TgzRightsFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("gzRightsFrm"));
    setWindowTitle(QStringLiteral("工资表权限"));
    auto *lay = new QHBoxLayout(Body());
    lay->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("操作员")));
    lstOperators = new QListWidget;
    lstOperators->setMaximumWidth(160);
    left->addWidget(lstOperators);
    lay->addLayout(left);

    auto *right = new QVBoxLayout;
    lblHeading = new QLabel;
    right->addWidget(lblHeading);
    rbAll = new QRadioButton(QStringLiteral("可以看到所有部门人员的工资表"));
    rbSome = new QRadioButton(QStringLiteral("只允许看到以下部门人员的工资表"));
    auto *group = new QButtonGroup(this);
    group->addButton(rbAll);
    group->addButton(rbSome);
    right->addWidget(rbAll);
    right->addWidget(rbSome);
    auto *row = new QHBoxLayout;
    lstDepts = new QListWidget;
    row->addWidget(lstDepts);
    auto *buttons = new QVBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("添加(&A)"));
    btnDelete = new QPushButton(QStringLiteral("删除(&D)"));
    btnAdd->setAutoDefault(false);
    btnDelete->setAutoDefault(false);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    row->addLayout(buttons);
    right->addLayout(row);
    lay->addLayout(right, 1);
    resize(560, 360);

    // The default picker reports true only when the callback received a department with a
    // non-empty code; a cancelled dialog leaves picked false and out untouched.
    PickDepartment = [this](RDepartment &out) {
        bool picked = false;
        TDeptPickFrm::PickDept(QString(), [&](const RDepartment &d) {
            picked = !d.Code.isEmpty();
            out = d;
            return int(QDialog::Accepted);
        }, this);
        return picked;
    };

    // Only rbAll is connected: in the exclusive button group, checking either button toggles
    // rbAll, so scopeChanged runs for both choices.
    connect(lstOperators, &QListWidget::currentRowChanged, this, [this] { operatorChanged(); });
    connect(rbAll, &QRadioButton::toggled, this, [this] { scopeChanged(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { RunGuarded([this] { AddClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });

    // Rights and Depts are loaded before the first operator is selected, so operatorChanged finds
    // the stored rows rather than creating defaults for them.
    RunGuarded([this] {
        Tgz_operatordeptSet::LoadPayrollRights(Rights, Depts);
        QSqlQuery q = Session.Select(QStringLiteral("select LoginId from operator order by LoginId"));
        while (q.next())
            lstOperators->addItem(VarToStr(q.value(0)));
    });
    setTabOrder(lstOperators, rbAll);
    setTabOrder(rbAll, rbSome);
    setTabOrder(rbSome, lstDepts);
    setTabOrder(lstDepts, btnAdd);
    setTabOrder(btnAdd, btnDelete);
    // With no operators, no row change will fire, so operatorChanged is called directly to disable
    // the controls and clear the list.
    if (lstOperators->count() > 0)
        lstOperators->setCurrentRow(0);
    else
        operatorChanged();
    lstOperators->setFocus();
}

QString TgzRightsFrm::selectedLogin() const
{
    const QListWidgetItem *it = lstOperators->currentItem();
    return it ? it->text() : QString();
}

// A linear search on LoginId that returns the first match, or nullptr when the login has no row
// yet.
Rgz_operatoright *TgzRightsFrm::rightsOf(const QString &login)
{
    for (Rgz_operatoright &r : Rights)
        if (r.LoginId == login)
            return &r;
    return nullptr;
}

void TgzRightsFrm::operatorChanged()
{
    const QString login = selectedLogin();
    lblHeading->setText(QStringLiteral("为操作员 %1 指定工资表的查看范围").arg(login));
    // No operator is selected, so nothing can be edited: every control is disabled and no
    // departments are listed.
    if (login.isEmpty()) {
        rbAll->setEnabled(false);
        rbSome->setEnabled(false);
        btnAdd->setEnabled(false);
        btnDelete->setEnabled(false);
        lstDepts->clear();
        return;
    }
    // Every operator selected here gets a row; a new one starts with every department.
    Rgz_operatoright *r = rightsOf(login);
    if (!r) {
        Rights.append({login, true});
        r = &Rights.last();
    }
    // While m_filling is set, the toggle caused by setChecked returns early in scopeChanged
    // instead of writing back to the row.
    m_filling = true;
    rbAll->setEnabled(true);
    rbSome->setEnabled(true);
    (r->AllDepts ? rbAll : rbSome)->setChecked(true);
    m_filling = false;
    // The department list is still filled when AllDepts is true, so the stored departments stay
    // visible but cannot be added or deleted.
    btnAdd->setEnabled(!r->AllDepts);
    btnDelete->setEnabled(!r->AllDepts);
    fillDepts();
}

void TgzRightsFrm::scopeChanged()
{
    if (m_filling)
        return;
    // Only AllDepts changes; the login's rows in Depts are kept, so switching back to "只允许" shows
    // the same departments again.
    if (Rgz_operatoright *r = rightsOf(selectedLogin()))
        r->AllDepts = rbAll->isChecked();
    btnAdd->setEnabled(rbSome->isChecked());
    btnDelete->setEnabled(rbSome->isChecked());
}

void TgzRightsFrm::fillDepts()
{
    lstDepts->clear();
    const QString login = selectedLogin();
    for (const Rgz_operatordept &d : Depts)
        if (d.LoginId == login) {
            // The item shows the name, or the code when the name is empty; the code kept under
            // UserRole is what DeleteClick matches on.
            auto *it = new QListWidgetItem(d.DeptName.isEmpty() ? d.DeptId : d.DeptName, lstDepts);
            it->setData(Qt::UserRole, d.DeptId);
        }
    if (lstDepts->count() > 0)
        lstDepts->setCurrentRow(0);
}

void TgzRightsFrm::AddClick()
{
    const QString login = selectedLogin();
    if (login.isEmpty())
        return;
    RDepartment d;
    // Returns without change when there is no picker, the pick is cancelled, or the code is empty.
    // A department already listed for this login is appended a second time.
    if (!PickDepartment || !PickDepartment(d) || d.Code.isEmpty())
        return;
    Depts.append({0, login, d.Code, d.Name});
    fillDepts();
    // fillDepts lists rows in Depts order, so the appended department is the last item.
    lstDepts->setCurrentRow(lstDepts->count() - 1);
}

void TgzRightsFrm::DeleteClick()
{
    const QString login = selectedLogin();
    const QListWidgetItem *it = lstDepts->currentItem();
    if (login.isEmpty() || !it)
        return;
    // Every row of this login with this code is removed, so a department added twice disappears at
    // once; other operators' rows for it stay.
    const QString code = it->data(Qt::UserRole).toString();
    const int row = lstDepts->currentRow();
    Depts.erase(std::remove_if(Depts.begin(), Depts.end(),
                               [&](const Rgz_operatordept &d) { return d.LoginId == login && d.DeptId == code; }),
                Depts.end());
    fillDepts();
    // The selection stays at the same position or moves to the new last item: deleting item 2 of 3
    // leaves 2 items and selects min(2, 1) = 1; an empty list gives -1 and no current item.
    lstDepts->setCurrentRow(std::min(row, lstDepts->count() - 1));
}

void TgzRightsFrm::OkClick()
{
    // saved stays false when the save fails or RunGuarded catches an exception, and the dialog
    // then stays open with its edits.
    bool saved = false;
    RunGuarded([&] {
        saved = Tgz_operatordeptSet::SavePayrollRights(Rights, Depts);
        if (!saved)
            InfoMessage(QStringLiteral("工资表权限没有保存: 其他工作站可能刚刚修改过, 请关闭后重新打开再设置."));
    });
    if (saved)
        accept();
}

void TgzRightsFrm::Execute(QWidget *parent)
{
    TgzRightsFrm dlg(parent);
    dlg.exec();
}

// Registers "payroll.rights" under the 工资 menu with right 52; opening it runs the dialog modally.
ORG_REGISTER_MODULE(payrollRights, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("payroll.rights");
    e.Caption = QStringLiteral("工资表权限");
    e.Right = 52;
    e.MenuItems = {QStringLiteral("工资/工资权限设置")};
    e.Open = [](const TOpenArgs &a) { TgzRightsFrm::Execute(a.Parent); };
    return e;
}());
