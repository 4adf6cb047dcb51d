/*
 * Lists the payroll months in a grid and hands the chosen one to the caller. The constructor opens
 * Months and places the cursor on the current month, or on the last row when that month is absent.
 * A double-click or Enter in the list runs OkClick, which reads the month under the cursor, passes
 * it to the caller's open function and accepts only when that returns true.
 */
#include "payroll/forms/GzOpenMonthFrm.h"

#include "data/ActionGuard.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TgzOpenMonthFrm::TgzOpenMonthFrm(const TYearMonth &current, TOpen open, QWidget *parent)
    : TADlgFrm(parent), m_open(std::move(open))
{
    setObjectName(QStringLiteral("gzOpenMonthFrm"));
    setWindowTitle(QStringLiteral("打开"));
    OkButton()->setText(QStringLiteral("打开(&O)"));
    auto *lay = new QVBoxLayout(Body());
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new QLabel(QStringLiteral("请选择打开的年月")));
    RunGuarded([&] { Months.Open(); });
    Grid = new ThxDBGrid;
    Grid->SetDataSet(&Months);
    Grid->SetLayoutId(29);
    Grid->setMinimumSize(260, 280);
    lay->addWidget(Grid);
    // When the month cannot be located, the last row (the latest month) is selected instead.
    if (Months.Active() && !Months.LocateYearMonth(current))
        Months.Last();
    connect(Grid, &ThxCustomGrid::OnDblClick, this, [this] { OkClick(); });
    // The filter on the grid's view catches Enter, which would otherwise be handled by the view
    // itself.
    Grid->View()->installEventFilter(this);
    Grid->View()->setFocus();
}

bool TgzOpenMonthFrm::eventFilter(QObject *watched, QEvent *e)
{
    // Enter in the list opens the month, as "打开" does.
    if (watched == Grid->View() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OkClick();
            // Returning true consumes the key, so the view never sees that Enter.
            return true;
        }
    }
    return TADlgFrm::eventFilter(watched, e);
}

void TgzOpenMonthFrm::OkClick()
{
    // With no months, or a set that did not open, nothing happens and the dialog stays open.
    if (!Months.Active() || Months.IsEmpty())
        return;
    const TYearMonth ym = Months.GetYearMonth();
    bool opened = false;
    RunGuarded([&] { opened = m_open && m_open(ym); });
    if (opened)
        accept();
}

bool TgzOpenMonthFrm::OpenMonth(const TYearMonth &current, TOpen open, QWidget *parent)
{
    TgzOpenMonthFrm dlg(current, std::move(open), parent);
    return dlg.exec() == QDialog::Accepted;
}
