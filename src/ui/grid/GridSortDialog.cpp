/*
 * Shows every field of a grid in a reorderable list with a direction per row, starting from a sort
 * text, and turns the rows back into one in which list order is priority and rows without a
 * direction are left out. Each item keeps the field name apart from its label, and its direction,
 * under private roles; ParseSort and ComposeSort convert between text and entries. Buttons and
 * dragging both reorder, and updateButtons follows each change of current row or order.
 */
#include "ui/grid/GridSortDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int FieldRole = Qt::UserRole;
constexpr int DirectionRole = Qt::UserRole + 1;
}

TGridSortDlg::TGridSortDlg(const QList<TField> &fields, const QString &sortText, QWidget *parent)
    : TGridListDlg(QStringLiteral("排序"), {QStringLiteral("字段"), QStringLiteral("排序方式")}, 80, parent)
{
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setToolTip(QStringLiteral("双击可改变当前值"));

    for (const TField &f : fields) {
        auto *item = new QTreeWidgetItem(m_list, {f.label.isEmpty() ? f.name : f.label, QString()});
        item->setData(0, FieldRole, f.name);
        // Without ItemIsDropEnabled a dragged row lands between rows and never becomes a child of
        // another.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        setDirection(item, None);
    }
    // Fields of the current sort text take their direction and move up to their priority.
    int pos = 0;
    for (const TSortEntry &e : ParseSort(sortText)) {
        // The search starts past the rows already placed, so a field named twice takes only its
        // first entry and unknown fields are skipped. With fields A, B, C and "C DESC, a", C moves
        // to row 0 as 降序, A to row 1 as 升序 and B stays last with no direction.
        for (int i = pos; i < m_list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = m_list->topLevelItem(i);
            if (item->data(0, FieldRole).toString().compare(e.field, Qt::CaseInsensitive) != 0)
                continue;
            setDirection(item, e.descending ? Descending : Ascending);
            m_list->insertTopLevelItem(pos++, m_list->takeTopLevelItem(i));
            break;
        }
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));

    m_up = new QPushButton(QStringLiteral("上移(&U)"));
    m_down = new QPushButton(QStringLiteral("下移(&D)"));
    auto *side = new QVBoxLayout;
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    row->addLayout(side);
    auto *hint = new QLabel(QStringLiteral("提示:双击空白处切换排序方式(升/降/无),单击上下移动键调整优先顺序"));
    hint->setWordWrap(true);
    auto *body = new QVBoxLayout(Body());
    body->setContentsMargins(0, 0, 0, 0);
    body->addLayout(row, 1);
    body->addWidget(hint);
    resize(420, 380);

    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { CycleRow(m_list->indexOfTopLevelItem(item)); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    // Dragging moves rows through the model, so these keep the buttons right after a drop.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, [this] { updateButtons(); });
    connect(m_list->model(), &QAbstractItemModel::rowsInserted, this, [this] { updateButtons(); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveRow(m_list->indexOfTopLevelItem(m_list->currentItem()), -1); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveRow(m_list->indexOfTopLevelItem(m_list->currentItem()), 1); });
    updateButtons();
}

bool TGridSortDlg::Execute(const QList<TField> &fields, QString *sortText, QWidget *parent)
{
    // Cancelling leaves *sortText as it was.
    TGridSortDlg dlg(fields, *sortText, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    *sortText = dlg.SortText();
    return true;
}

void TGridSortDlg::setDirection(QTreeWidgetItem *item, TDirection d)
{
    item->setData(0, DirectionRole, int(d));
    item->setText(1, d == Ascending ? QStringLiteral("升序") : d == Descending ? QStringLiteral("降序") : QString());
}

TGridSortDlg::TDirection TGridSortDlg::direction(const QTreeWidgetItem *item)
{
    return TDirection(item->data(0, DirectionRole).toInt());
}

void TGridSortDlg::CycleRow(int row)
{
    QTreeWidgetItem *item = m_list->topLevelItem(row);
    if (!item)
        return;
    const TDirection d = direction(item);
    // Cycles none, 升序, 降序 and back to none.
    setDirection(item, d == None ? Ascending : d == Ascending ? Descending : None);
}

void TGridSortDlg::MoveRow(int row, int delta)
{
    const int to = row + delta;
    // row is -1 when nothing is current; moves past either end are ignored.
    if (row < 0 || to < 0 || to >= m_list->topLevelItemCount())
        return;
    QTreeWidgetItem *item = m_list->takeTopLevelItem(row);
    m_list->insertTopLevelItem(to, item);
    // The moved row stays current, so repeated presses keep moving it.
    m_list->setCurrentItem(item);
    updateButtons();
}

void TGridSortDlg::updateButtons()
{
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row < m_list->topLevelItemCount() - 1);
}

QString TGridSortDlg::SortText() const
{
    QList<TSortEntry> entries;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        const TDirection d = direction(item);
        // Rows without a direction take no part, whatever their position.
        if (d != None)
            entries.append({item->data(0, FieldRole).toString(), d == Descending});
    }
    return ComposeSort(entries);
}

QList<TSortEntry> TGridSortDlg::ParseSort(const QString &text)
{
    QList<TSortEntry> out;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &part : text.split(u',')) {
        const QStringList words = part.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        // Only the first two words count: "name desc, , id" gives name descending and id
        // ascending; any second word other than DESC means ascending.
        out.append({words.at(0), words.size() > 1 && words.at(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
    }
    return out;
}

QString TGridSortDlg::ComposeSort(const QList<TSortEntry> &entries)
{
    QStringList parts;
    for (const TSortEntry &e : entries)
        parts << e.field + (e.descending ? QLatin1String(" DESC") : QLatin1String(" ASC"));
    return parts.join(u',');
}
