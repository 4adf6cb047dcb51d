/*
 * Builds the age-band dialog: a toolbar over an editable grid bound to a band set that the dialog
 * owns and opens while it is built. Add and Delete run inside RunGuarded. Closing goes through
 * done, which saves every band first, so a refused or failed save leaves the dialog open with the
 * edits still in the grid.
 */
#include "personnel/forms/AgecountFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "personnel/EmployeeCount.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"

#include <QToolBar>
#include <QVBoxLayout>

TAgecountFrm::TAgecountFrm(QWidget *parent) : TaFrm(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_set(new TAgecountSet)
{
    setObjectName(QStringLiteral("AgecountFrm"));
    setWindowTitle(QString::fromUtf8("年龄段设置"));
    setModal(true);
    SetPlacement(TPlacement::CentreOnOwner);
    resize(420, 320);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    root->addWidget(bar);
    m_grid = new TEditGrid(this);
    root->addWidget(m_grid, 1);
    m_set->OpenBands();
    m_grid->SetDataSet(m_set.get());
    m_grid->SetTag(10);
    m_grid->LoadLayout(10);
    bar->addAction(QString::fromUtf8("  添加  "), this, [this] { RunGuarded([this] { AddClick(); }); });
    bar->addAction(QString::fromUtf8("删除"), this, [this] { RunGuarded([this] { DeleteClick(); }); });
    bar->addAction(QString::fromUtf8("退出"), this, [this] { close(); });
    m_grid->View()->setFocus();
}

TAgecountFrm::~TAgecountFrm()
{
    // The set is a member, so it is destroyed before the base widget deletes its child grid;
    // unbinding here keeps the grid from touching a destroyed set.
    m_grid->SetDataSet(nullptr);
}

void TAgecountFrm::AddClick()
{
    m_set->AddBand();
    m_grid->View()->setFocus();
}

void TAgecountFrm::DeleteClick()
{
    // An empty set has nothing to delete; otherwise the operator confirms with the current band's
    // name before the row goes.
    if (m_set->IsEmpty() || !ConfirmDelete(m_set->ItemNameFld->AsString()))
        return;
    m_set->DeleteBand();
}

bool TAgecountFrm::SaveBands()
{
    bool ok = false;
    // An empty set counts as saved. Closing is allowed only when the guarded call finished and the
    // save itself succeeded.
    const bool ran = RunGuarded([&] { ok = m_set->IsEmpty() || m_set->SaveBands(); });
    return ran && ok;
}

void TAgecountFrm::done(int result)
{
    if (!SaveBands())
        return;
    TaFrm::done(result);
}
