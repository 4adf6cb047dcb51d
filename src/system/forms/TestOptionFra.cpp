/*
 * Edits three named pick lists through one memo: the list widget picks which list the memo shows.
 * The memo's edited text is written back into PickLists when the memo loses focus, when another
 * row is chosen, or when the page is saved. m_shown tracks which row the memo holds, so text goes
 * back to the list it came from. The document's modified flag decides whether anything is written,
 * and SaveOptions then stores all lists.
 */
#include "TestOptionFra.h"

#include "data/ActionGuard.h"
#include "system/hxProj.h"
#include "ui/controls/hxComboBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

QStringList TTestOptionFra::ListLabels()
{
    return {QStringLiteral("考核类别"), QStringLiteral("考核等级"), QStringLiteral("考核期间")};
}

TTestOptionFra::TTestOptionFra(QWidget *parent) : TOptionFrame(parent)
{
    setObjectName(QStringLiteral("TestOptionFra"));
    setWindowTitle(QStringLiteral("考核选项"));
    auto *lay = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("下拉项目"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstLists"));
    m_list->setMaximumWidth(160);
    m_list->addItems(ListLabels());
    left->addWidget(m_list);
    lay->addLayout(left);
    auto *right = new QVBoxLayout;
    m_caption = new QLabel(this);
    right->addWidget(m_caption);
    m_memo = new ThxMemo(this);
    m_memo->setObjectName(QStringLiteral("memList"));
    m_memo->installEventFilter(this);
    right->addWidget(m_memo);
    lay->addLayout(right, 1);
    // keepMemo runs before showList and in its own guard, so edits are stored under the old
    // m_shown, and the new list still appears even if that write fails.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        RunGuarded([this] { keepMemo(); });
        RunGuarded([this, row] { showList(row); });
    });
}

void TTestOptionFra::LoadOptions()
{
    // Resetting m_shown first keeps the row change below from writing stale memo text into a list.
    m_shown = -1;
    // When row 0 is already current, setCurrentRow emits no currentRowChanged, so the list is
    // shown directly.
    if (m_list->currentRow() == 0)
        showList(0);
    else
        m_list->setCurrentRow(0);
}

void TTestOptionFra::showList(int row)
{
    m_shown = row;
    m_caption->setText(row >= 0 ? ListLabels().value(row) : QString());
    m_memo->setPlainText(row >= 0 ? PickLists.ListByLabel(ListLabels().value(row)) : QString());
    // Clearing the flag after filling means only the operator's own edits count as modified.
    m_memo->document()->setModified(false);
}

// The memo's text goes into its named list when the memo is left (or another list is chosen).
void TTestOptionFra::keepMemo()
{
    // Nothing is written when no row is shown or the memo text was not changed since it was loaded
    // or last kept.
    if (m_shown < 0 || !m_memo->document()->isModified())
        return;
    PickLists.SetListByLabel(ListLabels().value(m_shown), m_memo->toPlainText());
    m_memo->document()->setModified(false);
}

bool TTestOptionFra::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_memo && event->type() == QEvent::FocusOut)
        RunGuarded([this] { keepMemo(); });
    return TOptionFrame::eventFilter(watched, event);
}

bool TTestOptionFra::SaveOptions()
{
    // Keeps the memo first so unsaved edits in the focused memo are included in the save.
    keepMemo();
    PickLists.SaveAllLists();
    return true;
}
