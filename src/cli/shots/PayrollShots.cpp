// Screenshots of the payroll month dialogs, the payroll rights dialog and the tax tables.
#include "cli/Screenshots.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "payroll/GzMonthSet.h"
#include "payroll/forms/GzNewMonthFrm.h"
#include "payroll/forms/GzOpenMonthFrm.h"
#include "payroll/forms/GzHistoryFrm.h"
#include "payroll/forms/GzRightsFrm.h"
#include "payroll/forms/GzSheetFrm.h"
#include "payroll/forms/GzTaxRateFrm.h"
#include "data/records/RecordSetModel.h"
#include "session/OperatorSet.h"
#include "ui/grid/GridView.h"
#include "ui/grid/hxDBGrids.h"

#include <QDate>
#include <QListWidget>
#include <QSqlQuery>
#include <QTableWidget>

namespace {

// A few months so that the list is not empty (the database is a throwaway one).
void ensureMonths()
{
    for (int m = 9; m <= 12; ++m)
        if (!TgzMonthSet::MonthExists({2026, m}))
            TgzMonthSet::CreateMonth({2026, m});
    TgzMonthSet::SetMonthLocked({2026, 9}, true);
}

TScreenshotRegistrar regNewMonth(QStringLiteral("gz_new_month"), [] {
    return new TgzNewMonthFrm({2026, 12}, true, [](const TYearMonth &, bool) { return false; });
});

TScreenshotRegistrar regOpenMonth(QStringLiteral("gz_open_month"), [] {
    ensureMonths();
    return new TgzOpenMonthFrm({2026, 11}, [](const TYearMonth &) { return false; });
});

// The income tax table, with a bound's quick deduction typed wrong so that the check shows.
TScreenshotRegistrar regTaxRates(QStringLiteral("gz_taxrate"), [] {
    auto *f = new TgzTaxRateFrm;
    if (f->grdRates->rowCount() > 2) {
        f->grdRates->item(2, 2)->setText(QStringLiteral("16900"));
        f->grdRates->setCurrentCell(2, 2);
    }
    return f;
});

TScreenshotRegistrar regRights(QStringLiteral("gz_rights"), [] {
    TOperatorSet ops;
    if (ops.Locate(QStringLiteral("zhangw")) < 0)
        ops.AddOperator(QStringLiteral("zhangw"), QStringLiteral("1"), QStringLiteral(",51,"), QString(), QString(),
                        QStringLiteral("张伟"));
    Session.Execute(QStringLiteral("delete from gz_operatordepts"));
    Session.Execute(QStringLiteral("delete from gz_operatorights"));
    QSqlQuery q = Session.Select(QStringLiteral("select top 2 Code from department order by Code"));
    int id = 1;
    while (q.next())
        Session.Execute(QStringLiteral("insert into gz_operatordepts(Id, LoginId, DeptId) values(:Id, 'zhangw', :D)"),
                        {MakeParam(QStringLiteral("Id"), id++), MakeParam(QStringLiteral("D"), q.value(0))});
    Session.Execute(QStringLiteral("insert into gz_operatorights(LoginId, AllDepts) values('zhangw', :F)"),
                    {MakeParam(QStringLiteral("F"), false)});
    auto *f = new TgzRightsFrm;
    const auto found = f->lstOperators->findItems(QStringLiteral("zhangw"), Qt::MatchExactly);
    if (!found.isEmpty())
        f->lstOperators->setCurrentItem(found.first());
    return f;
});

// The sheet's amounts lie right of the employee columns: the picture shows the items up to the
// gross total (the editor on the last typed item before it).
QWidget *showAmounts(TgzSheetBaseFrm *f)
{
    f->resize(1200, 720);
    TgzSheetBaseFrm::TSheetPage *p = f->CurrentPage();
    if (!p || p->Grid->RowCount() == 0)
        return f;
    QString typed, total;
    for (const TgzAccountableSet::TItemColumn &c : p->Set->ItemColumns()) {
        if (c.item.IsTotal) {
            total = c.shown->FieldName();
            break;
        }
        if (!c.item.HasFormula() && !c.item.IsTextItem())
            typed = c.shown->FieldName();
    }
    TGridView *v = p->Grid->View();
    if (!typed.isEmpty() && p->Grid->Editing())
        v->setCurrentIndex(p->Grid->DataSource()->index(0, p->Grid->ColumnOfField(typed)));
    if (!total.isEmpty())
        v->scrollTo(p->Grid->DataSource()->index(0, p->Grid->ColumnOfField(total)), QAbstractItemView::PositionAtCenter);
    return f;
}

// The monthly sheet on this month (open, with figures) and on an older, locked month.
TScreenshotRegistrar regSheet(QStringLiteral("gz_sheet"), [] { return showAmounts(new TgzSheetFrm); });

TScreenshotRegistrar regSheetLocked(QStringLiteral("gz_sheet_locked"), [] {
    auto *f = new TgzSheetFrm;
    const QDate d = QDate::currentDate().addMonths(-3);
    f->OpenMonth({d.year(), d.month()});
    return showAmounts(f);
});

// A formula that fails on rows (a division by zero): the cells and row headers in red. The
// formula is changed only while the window reads the month.
TScreenshotRegistrar regSheetFailing(QStringLiteral("gz_sheet_failing"), [] {
    const QString label = QStringLiteral("住房公积金");
    const TDBParameters p{MakeParam(QStringLiteral("L"), label)};
    const QVariant formula = Session.SelectValue(QStringLiteral("select FieldFormula from gz_accountfields where FieldLabel=:L"), p);
    Session.Execute(QStringLiteral("update gz_accountfields set FieldFormula='公积金基数*公积金比例%*50/其他补贴' where FieldLabel=:L"), p);
    auto *f = new TgzSheetFrm;
    Session.Execute(QStringLiteral("update gz_accountfields set FieldFormula=:F where FieldLabel=:L"),
                    {MakeParam(QStringLiteral("F"), formula), MakeParam(QStringLiteral("L"), label)});
    return showAmounts(f);
});

TScreenshotRegistrar regHistory(QStringLiteral("gz_history"), [] {
    auto *f = new TgzHistoryFrm;
    f->ShowEmployee(VarToInt(Session.SelectValue(QStringLiteral("select min(EmpId) from gz_monthemp"))));
    return showAmounts(f);
});

} // namespace
