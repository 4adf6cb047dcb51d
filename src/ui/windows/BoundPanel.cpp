/*
 * Builds a grid of label and control pairs from declarations, binding each control to a field of
 * the set through the binding. Declarations are read in order: one followed by a "至" declaration
 * shares its cell with it, a DateRange gets a second picker in the same cell, and a memo takes a
 * full row. The result keeps every control by field name and the first control that is not
 * read-only. Helpers make pick-list item functions, refill drop-downs without losing their text,
 * and create a one-row in-memory buffer.
 */
#include "ui/windows/BoundPanel.h"

#include "data/ActionGuard.h"
#include "system/hxProj.h"
#include "ui/controls/DataBinding.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxDateTimePicker.h"
#include "ui/controls/hxEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QWidget *makeControl(QWidget *parent, TDataSet *set, TDataBinding *b, const TControlDecl &d, const QString &field)
{
    // Every kind except Custom needs its field to exist; Combo reads its size with no null check.
    TField *f = d.Kind == TCtl::Custom ? nullptr : set->FieldByName(field);
    switch (d.Kind) {
    case TCtl::Edit:
    case TCtl::ReadOnly: {
        auto *e = new ThxEdit(parent);
        e->setReadOnly(d.Kind == TCtl::ReadOnly);
        if (d.Kind == TCtl::ReadOnly)
            e->setFocusPolicy(Qt::NoFocus);
        b->Bind(e, f);
        return e;
    }
    case TCtl::Combo:
    case TCtl::List: {
        auto *c = new ThxComboBox(parent);
        c->setEditable(d.Kind == TCtl::Combo);
        if (d.Items)
            c->SetItemsText(d.Items());
        // A size of 0 leaves the length unlimited.
        if (d.Kind == TCtl::Combo && c->lineEdit() && f->Size() > 0)
            c->lineEdit()->setMaxLength(f->Size());
        b->Bind(c, f);
        return c;
    }
    case TCtl::Date:
    case TCtl::OptionalDate:
    case TCtl::DateRange: {
        auto *p = new ThxDateTimePicker(parent);
        p->SetShowCheckbox(d.Kind != TCtl::Date);
        b->Bind(p, f);
        return p;
    }
    case TCtl::Memo: {
        auto *m = new ThxMemo(parent);
        m->setMinimumHeight(60);
        b->Bind(m, f);
        return m;
    }
    case TCtl::Pick: {
        auto *cell = new QWidget(parent);
        auto *h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        auto *e = new ThxEdit(cell);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        b->Bind(e, f);
        auto *button = new QPushButton(QStringLiteral("..."), cell);
        button->setObjectName(field + QStringLiteral("Pick"));
        button->setAutoDefault(false);
        button->setFixedWidth(30);
        h->addWidget(e, 1);
        h->addWidget(button);
        cell->setFocusProxy(button);
        // With the cell as the connection's context, the connection ends when the cell is
        // destroyed.
        QObject::connect(button, &QPushButton::clicked, cell, [set, b, pick = d.Pick, cell] {
            RunGuarded([&] {
                // Flushing first puts pending typing into the row before pick reads it; a true
                // result reloads every bound control, so fields that pick set are shown.
                b->Flush();
                if (!set->Editing())
                    set->Edit();
                if (pick && pick(*set, cell))
                    b->Reload();
            });
        });
        return cell;
    }
    case TCtl::Custom:
        // Make receives the row already in edit state, as the declaration promises.
        if (!set->Editing())
            set->Edit();
        return d.Make(*set, parent);
    }
    return nullptr;
}

} // namespace

// Example with pairsPerRow 2 and declarations A, B, memo M, C: A takes row 0 columns 0–1, and B
// takes columns 2–3, which wraps to row 1. M's label goes in column 0 and M spans columns 1–3,
// then C starts row 2. Column stretch goes only to control columns 1 and 3, and the stretch on row
// 3 pushes the rows up.
TBoundPanel BuildBoundPanel(QWidget *parent, TDataSet *set, TDataBinding *binding, const QList<TControlDecl> &decls,
                            int pairsPerRow)
{
    TBoundPanel out;
    out.Panel = new QWidget(parent);
    auto *grid = new QGridLayout(out.Panel);
    grid->setHorizontalSpacing(8);
    int row = 0, pair = 0;
    // A control labelled "至" closes a range with the one before it: both share one cell, so
    // that "至" stands between its pair wherever the row breaks.
    static const QString to = QStringLiteral("至");
    for (qsizetype i = 0; i < decls.size(); ++i) {
        const TControlDecl &d = decls.at(i);
        auto *label = new QLabel(d.Label, out.Panel);
        QWidget *ctl = makeControl(out.Panel, set, binding, d, d.Field);
        out.Controls.insert(d.Field, ctl);
        label->setBuddy(ctl);
        if (!out.First && d.Kind != TCtl::ReadOnly)
            out.First = ctl;
        QWidget *cell = ctl;
        // The partner's own label is never created; a "至" label between the two takes its place.
        // The merge is checked before DateRange, so it wins when both apply.
        if (d.Kind != TCtl::Memo && i + 1 < decls.size() && decls.at(i + 1).Label == to && decls.at(i + 1).Kind != TCtl::Memo) {
            const TControlDecl &d2 = decls.at(++i);
            QWidget *ctl2 = makeControl(out.Panel, set, binding, d2, d2.Field);
            out.Controls.insert(d2.Field, ctl2);
            cell = new QWidget(out.Panel);
            auto *h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(ctl, 1);
            h->addWidget(new QLabel(to, cell));
            h->addWidget(ctl2, 1);
        } else if (d.Kind == TCtl::DateRange) {
            // Reuses the same declaration, so the second picker also has a tick box; it is bound
            // to Field2.
            QWidget *ctl2 = makeControl(out.Panel, set, binding, d, d.Field2);
            out.Controls.insert(d.Field2, ctl2);
            cell = new QWidget(out.Panel);
            auto *h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(ctl);
            h->addWidget(new QLabel(d.Label2.isEmpty() ? QStringLiteral("截止") : d.Label2, cell));
            h->addWidget(ctl2);
        }
        if (d.Kind == TCtl::Memo) {
            // A memo after a half-filled row starts a new row, so it never shares one.
            if (pair > 0) {
                ++row;
                pair = 0;
            }
            grid->addWidget(label, row, 0, Qt::AlignTop | Qt::AlignRight);
            grid->addWidget(cell, row, 1, 1, pairsPerRow * 2 - 1);
            ++row;
            continue;
        }
        grid->addWidget(label, row, pair * 2, Qt::AlignRight);
        grid->addWidget(cell, row, pair * 2 + 1);
        if (++pair == pairsPerRow) {
            pair = 0;
            ++row;
        }
    }
    for (int c = 0; c < pairsPerRow; ++c)
        grid->setColumnStretch(c * 2 + 1, 1);
    grid->setRowStretch(row + 1, 1);
    return out;
}

std::function<QString()> PickListItems(int index)
{
    // PickLists is read each time the function is called, not when the function is made, so a
    // reload sees newly stored values.
    return [index] { return PickLists.ListByIndex(index); };
}

std::function<QString()> PickListItems(const QString &label)
{
    return [label] { return PickLists.ListByLabel(label); };
}

void ReloadPanelItems(const TBoundPanel &panel, const QList<TControlDecl> &decls)
{
    for (const TControlDecl &d : decls) {
        if (!d.Items || (d.Kind != TCtl::Combo && d.Kind != TCtl::List))
            continue;
        if (auto *c = qobject_cast<ThxComboBox *>(panel.Control(d.Field))) {
            const QString text = c->currentText();
            // Blocking signals keeps the clear and refill from reporting changes; the previous
            // text is then put back.
            c->blockSignals(true);
            c->SetItemsText(d.Items());
            c->setCurrentText(text);
            c->blockSignals(false);
        }
    }
}

std::unique_ptr<TDataSet> NewRecordRow(const std::vector<TColumnDecl> &columns)
{
    auto set = std::make_unique<TDataSet>();
    for (const TColumnDecl &c : columns) {
        // Memo fields are created with size 0; other text fields get their declared width set
        // again after creation.
        TField *f = set->AddDataField(c.Type, c.Name, c.Type == ftMemo ? 0 : c.Size, c.Visible, c.Label);
        if (f->IsText() && c.Type != ftMemo)
            f->SetSize(c.Size);
    }
    // Appending and posting at once leaves one row already in the set for the controls to bind to.
    set->OpenEmpty();
    set->Append();
    set->Post();
    return set;
}
