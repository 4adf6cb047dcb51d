#pragma once
// Where child windows live: the main window registers its MDI area here, and every window
// that opens a list window goes through ShowMDIChild, so each list window class exists at
// most once. Tests and the screenshot tool register an area of their own.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <utility>

void SetMdiArea(QMdiArea *area);
QMdiArea *MdiArea();

// Puts a new window into the MDI area (freed when closed) in the area's current mode, at its
// full size before it is first shown: maximised unless the active child is in its normal size
// (the operator arranged the windows). It becomes the active child. Without an area the window
// is shown on its own.
QWidget *AddMDIChild(QWidget *window);

// Removes the frame of a child window that closed itself; the child used before it comes to the
// front, maximised when the closed one was.
void CloseMDIFrame(QMdiSubWindow *sub);

// The size a child's frame takes when it is not maximised: what the window asks for, at least
// 640 by 440, at most the area's viewport.
QSize NormalChildSize(const QMdiSubWindow *sub);

// The child windows of the area in creation order (their inner widgets).
QList<QWidget *> MDIChildren();

// Brings the window (a child of the MDI area) to the front.
void ActivateMDIChild(QWidget *window);

// The first child window of class T (or derived from it) is brought to the front and returned;
// otherwise a new T is created with the arguments, added, shown and returned.
template <class T, class... Args>
T *ShowMDIChild(Args &&...args)
{
    for (QWidget *w : MDIChildren()) {
        if (T *found = dynamic_cast<T *>(w)) {
            ActivateMDIChild(found);
            return found;
        }
    }
    T *created = new T(std::forward<Args>(args)...);
    AddMDIChild(created);
    return created;
}

// As ShowMDIChild, for a window that can find while it is built that it has nothing to show
// (and has told the operator why): when usable(window) is false the new window is freed and
// nullptr returned.
template <class T, class Usable>
T *ShowMDIChildIf(Usable &&usable)
{
    for (QWidget *w : MDIChildren()) {
        if (T *found = dynamic_cast<T *>(w)) {
            ActivateMDIChild(found);
            return found;
        }
    }
    T *created = new T;
    if (!usable(*created)) {
        delete created;
        return nullptr;
    }
    AddMDIChild(created);
    return created;
}
