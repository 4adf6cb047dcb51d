#include "ui/windows/MdiHost.h"

#include "ui/windows/aFrm.h"

#include <QPointer>

namespace {
QPointer<QMdiArea> g_area;
}

void SetMdiArea(QMdiArea *area) { g_area = area; }
QMdiArea *MdiArea() { return g_area.data(); }

QSize NormalChildSize(const QMdiSubWindow *sub)
{
    QSize s = sub->sizeHint();
    if (!s.isValid())
        s = QSize(0, 0);
    s = s.expandedTo(QSize(640, 440));
    if (g_area) {
        const QSize room = g_area->viewport()->size() - QSize(20, 20);
        if (room.width() > 200 && room.height() > 150)
            s = s.boundedTo(room);
    }
    return s;
}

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
    // The frame remembers its size from before maximising: "全部还原" and restoring it from
    // minimised come back to this size, never to an empty frame's strip.
    sub->resize(NormalChildSize(sub));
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
