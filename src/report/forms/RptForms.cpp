// Connects printing to its windows: the print dialog, the preview and the designer.
#include "report/forms/ReporterFrm.h"
#include "report/forms/RptDesignerFrm.h"
#include "report/forms/RptPreviewFrm.h"
#include "report/hxRep.h"
#include "ui/grid/hxDBGrids.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace {

QWidget *owner()
{
    return QApplication::activeWindow();
}

// Windows that stay on top would cover the modal designer: they are lowered while it is open
// and raised again afterwards, also when the designer ends with an error.
class TOnTopLowered {
public:
    explicit TOnTopLowered(const QWidget *except)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != except && w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint)) {
                m_lowered.append(w);
                w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
                w->show();
            }
        }
    }
    ~TOnTopLowered()
    {
        for (const QPointer<QWidget> &w : m_lowered) {
            if (w) {
                w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
                w->show();
            }
        }
    }
private:
    QList<QPointer<QWidget>> m_lowered;
};

// The grid that shows a set (the visible one when several do).
QList<TGridColumnState> gridColumns(const TDataSet *set)
{
    ThxCustomGrid *found = nullptr;
    for (QWidget *w : QApplication::allWidgets()) {
        auto *grid = qobject_cast<ThxCustomGrid *>(w);
        if (grid && grid->DataSet() == set && (!found || (!found->isVisible() && grid->isVisible())))
            found = grid;
    }
    return found ? found->Columns() : QList<TGridColumnState>();
}

// The title of the child window or dialog that has the focus ("" for the main window): the
// part before " - " (a window that names its record after the dash).
QString printingWindowTitle()
{
    auto titleOf = [](const QWidget *w) {
        return w->windowTitle().section(QStringLiteral(" - "), 0, 0).remove(QStringLiteral("[*]")).trimmed();
    };
    QWidget *w = QApplication::focusWidget();
    if (!w)
        w = QApplication::activeWindow();
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<QMainWindow *>(w)) {
            // The focus is in the frame itself: the active child window prints.
            const auto *area = w->findChild<QMdiArea *>();
            const QMdiSubWindow *sub = area ? area->activeSubWindow() : nullptr;
            return sub ? titleOf(sub) : QString();
        }
        if (qobject_cast<QMdiSubWindow *>(w) || w->isWindow())
            return titleOf(w);
    }
    return QString();
}

const bool installed = [] {
    TReportUi &ui = ReportUi();
    ui.PrintDialog = [](TRep &rep, int group, bool canDesign) {
        TReporterFrm dlg(rep, group, canDesign, owner());
        dlg.exec();
    };
    ui.Preview = [](TRep &rep) {
        TRptPreviewFrm preview(rep.Prepare(), rep.Title(), owner());
        preview.exec();
    };
    ui.GridColumns = gridColumns;
    ui.WindowTitle = printingWindowTitle;
    ui.Design = [](TRep &rep) {
        TOnTopLowered lowered(nullptr);
        TRptDesignerFrm designer(rep, owner());
        designer.exec();
    };
    return true;
}();

} // namespace
