/*
 * Keeps a list of links, each pairing a widget with a field and two functions: read turns the
 * widget's content into a QVariant, and show puts a field value into the widget. Each Bind
 * overload builds those functions and wires the widget's signals to userChanged, which marks the
 * link pending and puts the set into edit state, and to commit, which writes that one link at
 * once. Flush writes every pending link and rethrows the first failure. The set's signals drive
 * showAll. m_loading stops show calls from counting as typing, and m_writing stops the set's echo
 * of a write or Edit from repainting the controls.
 */
#include "ui/controls/DataBinding.h"

#include "ui/controls/hxDateEdit.h"
#include "ui/controls/hxDateTimePicker.h"

#include "data/records/DataSet.h"
#include "data/records/FieldDef.h"
#include "data/hxLib.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {
// Shown blank and read as "no date" in plain date boxes.
const QDate NoDate(1900, 1, 1);
}

TDataBinding::TDataBinding(TDataSet *set, QObject *parent) : QObject(parent), m_set(set)
{
    // The handler is registered under this object, so the destructor removes exactly this
    // binding's handler.
    set->AddFlushHandler(this, [this] { Flush(); });
    // Moving to another row or resetting the set drops any pending typing and shows the new
    // values.
    connect(set, &TDataSet::currentChanged, this, [this] { showAll(true); });
    connect(set, &TDataSet::wasReset, this, [this] { showAll(true); });
    connect(set, &TDataSet::stateChanged, this, [this] {
        // A cancel or post ends the pending typing of this row.
        if (m_set && !m_set->Editing())
            showAll(true);
    });
    // A change to the current row's values repaints only links with no pending typing (force
    // false), so a control being typed in keeps its text.
    connect(set, &TDataSet::rowChanged, this, [this](int row) {
        if (m_set && row == m_set->CurrentRow())
            showAll(false);
    });
}

TDataBinding::TDataBinding::~TDataBinding()
{
    // m_set is a QPointer, so once the set is destroyed the handler removal is skipped.
    if (m_set)
        m_set->RemoveFlushHandlers(this);
}

// Linear search by widget. The returned pointer points into m_links and stays valid only until add
// pushes a new link.
TDataBinding::Link *TDataBinding::linkOf(QWidget *w)
{
    for (Link &l : m_links)
        if (l.widget == w)
            return &l;
    return nullptr;
}

void TDataBinding::add(QWidget *w, TField *field, std::function<QVariant()> read, std::function<void(const QVariant &)> show)
{
    Link l;
    l.widget = w;
    l.field = field;
    l.read = std::move(read);
    l.show = std::move(show);
    m_links.push_back(std::move(l));
    // m_loading is raised around the first show, so any change signal the widget emits while being
    // filled is ignored by userChanged.
    m_loading = true;
    m_links.back().show(field->Value());
    m_loading = false;
}

void TDataBinding::userChanged(QWidget *w)
{
    // Changes made by show (m_loading) are not typing, and with no set there is nothing to edit.
    if (m_loading || !m_set)
        return;
    Link *l = linkOf(w);
    if (!l)
        return;
    // The link is marked pending before Edit. m_writing makes showAll ignore whatever the set
    // emits while entering edit state, so the text just typed is not replaced by the stored value.
    l->pending = true;
    if (m_set->Active() && !m_set->Editing()) {
        // The row goes into edit state like any data-aware control's row.
        m_writing = true;
        m_set->Edit();
        m_writing = false;
    }
}

void TDataBinding::commit(QWidget *w)
{
    Link *l = linkOf(w);
    // Only a pending link of a row in edit state is written, so leaving a control nobody typed
    // into writes nothing.
    if (!l || !l->pending || !m_set || !m_set->Editing())
        return;
    try {
        write(*l);
    } catch (const std::exception &) {
        // Stays pending: the flush before the action reports it where it can stop the action.
    }
}

void TDataBinding::write(Link &l)
{
    // The widget was destroyed (the QPointer is null), so its pending value is dropped instead of
    // being read.
    if (!l.widget) {
        l.pending = false;
        return;
    }
    const QVariant v = l.read();
    // m_writing blocks showAll while SetValue may emit rowChanged. It is reset on both paths
    // before the exception travels on.
    m_writing = true;
    try {
        l.field->SetValue(v);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    // pending is cleared only after a successful SetValue, so a value that fails stays pending for
    // the next flush.
    l.pending = false;
}

void TDataBinding::Flush()
{
    if (!m_set || !m_set->Editing())
        return;
    // Every pending link is tried even after a failure. For example, with three pending links
    // where the second fails, the first and third are written and the second's exception is
    // rethrown.
    std::exception_ptr first;
    for (Link &l : m_links) {
        if (!l.pending)
            continue;
        try {
            write(l);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

bool TDataBinding::HasPending() const
{
    for (const Link &l : m_links)
        if (l.pending)
            return true;
    return false;
}

void TDataBinding::showAll(bool force)
{
    // While this object is writing, the set's echo signals must not overwrite the controls.
    if (m_writing || !m_set)
        return;
    m_loading = true;
    for (Link &l : m_links) {
        if (!l.widget)
            continue;
        // force false skips controls with pending typing, and force true discards that typing.
        if (l.pending && !force)
            continue;
        l.pending = false;
        // An inactive set shows a null value in every control.
        l.show(m_set->Active() ? l.field->Value() : QVariant());
    }
    m_loading = false;
}

void TDataBinding::Reload() { showAll(true); }

// ---------------------------------------------------------------------------------------------

void TDataBinding::Bind(QLineEdit *edit, TField *field)
{
    // Only text fields with a positive size get a limit; a size of 0 leaves the edit's length as
    // it was.
    if (field->IsText() && field->Size() > 0)
        edit->setMaxLength(field->Size());
    add(edit, field,
        [edit] { return edit->text().isEmpty() ? QVariant() : QVariant(edit->text()); },
        [edit, field](const QVariant &v) { edit->setText(v.isNull() ? QString() : field->TextOf(v)); });
    // textEdited fires only on user typing, not on setText, so show never marks the link.
    // editingFinished writes on Enter or on leaving the edit.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { userChanged(edit); });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit] { commit(edit); });
}

void TDataBinding::Bind(QComboBox *box, TField *field)
{
    // Lookup fields fill the box with their choices only when the form supplied no items.
    if (field->IsLookup() && box->count() == 0)
        box->addItems(field->LookupChoices());
    add(box, field,
        [box] {
            // A fixed list with no selection (index -1) reads as null.
            const QString t = box->isEditable() ? box->currentText() : (box->currentIndex() >= 0 ? box->currentText() : QString());
            return t.isEmpty() ? QVariant() : QVariant(t);
        },
        [box, field](const QVariant &v) {
            const QString t = v.isNull() ? QString() : field->TextOf(v);
            // findText gives -1 for an unknown text. An editable box then keeps its index but
            // still shows the text; a fixed list is left with no selection.
            const int i = box->findText(t);
            if (box->isEditable()) {
                if (i >= 0)
                    box->setCurrentIndex(i);
                box->setEditText(t);
            } else {
                box->setCurrentIndex(i);
            }
        });
    if (box->isEditable())
        connect(box, &QComboBox::editTextChanged, this, [this, box] { userChanged(box); });
    // Picking an item is both the change and its commit, so fixed lists write at once.
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
        userChanged(box);
        commit(box);
    });
}

void TDataBinding::Bind(QCheckBox *box, TField *field)
{
    add(box, field, [box] { return QVariant(box->isChecked()); },
        [box](const QVariant &v) { box->setChecked(VarToBool(v)); });
    // A toggle is written at once, like a pick in a combo box.
    connect(box, &QCheckBox::toggled, this, [this, box] {
        userChanged(box);
        commit(box);
    });
}

void TDataBinding::Bind(QSpinBox *box, TField *field)
{
    add(box, field, [box] { return QVariant(box->value()); },
        [box](const QVariant &v) { box->setValue(VarToInt(v)); });
    // valueChanged also fires on arrow steps. The value is written at editingFinished or by Flush.
    connect(box, &QSpinBox::valueChanged, this, [this, box] { userChanged(box); });
    connect(box, &QSpinBox::editingFinished, this, [this, box] { commit(box); });
}

void TDataBinding::Bind(QDoubleSpinBox *box, TField *field)
{
    add(box, field, [box] { return QVariant(box->value()); },
        [box](const QVariant &v) { box->setValue(VarToFloat(v)); });
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, box] { userChanged(box); });
    connect(box, &QDoubleSpinBox::editingFinished, this, [this, box] { commit(box); });
}

void TDataBinding::Bind(QDateEdit *edit, TField *field)
{
    // NoDate as minimum shows as the blank special text, so a null field appears empty and no
    // earlier date can be entered.
    edit->setMinimumDate(NoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDisplayFormat(QString::fromLatin1(ShortDateFormat));
    add(edit, field,
        [edit] { return edit->date() == NoDate ? QVariant() : QVariant(WallClock(edit->date())); },
        [edit](const QVariant &v) {
            const QDate d = VarToDate(v);
            // Invalid dates, null values and dates not after NoDate all fall back to NoDate and so
            // show blank.
            edit->setDate(d.isValid() && d > NoDate ? d : NoDate);
        });
    connect(edit, &QDateEdit::dateChanged, this, [this, edit] { userChanged(edit); });
    connect(edit, &QDateEdit::editingFinished, this, [this, edit] { commit(edit); });
}

void TDataBinding::Bind(ThxDateTimePicker *picker, TField *field)
{
    // Decided once, at bind time, from the editor's format. An 'H' means hours are shown, so the
    // whole date-time is read; otherwise only the date.
    const bool withTime = picker->Editor()->displayFormat().contains(QLatin1Char('H'));
    add(picker, field,
        [picker, withTime] { return withTime ? picker->AsDateTime() : picker->AsDate(); },
        [picker](const QVariant &v) { picker->SetAsDateTime(v.isNull() ? QVariant() : QVariant(VarToDateTime(v))); });
    // Any picker change is marked and written at once.
    connect(picker, &ThxDateTimePicker::Changed, this, [this, picker] {
        userChanged(picker);
        commit(picker);
    });
}

void TDataBinding::Bind(QPlainTextEdit *memo, TField *field)
{
    add(memo, field,
        [memo] { const QString t = memo->toPlainText(); return t.isEmpty() ? QVariant() : QVariant(t); },
        [memo](const QVariant &v) { memo->setPlainText(v.isNull() ? QString() : v.toString()); });
    // The memo has no commit signal here. Its text stays pending until Flush writes it or a forced
    // showAll drops it.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { userChanged(memo); });
}
