/*
 * Shows a record set in a table view through a model and keeps one column list (m_cols) as the
 * only record of column order, visibility and width. Model resets, header drags and resizes by the
 * clerk, and calls such as SetLayout, SetColumns, SetDefaultOrder and SetFrozenFields all rewrite
 * that list and then run applyColumns. applyColumns puts frozen columns first, fits auto-width
 * columns, pushes order, visibility and width to the header, and stretches the last visible column
 * to the viewport edge. The m_applying flag marks header changes the grid makes itself, so
 * headerResized and headerMoved ignore them. Footer sums are recomputed lazily: model signals set
 * a dirty flag and start a zero-interval single-shot timer, so a burst of changes costs one
 * recomputation once control returns to the event loop.
 */
#include "ui/grid/hxDBGrids.h"

#include "ui/grid/GridColumnDialog.h"
#include "ui/grid/GridExporter.h"
#include "ui/grid/GridFooter.h"
#include "ui/grid/GridRowHeader.h"
#include "ui/grid/GridSortDialog.h"
#include "ui/grid/GridTitleHeader.h"
#include "ui/grid/GridView.h"

#include "data/ActionGuard.h"
#include "data/Money.h"
#include "data/records/DataSet.h"
#include "data/records/RecordSetModel.h"
#include "data/hxLib.h"
#include "session/Operator.h"
#include "system/GridExport.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Right numbers of the grid's menu entries.
constexpr int RightSaveLayout = 10006;
constexpr int RightColumns = 10008;

} // namespace

ThxCustomGrid::ThxCustomGrid(TGridRole role, QWidget *parent) : QWidget(parent), m_role(role)
{
    m_view = new TGridView(this);
    // The model starts without a record set. The selection model is attached only after setModel,
    // because the view creates its selection model inside that call.
    m_model = new TRecordSetModel(nullptr, this);
    m_view->setModel(m_model);
    m_model->attachSelection(m_view->selectionModel());
    m_footer = new TGridFooter(m_view, this);
    m_footer->hide();
    m_footerTimer = new QTimer(this);
    // A single-shot timer with interval 0 that is restarted while pending fires only once.
    // widenForFooter runs after updateFooter so that it measures the new sums.
    m_footerTimer->setSingleShot(true);
    m_footerTimer->setInterval(0);
    connect(m_footerTimer, &QTimer::timeout, this, [this] {
        updateFooter();
        widenForFooter();
    });

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_view, 1);
    lay->addWidget(m_footer);

    QHeaderView *h = m_view->horizontalHeader();
    connect(h, &QHeaderView::sectionResized, this, [this](int logical, int, int size) { headerResized(logical, size); });
    connect(h, &QHeaderView::sectionMoved, this, [this] { headerMoved(); });
    // Only the DBGrid role turns a title click into sorting; a Gridcx grid ignores title clicks.
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (m_role == TGridRole::DBGrid)
            titleClicked(logical);
    });

    // After a reset the column list is first reconciled with the new fields, and only then is the
    // footer scheduled against those columns.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        syncColumnsFromModel();
        scheduleFooter();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { scheduleFooter(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { scheduleFooter(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { scheduleFooter(); });
    // A row of -1 means no current row, so OnSelectChanged carries false in that case.
    connect(m_model, &TRecordSetModel::currentRowChanged, this, [this](int row) {
        m_view->RowHeader()->SetCurrentRow(row);
        Q_EMIT OnSelectChanged(row >= 0);
    });
    connect(m_model, &TRecordSetModel::editRejected, this, [](const QString &why) { InfoMessage(why); });

    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        Q_EMIT OnCellClick(FieldOfColumn(index.column()));
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this] {
        Q_EMIT OnDblClick();
        Q_EMIT OnCellDblClick(FocusedField());
    });
    connect(m_view, &TGridView::EditorValueChanged, this, [this] { Q_EMIT OnEditChanged(this); });

    createActions();
    // The filter watches the viewport so that any change of the visible width stretches the last
    // column again.
    m_view->viewport()->installEventFilter(this);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popup->popup(m_view->viewport()->mapToGlobal(pos)); });

    if (m_role == TGridRole::Gridcx) {
        m_view->SetCornerText(QStringLiteral("NO"));
    } else {
        // Compact rows and titles; the row indicator alone on the left.
        m_view->RowHeader()->SetShowNumbers(false);
        m_view->RowHeader()->SetShowIndicator(true);
        // Row height is the font height plus 2, but never under 16. For example, a 13-pixel font
        // gives 16 and an 18-pixel font gives 20.
        m_view->RowHeader()->setDefaultSectionSize(qMax(16, fontMetrics().height() + 2));
        m_view->horizontalHeader()->setMinimumHeight(20);
        m_view->setFrameShape(QFrame::Panel);
        m_view->setFrameShadow(QFrame::Plain);
        m_footer->setBackgroundRole(QPalette::Window);
    }
}

ThxCustomGrid::~ThxCustomGrid() = default;

bool ThxCustomGrid::eventFilter(QObject *watched, QEvent *e)
{
    // The event is always passed on to the base filter, so the viewport still handles its own
    // resize.
    if (watched == m_view->viewport() && e->type() == QEvent::Resize)
        stretchLastColumn();
    return QWidget::eventFilter(watched, e);
}

void ThxCustomGrid::createActions()
{
    // A null handler leaves the action unconnected. In the Gridcx role the export holder therefore
    // only opens its submenu. That holder is not added to m_popup; it is reached through
    // ActionExport.
    auto make = [this](const QString &text, void (ThxCustomGrid::*handler)()) {
        auto *a = new QAction(text, this);
        if (handler)
            connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    m_actSort = make(QStringLiteral("排序"), &ThxCustomGrid::SortClick);
    m_actColumns = make(QStringLiteral("列选择"), &ThxCustomGrid::PickColumnsClick);
    m_actSaveLayout = make(QStringLiteral("保存表格样式"), &ThxCustomGrid::SaveLayoutClick);
    m_actExcel = make(QStringLiteral("导出到Excel文档"), &ThxCustomGrid::SaveToExcelClick);
    m_actHtml = make(QStringLiteral("导出到Html网页文件"), &ThxCustomGrid::SaveToHtmlClick);
    m_actExport = make(QStringLiteral("导出"), m_role == TGridRole::DBGrid ? &ThxCustomGrid::ExportClick : nullptr);

    m_exportMenu = new QMenu(this);
    m_exportMenu->addAction(m_actExcel);
    m_exportMenu->addAction(m_actHtml);
    m_actExport->setMenu(m_exportMenu);

    m_popup = new QMenu(this);
    m_popup->addAction(m_actSort);
    m_popup->addSeparator();
    m_popup->addAction(m_actColumns);
    m_popup->addAction(m_actSaveLayout);
    m_popup->addSeparator();
    m_popup->addAction(m_actExcel);
    m_popup->addAction(m_actHtml);
}

// ---- data ----

void ThxCustomGrid::SetDataSet(TDataSet *set)
{
    // The layout flag is cleared so that fields arriving with the reset are shown. m_cols is
    // emptied before setDataSet so that the reset-triggered syncColumnsFromModel keeps no column
    // of the old set. BuildColumns then rebuilds every column with fitted widths.
    m_layoutApplied = false;
    m_cols.clear();
    m_model->setDataSet(set);   // resets: the columns are built from the fields
    BuildColumns(true);
    applyReadOnlyColumns();
}

TDataSet *ThxCustomGrid::DataSet() const
{
    // Guards against a missing model and returns nullptr when there is none.
    return m_model ? m_model->dataSet() : nullptr;
}

int ThxCustomGrid::RowCount() const
{
    return m_model->rowCount();
}

int ThxCustomGrid::SelectedCount() const
{
    // selectedIndexes yields one index per selected cell. Collecting rows in a set counts each row
    // once: 2 rows with 3 selected cells each give 6 indexes and a count of 2.
    QSet<int> rows;
    for (const QModelIndex &i : m_view->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    return int(rows.size());
}

QString ThxCustomGrid::FieldOfColumn(int column) const
{
    // A column with no field behind it yields an empty name.
    const TField *f = m_model->fieldAt(column);
    return f ? f->FieldName() : QString();
}

int ThxCustomGrid::ColumnOfField(const QString &fieldName) const
{
    return m_model->columnOf(fieldName);
}

QString ThxCustomGrid::FocusedField() const
{
    const QModelIndex cur = m_view->currentIndex();
    // Returns an empty string when no cell is current.
    return cur.isValid() ? FieldOfColumn(cur.column()) : QString();
}

// ---- columns and layout ----

QList<TGridColumnState> ThxCustomGrid::builtColumns(bool visible) const
{
    // Produces one entry per model column in model order. An entry is visible only when the flag
    // is set and the field is not technical, and its width is the field's DisplayWidth.
    QList<TGridColumnState> out;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const TField *f = m_model->fieldAt(c);
        // Internal keys and pictures start hidden; the column dialog can show them.
        out.append({f->FieldName(), visible && !f->IsTechnical(), f->DisplayWidth()});
    }
    return out;
}

void ThxCustomGrid::BuildColumns(bool visible)
{
    m_cols = builtColumns(visible);
    // An empty layout text names no field, so every field without its own width is marked for
    // fitting.
    autoWidthsFor(m_cols, QString());
    applyColumns();
}

// Columns without a width of their own (from the layout text or the field) are fitted.
void ThxCustomGrid::autoWidthsFor(const QList<TGridColumnState> &cols, const QString &layoutText)
{
    // A layout line counts as naming a field when it has an '=' after at least one character; the
    // trimmed text before the first '=' is lower-cased. A line with no '=', or with '=' first,
    // names nothing.
    QSet<QString> named;
    for (const QString &line : layoutText.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            named.insert(line.left(eq).trimmed().toLower());
    }
    // The set is replaced, not merged. A field with its own width, or one named in the layout, is
    // never fitted.
    m_autoWidth.clear();
    for (const TGridColumnState &c : cols) {
        const TField *f = m_model->fieldAt(m_model->columnOf(c.field));
        if (f && !f->HasOwnWidth() && !named.contains(c.field.toLower()))
            m_autoWidth.insert(c.field.toLower());
    }
}

void ThxCustomGrid::SetColumns(const QList<TGridColumnState> &columns)
{
    // Widths given here are the columns' own.
    for (const TGridColumnState &c : columns)
        m_autoWidth.remove(c.field.toLower());
    m_cols = columns;
    applyColumns();
}

void ThxCustomGrid::applyColumns()
{
    // Raised so that the sectionMoved and sectionResized signals caused by moveSection and
    // resizeSection below are not taken as the clerk's changes.
    m_applying = true;
    QHeaderView *h = m_view->horizontalHeader();
    // Frozen columns first, in the order they were named.
    if (!m_frozenFields.isEmpty()) {
        // The rank is a field's position in m_frozenFields, compared case-insensitively. Unnamed
        // columns rank after all frozen ones, and stable_sort keeps their relative order. For
        // example, frozen [B, A] with columns [A, C, B] gives [B, A, C].
        auto rank = [this](const TGridColumnState &c) {
            for (int i = 0; i < m_frozenFields.size(); ++i)
                if (m_frozenFields.at(i).compare(c.field, Qt::CaseInsensitive) == 0)
                    return i;
            return int(m_frozenFields.size());
        };
        std::stable_sort(m_cols.begin(), m_cols.end(),
                         [&](const TGridColumnState &a, const TGridColumnState &b) { return rank(a) < rank(b); });
    }
    // Fitting happens before the widths are pushed, so the header receives the fitted widths.
    fitColumns();
    // pos advances only for columns whose field is still in the model. Since every earlier column
    // has already been moved to visual slots 0..pos-1, each column lands exactly at pos.
    int pos = 0;
    for (const TGridColumnState &c : std::as_const(m_cols)) {
        const int logical = m_model->columnOf(c.field);
        if (logical < 0)
            continue;
        const int from = h->visualIndex(logical);
        if (from != pos)
            h->moveSection(from, pos);
        h->setSectionHidden(logical, !c.visible);
        h->resizeSection(logical, c.width);   // a hidden column keeps it for when it is shown
        ++pos;
    }
    // All widths were just reset from m_cols, so no column still carries a stretch. Clearing the
    // index stops stretchLastColumn from restoring a column that is no longer stretched.
    m_stretched = -1;
    stretchLastColumn();
    m_applying = false;
    QList<int> frozen;
    // Only frozen fields that are in the model and shown reach the view, in the order they were
    // named.
    for (const QString &name : std::as_const(m_frozenFields)) {
        const int col = m_model->columnOf(name);
        if (col >= 0 && !h->isSectionHidden(col))
            frozen << col;
    }
    m_view->SetFrozenColumns(frozen);
    m_footer->update();
}

// Only visible auto-width columns are fitted. A hidden one keeps its width until it is shown and
// applyColumns runs again.
void ThxCustomGrid::fitColumns()
{
    if (m_autoWidth.isEmpty())
        return;
    for (TGridColumnState &c : m_cols)
        if (c.visible && m_autoWidth.contains(c.field.toLower())) {
            const int col = m_model->columnOf(c.field);
            if (col >= 0)
                c.width = FittedWidth(col);
        }
}

int ThxCustomGrid::FittedWidth(int column) const
{
    const TField *f = m_model->fieldAt(column);
    // A column without a field gets 75.
    if (!f)
        return 75;
    // kind is a type-based minimum: 50 for yes/no, 100 for money, 150 for number or phone masks,
    // 170 for a number mask whose name contains "IdCode", and 90 for date-time, raised to 140 when
    // a cell text is longer than 10 characters.
    int kind = 0;
    if (f->DataType() == ftBoolean)
        kind = 50;
    else if (f->IsMoney() || f->Mask() == TFieldMask::Money)
        kind = 100;
    else if (f->Mask() == TFieldMask::Number)
        kind = f->FieldName().contains(QLatin1String("IdCode"), Qt::CaseInsensitive) ? 170 : 150;
    else if (f->Mask() == TFieldMask::Phone)
        kind = 150;
    else if (f->DataType() == ftDateTime)
        kind = 90;
    const QFontMetrics cells = m_view->fontMetrics();
    const QFontMetrics titles = m_view->horizontalHeader()->fontMetrics();
    // The caption gets 16 pixels of padding; footer and cell texts get 12.
    int need = titles.horizontalAdvance(f->ColumnCaption()) + 16;
    if (const QString foot = m_footer->Text(column); !foot.isEmpty())
        need = qMax(need, m_footer->fontMetrics().horizontalAdvance(foot) + 12);
    // Only the first 200 rows are measured, so a very long model is not scanned whole.
    const int rows = qMin(200, m_model->rowCount());
    for (int r = 0; r < rows; ++r) {
        const QString text = m_model->data(m_model->index(r, column)).toString();
        if (text.isEmpty())
            continue;
        need = qMax(need, cells.horizontalAdvance(text) + 12);
        if (f->DataType() == ftDateTime && text.size() > 10)
            kind = qMax(kind, 140);   // a date with its time
    }
    // The kind's width is a minimum: a long account number widens its column rather than
    // being cut.
    return qMax(kind, qBound(50, need, 240));
}

// A fitted column widens for its footer sum (a company's yearly total is wider than its
// monthly amounts).
void ThxCustomGrid::widenForFooter()
{
    QHeaderView *h = m_view->horizontalHeader();
    const QFontMetrics fm = m_footer->fontMetrics();
    // Widths only grow here, never shrink. Each footer text is measured with 12 pixels of padding
    // and capped at 240. The new width is written into m_cols, so Layout saves it, yet the field
    // stays in m_autoWidth.
    bool changed = false;
    for (TGridColumnState &c : m_cols) {
        if (!c.visible || !m_autoWidth.contains(c.field.toLower()))
            continue;
        const int col = m_model->columnOf(c.field);
        const QString text = col >= 0 ? m_footer->Text(col) : QString();
        const int need = text.isEmpty() ? 0 : qMin(240, fm.horizontalAdvance(text) + 12);
        if (need > c.width) {
            c.width = need;
            // m_applying is saved and restored rather than cleared, so that a setting raised by a
            // caller is left intact.
            const bool was = m_applying;
            m_applying = true;
            h->resizeSection(col, need);
            m_applying = was;
            changed = true;
        }
    }
    // A wider column changes the total width, so the stretch of the last column is recomputed.
    if (changed)
        stretchLastColumn();
}

int ThxCustomGrid::lastVisibleColumn() const
{
    const QHeaderView *h = m_view->horizontalHeader();
    // Walks the visual order from the right and returns a logical index, or -1 when every column
    // is hidden or there are none.
    for (int v = h->count() - 1; v >= 0; --v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            return h->logicalIndex(v);
    return -1;
}

// The last column reaches the grid's right edge when the columns leave room; the widened
// width is not the column's own (the layout keeps the width it had).
void ThxCustomGrid::stretchLastColumn()
{
    QHeaderView *h = m_view->horizontalHeader();
    const bool was = m_applying;
    m_applying = true;
    // The earlier stretch is undone first, using the width in m_cols, so stretches never
    // accumulate. The bounds check covers a header that shrank after a reset.
    if (m_stretched >= 0 && m_stretched < h->count()) {
        for (const TGridColumnState &c : std::as_const(m_cols))
            if (m_model->columnOf(c.field) == m_stretched)
                h->resizeSection(m_stretched, c.width);
    }
    m_stretched = -1;
    const int last = lastVisibleColumn();
    if (last >= 0) {
        int total = 0;
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c))
                total += h->sectionSize(c);
        // Example: a viewport of 500 with columns 100+150+120 leaves room 130, so the last column
        // becomes 250. On a resize to 600 it first returns to 120, then gets room 230 and becomes
        // 350. With no room left nothing is stretched and the view scrolls sideways.
        const int room = m_view->viewport()->width() - total;
        if (room > 0) {
            h->resizeSection(last, h->sectionSize(last) + room);
            m_stretched = last;
        }
    }
    m_applying = was;
}

// After the model was rebuilt (the set reopened, fields shown or hidden): known columns keep
// their place and look; new fields get columns at the end, hidden when a layout was applied
// (a saved layout does not know them yet).
void ThxCustomGrid::syncColumnsFromModel()
{
    QList<TGridColumnState> next;
    QSet<QString> seen;
    // Existing entries whose field still exists keep their order, visibility and width. Entries
    // whose field is gone are dropped.
    for (const TGridColumnState &c : std::as_const(m_cols)) {
        if (m_model->columnOf(c.field) >= 0) {
            next.append(c);
            seen.insert(c.field.toLower());
        }
    }
    // New fields are appended in field order. They are visible only when no layout was applied,
    // and technical fields are always hidden. Unlike autoWidthsFor, the existing auto-width set is
    // added to, not cleared.
    for (const TGridColumnState &c : builtColumns(!m_layoutApplied)) {
        if (!seen.contains(c.field.toLower())) {
            next.append(c);
            const TField *f = m_model->fieldAt(m_model->columnOf(c.field));
            if (f && !f->HasOwnWidth())
                m_autoWidth.insert(c.field.toLower());
        }
    }
    m_cols = next;
    applyColumns();
    applyReadOnlyColumns();
}

void ThxCustomGrid::headerResized(int logical, int newSize)
{
    // Skips changes made by the grid itself and changes to hidden sections.
    if (m_applying || m_view->horizontalHeader()->isSectionHidden(logical))
        return;
    // The clerk's width: kept, never fitted again.
    const QString field = FieldOfColumn(logical);
    m_autoWidth.remove(field.toLower());
    // Once the clerk resizes the stretched column, its new size becomes its own width. Clearing
    // the index stops the next stretch from restoring the old width.
    if (logical == m_stretched)
        m_stretched = -1;
    for (TGridColumnState &c : m_cols)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            c.width = newSize;
}

void ThxCustomGrid::headerMoved()
{
    if (m_applying)
        return;
    QHeaderView *h = m_view->horizontalHeader();
    // m_cols is reordered to the header's visual order after a drag. applyColumns then moves
    // frozen columns back to the front.
    std::stable_sort(m_cols.begin(), m_cols.end(), [&](const TGridColumnState &a, const TGridColumnState &b) {
        return h->visualIndex(m_model->columnOf(a.field)) < h->visualIndex(m_model->columnOf(b.field));
    });
    // Frozen columns stay first; the last column reaches the edge again.
    applyColumns();
}

QString ThxCustomGrid::Layout() const
{
    // m_cols holds hidden columns too, so the text keeps them.
    return TGridLayout::Compose(m_cols);
}

void ThxCustomGrid::SetLayout(const QString &text)
{
    // An empty text resets the grid to every non-technical field shown in field order.
    // m_layoutApplied then decides whether fields arriving later are shown.
    m_cols = text.isEmpty() ? builtColumns(true) : TGridLayout::Apply(builtColumns(true), text);
    m_layoutApplied = !text.isEmpty();
    // The layout text is passed along so that columns it names keep their stored widths instead of
    // being fitted.
    autoWidthsFor(m_cols, text);
    applyColumns();
}

void ThxCustomGrid::SetDefaultOrder(const QStringList &fields)
{
    // Every column starts hidden. Named fields are taken out in the given order and shown,
    // technical ones included. Unknown names are ignored, and a repeated name finds nothing the
    // second time. The remaining fields follow, hidden, in field order.
    QList<TGridColumnState> cols = builtColumns(false);
    QList<TGridColumnState> ordered;
    for (const QString &name : fields)
        for (qsizetype i = 0; i < cols.size(); ++i)
            if (cols.at(i).field.compare(name, Qt::CaseInsensitive) == 0) {
                TGridColumnState c = cols.takeAt(i);
                c.visible = true;
                ordered.append(c);
                break;
            }
    m_cols = ordered + cols;
    // Set so that fields appearing on a later reset arrive hidden.
    m_layoutApplied = true;
    autoWidthsFor(m_cols, QString());
    applyColumns();
}

void ThxCustomGrid::SetFrozenFields(const QStringList &fields)
{
    m_frozenFields = fields;
    applyColumns();
}

bool ThxCustomGrid::LoadLayout(int key)
{
    QString text;
    // SetLayout runs whether or not the key was found, with whatever text Load left. An empty text
    // falls back to every field shown.
    const bool found = TGridLayout::Load(key, &text);
    SetLayout(text);
    return found;
}

bool ThxCustomGrid::SaveLayout(int key)
{
    return TGridLayout::Save(key, Layout());
}

void ThxCustomGrid::RefreshCaptions()
{
    // The range is never negative, so an empty model still emits 0..0. The header re-reads its
    // captions from the model.
    Q_EMIT m_model->headerDataChanged(Qt::Horizontal, 0, qMax(0, m_model->columnCount() - 1));
    m_view->horizontalHeader()->viewport()->update();
}

// ---- footer ----

void ThxCustomGrid::AddFooterSum(const QString &fieldName)
{
    // Repeated names are ignored, compared case-insensitively. The footer is computed and widened
    // at once instead of waiting for the timer.
    if (!m_sums.contains(fieldName, Qt::CaseInsensitive))
        m_sums.append(fieldName);
    m_footer->show();
    m_footerDirty = true;
    updateFooter();
    widenForFooter();
}

void ThxCustomGrid::SetFooterRows(std::function<bool(int row)> counts)
{
    // The predicate receives record-set row indexes and is asked once per row for each summed
    // field. Only the footer texts are recomputed here; column widths are not widened.
    m_footerRows = std::move(counts);
    m_footerDirty = true;
    updateFooter();
}

void ThxCustomGrid::SetFooterCaption(const QString &fieldName, const QString &text)
{
    // Captions are appended without removing duplicates. They are written after the sums and in
    // list order, so the latest caption for a column wins and a caption replaces a sum under the
    // same column.
    m_footerCaptions.append({fieldName, text});
    m_footer->show();
    m_footerDirty = true;
    updateFooter();
}

void ThxCustomGrid::scheduleFooter()
{
    // With no sums there is nothing to recompute, so model changes are ignored.
    if (m_sums.isEmpty())
        return;
    m_footerDirty = true;
    m_footerTimer->start();
}

void ThxCustomGrid::updateFooter() const
{
    // The dirty flag is mutable so that const FooterText can bring the footer up to date. Texts
    // are cleared first, so a grid without a record set shows an empty footer.
    if (!m_footerDirty)
        return;
    m_footerDirty = false;
    m_footer->ClearTexts();
    const TDataSet *set = DataSet();
    if (!set)
        return;
    for (const QString &name : m_sums) {
        const TField *f = set->FindField(name);
        // Fields that are not found, or have no column, are skipped.
        const int col = m_model->columnOf(f);
        if (!f || col < 0)
            continue;
        double sum = 0;
        // An inactive set sums to 0 instead of reading rows.
        const int rows = set->Active() ? set->RecordCount() : 0;
        for (int r = 0; r < rows; ++r)
            if (!m_footerRows || m_footerRows(r))
                sum += VarToFloat(set->CellValue(r, f->Index()));
        // A sum of covered values would tell what they hide.
        const QString text = f->IsMoney() ? MoneyText(sum, f->MoneyDecimals())
                                          : TGridFooter::FormatSum(sum, f->DataType() == ftInteger);
        m_footer->SetText(col, f->Masked() ? FieldMask::Cover(f->Mask(), text) : text);
    }
    for (const auto &[name, text] : m_footerCaptions) {
        const int col = m_model->columnOf(set->FindField(name));
        if (col >= 0)
            m_footer->SetText(col, text);
    }
}

QString ThxCustomGrid::FooterText(const QString &fieldName) const
{
    // Forces any pending recomputation, so the text is current even before the timer fires.
    updateFooter();
    return m_footer->Text(ColumnOfField(fieldName));
}

// ---- editing ----

void ThxCustomGrid::setEditing(bool on)
{
    // The model and view are switched together, then read-only flags are applied again for the new
    // mode.
    m_model->setEditable(on);
    m_view->SetEditMode(on);
    applyReadOnlyColumns();
}

void ThxCustomGrid::setFieldReadOnly(const QString &fieldName, bool readOnly)
{
    // Earlier entries of that exact name are removed first, so the list holds at most one of them.
    m_readOnlyFields.removeAll(fieldName);
    if (readOnly)
        m_readOnlyFields.append(fieldName);
    applyReadOnlyColumns();
}

void ThxCustomGrid::setLookupEditable(const QString &fieldName)
{
    if (!m_lookupEditable.contains(fieldName, Qt::CaseInsensitive))
        m_lookupEditable.append(fieldName);
    applyReadOnlyColumns();
}

void ThxCustomGrid::applyReadOnlyColumns()
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const TField *f = m_model->fieldAt(c);
        // A column is read-only when its field is read-only, calculated, listed by
        // setFieldReadOnly, or a lookup that was not enabled through setLookupEditable.
        const bool ro = f->ReadOnly() || f->IsCalculated() ||
                        (f->IsLookup() && !m_lookupEditable.contains(f->FieldName(), Qt::CaseInsensitive)) ||
                        m_readOnlyFields.contains(f->FieldName(), Qt::CaseInsensitive);
        m_view->SetColumnReadOnly(c, ro);
    }
}

// ---- menu entries ----

bool ThxCustomGrid::CheckDataSet() const
{
    // The checks run in order: model, record set, active set. The first to fail shows its message
    // and returns false.
    if (m_role == TGridRole::DBGrid && !m_model) {
        InfoMessage(QStringLiteral("系统错误: 没有为DBGrid指定DataSource对象,请与作者联系!"));
        return false;
    }
    const TDataSet *set = DataSet();
    if (!set) {
        InfoMessage(m_role == TGridRole::DBGrid
                        ? QStringLiteral("系统错误: 没有为DBGrid.DataSource指定DataSet对象,请与作者联系!")
                        : QStringLiteral("系统错误: 没有为ThxGridcx.DataSource指定DataSet对象,请与作者联系!"));
        return false;
    }
    if (!set->Active()) {
        InfoMessage(QStringLiteral("系统提示: 请先打开数据再操作!"));
        return false;
    }
    return true;
}

void ThxCustomGrid::SortClick()
{
    RunGuarded([this] {
        if (!CheckDataSet())
            return;
        TDataSet *set = DataSet();
        QList<TGridSortDlg::TField> fields;
        for (int i = 0; i < set->FieldCount(); ++i) {
            const TField *f = set->Fields(i);
            // Only data fields that are neither blob nor memo are offered for sorting.
            if (f->FieldKind() != TFieldKind::Data || f->DataType() == ftBlob || f->DataType() == ftMemo)
                continue;
            fields.append({f->FieldName(), f->DisplayName()});
        }
        QString sort = set->Sort();
        // A cancelled dialog leaves the set's sort unchanged.
        if (!TGridSortDlg::Execute(fields, &sort, window()))
            return;
        set->SetSort(sort);
        if (m_role == TGridRole::DBGrid) {
            // The title markers show the order the dialog chose.
            TGridTitleHeader *titles = m_view->TitleHeader();
            titles->ClearMarkers();
            // Markers are rebuilt from the parsed sort text; fields without a column get no
            // marker.
            for (const TSortEntry &e : TGridSortDlg::ParseSort(sort)) {
                const int col = ColumnOfField(e.field);
                if (col >= 0)
                    titles->SetMarker(col, e.descending ? TGridTitleHeader::DownMarker : TGridTitleHeader::UpMarker);
            }
        }
    });
}

void ThxCustomGrid::titleClicked(int column)
{
    RunGuarded([this, column] {
        TDataSet *set = DataSet();
        const TField *field = m_model->fieldAt(column);
        // With no active set or no field, nothing happens and the marker is not touched.
        if (!set || !set->Active() || !field)
            return;
        TGridTitleHeader *titles = m_view->TitleHeader();
        const auto marker = titles->Marker(column);
        titles->SetMarker(column, marker == TGridTitleHeader::NoMarker ? TGridTitleHeader::UpMarker
                                  : marker == TGridTitleHeader::UpMarker ? TGridTitleHeader::DownMarker
                                                                         : TGridTitleHeader::NoMarker);
        QStringList parts;
        // The sort text follows MarkedColumns. Example: Dept (a lookup keyed on DeptId) ascending,
        // then Amount descending, gives "DeptId, Amount DESC".
        for (int col : titles->MarkedColumns()) {
            const TField *f = m_model->fieldAt(col);
            if (!f)
                continue;
            const bool desc = titles->Marker(col) == TGridTitleHeader::DownMarker;
            // A looked-up column sorts by its key fields.
            const QStringList names = f->IsLookup() ? f->KeyFields().split(u';', Qt::SkipEmptyParts)
                                                    : QStringList{f->FieldName()};
            for (const QString &n : names)
                parts << n.trimmed() + (desc ? QLatin1String(" DESC") : QLatin1String(""));
        }
        set->SetSort(parts.join(QLatin1String(", ")));
    });
}

void ThxCustomGrid::PickColumnsClick()
{
    RunGuarded([this] {
        CheckRight(RightColumns);
        QList<TGridColumnDlg::TColumn> rows;
        for (const TGridColumnState &c : std::as_const(m_cols)) {
            const int col = m_model->columnOf(c.field);
            // Dialog rows follow m_cols order, so the returned marks map back by position. Extra
            // marks are ignored.
            rows.append({m_model->headerData(col, Qt::Horizontal).toString(), c.visible});
        }
        QList<bool> marks;
        if (!TGridColumnDlg::Execute(rows, &marks, window()))
            return;
        for (int i = 0; i < marks.size() && i < m_cols.size(); ++i)
            m_cols[i].visible = marks.at(i);
        applyColumns();
    });
}

void ThxCustomGrid::SaveLayoutClick()
{
    RunGuarded([this] {
        CheckRight(RightSaveLayout);
        // Success is reported only for a layout that was written.
        if (SaveLayout(LayoutKey()))
            InfoMessage(QStringLiteral("列样式保存成功."));
        else
            InfoMessage(QStringLiteral("列样式保存失败."));
    });
}

std::unique_ptr<TExportTable> ThxCustomGrid::ExportTable() const
{
    // Visible columns are taken in grid order, and fields missing from the model are skipped.
    // Captions come from the model's header data.
    QList<int> columns;
    QStringList captions;
    for (const TGridColumnState &c : m_cols) {
        const int col = m_model->columnOf(c.field);
        if (col < 0 || !c.visible)
            continue;
        columns << col;
        captions << m_model->headerData(col, Qt::Horizontal).toString();
    }
    return std::make_unique<TModelExportTable>(m_model, columns, captions);
}

QString ThxCustomGrid::htmlQuestion() const
{
    // Only the Gridcx text carries the %1 placeholder.
    return m_role == TGridRole::DBGrid ? QStringLiteral("\r\n导出成功,是否现在就打开?    ")
                                       : QStringLiteral("\r\n导出成功, 共 %1 条记录,是否现在就打开?    ");
}

void ThxCustomGrid::SaveToExcelClick()
{
    RunGuarded([this] {
        CheckRight(TGridExporter::ExportRight);
        if (!CheckDataSet())
            return;
        // The exported table lives until the end of the full expression, which covers the whole
        // ToExcel call.
        TGridExporter::ToExcel(window(), *ExportTable());
    });
}

void ThxCustomGrid::SaveToHtmlClick()
{
    RunGuarded([this] {
        CheckRight(TGridExporter::ExportRight);
        if (!CheckDataSet())
            return;
        TGridExporter::ToHtml(window(), *ExportTable(), htmlQuestion());
    });
}

void ThxCustomGrid::PopupButtonClick()
{
    m_popup->popup(QCursor::pos());
}

void ThxCustomGrid::ExportClick()
{
    m_exportMenu->popup(QCursor::pos());
}

// ---- the roles ----

ThxGridcx::ThxGridcx(QWidget *parent) : ThxCustomGrid(TGridRole::Gridcx, parent) {}

ThxGridcx::ThxGridcx(QWidget *owner, int layoutKey, TDataSet *set, QWidget *panel)
    : ThxCustomGrid(TGridRole::Gridcx, panel ? panel : owner)
{
    if (panel) {
        QLayout *lay = panel->layout();
        // A panel without a layout gets a zero-margin vertical one so that the grid fills it.
        if (!lay) {
            lay = new QVBoxLayout(panel);
            lay->setContentsMargins(0, 0, 0, 0);
        }
        lay->addWidget(this);
    }
    // The set is bound before the layout is loaded, so the layout applies to that set's columns.
    SetDataSet(set);
    SetTag(layoutKey);
    LoadLayout(layoutKey);
}

ThxDBGrid::ThxDBGrid(QWidget *parent) : ThxCustomGrid(TGridRole::DBGrid, parent) {}

void ThxDBGrid::SetLayoutId(int id)
{
    m_layoutId = id;
    // An id of 0 or less is stored but loads nothing. LayoutKey then falls back to Tag.
    if (id > 0)
        LoadLayout(id);
}

TDBGrid::TDBGrid(QWidget *parent) : ThxGridcx(parent)
{
    // The Gridcx role leaves the row indicator as the view sets it; this grid turns it on.
    View()->RowHeader()->SetShowIndicator(true);
}

TEditGrid::TEditGrid(QWidget *parent) : ThxGridcx(parent)
{
    // Editing is switched on at construction.
    setEditing(true);
}

void TEditGrid::SetColumnReadOnly(const QString &fieldName, bool readOnly)
{
    setFieldReadOnly(fieldName, readOnly);
}

TGzGrid::TGzGrid(QWidget *parent) : TEditGrid(parent)
{
    View()->setFrameShape(QFrame::NoFrame);
    // The frame is dropped and grid lines are drawn.
    View()->setShowGrid(true);
    // Digits typed on a sheet that takes no typing are amounts, not a search: the row stays.
    View()->SetTypeAhead(false);
}

bool TGzGrid::Editing() const
{
    // Reports the model's editable flag, which SetEditing sets.
    return DataSource()->editable();
}
