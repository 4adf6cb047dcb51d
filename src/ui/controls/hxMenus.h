#pragma once
// Menu helpers every window uses to assemble its drop-downs from actions at run time.
// ThxPopupMenu is a context menu with the helpers; the free functions work on any menu
// (a main-menu entry or a sub-menu), which is what ThxMenuItem stands for.
#include <QMenu>
#include <functional>

class QAction;
class QToolBar;
class QToolButton;

// A toolbar button that drops down a menu of the actions ("导出", "打印", "设置").
QToolButton *AddMenuButton(QToolBar *bar, const QString &text, const QList<QAction *> &actions);
// A toolbar entry that drops down the menu at once (its entries may change later); returns the
// entry's action.
QAction *AddMenuAction(QToolBar *bar, const QString &text, QMenu *menu);
// Inserts an entry bound to the action at a position (-1 = at the end).
QAction *AddActionItem(QMenu *menu, QAction *action, int pos = -1);
// Adds an entry with a caption and a click handler, first or last.
QAction *AddCaptionItem(QMenu *menu, const QString &caption, std::function<void()> onClick, bool first = false);
// Inserts a separator at a position (-1 = at the end).
QAction *AddSeparator(QMenu *menu, int pos = -1);
// Deletes all entries, last first (entries owned by the menu are freed).
void ClearItems(QMenu *menu);

// Puts the record entries at the top of a grid's menu: "添加", "修改" and "删除..." then a
// separator, or (deleteLast) "添加", "修改", a separator, the grid's entries, a separator and
// "删除..." at the end.
void AddRecordItems(QMenu *popup, QObject *owner, std::function<void()> add, std::function<void()> edit,
                    std::function<void()> del, bool deleteLast);

class ThxPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit ThxPopupMenu(QWidget *parent = nullptr) : QMenu(parent) {}
    // Under == nullptr: into this menu; otherwise into that sub-menu.
    QAction *AddActionItem(QAction *action, int pos = -1, QMenu *under = nullptr)
    { return ::AddActionItem(under ? under : this, action, pos); }
    QAction *AddCaptionItem(const QString &caption, std::function<void()> onClick, bool first = false)
    { return ::AddCaptionItem(this, caption, std::move(onClick), first); }
    QAction *AddSeparator(int pos = -1) { return ::AddSeparator(this, pos); }
    void ClearItems() { ::ClearItems(this); }
};

using ThxMenuItem = QMenu;
