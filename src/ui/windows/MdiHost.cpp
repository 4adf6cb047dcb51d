#include "ui/windows/MdiHost.h"

#include "ui/windows/aFrm.h"

#include <QPointer>

namespace {
QPointer<QMdiArea> g_area;
}

void SetMdiArea(QMdiArea *area) { g_area = area; }
QMdiArea *MdiArea() { return g_area.data(); }

QWidget *AddMDIChild(QWidget *window)
{
    if (!g_area) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return window;
    }
    QMdiSubWindow *sub = g_area->addSubWindow(window);   // the frame is freed when it closes
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(window->windowIcon());
    window->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    g_area->setActiveSubWindow(sub);
    return window;
}

QList<QWidget *> MDIChildren()
{
    QList<QWidget *> out;
    if (!g_area)
        return out;
    for (QMdiSubWindow *sub : g_area->subWindowList(QMdiArea::CreationOrder))
        if (sub->widget())
            out << sub->widget();
    return out;
}

void ActivateMDIChild(QWidget *window)
{
    if (!g_area || !window)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        sub->show();
        sub->raise();
        g_area->setActiveSubWindow(sub);
    }
}
