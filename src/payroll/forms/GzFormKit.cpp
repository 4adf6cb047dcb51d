/*
 * Builds the parts that the payroll windows share. AddTextToolBar creates the window's root
 * layout, so it runs first. AddHeadLine and AddBottomLine then append to that layout from top to
 * bottom, in the order they are called. ProgressTo turns (count, position) reports into bar
 * updates. FillGridMenus and FillPickFilter refill drop-downs. TgzBusy shows the wait cursor and
 * bar for the life of a scope.
 */
#include "payroll/forms/GzFormKit.h"

#include "system/PickList.h"
#include "system/hxProj.h"
#include "ui/controls/hxEdit.h"
#include "ui/grid/hxDBGrids.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

// Installs a new layout on window, which must not already have one, and hands it back through root
// for the other helpers.
QToolBar *AddTextToolBar(QWidget *window, QVBoxLayout **root)
{
    *root = new QVBoxLayout(window);
    (*root)->setContentsMargins(0, 0, 0, 0);
    (*root)->setSpacing(0);
    auto *bar = new QToolBar(window);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    (*root)->addWidget(bar);
    return bar;
}

QHBoxLayout *AddHeadLine(QWidget *window, QVBoxLayout *root)
{
    auto *line = new QWidget(window);
    auto *l = new QHBoxLayout(line);
    l->setContentsMargins(6, 4, 6, 4);
    root->addWidget(line);
    return l;
}

QLabel *NewSubjectLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    l->setFont(f);
    return l;
}

ThxEdit *NewNumberEdit(QWidget *parent, int maxLength)
{
    auto *e = new ThxEdit(parent);
    e->SetEditType(etInteger);
    e->SetTabOnEnter(false);
    e->setMaxLength(maxLength);
    // Four-digit year edits get 60 pixels; month edits of up to 2 get 40.
    e->setMaximumWidth(maxLength > 2 ? 60 : 40);
    return e;
}

void AddRangeEdits(QHBoxLayout *line, const QString &caption, QWidget *from, QWidget *to)
{
    // The labels take the parent of from.
    QWidget *parent = from->parentWidget();
    line->addWidget(new QLabel(caption, parent));
    line->addWidget(from);
    line->addWidget(new QLabel(QStringLiteral("至"), parent));
    line->addWidget(to);
}

QProgressBar *AddBottomLine(QWidget *window, QVBoxLayout *root, QLabel *hint)
{
    auto *bottom = new QWidget(window);
    auto *bl = new QHBoxLayout(bottom);
    bl->setContentsMargins(4, 2, 20, 2);
    if (hint) {
        // The hint is moved into the bottom line and takes the free width (stretch 1), which keeps
        // the bar at the right.
        hint->setParent(bottom);
        bl->addWidget(hint, 1);
    } else {
        bl->addStretch();
    }
    auto *bar = new QProgressBar(bottom);
    bar->setMaximumWidth(200);
    bar->hide();
    bl->addWidget(bar);
    root->addWidget(bottom);
    return bar;
}

std::function<void(int, int)> ProgressTo(QProgressBar *bar)
{
    return [bar](int count, int position) {
        // Skips all but every hundredth step: with count 10,000 only positions 0, 100, 200…
        // update. With count below 100 the step is 1. Position equal to count always updates and
        // hides the bar.
        if (position < count && position % std::max(1, count / 100) != 0)
            return;
        bar->setMaximum(count);
        bar->setValue(position);
        bar->setVisible(position < count);
    };
}

void FillGridMenus(ThxCustomGrid *grid, QMenu *exportMenu, QMenu *settingsMenu, QAction *options)
{
    // Both menus are emptied first, so the entries of the previous grid go.
    exportMenu->clear();
    settingsMenu->clear();
    if (grid) {
        exportMenu->addAction(grid->ActionExport2Excel());
        exportMenu->addAction(grid->ActionExport2Html());
        settingsMenu->addAction(grid->ActionColVisible());
        settingsMenu->addAction(grid->ActionTableStyleSave());
        settingsMenu->addSeparator();
    }
    if (options)
        settingsMenu->addAction(options);
}

void FillPickFilter(QComboBox *box, int list)
{
    box->clear();
    box->addItem(QString());
    // The pick lists are opened on first use.
    if (!PickLists.Active())
        PickLists.Open();
    box->addItems(TPickListSet::Entries(PickLists.ListByIndex(list)));
}

TgzBusy::TgzBusy(QProgressBar *bar) : m_bar(bar)
{
    if (m_bar)
        m_bar->show();
    // The override cursor is stacked, and the destructor restores exactly one level.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TgzBusy::~TgzBusy()
{
    QApplication::restoreOverrideCursor();
    if (m_bar)
        m_bar->hide();
}
