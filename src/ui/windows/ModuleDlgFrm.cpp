/*
 * Implements the two modal dialog bases. The record dialog edits a one-row data set through a
 * bound panel, checks the required fields, then lets the subclass save the row. The pick dialog
 * shows a query set in a grid and hands the current row to the subclass on OK or double-click.
 */
#include "ui/windows/ModuleDlgFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "ui/controls/DataBinding.h"
#include "ui/grid/hxDBGrids.h"

#include <QPushButton>
#include <QVBoxLayout>

TRecordDlgFrm::TRecordDlgFrm(const TDlgLayout &layout, const std::vector<TColumnDecl> &fields, QWidget *parent)
    : TADlgFrm(parent), m_layout(layout), m_row(NewRecordRow(fields))
{
    setWindowTitle(layout.Caption);
    setObjectName(layout.Name);
    m_binding = new TDataBinding(m_row.get(), this);
    auto *body = new QVBoxLayout(Body());
    body->setContentsMargins(0, 0, 0, 0);
    // The panel's controls are bound through m_binding to m_row, so the Flush in OkClick copies
    // their values into the row before the required check reads it.
    m_panel = BuildBoundPanel(Body(), m_row.get(), m_binding, layout.Controls, 2);
    body->addWidget(m_panel.Panel, 1);
    if (m_panel.First)
        m_panel.First->setFocus();
    resize(560, 360);
}

TRecordDlgFrm::~TRecordDlgFrm() = default;

void TRecordDlgFrm::ReloadControls() { m_binding->Reload(); }

void TRecordDlgFrm::OkClick()
{
    RunGuarded([this] {
        m_binding->Flush();
        // Only the first empty or whitespace-only required field is reported: its message shows,
        // focus goes to its control if the panel has one, and the dialog stays open.
        for (const auto &q : m_layout.Required)
            if (m_row->FieldByName(q.Field)->AsString().trimmed().isEmpty()) {
                InfoMessage(q.Message);
                if (QWidget *w = Control(q.Field))
                    w->setFocus();
                return;
            }
        if (SaveRow()) {
            // Reloading after a successful save shows values the save wrote back into the row
            // before the dialog closes.
            ReloadControls();
            accept();
        }
    });
}

TRowPickFrm::TRowPickFrm(const TPickLayout &layout, QWidget *parent) : TADlgFrm(parent), m_layout(layout)
{
    setWindowTitle(layout.Caption);
    setObjectName(layout.Name);
    SetPlacement(TPlacement::CentreOnOwner);
    resize(700, 500);
}

void TRowPickFrm::Build(TQuerySet *set)
{
    auto *body = new QVBoxLayout(Body());
    body->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget(Body());
    body->addWidget(panel, 1);
    // Build runs after the subclass's set exists, because the grid is created over it.
    m_grid = new ThxGridcx(this, m_layout.LayoutKey, set, panel);
    // A double-click goes through OkClick, so it runs the same callback check as the button.
    connect(m_grid, &ThxCustomGrid::OnDblClick, this, [this] { OkClick(); });
}

void TRowPickFrm::UpdateOk() { OkButton()->setEnabled(HasCallback()); }

void TRowPickFrm::OkClick()
{
    RunGuarded([this] {
        if (HasCallback() && Picked())
            accept();
    });
}
