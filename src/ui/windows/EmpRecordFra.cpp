/*
 * Builds the frame the employee profile shows for one module: a grid over the module's query set
 * with add, edit, delete and query buttons, or, through BuildOne, a read-only panel showing one
 * record's fields. Button clicks, a double-click on the grid and the grid's menu entries all reach
 * the subclass's DoAdd, DoEdit and DoDelete through RunGuarded. BuildOne runs Build first, then
 * hides the grid's panel and puts the field panel into the same row layout. In the one-record
 * look, showOne refreshes the values and the buttons whenever the set is reset, changes row, or
 * gains or loses rows.
 */
#include "ui/windows/EmpRecordFra.h"

#include "data/ActionGuard.h"
#include "ui/controls/hxMenus.h"
#include "ui/grid/hxDBGrids.h"

#include "data/records/DataSet.h"
#include "data/records/QuerySet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Nothing is built here; the subclass constructors call Build or BuildOne, and until then m_grid
// is null.
TEmpRecordFra::TEmpRecordFra(QWidget *parent) : QWidget(parent) {}

void TEmpRecordFra::Build(TQuerySet *set, int layoutKey, const QString &listKey)
{
    m_listKey = listKey;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *gridPanel = new QWidget(this);
    // The grid panel takes stretch 1, so the button column keeps only the width it needs.
    row->addWidget(gridPanel, 1);
    m_grid = new TDBGrid(gridPanel);
    auto *gl = new QVBoxLayout(gridPanel);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(m_grid);
    m_grid->SetDataSet(set);
    m_grid->SetTag(layoutKey);
    // The same key serves as the grid's tag and names the column layout it loads.
    m_grid->LoadLayout(layoutKey);
    auto *buttons = new QVBoxLayout;
    AddButton = new QPushButton(QStringLiteral("添加"), this);
    EditButton = new QPushButton(QStringLiteral("修改"), this);
    DeleteButton = new QPushButton(QStringLiteral("删除"), this);
    QueryButton = new QPushButton(QStringLiteral("查询"), this);
    for (QPushButton *b : {AddButton, EditButton, DeleteButton, QueryButton}) {
        // With autoDefault off, Enter pressed in an enclosing dialog does not press the focused
        // button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // The stretch keeps the buttons at the top of their column.
    buttons->addStretch(1);
    row->addLayout(buttons);
    // A frame of the profile's own lists has no list window to query.
    QueryButton->setVisible(!listKey.isEmpty());
    connect(AddButton, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(EditButton, &QPushButton::clicked, this, [this] { EditClick(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(QueryButton, &QPushButton::clicked, this, [this] { QueryClick(); });
    connect(m_grid, &ThxCustomGrid::OnDblClick, this, [this] { EditClick(); });

    // The grid's menu: "添加", "修改", a separator, its own entries, a separator, "删除...".
    AddRecordItems(m_grid->PopupMenuHx(), this, [this] { AddClick(); }, [this] { EditClick(); },
                   [this] { DeleteClick(); }, true);
}

// Query and the menu entries call these same methods, so every action runs under RunGuarded.
void TEmpRecordFra::AddClick() { RunGuarded([this] { DoAdd(); }); }
void TEmpRecordFra::EditClick() { RunGuarded([this] { DoEdit(); }); }
void TEmpRecordFra::DeleteClick() { RunGuarded([this] { DoDelete(); }); }

void TEmpRecordFra::QueryClick()
{
    RunGuarded([this] { TModuleRegistry::Run(TModuleRegistry::ByKey(m_listKey)); });
}

void TEmpRecordFra::BuildOne(TQuerySet *set, int layoutKey, const TOneRecordView &view)
{
    // The empty listKey hides "查询"; Build's row layout is reused below.
    Build(set, layoutKey, QString());
    m_one = view;
    m_oneSet = set;
    // Only the panel is hidden; the grid stays bound to the set.
    m_grid->parentWidget()->hide();
    // The record's fields, captions right-aligned as in the edit windows.
    auto *row = static_cast<QHBoxLayout *>(layout());
    m_onePanel = new QWidget(this);
    auto *grid = new QGridLayout(m_onePanel);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(12);
    m_noneLabel = new QLabel(m_onePanel);
    m_noneLabel->setTextFormat(Qt::PlainText);
    // Row 0 spans both columns for the none text, and field lines start at row 1, which showOne
    // relies on when it hides the captions.
    grid->addWidget(m_noneLabel, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    int r = 1;
    for (const auto &[caption, field] : std::as_const(m_one.Lines)) {
        auto *cap = new QLabel(caption, m_onePanel);
        grid->addWidget(cap, r, 0, Qt::AlignRight | Qt::AlignTop);
        auto *value = new QLabel(m_onePanel);
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setObjectName(field);
        grid->addWidget(value, r, 1, Qt::AlignTop);
        // Index i of m_values matches index i of m_one.Lines; showOne pairs them this way.
        m_values << value;
        ++r;
    }
    grid->setRowStretch(r, 1);
    // Index 0 places the fields left of the hidden grid panel and the button column.
    row->insertWidget(0, m_onePanel, 1);
    AddButton->setText(QStringLiteral("建立"));
    for (QPushButton *b : {AddButton, EditButton, DeleteButton})
        b->setMinimumWidth(80);
    connect(set, &TDataSet::wasReset, this, [this] { showOne(); });
    connect(set, &TDataSet::rowChanged, this, [this] { showOne(); });
    connect(set, &TDataSet::rowsInserted, this, [this] { showOne(); });
    connect(set, &TDataSet::rowsRemoved, this, [this] { showOne(); });
    // Sets the first state before any signal of the set arrives.
    showOne();
}

void TEmpRecordFra::showOne()
{
    // Only the set's row 0 is ever read, so the frame shows the first record alone.
    const bool has = m_oneSet->Active() && !m_oneSet->IsEmpty();
    m_noneLabel->setVisible(!has);
    // The text is refreshed even while hidden, so it names the current employee as soon as it
    // shows.
    m_noneLabel->setText(m_one.NoneText.arg(m_emp.Name));
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        QLabel *value = m_values.at(i);
        value->setVisible(has);
        QString text;
        if (has) {
            // A spec such as "TryDate1|TryDate2" gives two parts joined as "A 至 B"; a field the
            // set lacks gives an empty part.
            const QStringList fields = m_one.Lines.at(i).second.split(QLatin1Char('|'));
            QStringList parts;
            for (const QString &name : fields) {
                const TField *f = m_oneSet->FindField(name);
                parts << (f ? f->FormattedText(m_oneSet->CellValue(0, f->Index())) : QString());
            }
            text = parts.join(QStringLiteral(" 至 "));
        }
        value->setText(text);
    }
    // The captions go with their values.
    auto *grid = static_cast<QGridLayout *>(m_onePanel->layout());
    // Captions sit in column 0 of rows 1 through the value count, one per value.
    for (int r = 1; r <= m_values.size(); ++r)
        if (QLayoutItem *item = grid->itemAtPosition(r, 0); item && item->widget())
            item->widget()->setVisible(has);
    // With no record only "建立" shows; with one, "修改" and "删除".
    AddButton->setVisible(!has);
    EditButton->setVisible(has);
    DeleteButton->setVisible(has);
}
