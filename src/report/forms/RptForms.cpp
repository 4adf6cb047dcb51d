// Connects printing to its windows: the print dialog, the preview and the designer.
#include "report/forms/ReporterFrm.h"
#include "report/forms/RptDesignerFrm.h"
#include "report/forms/RptPreviewFrm.h"
#include "report/hxRep.h"

#include <QApplication>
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
    ui.Design = [](TRep &rep) {
        TOnTopLowered lowered(nullptr);
        TRptDesignerFrm designer(rep, owner());
        designer.exec();
    };
    return true;
}();

} // namespace
