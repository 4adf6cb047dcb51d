/*
 * Free helpers that place actions into menus by position and build toolbar drop-downs. Positions
 * go through actionAt, which turns any index outside the current entries into null. An
 * out-of-range or -1 position therefore appends instead of inserting. AddRecordItems builds on
 * these with fixed positions, so the grid's own entries end up between its record entries.
 */
#include "ui/controls/hxMenus.h"

#include <QToolBar>
#include <QToolButton>

#include <QAction>

static QAction *actionAt(QMenu *menu, int pos)
{
    const QList<QAction *> list = menu->actions();
    return pos >= 0 && pos < list.size() ? list.at(pos) : nullptr;
}

QAction *AddActionItem(QMenu *menu, QAction *action, int pos)
{
    // Insertion goes before the entry now at pos, so the new entry takes that index.
    if (QAction *before = actionAt(menu, pos))
        menu->insertAction(before, action);
    else
        menu->addAction(action);
    return action;
}

QAction *AddCaptionItem(QMenu *menu, const QString &caption, std::function<void()> onClick, bool first)
{
    auto *action = new QAction(caption, menu);
    // The menu is the connection context, so the handler is dropped along with the menu.
    if (onClick)
        QObject::connect(action, &QAction::triggered, menu, [fn = std::move(onClick)] { fn(); });
    // An empty menu has nothing to insert before, so "first" just appends.
    if (first && !menu->actions().isEmpty())
        menu->insertAction(menu->actions().first(), action);
    else
        menu->addAction(action);
    return action;
}

QAction *AddSeparator(QMenu *menu, int pos)
{
    auto *sep = new QAction(menu);
    sep->setSeparator(true);
    return AddActionItem(menu, sep, pos);
}

void ClearItems(QMenu *menu)
{
    QList<QAction *> list = menu->actions();
    for (int i = list.size() - 1; i >= 0; --i) {
        QAction *a = list.at(i);
        menu->removeAction(a);
        // Actions owned elsewhere are only removed, never deleted.
        if (a->parent() == menu)
            delete a;
    }
}

void AddRecordItems(QMenu *popup, QObject *owner, std::function<void()> add, std::function<void()> edit,
                    std::function<void()> del, bool deleteLast)
{
    auto item = [owner](const QString &text, std::function<void()> fn) {
        auto *a = new QAction(text, owner);
        QObject::connect(a, &QAction::triggered, owner, std::move(fn));
        return a;
    };
    AddActionItem(popup, item(QStringLiteral("添加"), std::move(add)), 0);
    AddActionItem(popup, item(QStringLiteral("修改"), std::move(edit)), 1);
    if (deleteLast) {
        // Example: with deleteLast and a menu holding two grid entries, the result is add, edit,
        // separator, the two entries, separator, delete.
        AddSeparator(popup, 2);
        AddSeparator(popup);
        AddActionItem(popup, item(QStringLiteral("删除..."), std::move(del)));
    } else {
        AddActionItem(popup, item(QStringLiteral("删除..."), std::move(del)), 2);
        AddSeparator(popup, 3);
    }
}

QToolButton *AddMenuButton(QToolBar *bar, const QString &text, const QList<QAction *> &actions)
{
    auto *b = new QToolButton(bar);
    b->setText(text);
    b->setPopupMode(QToolButton::InstantPopup);
    auto *m = new QMenu(b);
    m->addActions(actions);
    b->setMenu(m);
    bar->addWidget(b);
    return b;
}

QAction *AddMenuAction(QToolBar *bar, const QString &text, QMenu *menu)
{
    QAction *a = bar->addAction(text);
    a->setMenu(menu);
    // widgetForAction may return no widget or one that is not a button; in that case the popup
    // mode is left as it is.
    if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
        b->setPopupMode(QToolButton::InstantPopup);
    return a;
}
