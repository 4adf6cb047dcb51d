/*
 * Builds the pick dialog around a grid over the module's set. Double-click, Enter inside the grid
 * and "确定" all go through OkClick, which accepts only when a callback exists and Picked reports
 * the row taken.
 */
#include "ui/windows/RowPickFrm.h"

#include "data/ActionGuard.h"
#include "ui/grid/hxDBGrids.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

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
    m_grid = new ThxGridcx(this, m_layout.LayoutKey, set, panel);
    // Without a callback or with an empty set, Picked returns false and the double-click leaves
    // the dialog open.
    connect(m_grid, &ThxCustomGrid::OnDblClick, this, [this] { OkClick(); });
}

void TRowPickFrm::keyPressEvent(QKeyEvent *e)
{
    // Enter on the list chooses its row, as a double-click does (the list leaves it to us).
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Only a plain Enter with the focus inside the grid picks. Other keys, modified Enter and
    // Enter elsewhere go to the base dialog.
    if (enter && m_grid && m_grid->isAncestorOf(focusWidget()) && e->modifiers() == Qt::NoModifier) {
        e->accept();
        OkClick();
        return;
    }
    TADlgFrm::keyPressEvent(e);
}

// OK is enabled only when there is a callback to hand the row to.
void TRowPickFrm::UpdateOk() { OkButton()->setEnabled(HasCallback()); }

void TRowPickFrm::OkClick()
{
    RunGuarded([this] {
        if (HasCallback() && Picked())
            accept();
    });
}
