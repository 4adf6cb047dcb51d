/*
 * Shows the change log in two places: an MDI window with filters, and a read-only tab of the
 * employee profile limited to one employee. Both reset a criteria object before each query, fill
 * it and pass it to TChangeLogSet::Search, whose rows the grid shows. The window can be tied to an
 * employee key through Open or ShowEmployee, and typing a different name drops that key. Without
 * the view right, the tab shows a notice instead of the grid. The module entry at the end adds the
 * menu item, the profile section, the opener and the frame.
 */
#include "system/forms/ChangeLogFrm.h"

#include "data/ActionGuard.h"
#include "data/ChangeLog.h"
#include "data/hxLib.h"
#include "session/Operator.h"
#include "ui/controls/hxDateTimePicker.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString AllText = QStringLiteral("(全部)");

QString countText(int rows)
{
    // When the row count reaches MaxRows the result was cut, so the label speaks of the latest
    // rows and asks for narrower filters. Below the limit it is a plain count.
    return rows >= TChangeLogSet::MaxRows
        ? QStringLiteral("显示最新的 %1 条, 请用条件缩小范围.").arg(rows)
        : QStringLiteral("共 %1 条.").arg(rows);
}
} // namespace

TChangeLogFrm::TChangeLogFrm(QWidget *parent) : TBasicFrm(parent)
{
    setWindowTitle(QStringLiteral("修改记录"));
    auto *outer = new QVBoxLayout(this);
    auto *filters = new QGridLayout;
    edtEmpName = new QLineEdit;
    edtEmpName->setPlaceholderText(QStringLiteral("姓名中的字"));
    cbLogin = new QComboBox;
    cbLogin->setEditable(true);
    cbTable = new QComboBox;
    cbField = new QComboBox;
    dtFrom = new ThxDateTimePicker;
    // Both dates start unchecked, so the first query has no date limit.
    dtFrom->SetShowCheckbox(true);
    dtFrom->SetChecked(false);
    dtTo = new ThxDateTimePicker;
    dtTo->SetShowCheckbox(true);
    dtTo->SetChecked(false);
    cbAction = new QComboBox;
    // Index 0 is the all entry, and QueryClick filters by action only above it.
    cbAction->addItem(AllText);
    cbAction->addItems(ChangeAction::All());
    btnQuery = new QPushButton(QStringLiteral("查询(&Q)"));
    btnClear = new QPushButton(QStringLiteral("清空条件"));
    auto label = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    filters->addWidget(label(QStringLiteral("职员(&E)"), edtEmpName), 0, 0);
    filters->addWidget(edtEmpName, 0, 1);
    filters->addWidget(label(QStringLiteral("操作员(&U)"), cbLogin), 0, 2);
    filters->addWidget(cbLogin, 0, 3);
    filters->addWidget(label(QStringLiteral("数据表(&T)"), cbTable), 0, 4);
    filters->addWidget(cbTable, 0, 5);
    filters->addWidget(label(QStringLiteral("字段(&D)"), cbField), 0, 6);
    filters->addWidget(cbField, 0, 7);
    filters->addWidget(label(QStringLiteral("日期从"), dtFrom), 1, 0);
    filters->addWidget(dtFrom, 1, 1);
    filters->addWidget(label(QStringLiteral("到"), dtTo), 1, 2);
    filters->addWidget(dtTo, 1, 3);
    filters->addWidget(label(QStringLiteral("动作(&A)"), cbAction), 1, 4);
    filters->addWidget(cbAction, 1, 5);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnQuery);
    buttons->addWidget(btnClear);
    filters->addLayout(buttons, 1, 6, 1, 2);
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);
    filters->setColumnStretch(5, 1);
    filters->setColumnStretch(7, 1);
    outer->addLayout(filters);

    Grid = new ThxDBGrid(this);
    Grid->SetDataSet(&m_set);
    Grid->SetLayoutId(TChangeLogSet::LayoutKey);
    outer->addWidget(Grid, 1);
    lblCount = new QLabel;
    outer->addWidget(lblCount);

    // Enter in any filter runs the query.
    for (QLineEdit *e : {edtEmpName, cbLogin->lineEdit()})
        connect(e, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { QueryClick(); }); });
    connect(btnQuery, &QPushButton::clicked, this, [this] { RunGuarded([this] { QueryClick(); }); });
    connect(btnClear, &QPushButton::clicked, this, [this] { RunGuarded([this] { ClearClick(); }); });
    btnQuery->setDefault(true);
    resize(900, 560);
    // The choices are filled before the first query, so the table and field boxes hold their all
    // entries, with empty data, when QueryClick reads them.
    RunGuarded([this] {
        fillChoices();
        QueryClick();
    });
    edtEmpName->setFocus();
}

TChangeLogFrm *TChangeLogFrm::Open(int empId, const QString &empName)
{
    // A key above 0 narrows the window to that employee. Otherwise its filters stay as they are.
    TChangeLogFrm *f = ShowMDIChild<TChangeLogFrm>();
    if (empId > 0)
        f->ShowEmployee(empId, empName);
    return f;
}

void TChangeLogFrm::fillChoices()
{
    // Each current choice is saved and restored by value. Refilling from the log keeps a selection
    // that still exists and falls back to the all entry when findData gives -1. The login text is
    // put back even when it is not in the list.
    const QString login = cbLogin->currentText();
    cbLogin->clear();
    cbLogin->addItem(QString());
    cbLogin->addItems(TChangeLogSet::Operators());
    cbLogin->setEditText(login);
    const QString table = cbTable->currentData().toString();
    cbTable->clear();
    cbTable->addItem(AllText, QString());
    for (const QString &t : TChangeLogSet::Tables())
        cbTable->addItem(TChangeLogSet::TableCaption(t), t);
    cbTable->setCurrentIndex(std::max(0, cbTable->findData(table)));
    // Fields by their captions; the same caption of two tables is one entry per stored name.
    const QString field = cbField->currentData().toString();
    cbField->clear();
    cbField->addItem(AllText, QString());
    for (const QString &f : TChangeLogSet::Fields()) {
        const QString caption = TChangeLogSet::FieldCaption(f);
        // A field whose caption equals its stored name appears once. Otherwise it shows as
        // "caption (name)" and carries the stored name as its data.
        cbField->addItem(caption == f ? f : QStringLiteral("%1 (%2)").arg(caption, f), f);
    }
    cbField->setCurrentIndex(std::max(0, cbField->findData(field)));
}

void TChangeLogFrm::ShowEmployee(int empId, const QString &name)
{
    // The key is set before the name, so QueryClick finds the name matching this employee and
    // filters by key.
    m_empId = empId;
    edtEmpName->setText(name);
    QueryClick();
}

void TChangeLogFrm::QueryClick()
{
    m_where.Reset();
    // A name typed over the employee chosen from the profile searches by name again.
    const bool sameEmployee = m_empId > 0 && edtEmpName->text().trimmed() == VarToStr(Session.SelectValue(
        QStringLiteral("select Name from employee where Id=:Id"), {MakeParam(QStringLiteral("Id"), m_empId)}));
    if (sameEmployee)
        m_where.SetCriterion(m_where.EmpIdFld, m_empId);
    else {
        m_empId = 0;
        m_where.SetCriterion(m_where.EmpNameFld, edtEmpName->text().trimmed());
    }
    m_where.SetCriterion(m_where.LoginIdFld, cbLogin->currentText().trimmed());
    m_where.SetCriterion(m_where.TableNameFld, cbTable->currentData().toString());
    m_where.SetCriterion(m_where.FieldFld, cbField->currentData().toString());
    // An unchecked picker gives a null criterion, which means no date limit.
    m_where.SetCriterion(m_where.At1Fld, dtFrom->Checked() ? dtFrom->AsDate() : QVariant());
    m_where.SetCriterion(m_where.At2Fld, dtTo->Checked() ? dtTo->AsDate() : QVariant());
    // The action criterion is the shown text of the chosen ChangeAction entry.
    m_where.SetCriterion(m_where.ActionFld, cbAction->currentIndex() > 0 ? cbAction->currentText() : QString());
    m_set.Search(m_where);
    lblCount->setText(countText(m_set.RecordCount()));
}

void TChangeLogFrm::ClearClick()
{
    // The key is reset as well. The choices are then refilled, so operators, tables and fields new
    // in the log appear, and the query runs with no criteria.
    m_empId = 0;
    edtEmpName->clear();
    cbField->setCurrentIndex(0);
    cbLogin->setEditText(QString());
    cbTable->setCurrentIndex(0);
    cbAction->setCurrentIndex(0);
    dtFrom->SetChecked(false);
    dtTo->SetChecked(false);
    fillChoices();
    QueryClick();
    edtEmpName->setFocus();
}

// ---- the profile's tab -----------------------------------------------------------------------------

TChangeLogFra::TChangeLogFra(QWidget *parent) : TEmpRecordFra(parent)
{
    // The add, edit and delete buttons and the matching popup entries are removed below, so this
    // tab never changes the log.
    Build(&m_set, TChangeLogSet::LayoutKey, QString());
    // History is read here, never written.
    for (QPushButton *b : {AddButton, EditButton, DeleteButton})
        b->hide();
    // Popup entries are matched by the start of their caption: those beginning with 添加, 修改 or 删除
    // go, and every other entry stays.
    for (QAction *a : Grid()->PopupMenuHx()->actions())
        if (a->text().startsWith(QStringLiteral("添加")) || a->text().startsWith(QStringLiteral("修改"))
            || a->text().startsWith(QStringLiteral("删除")))
            Grid()->PopupMenuHx()->removeAction(a);
    m_noRight = new QLabel(QStringLiteral("您没有查看修改记录的权限(%1), 请与管理员联系.").arg(TChangeLogFrm::ViewRight), this);
    m_noRight->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout()->addWidget(m_noRight);
    m_noRight->hide();
}

void TChangeLogFra::ShowEmployee(const TPickedEmployee &e)
{
    // The right is checked on every call. Without it the grid is hidden and the notice shown
    // instead.
    const bool allowed = HasRight(TChangeLogFrm::ViewRight);
    Grid()->setVisible(allowed);
    m_noRight->setVisible(!allowed);
    if (!allowed) {
        // The employee is remembered, but no query runs, so m_set keeps what it held.
        m_emp = e;
        return;
    }
    // As every frame of the profile: read again when another employee is shown.
    if (m_set.Active() && e.Id == m_emp.Id)
        return;
    m_emp = e;
    m_where.Reset();
    m_where.SetCriterion(m_where.EmpIdFld, e.Id);
    m_set.Search(m_where);
}

// The window and the tab share ViewRight. Open passes the employee from the arguments, so a key of
// 0 or less opens the window without choosing an employee.
ORG_REGISTER_MODULE(systemChangeLog, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("system.changelog");
    e.Caption = QStringLiteral("修改记录");
    e.Right = TChangeLogFrm::ViewRight;
    e.MenuItems = {QStringLiteral("文件/修改记录")};
    e.ProfileSections = {QStringLiteral("修改记录")};
    e.Open = [](const TOpenArgs &a) { TChangeLogFrm::Open(a.EmpId, a.EmpName); };
    e.ProfileFrame = [](QWidget *parent) -> TEmpRecordFra * { return new TChangeLogFra(parent); };
    return e;
}());
