/*
 * Shows one caption and edit pair for each key of TEmpLabels::Keys(), laid out in three column
 * pairs. m_edits follows the key order, so index i ties an edit to keys[i] in loading, saving and
 * EditOf. Saving sets each label in EmpLabels and stores it with KeyValues.SetStr. It throws on
 * the first failed write and sends the labels-changed notice only after every key is written.
 */
#include "EmpOptionLabelFra.h"

#include "data/engine/Database.h"
#include "system/Notifications.h"
#include "system/hxProj.h"
#include "ui/controls/hxEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

// The named keys come first. Key ranges map to numbered captions: for example, 103 gives "字符3",
// 114 gives "数字2" and 118 gives "日期3". Any other key gets an empty caption.
QString TEmpOptionLabelFra::BoxCaption(int key)
{
    switch (key) {
    case 125: return QStringLiteral("工号");
    case 126: return QStringLiteral("职务");
    case 127: return QStringLiteral("政貌");
    case 128: return QStringLiteral("用工形式");
    default: break;
    }
    if (key >= 101 && key <= 112)
        return QStringLiteral("字符%1").arg(key - 100);
    if (key >= 113 && key <= 115)
        return QStringLiteral("数字%1").arg(key - 112);
    if (key >= 116 && key <= 118)
        return QStringLiteral("日期%1").arg(key - 115);
    return QString();
}

TEmpOptionLabelFra::TEmpOptionLabelFra(QWidget *parent) : TOptionFrame(parent)
{
    setObjectName(QStringLiteral("EmpOptionLabelFra"));
    setWindowTitle(QStringLiteral("标签定义"));
    auto *outer = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("职员字段名称自定义"), this);
    outer->addWidget(box);
    outer->addStretch(1);
    auto *grid = new QGridLayout(box);
    const QVector<int> &keys = TEmpLabels::Keys();
    // Three columns of caption + edit: the four named fields first, then S, F and D fields.
    const int perColumn = (keys.size() + 2) / 3;
    for (int i = 0; i < keys.size(); ++i) {
        auto *edit = new ThxEdit(box);
        edit->setObjectName(QStringLiteral("edtLabel%1").arg(keys[i]));
        auto *label = new QLabel(BoxCaption(keys[i]), box);
        label->setBuddy(edit);
        const int col = (i / perColumn) * 2, row = i % perColumn;
        grid->addWidget(label, row, col);
        grid->addWidget(edit, row, col + 1);
        m_edits.append(edit);
    }
}

QLineEdit *TEmpOptionLabelFra::EditOf(int key) const
{
    const int i = TEmpLabels::Keys().indexOf(key);
    // Returns nullptr for a key that is not on the page.
    return i < 0 ? nullptr : m_edits[i];
}

void TEmpOptionLabelFra::LoadOptions()
{
    const QVector<int> &keys = TEmpLabels::Keys();
    for (int i = 0; i < keys.size(); ++i)
        m_edits[i]->setText(EmpLabels.Label(keys[i]));
}

bool TEmpOptionLabelFra::SaveOptions()
{
    const QVector<int> &keys = TEmpLabels::Keys();
    for (int i = 0; i < keys.size(); ++i) {
        const QString text = m_edits[i]->text();
        // The label is set in memory before its write is attempted. If a later key throws, the
        // earlier keys are already set and stored.
        EmpLabels.SetLabel(keys[i], text);
        if (!KeyValues.SetStr(keys[i], text))
            throw EDatabaseError(QStringLiteral("选项 %1 没有保存.").arg(keys[i]));
    }
    TNotifications::Instance().SendLabelsChanged();
    return true;
}
