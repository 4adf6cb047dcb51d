#include "ui/grid/GridView.h"

#include "ui/grid/GridRowHeader.h"
#include "ui/grid/GridTitleHeader.h"
#include "data/records/DataSet.h"
#include "data/records/RecordSetModel.h"

#include <QAbstractButton>
#include <QColor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QScrollBar>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QStyleOptionHeader>
#include <QTimer>

namespace {

// Reports every change of an open editor's value to the view, whatever the editor class: the
// editor's user property (the value it edits) names its change signal.
//
// Numbers and dates are typed as text, the way the grid shows them: the record set converts
// the text and refuses what does not fit (a spin box would cut decimals and clamp values).
class TGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Rows styled by the model keep their own colours when selected.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant fg = index.data(TRecordSetModel::SelectedForegroundRole);
        const QVariant bg = index.data(TRecordSetModel::SelectedBackgroundRole);
        if (fg.isValid())
            option->palette.setColor(QPalette::HighlightedText, fg.value<QColor>());
        if (bg.isValid())
            option->palette.setColor(QPalette::Highlight, bg.value<QColor>());
    }

    static bool typedAsText(const QModelIndex &index)
    {
        switch (index.data(Qt::EditRole).metaType().id()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Double: case QMetaType::Float: case QMetaType::QDate: case QMetaType::QDateTime:
        case QMetaType::QTime:
            return true;
        default:
            return false;
        }
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = nullptr;
        if (const TField *f = lookupField(index)) {
            // An editable lookup: a drop-down of the lookup's values, the first one empty (none).
            auto *box = new QComboBox(parent);
            box->addItem(QString());
            box->addItems(f->LookupChoices());
            editor = box;
        } else if (typedAsText(index)) {
            auto *line = new QLineEdit(parent);
            line->setFrame(false);
            line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask);
            editor = line;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        auto *view = qobject_cast<TGridView *>(this->parent());
        // The view decides what the arrow keys, F2 and a double-click do in a line editor.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && view)
            line->installEventFilter(view);
        if (editor && view) {
            const QMetaProperty user = editor->metaObject()->userProperty();
            const int signal = view->metaObject()->indexOfSignal("EditorValueChanged()");
            if (user.hasNotifySignal() && signal >= 0)
                connect(editor, user.notifySignal(), view, view->metaObject()->method(signal));
        }
        return editor;
    }
    // The lookup field of an editable lookup column (nullptr for other columns).
    static const TField *lookupField(const QModelIndex &index)
    {
        const auto *model = qobject_cast<const TRecordSetModel *>(index.model());
        const TField *f = model ? model->fieldAt(index.column()) : nullptr;
        return f && f->IsLookup() && f->LookupDataSet() ? f : nullptr;
    }

    // Filling the editor with the cell's value is not a change by the user.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QSignalBlocker quiet(editor);
        if (auto *box = qobject_cast<QComboBox *>(editor); box && lookupField(index)) {
            box->setCurrentIndex(std::max(0, box->findText(index.data(Qt::DisplayRole).toString())));
        } else if (auto *line = qobject_cast<QLineEdit *>(editor); line && typedAsText(index)) {
            // Typing starts from the plain number (no thousands separators).
            const QVariant plain = index.data(TRecordSetModel::PlainTextRole);
            line->setText((plain.isValid() ? plain : index.data(Qt::DisplayRole)).toString());
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (auto *box = qobject_cast<QComboBox *>(editor); box && lookupField(index)) {
            if (box->currentText() != index.data(Qt::DisplayRole).toString())
                model->setData(index, box->currentText(), Qt::EditRole);
        } else if (line && typedAsText(index)) {
            // An unchanged text is not written back (it would only re-parse the shown form).
            if (line->isModified())
                model->setData(index, line->text(), Qt::EditRole);
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }
};

} // namespace

TGridView::TGridView(QWidget *parent) : QTableView(parent)
{
    m_rows = new TGridRowHeader(this);
    m_titles = new TGridTitleHeader(this);
    setVerticalHeader(m_rows);
    setHorizontalHeader(m_titles);
    setItemDelegate(new TGridDelegate(this));
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAlternatingRowColors(false);
    m_rows->setDefaultSectionSize(fontMetrics().height() + 6);
    m_titles->setStretchLastSection(false);

    if (auto *corner = findChild<QAbstractButton *>())
        corner->installEventFilter(this);
}

void TGridView::SetCornerText(const QString &text)
{
    m_corner = text;
    if (auto *corner = findChild<QAbstractButton *>())
        corner->update();
}

bool TGridView::eventFilter(QObject *watched, QEvent *e)
{
    if (auto *line = qobject_cast<QLineEdit *>(watched); line && line->parentWidget() == viewport())
        return lineEditorEvent(line, e);
    auto *corner = qobject_cast<QAbstractButton *>(watched);
    if (corner && e->type() == QEvent::Paint && !m_corner.isEmpty()) {
        QPainter p(corner);
        QStyleOptionHeader opt;
        opt.initFrom(corner);
        opt.rect = corner->rect();
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.text = m_corner;
        opt.textAlignment = Qt::AlignCenter;
        style()->drawControl(QStyle::CE_Header, &opt, &p, corner);
        return true;
    }
    return QTableView::eventFilter(watched, e);
}

// A cell's editor opens with its whole text selected, however the cell was reached: typing
// replaces the value, and ←/→ go on to the neighbouring cell as long as the cell is not being
// edited in place. F2, a double-click or a click into the open editor edit in place: the caret
// stays in the text (at its end for F2 and the double-click) and ←/→ move it.
bool TGridView::lineEditorEvent(QLineEdit *line, QEvent *e)
{
    static const char *const inPlace = "gridEditInPlace";
    auto editInPlace = [&] {
        line->setProperty(inPlace, true);
        line->deselect();
        line->end(false);
    };
    switch (e->type()) {
    case QEvent::ShortcutOverride:
        // F2 belongs to the editor (a window may have bound it to an action of its own).
        if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_F2 && static_cast<QKeyEvent *>(e)->modifiers() == Qt::NoModifier) {
            e->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->modifiers() != Qt::NoModifier && k->modifiers() != Qt::KeypadModifier)
            return false;
        if (k->key() == Qt::Key_F2) {
            editInPlace();
            return true;
        }
        if ((k->key() == Qt::Key_Left || k->key() == Qt::Key_Right) && !line->property(inPlace).toBool()) {
            // Leaving the cell writes what was typed, as Tab does; at the row's end nothing moves.
            const QModelIndex next = moveCursor(k->key() == Qt::Key_Right ? MoveRight : MoveLeft, Qt::NoModifier);
            if (next.isValid() && next != currentIndex())
                setCurrentIndex(next);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonDblClick:
        editInPlace();
        return true;
    case QEvent::MouseButtonPress:
        line->setProperty(inPlace, true);
        return false;
    default:
        return false;
    }
}

void TGridView::keyboardSearch(const QString &search)
{
    if (m_typeAhead) {
        QTableView::keyboardSearch(search);
        return;
    }
    if (!search.trimmed().isEmpty())
        Q_EMIT TypingRefused();
}

void TGridView::SetEditMode(bool on)
{
    m_editMode = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    if (m_frozen)
        m_frozen->setSelectionBehavior(selectionBehavior());
    setEditTriggers(on ? QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                       : QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(on);
}

void TGridView::SetColumnReadOnly(int logical, bool readOnly)
{
    if (readOnly)
        m_readOnly.insert(logical);
    else
        m_readOnly.remove(logical);
}

bool TGridView::columnFocusable(int logical) const
{
    return !m_readOnly.contains(logical) && !horizontalHeader()->isSectionHidden(logical);
}

bool TGridView::CanFocus(const QModelIndex &index) const
{
    if (!index.isValid() || !columnFocusable(index.column()))
        return false;
    return !m_editMode || (model()->flags(index) & Qt::ItemIsEditable);
}

QModelIndex TGridView::FirstFocusable(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return {};
    for (int v = 0; v < horizontalHeader()->count(); ++v) {
        const QModelIndex idx = model()->index(row, horizontalHeader()->logicalIndex(v), rootIndex());
        if (CanFocus(idx))
            return idx;
    }
    return {};
}

// The next (direction 1) or previous (-1) focusable cell in visual order, wrapping from a
// row's end to the next row's start; the same cell when there is none.
QModelIndex TGridView::stepCell(const QModelIndex &from, int direction) const
{
    if (!from.isValid() || !model())
        return from;
    QHeaderView *h = horizontalHeader();
    const int cols = h->count();
    const int rows = model()->rowCount(rootIndex());
    int row = from.row();
    int visual = h->visualIndex(from.column());
    for (int guard = 0; guard < cols * 2 + 2; ++guard) {
        visual += direction;
        if (visual >= cols) {
            if (row + 1 >= rows)
                return from;
            ++row;
            visual = 0;
        } else if (visual < 0) {
            if (row == 0)
                return from;
            --row;
            visual = cols - 1;
        }
        const QModelIndex idx = model()->index(row, h->logicalIndex(visual), rootIndex());
        if (CanFocus(idx))
            return idx;
    }
    return from;
}

QModelIndex TGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (!m_editMode)
        return QTableView::moveCursor(cursorAction, modifiers);
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return FirstFocusable(0);
    switch (cursorAction) {
    case MoveNext:
        return stepCell(cur, 1);
    case MovePrevious:
        return stepCell(cur, -1);
    case MoveRight:
    case MoveLeft: {
        // Stay in the row; skip columns that cannot take the focus.
        const QModelIndex next = stepCell(cur, cursorAction == MoveRight ? 1 : -1);
        return next.row() == cur.row() ? next : cur;
    }
    default: {
        QModelIndex idx = QTableView::moveCursor(cursorAction, modifiers);
        if (idx.isValid() && !CanFocus(idx)) {
            const QModelIndex same = model()->index(idx.row(), cur.column(), rootIndex());
            idx = CanFocus(same) ? same : FirstFocusable(idx.row());
        }
        return idx.isValid() ? idx : cur;
    }
    }
}

void TGridView::keyPressEvent(QKeyEvent *e)
{
    if (m_editMode && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState) {
        const QModelIndex next = stepCell(currentIndex(), 1);
        if (next.isValid())
            setCurrentIndex(next);
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void TGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in an editor commits and goes on to the next cell, like Tab. (A change of row
    // closes the old editor with the same hint: that one must not move the cursor again.)
    if (m_editMode && hint == QAbstractItemDelegate::SubmitModelCache && !m_changingCurrent)
        hint = QAbstractItemDelegate::EditNextItem;
    QTableView::closeEditor(editor, hint);
}

void TGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (m_editMode && current.isValid() && !CanFocus(current) && !m_redirecting) {
        // A click on a read-only cell focuses the nearest cell of that row that may be edited.
        QModelIndex target = model()->index(current.row(), previous.isValid() ? previous.column() : -1, rootIndex());
        if (!CanFocus(target))
            target = FirstFocusable(current.row());
        if (target.isValid()) {
            m_redirecting = true;
            QTimer::singleShot(0, this, [this, target = QPersistentModelIndex(target)] {
                if (target.isValid())
                    setCurrentIndex(target);
                m_redirecting = false;
            });
        }
    }
    m_changingCurrent = true;
    QTableView::currentChanged(current, previous);
    m_changingCurrent = false;
    m_rows->SetCurrentRow(current.row());
}

void TGridView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
    m_rows->updateGeometry();
    // A row added in an editing grid takes the focus on its first cell.
    if (m_editMode && !parent.isValid() && start == end && model()->rowCount(rootIndex()) == end + 1) {
        const QModelIndex first = FirstFocusable(end);
        if (first.isValid())
            QTimer::singleShot(0, this, [this, first = QPersistentModelIndex(first)] {
                if (first.isValid())
                    setCurrentIndex(first);
            });
    }
}

bool TGridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (m_editMode && !CanFocus(index))
        return false;
    return QTableView::edit(index, trigger, event);
}

void TGridView::focusInEvent(QFocusEvent *e)
{
    QTableView::focusInEvent(e);
    if (!m_editMode || state() == EditingState || !model())
        return;
    // Entering an editing grid puts the editor on the focused cell (or the first one).
    const QModelIndex cur = currentIndex();
    if (CanFocus(cur))
        edit(cur, AllEditTriggers, nullptr);
    else if (const QModelIndex first = FirstFocusable(cur.isValid() ? cur.row() : 0); first.isValid())
        setCurrentIndex(first);
}

void TGridView::CommitEditor()
{
    if (state() != EditingState)
        return;
    // The open editor is the viewport's visible child.
    const QList<QWidget *> children = viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        if (!w->isVisible())
            continue;
        commitData(w);
        m_changingCurrent = true;   // closing in place: the cursor stays on the cell
        QTableView::closeEditor(w, QAbstractItemDelegate::NoHint);
        m_changingCurrent = false;
        return;
    }
}

// ---- frozen columns ----

void TGridView::createFrozenView()
{
    m_frozen = new QTableView(this);
    m_frozen->setObjectName(QStringLiteral("frozenColumns"));
    m_frozen->setModel(model());
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setItemDelegate(new TGridDelegate(m_frozen));
    // The keyboard stays with the grid: the frozen cells are read-only names.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setEditTriggers(NoEditTriggers);
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setWordWrap(false);
    m_frozen->setTextElideMode(Qt::ElideRight);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollMode(verticalScrollMode());
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    auto *titles = new TGridTitleHeader(m_frozen);
    m_frozen->setHorizontalHeader(titles);
    titles->setSectionResizeMode(QHeaderView::Fixed);
    titles->setSectionsMovable(false);
    titles->setSectionsClickable(horizontalHeader()->sectionsClickable());
    // A thin line where the frozen columns end.
    m_frozen->setStyleSheet(QStringLiteral("QTableView#frozenColumns { border-right: 1px solid palette(mid); }"));

    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(m_frozen, &QAbstractItemView::clicked, this, &QAbstractItemView::clicked);
    connect(m_frozen, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    connect(titles, &QHeaderView::sectionClicked, horizontalHeader(), &QHeaderView::sectionClicked);
    m_frozen->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_frozen, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        Q_EMIT customContextMenuRequested(viewport()->mapFromGlobal(m_frozen->viewport()->mapToGlobal(pos)));
    });
    // After the frozen view's own header took a reset (it forgets which columns it hides).
    connect(model(), &QAbstractItemModel::modelReset, m_frozen, [this] { updateFrozen(); });
    connect(model(), &QAbstractItemModel::columnsInserted, m_frozen, [this] { updateFrozen(); });
    QHeaderView *h = horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, [this] { updateFrozen(); });
    connect(h, &QHeaderView::sectionMoved, this, [this] { updateFrozen(); });
    connect(h, &QHeaderView::geometriesChanged, this, [this] { updateFrozen(); });
}

void TGridView::SetFrozenColumns(const QList<int> &logical)
{
    m_frozenCols = logical;
    if (!logical.isEmpty() && !m_frozen)
        createFrozenView();
    if (m_frozen && m_frozen->model() != model()) {
        m_frozen->setModel(model());
        m_frozen->setSelectionModel(selectionModel());
    }
    updateFrozen();
}

int TGridView::FrozenWidth() const
{
    if (!m_frozen || m_frozen->isHidden())
        return 0;
    int w = 0;
    for (int c : m_frozenCols)
        if (c < horizontalHeader()->count() && !horizontalHeader()->isSectionHidden(c))
            w += horizontalHeader()->sectionSize(c);
    return w;
}

void TGridView::updateFrozen()
{
    if (!m_frozen)
        return;
    QHeaderView *h = horizontalHeader();
    QHeaderView *fh = m_frozen->horizontalHeader();
    const int n = model() ? model()->columnCount(rootIndex()) : 0;
    int width = 0;
    for (int c = 0; c < n && c < fh->count(); ++c) {
        const bool show = m_frozenCols.contains(c) && !h->isSectionHidden(c);
        fh->setSectionHidden(c, !show);
        if (show) {
            fh->resizeSection(c, h->sectionSize(c));
            width += h->sectionSize(c);
        }
    }
    // The frozen columns in the grid's order.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (logical < fh->count() && fh->visualIndex(logical) != v)
            fh->moveSection(fh->visualIndex(logical), v);
    }
    if (width == 0) {
        m_frozen->hide();
        return;
    }
    m_frozen->verticalHeader()->setDefaultSectionSize(m_rows->defaultSectionSize());
    fh->setFixedHeight(h->height());
    const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    m_frozen->setGeometry(left, frameWidth(), width, h->height() + viewport()->height());
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_frozen->show();
    m_frozen->raise();
}

void TGridView::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    updateFrozen();
}

void TGridView::updateGeometries()
{
    QTableView::updateGeometries();
    updateFrozen();
}

// A cell reached by the keyboard or by code is scrolled out from under the frozen columns;
// a frozen cell only scrolls vertically.
void TGridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int fw = FrozenWidth();
    if (fw == 0 || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    const int before = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (m_frozenCols.contains(index.column())) {
        horizontalScrollBar()->setValue(before);
        return;
    }
    const QRect r = visualRect(index);
    if (r.left() < fw)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (fw - r.left()));
}
