/*
 * Lays out the pick dialog: a keyword row, a grid bound to the dialog's own employee set, and the
 * OK and Cancel buttons. Searches fill m_set in one of two ways: through Search with the filter
 * row m_where, or, for the leaver and everybody scopes, through a query text built from that same
 * filter. OkClick hands the set's employee to m_onPicked and closes only when the handler returns
 * QDialog::Accepted. A static initializer installs this dialog as both program-wide pickers and
 * adapts their callbacks to TEmpPicked.
 */
#include "personnel/forms/EmpPickFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "personnel/forms/EmpFindFrm.h"
#include "personnel/forms/EmpFormKit.h"
#include "personnel/forms/EmponEditFrm.h"
#include "session/OperatorRightSet.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/EmpPicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEmpPickFrm::TEmpPickFrm(QWidget *parent) : TaFrm(parent)
{
    setObjectName(QStringLiteral("EmpPickFrm"));
    setWindowTitle(QStringLiteral("职员查找"));
    SetPlacement(TPlacement::CentreOnOwner);
    m_set = new TEmployeeSet(this);
    m_where = new TEmployeeWhere(this);

    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("输入关键字")));
    edtKeyword = new QLineEdit;
    top->addWidget(edtKeyword, 1);
    btnFind = new QPushButton(QStringLiteral("查找"));
    btnNew = new QPushButton(QStringLiteral("新建"));
    btnAdvanced = new QPushButton(QStringLiteral("高级"));
    for (QPushButton *b : {btnFind, btnNew, btnAdvanced}) {
        // With auto-default off, a button does not become the dialog's default when it takes
        // focus.
        b->setAutoDefault(false);
        top->addWidget(b);
    }
    outer->addLayout(top);

    Grid = new ThxDBGrid(this);
    Grid->SetDataSet(m_set);
    Grid->SetTag(2);
    // Key 2 selects this grid's saved layout; false gives the shorter built-in column list.
    LoadEmployeeLayout(Grid, 2, false);
    outer->addWidget(Grid, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOk = new QPushButton(QStringLiteral("确定"));
    btnCancel = new QPushButton(QStringLiteral("取消"));
    btnOk->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    outer->addLayout(bottom);

    connect(btnFind, &QPushButton::clicked, this, [this] { RunGuarded([this] { FindClick(); }); });
    // Enter in the keyword box searches; Enter elsewhere picks.
    connect(edtKeyword, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { FindClick(); }); });
    connect(btnNew, &QPushButton::clicked, this, [this] { RunGuarded([this] { NewClick(); }); });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { RunGuarded([this] { AdvancedClick(); }); });
    connect(btnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &ThxCustomGrid::OnDblClick, this, [this] { RunGuarded([this] { OkClick(); }); });
    // OK stays disabled until SetOnPicked receives a non-empty handler.
    btnOk->setEnabled(false);
    resize(720, 440);
    edtKeyword->setFocus();
}

TEmpPickFrm *TEmpPickFrm::PickEmployee(int initialId, TEmpPicked onPicked, QWidget *parent)
{
    auto *dlg = new TEmpPickFrm(parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->SetOnPicked(std::move(onPicked));
    // Reset clears any earlier criteria first, so only the given id narrows the search.
    dlg->m_where->Reset();
    dlg->m_where->EmpIdFld->SetValue(initialId);
    // The first search runs before show(), so the dialog appears with its result already in the
    // grid.
    RunGuarded([dlg] { dlg->m_set->Search(*dlg->m_where); });
    dlg->setModal(false);
    dlg->show();
    return dlg;
}

void TEmpPickFrm::SetOnPicked(TEmpPicked handler)
{
    m_onPicked = std::move(handler);
    // An empty std::function converts to false, which keeps OK disabled for a caller that only
    // browses.
    btnOk->setEnabled(bool(m_onPicked));
}

void TEmpPickFrm::SetScope(TPickScope scope)
{
    m_scope = scope;
    if (scope == TPickScope::Leavers)
        setWindowTitle(QStringLiteral("职员查找 - 离职人员"));
    else if (scope == TPickScope::Everyone)
        setWindowTitle(QStringLiteral("职员查找 - 全部职员"));
    // The new button is hidden only for the leaver scope.
    btnNew->setVisible(scope != TPickScope::Leavers);
}

void TEmpPickFrm::FindClick()
{
    // Each keyword search starts from a reset filter, so criteria left by an advanced search do
    // not carry over.
    m_where->Reset();
    m_where->KeywordFld->SetValue(edtKeyword->text().trimmed());
    // In-service searches go straight through Search. The other scopes set DisyesFld, build the
    // where text under the operator's rights, add the JoutId condition for leavers, and order the
    // result by Id.
    if (m_scope == TPickScope::InService) {
        m_set->Search(*m_where);
        return;
    }
    m_where->DisyesFld->SetValue(true);
    QString where = TEmployeeSet::WhereText(*m_where, CurrentOperatorRight);
    if (m_scope == TPickScope::Leavers)
        where = TCriteria::AppendTo(where, QStringLiteral(" and e.JoutId is not null"));
    m_set->Open(TEmployeeSet::QueryText(QString(), where + QStringLiteral(" order by e.Id")));
}

void TEmpPickFrm::NewClick()
{
    // The edit window opens with m_set's handlers and starts a new record at once.
    TEmponEditFrm *ed = TEmponEditFrm::Open(m_set->Handlers());
    ed->NewClick();
}

void TEmpPickFrm::AdvancedClick()
{
    // The find dialog searches straight into this dialog's set. Returning false on zero matches
    // keeps the find dialog open with its criteria.
    TEmpFindFrm::Open([this](TEmployeeWhere &w) {
        if (m_set->Search(w) == 0) {
            InfoMessage(QStringLiteral("没有找到相关记录.\t"));
            return false;
        }
        return true;
    }, this);
}

void TEmpPickFrm::OkClick()
{
    // Nothing happens without a handler, an open set, or a row to hand over.
    if (!m_onPicked || !m_set->Active() || m_set->IsEmpty())
        return;
    // Any result other than QDialog::Accepted leaves the dialog open for another choice.
    if (m_onPicked(m_set->GetEmployees()) == QDialog::Accepted)
        accept();
}

// Module windows ask for an employee through EmployeePicker() (or ScopedEmployeePicker() for
// those who left): it is this dialog.
static TEmpPicked pickedHandler(const TEmpPickedFn &picked)
{
    // Adapts a yes/no callback taking id, code and name into the dialog-code result that OkClick
    // expects.
    return [picked](const REmployees &r) {
        const TPickedEmployee e{r.Employee.Id, r.Empjoin.Code, r.Employee.Name};
        return picked(e) ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

// Runs during static initialization and assigns both picker slots; the bool only gives the lambda
// somewhere to run.
static const bool pickerInstalled = [] {
    EmployeePicker() = [](QWidget *parent, int empId, const TEmpPickedFn &picked) {
        TEmpPickFrm::PickEmployee(empId, pickedHandler(picked), parent);
    };
    ScopedEmployeePicker() = [](QWidget *parent, TPickScope scope, const TEmpPickedFn &picked) {
        // The id -1 opens an empty list. For leavers or everybody the search runs at once, while
        // the in-service scope waits for a keyword.
        TEmpPickFrm *dlg = TEmpPickFrm::PickEmployee(-1, pickedHandler(picked), parent);
        dlg->SetScope(scope);
        if (scope != TPickScope::InService)
            RunGuarded([dlg] { dlg->FindClick(); });
    };
    return true;
}();
