#include "ui/windows/MdiHost.h"
#include "ui/icons/AppIcons.h"

#include "ui/windows/aFrm.h"

#include <QLayout>
#include <QPointer>
#include <QTimer>

namespace {
QPointer<QMdiArea> g_area;
}

void SetMdiArea(QMdiArea *area)
{
    g_area = area;
    // Closing a child brings back the one used before it, not the first one opened (the desk).
    if (area)
        area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
}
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
    // The mode the frame is in: maximised, unless the operator has arranged the windows side
    // by side or overlapping (the active child shown in its normal size).
    const QMdiSubWindow *active = g_area->activeSubWindow();
    const bool maximise = !active || active->isMaximized() || active->isMinimized() || !active->isVisible();
    QMdiSubWindow *sub = g_area->addSubWindow(window);   // the frame is freed when it closes
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The program's icon in the frame's corner (never the toolkit's logo).
    sub->setWindowIcon(window->windowIcon().isNull() ? AppIcons::Program() : window->windowIcon());
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The frame remembers its size from before maximising: "全部还原" and restoring it from
    // minimised come back to this size, never to an empty frame's strip.
    sub->resize(NormalChildSize(sub));
    if (maximise) {
        // Maximised and laid out at the full size before anything is drawn: no frame of the
        // normal size is ever painted into a corner of the area.
        sub->setWindowState(Qt::WindowMaximized);
        sub->setGeometry(g_area->viewport()->rect());
        if (QLayout *lay = sub->layout())
            lay->activate();
    }
    sub->show();
    g_area->setActiveSubWindow(sub);
    return window;
}

void CloseMDIFrame(QMdiSubWindow *sub)
{
    if (!sub)
        return;
    const bool wasActive = g_area && g_area->activeSubWindow() == sub;
    const bool wasMaximised = sub->isMaximized();
    // The child used before this one (the area's own choice would be the first one opened).
    QPointer<QMdiSubWindow> next;
    if (wasActive) {
        const QList<QMdiSubWindow *> history = g_area->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = history.crbegin(); it != history.crend() && !next; ++it)
            if (*it != sub && (*it)->isVisible())
                next = *it;
    }
    sub->hide();
    sub->deleteLater();
    if (!next)
        return;
    auto bringUp = [next, wasMaximised] {
        if (!next || !g_area)
            return;
        if (wasMaximised && !next->isMaximized())
            next->showMaximized();
        g_area->setActiveSubWindow(next);
    };
    bringUp();
    // Once more after the focus has settled: the area may have picked another child meanwhile.
    QTimer::singleShot(0, g_area, bringUp);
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
