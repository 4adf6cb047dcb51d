#include "ui/windows/EmpRecordFra.h"

#include "data/ActionGuard.h"
#include "ui/controls/hxMenus.h"
#include "ui/grid/hxDBGrids.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TEmpRecordFra::TEmpRecordFra(QWidget *parent) : QWidget(parent) {}

void TEmpRecordFra::Build(TQuerySet *set, int layoutKey, const QString &listKey)
{
    m_listKey = listKey;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *gridPanel = new QWidget(this);
    row->addWidget(gridPanel, 1);
    m_grid = new TDBGrid(gridPanel);
    auto *gl = new QVBoxLayout(gridPanel);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(m_grid);
    m_grid->SetDataSet(set);
    m_grid->SetTag(layoutKey);
    m_grid->LoadLayout(layoutKey);
    auto *buttons = new QVBoxLayout;
    AddButton = new QPushButton(QStringLiteral("添加"), this);
    EditButton = new QPushButton(QStringLiteral("修改"), this);
    DeleteButton = new QPushButton(QStringLiteral("删除"), this);
    QueryButton = new QPushButton(QStringLiteral("查询"), this);
    for (QPushButton *b : {AddButton, EditButton, DeleteButton, QueryButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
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

void TEmpRecordFra::AddClick() { RunGuarded([this] { DoAdd(); }); }
void TEmpRecordFra::EditClick() { RunGuarded([this] { DoEdit(); }); }
void TEmpRecordFra::DeleteClick() { RunGuarded([this] { DoDelete(); }); }

void TEmpRecordFra::QueryClick()
{
    RunGuarded([this] { TModuleRegistry::Run(TModuleRegistry::ByKey(m_listKey)); });
}
