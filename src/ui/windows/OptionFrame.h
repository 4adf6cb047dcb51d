#pragma once
// TOptionFrame: the base of the pages of the options window. A page loads its values when the
// window opens and stores them when the operator confirms; a page that refuses its input puts
// the focus on the field and returns false, and the window stays open.
#include <QFrame>

class TOptionFrame : public QFrame {
    Q_OBJECT
public:
    explicit TOptionFrame(QWidget *parent = nullptr) : QFrame(parent) {}
    // The page's tab caption.
    virtual QString Caption() const { return windowTitle(); }
    virtual void LoadOptions() {}
    virtual bool SaveOptions() { return true; }
};
