/*
 * Implements the base windows. F1 and the help buttons open the help topic taken from the window's
 * name. On the first show the window is placed once, and on each non-spontaneous show the focus is
 * prepared. Enter presses the focused button, and frameless windows get edge resizing. The dialog
 * bases build a body above a right-aligned row of buttons and register it through SetButtonRow,
 * which prepareFocus and FirstField rely on to put that row after the fields. TBasicFrm adds MDI
 * child behaviour: sizing, merge menus, ignoring Esc, and closing its frame.
 */
#include "ui/windows/aFrm.h"

#include "ui/controls/hxEdit.h"
#include "ui/windows/HelpFrm.h"
#include "ui/windows/MdiHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWindow>

QString HelpFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
}

// Example: an unnamed TgzDeskFrm gives "gzDeskFrm", which gives "gzDesk". A name of three
// characters or fewer gives an empty topic.
QString HelpTopicOf(const QObject *window)
{
    if (!window)
        return QString();
    // A window's name is its class name without the leading "T" unless it was given one.
    QString name = window->objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(window->metaObject()->className());
        if (name.startsWith(QLatin1Char('T')))
            name.remove(0, 1);
    }
    return name.size() > 3 ? name.left(name.size() - 3) : QString();
}

void ShowHelpTopic(const QString &topic)
{
    THelpFrm::Instance()->ShowTopic(topic);
}

// ---- TaFrm ----

TaFrm::TaFrm(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // F1 anywhere in the window, whichever control has the focus.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // Limited to this widget and its children, so F1 fires here only while the focus is inside
    // this window's controls.
    f1->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f1, &QShortcut::activated, this, [this] { ShowHelp(); });
}

void TaFrm::ShowHelp(const QString &topic)
{
    ShowHelpTopic(topic.isEmpty() ? HelpTopicOf(this) : topic);
}

// Example: a 400x300 window, pointer (100, 500), screen 1920x1080 at the origin. The left edge is
// -100, which is left of the screen, so it becomes 20. The right end (420) is within 1900, so it
// stays. The top is 350 and the bottom end is 650, which is within 1030. The result is (20, 350).
QPoint TaFrm::PointerPlacement(const QSize &window, const QPoint &pointer, const QRect &screen)
{
    int left = pointer.x() - window.width() / 2;
    int top = pointer.y() - window.height() / 2;
    if (left < screen.left())
        left = screen.left() + 20;
    if (left + window.width() > screen.right() + 1 - 20)
        left = screen.right() + 1 - window.width() - 20;
    if (top < screen.top())
        top = screen.top() + 20;
    if (top + window.height() > screen.bottom() + 1 - 50)
        top = screen.bottom() + 1 - window.height() - 50;
    return {left, top};
}

// The window's controls in Tab order.
QList<QWidget *> TaFrm::focusChain() const
{
    QList<QWidget *> out;
    // Caps the walk at 10000 steps in case the chain never leads back to this widget.
    int guard = 0;
    for (QWidget *w = nextInFocusChain(); w && w != this && ++guard < 10000; w = w->nextInFocusChain()) {
        // For a top-level window, widgets outside it are skipped. For an embedded child, the first
        // widget outside it ends the walk.
        if (!isAncestorOf(w)) {
            if (isWindow())
                continue;
            break;   // a child window's controls follow it in the main window's chain
        }
        // Only controls that Tab can reach count. Labels and other NoFocus or ClickFocus widgets
        // are left out.
        if (w->focusPolicy() & Qt::TabFocus)
            out << w;
    }
    return out;
}

// Looks only at the row's direct widget items. The stretch from buildDialogFrame has no widget and
// is skipped. Without SetButtonRow the list is empty.
QList<QWidget *> TaFrm::rowWidgets() const
{
    QList<QWidget *> out;
    if (!m_buttonRow)
        return out;
    for (int i = 0; i < m_buttonRow->count(); ++i)
        if (QWidget *w = m_buttonRow->itemAt(i)->widget())
            if (w->focusPolicy() & Qt::TabFocus)
                out << w;
    return out;
}

QWidget *TaFrm::FirstField() const
{
    const QList<QWidget *> row = rowWidgets();
    for (QWidget *w : focusChain()) {
        // A tab bar only switches pages: the first field is on the page.
        if (row.contains(w) || qobject_cast<QTabBar *>(w) || !w->isEnabled() || !w->isVisibleTo(this))
            continue;
        return w;
    }
    return nullptr;
}

void TaFrm::prepareFocus()
{
    // The standard buttons are made before the subclass adds its fields, so they lead the Tab
    // order: move them behind the last field.
    const QList<QWidget *> row = rowWidgets();
    if (!row.isEmpty()) {
        QWidget *last = nullptr;
        // Ends with the last Tab-reachable control outside the row.
        for (QWidget *w : focusChain())
            if (!row.contains(w))
                last = w;
        // Chains each button after the one before it, so the row keeps its left-to-right order
        // behind the last field. If there are no fields, the first button stays where it is.
        for (QWidget *b : row) {
            if (last)
                setTabOrder(last, b);
            last = b;
        }
    }
    // Open in the first field unless the window chose a control itself.
    QWidget *fw = isWindow() ? focusWidget() : nullptr;
    // A focus set by the subclass before showing counts only if it is an enabled, visible
    // descendant outside the button row. Otherwise FirstField gets it.
    const bool chosen = fw && fw != this && isAncestorOf(fw) && fw->isEnabled() && fw->isVisibleTo(this)
        && !row.contains(fw);
    if (!chosen)
        if (QWidget *first = FirstField())
            first->setFocus(Qt::OtherFocusReason);
}

void TaFrm::keyPressEvent(QKeyEvent *e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Enter with Ctrl, Alt or Meta goes to QDialog unchanged. Shift+Enter is treated like Enter.
    if (enter && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QWidget *fw = QApplication::focusWidget();
        auto *button = qobject_cast<QAbstractButton *>(fw);
        // isAncestorOf keeps a focused button of another window from being pressed through this
        // one.
        if (button && isAncestorOf(button) && button->isEnabled()) {
            e->accept();
            // A tick box is a field: Enter moves on. Every other button is pressed.
            if (button->isCheckable() && !qobject_cast<QPushButton *>(button))
                MoveFocusOnEnter(button, e);
            else
                button->click();
            return;
        }
    }
    // Anything not taken above, including Esc, goes to QDialog.
    QDialog::keyPressEvent(e);
}

void TaFrm::showEvent(QShowEvent *e)
{
    // Spontaneous shows come from the window system, such as restoring from minimised. They leave
    // the user's focus where it was.
    if (isWindow() && !e->spontaneous())
        prepareFocus();
    QDialog::showEvent(e);
    // m_placed limits placement to the first show, so a window shown again is not moved back.
    // Embedded windows are never placed here.
    if (m_placed || !isWindow())
        return;
    m_placed = true;
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame size is used, so centring includes the title bar.
    const QSize size = frameGeometry().size();
    // Example: an area of 1920x1080 at the origin has its centre at (959, 539). A 400x300 frame
    // therefore moves to (759, 389).
    auto centreOn = [&](const QRect &r) { move(r.center() - QPoint(size.width() / 2, size.height() / 2)); };
    switch (m_placement) {
    case TPlacement::AtPointer:
        move(PointerPlacement(size, QCursor::pos(screen), area));
        break;
    case TPlacement::CentreOnOwner:
        // Centres on the owner's top-level window, not on the control that owns the dialog.
        if (parentWidget())
            centreOn(parentWidget()->window()->frameGeometry());
        else
            centreOn(area);
        break;
    case TPlacement::CentreOnMainWindow: {
        QWidget *main = MdiArea() ? MdiArea()->window() : nullptr;
        // Falls back to the screen area when there is no MDI area or its window is hidden.
        centreOn(main && main->isVisible() ? main->frameGeometry() : area);
        break;
    }
    case TPlacement::CentreOnScreen:
        centreOn(area);
        break;
    case TPlacement::None:
        break;
    }
}

// Example, width 300: (295, 3) is a corner and gives right and top. (150, 3) gives top only. (150,
// 7) and (7, 150) give no edge.
Qt::Edges TaFrm::edgesAt(const QPoint &pos) const
{
    Qt::Edges edges;
    // Only frameless top-level windows get edges. Framed windows are resized by their system
    // frame.
    if (!isWindow() || !(windowFlags() & Qt::FramelessWindowHint))
        return edges;
    const int w = width(), h = height();
    const bool nearLeft = pos.x() < 10, nearRight = pos.x() >= w - 10;
    const bool nearTop = pos.y() < 10, nearBottom = pos.y() >= h - 10;
    // Corners within 10 pixels, edges within 5.
    if ((nearLeft || nearRight) && (nearTop || nearBottom)) {
        edges |= nearLeft ? Qt::LeftEdge : Qt::RightEdge;
        edges |= nearTop ? Qt::TopEdge : Qt::BottomEdge;
        return edges;
    }
    if (pos.x() < 5) edges |= Qt::LeftEdge;
    else if (pos.x() >= w - 5) edges |= Qt::RightEdge;
    if (pos.y() < 5) edges |= Qt::TopEdge;
    else if (pos.y() >= h - 5) edges |= Qt::BottomEdge;
    return edges;
}

void TaFrm::mousePressEvent(QMouseEvent *e)
{
    const Qt::Edges edges = edgesAt(e->position().toPoint());
    if (edges && e->button() == Qt::LeftButton && windowHandle()) {
        // The window system takes over the resize. The press is not passed on, so the dialog
        // doesn't also react to it.
        windowHandle()->startSystemResize(edges);
        return;
    }
    QDialog::mousePressEvent(e);
}

void TaFrm::mouseMoveEvent(QMouseEvent *e)
{
    const Qt::Edges edges = edgesAt(e->position().toPoint());
    if (!edges) {
        // Framed windows never get edges here, so their cursor is not touched.
        if (windowFlags() & Qt::FramelessWindowHint)
            unsetCursor();
    } else if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeFDiagCursor);
    } else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeBDiagCursor);
    } else if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
        setCursor(Qt::SizeHorCursor);
    } else {
        setCursor(Qt::SizeVerCursor);
    }
    QDialog::mouseMoveEvent(e);
}

// ---- dialogs ----

static QPushButton *rowButton(QHBoxLayout *row, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setAutoDefault(false);   // Enter moves between fields; it never presses a button by itself
    row->addWidget(b);
    return b;
}

// The body above a right-aligned button row; returns the row for the caller's buttons.
static QHBoxLayout *buildDialogFrame(QDialog *w, QWidget **body)
{
    // Removes the title-bar help button. Help is offered through F1 and the "帮助" button.
    w->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *outer = new QVBoxLayout(w);
    *body = new QWidget(w);
    // Stretch factor 1: the body takes all extra height, and the button row keeps its own.
    outer->addWidget(*body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    outer->addLayout(buttons);
    return buttons;
}

TADlgFrm::TADlgFrm(QWidget *parent) : TaFrm(parent)
{
    SetPlacement(TPlacement::CentreOnOwner);
    m_buttons = buildDialogFrame(this, &m_body);
    // Registering the row lets prepareFocus move these buttons behind the fields that subclasses
    // add to Body().
    SetButtonRow(m_buttons);
    // The order of the rowButton calls is the buttons' left-to-right order and their Tab order.
    m_ok = rowButton(m_buttons, QStringLiteral("确定(&O)"));
    m_cancel = rowButton(m_buttons, QStringLiteral("取消"));
    m_help = rowButton(m_buttons, QStringLiteral("帮助"));
    // Calls through the virtual OkClick so that a subclass override runs and can validate before
    // accept().
    connect(m_ok, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

void TADlgFrm::OkClick() { accept(); }

TAInfoDlgFrm::TAInfoDlgFrm(QWidget *parent) : TaFrm(parent)
{
    SetPlacement(TPlacement::CentreOnMainWindow);
    m_buttons = buildDialogFrame(this, &m_body);
    SetButtonRow(m_buttons);
    m_close = rowButton(m_buttons, QStringLiteral("关闭"));
    m_help = rowButton(m_buttons, QStringLiteral("帮助"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [this] { ShowHelp(); });
}

// ---- TBasicFrm ----

TBasicFrm::TBasicFrm(QWidget *parent) : TaFrm(parent, Qt::Widget)
{
    // Qt::Widget makes this a plain child widget. Its position comes from the MDI area, not from
    // showEvent.
    SetPlacement(TPlacement::None);
    setAttribute(Qt::WA_DeleteOnClose);
}

QSize TBasicFrm::sizeHint() const
{
    // Windows placed by hand have no layout wish; without one the frame would restore to a strip.
    QSize s = TaFrm::sizeHint();
    // Without a layout the hint is invalid (-1, -1), so it starts from zero.
    if (!s.isValid())
        s = QSize(0, 0);
    // Example: a layout asking 500x700 in a viewport of 1000x600 becomes 640x700. The room is
    // 960x540, so the result is 640x540. Rooms of 200x150 or less are ignored so the window is not
    // squeezed.
    s = s.expandedTo(QSize(640, 440));
    if (QMdiArea *area = MdiArea()) {
        const QSize room = area->viewport()->size() - QSize(40, 60);
        if (room.width() > 200 && room.height() > 150)
            s = s.boundedTo(room);
    }
    return s;
}

QMenu *TBasicFrm::AddMergeMenu(const QString &title, int group)
{
    // The window owns the menu, so the QPointer in TMergeMenu turns null when the window is freed.
    auto *menu = new QMenu(title, this);
    m_menus.append({menu, group});
    return menu;
}

void TBasicFrm::keyPressEvent(QKeyEvent *e)
{
    // A child window is not a dialog: Esc must not hide it.
    if (e->key() == Qt::Key_Escape) {
        // Ignored, the key goes on to the parent instead of reaching QDialog's Esc handling, which
        // rejects.
        e->ignore();
        return;
    }
    TaFrm::keyPressEvent(e);
}

void TBasicFrm::closeEvent(QCloseEvent *e)
{
    // QDialog would only hide; a child window is freed (WA_DeleteOnClose) and so is its frame.
    QWidget::closeEvent(e);
    if (!e->isAccepted())
        return;
    // Closed directly (not through its frame): the frame goes with it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        CloseMDIFrame(sub);
}
