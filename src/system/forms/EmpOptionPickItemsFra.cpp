/*
 * Lists the pick lists by caption on the left and shows the selected list's text in a memo on the
 * right. LoadOptions copies each list's text into m_texts in Items() order. Memo edits go back
 * into m_texts at the current row. showRow sets m_showing so that loading a row's text is not
 * taken as an edit. SaveOptions grows PickLists if needed, writes every copied text to its
 * position, saves all lists and sends the lists-changed notice.
 */
#include "EmpOptionPickItemsFra.h"

#include "system/Notifications.h"
#include "system/hxProj.h"
#include "ui/controls/hxComboBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TEmpOptionPickItemsFra::TEmpOptionPickItemsFra(QWidget *parent) : TOptionFrame(parent)
{
    setObjectName(QStringLiteral("EmpOptionPickItemsFra"));
    setWindowTitle(QStringLiteral("下拉选项"));
    auto *lay = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("项目"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstItems"));
    m_list->setMaximumWidth(160);
    left->addWidget(m_list);
    lay->addLayout(left);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("下拉内容(每行一项)"), this));
    m_text = new ThxMemo(this);
    m_text->setObjectName(QStringLiteral("memItems"));
    right->addWidget(m_text);
    lay->addLayout(right, 1);

    // A row of -1 (no selection) shows an empty text, because QVector::value returns a default
    // QString when the index is out of range.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { showRow(row); });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        const int row = m_list->currentRow();
        // The check skips text set by showRow and any row outside m_texts, such as -1 while the
        // list is empty.
        if (!m_showing && row >= 0 && row < m_texts.size())
            m_texts[row] = m_text->toPlainText();
    });
}

QVector<TEmpOptionPickItemsFra::TItem> TEmpOptionPickItemsFra::Items()
{
    // Positions are not contiguous: 11, 12, 14 and 16 to 24 are not on this page, so the row
    // number and the position differ from row 11 onward.
    return {
        {0, QStringLiteral("民族")},
        {1, QStringLiteral("学历")},
        {2, EmpLabels.Caption(QStringLiteral("DutyName"))},
        {3, QStringLiteral("职称")},
        {4, QStringLiteral("婚姻")},
        {5, QStringLiteral("来源")},
        {6, EmpLabels.Caption(QStringLiteral("Party"))},
        {7, QStringLiteral("学位")},
        {8, EmpLabels.Caption(QStringLiteral("EmployType"))},
        {9, QStringLiteral("批准人")},
        {10, QStringLiteral("调职原因")},
        {13, QStringLiteral("离职类型")},
        {15, QStringLiteral("休假类型")},
        {25, QStringLiteral("岗次")},
        {26, QStringLiteral("岗次标准")},
        {27, QStringLiteral("技能")},
        {28, QStringLiteral("技能标准")},
    };
}

void TEmpOptionPickItemsFra::LoadOptions()
{
    m_items = Items();
    m_texts.clear();
    m_list->clear();
    for (const TItem &item : std::as_const(m_items)) {
        m_texts.append(PickLists.ListByIndex(item.Position));
        m_list->addItem(item.Caption);
    }
    // Selecting row 0 shows the first list through currentRowChanged.
    m_list->setCurrentRow(0);
}

void TEmpOptionPickItemsFra::showRow(int row)
{
    m_showing = true;
    m_text->setPlainText(m_texts.value(row));
    m_showing = false;
}

bool TEmpOptionPickItemsFra::SaveOptions()
{
    // needed is the highest position plus one. With the items above, the highest position is 28,
    // so needed is 29.
    int needed = 0;
    for (const TItem &item : std::as_const(m_items))
        needed = qMax(needed, item.Position + 1);
    // A database with fewer lists gets empty ones first, so every position has a row to keep.
    if (PickLists.Count() < needed)
        PickLists.SetCount(needed);
    for (int i = 0; i < m_items.size(); ++i)
        PickLists.SetListByIndex(m_items[i].Position, m_texts[i], false);
    // All the lists are saved once, after every position has been set.
    PickLists.SaveAllLists();
    TNotifications::Instance().SendListsChanged();
    return true;
}
