#pragma once
// Panels of labelled controls declared as data and bound to a record's fields: the criteria
// panel of a module list (bound to its filter record) and the edit panel of a module edit
// window (bound to its one-row buffer). Controls are laid out label / control in pairs per row,
// memos on a row of their own, in declaration order, which is also the Tab order.
#include "data/records/RecordMap.h"

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QWidget;
class TDataBinding;
class TDataSet;

enum class TCtl {
    Edit,          // single-line edit; text fields get the field's width as maximum length
    ReadOnly,      // shows the field, cannot be changed
    Combo,         // editable drop-down (items from Items)
    List,          // fixed drop-down list (items from Items)
    Date,          // a date, always set
    OptionalDate,  // a date with a tick box; unticked = no date
    DateRange,     // two optional dates: Field "从" ... Label2 ... Field2
    Memo,          // multi-line text on a row of its own
    Pick,          // shows the field read-only; "..." beside it runs Pick, which may set fields
    Custom         // a control the module makes (Make), which writes the row's fields itself
};

struct TControlDecl {
    QString Label;
    QString Field;
    TCtl Kind = TCtl::Edit;
    std::function<QString()> Items;   // one item per line
    QString Field2, Label2;           // DateRange
    // Pick: gets the row (pending typing already in it) and the panel; true when it changed
    // fields, which the controls then show.
    std::function<bool(TDataSet &row, QWidget *panel)> Pick;
    // Custom: makes the control over the row (in edit state).
    std::function<QWidget *(TDataSet &row, QWidget *parent)> Make;
};

struct TBoundPanel {
    QWidget *Panel = nullptr;
    QMap<QString, QWidget *> Controls;   // by field name (DateRange: both fields)
    QWidget *First = nullptr;            // the first control that takes input
    QWidget *Control(const QString &field) const { return Controls.value(field); }
};

// Builds the controls into a new panel and binds them to the set's fields (which must exist).
TBoundPanel BuildBoundPanel(QWidget *parent, TDataSet *set, TDataBinding *binding, const QList<TControlDecl> &decls,
                            int pairsPerRow = 2);
// Items of a stored pick list (TControlDecl::Items): by its position, or by its label.
std::function<QString()> PickListItems(int index);
std::function<QString()> PickListItems(const QString &label);

// Re-reads the items of the drop-downs (after a save added a value).
void ReloadPanelItems(const TBoundPanel &panel, const QList<TControlDecl> &decls);

// An open in-memory set with one row and a field per declared column (text fields as wide as
// declared): the buffer an edit panel is bound to.
std::unique_ptr<TDataSet> NewRecordRow(const std::vector<TColumnDecl> &columns);
// The columns of a record map that travel in the record.
template <class R>
std::vector<TColumnDecl> RecordColumns(const TRecordMap<R> &map)
{
    std::vector<TColumnDecl> out;
    for (const auto &c : map.Columns())
        if (c.HasMember)
            out.push_back(c);
    return out;
}
