/*
 * Adapts a TDataSet to Qt's table model. m_columns maps each model column to the index of a
 * visible field, and model rows are the set's records, read through CellValue without moving the
 * cursor. connectSet relays the set's reset, insert, remove, row-change and cursor signals as the
 * matching model notifications, so a set has to be attached through setDataSet before views use
 * the model. The cursor and an attached QItemSelectionModel follow each other in both directions,
 * and m_syncing stops each side from echoing the other. Edits go into the set's row buffer through
 * setData, and conversion exceptions come out as editRejected.
 */
#include "data/records/RecordSetModel.h"

#include "data/records/DataSet.h"
#include "data/records/FieldDef.h"

#include <QItemSelectionModel>

// Goes through setDataSet, so a set given here gets its columns built and its signals connected in
// the same way as a later swap.
TRecordSetModel::TRecordSetModel(TDataSet *set, QObject *parent) : QAbstractTableModel(parent)
{
    setDataSet(set);
}

void TRecordSetModel::setDataSet(TDataSet *set)
{
    beginResetModel();
    // Both the columns and the row count can change, so the whole model is reset. Disconnecting
    // removes every connection from the old set to this model, including the lambdas from
    // connectSet.
    if (m_set)
        disconnect(m_set, nullptr, this, nullptr);
    m_set = set;
    m_columns.clear();
    if (m_set) {
        // Only visible fields get a column. With fields 0 to 3 and field 1 hidden, m_columns is
        // [0, 2, 3], so model column 1 shows field 2.
        for (int i = 0; i < m_set->FieldCount(); ++i)
            if (m_set->Fields(i)->Visible())
                m_columns.append(i);
        // m_set is a QPointer, so after the set is destroyed it reads as null, and rowCount and
        // fieldAt then report nothing.
        connectSet();
    }
    endResetModel();
}

void TRecordSetModel::connectSet()
{
    TDataSet *s = m_set;
    // Qt requires beginResetModel and endResetModel to come in pairs. m_resetting makes sure that
    // an aboutToReset/wasReset pair begins the reset only once.
    connect(s, &TDataSet::aboutToReset, this, [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    // A reset may change the field list, so the columns are rebuilt. If wasReset arrives without
    // an aboutToReset before it, the reset is begun here so that endResetModel still has its
    // partner.
    connect(s, &TDataSet::wasReset, this, [this] {
        m_columns.clear();
        for (int i = 0; i < m_set->FieldCount(); ++i)
            if (m_set->Fields(i)->Visible())
                m_columns.append(i);
        if (!m_resetting)
            beginResetModel();
        m_resetting = false;
        endResetModel();
    });
    // The set's first and last row numbers are passed on unchanged, so they must already be model
    // rows. Each begin call depends on the set sending the matching end signal afterwards.
    connect(s, &TDataSet::rowsAboutToBeInserted, this, [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(s, &TDataSet::rowsInserted, this, [this](int, int) { endInsertRows(); });
    connect(s, &TDataSet::rowsAboutToBeRemoved, this, [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(s, &TDataSet::rowsRemoved, this, [this](int, int) { endRemoveRows(); });
    connect(s, &TDataSet::rowChanged, this, &TRecordSetModel::onRowChanged);
    connect(s, &TDataSet::currentChanged, this, &TRecordSetModel::onCurrentChanged);
    // When the set is gone, the table is emptied; with no columns left, nothing can be read from
    // the dead set.
    connect(s, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_columns.clear();
        endResetModel();
    });
}

// Runs the same visible-field scan as setDataSet but leaves the connections alone. m_columns is
// otherwise rebuilt only by setDataSet or by a reset of the set.
void TRecordSetModel::refreshColumns()
{
    beginResetModel();
    m_columns.clear();
    if (m_set)
        for (int i = 0; i < m_set->FieldCount(); ++i)
            if (m_set->Fields(i)->Visible())
                m_columns.append(i);
    endResetModel();
}

void TRecordSetModel::onRowChanged(int row)
{
    // Rows outside the range, or a model with no columns, would give invalid indexes, so no signal
    // is sent for them. With three columns, row 4 emits dataChanged from (4,0) to (4,2).
    if (row < 0 || row >= rowCount() || m_columns.isEmpty())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    // headerData asks the cell style for the row header's colours and tip, so the vertical header
    // is refreshed as well.
    if (m_cellStyle)
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

void TRecordSetModel::onCurrentChanged(int row)
{
    Q_EMIT currentRowChanged(row);
    // currentRowChanged is always emitted. The selection is moved only when the change did not
    // start in the selection, so it is not bounced back.
    if (m_selection && !m_syncing) {
        m_syncing = true;
        if (row >= 0 && row < rowCount()) {
            // The focus stays in its current column as the cursor moves, or goes to column 0 when
            // there is no current index. A row out of range, such as -1, leaves the selection
            // untouched.
            const int col = m_selection->currentIndex().isValid() ? m_selection->currentIndex().column() : 0;
            m_selection->setCurrentIndex(index(row, qMax(0, col)),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        m_syncing = false;
    }
}

TField *TRecordSetModel::fieldAt(int column) const
{
    // A column out of range, or no set, gives null. The second check also covers a mapping that
    // outlived a shrunken field list.
    if (!m_set || column < 0 || column >= m_columns.size())
        return nullptr;
    const int fi = m_columns.at(column);
    return fi < m_set->FieldCount() ? m_set->Fields(fi) : nullptr;
}

int TRecordSetModel::columnOf(const TField *field) const
{
    // This is the reverse of fieldAt. A null field, or one without a visible column, gives -1
    // because indexOf returns -1.
    if (!field)
        return -1;
    return int(m_columns.indexOf(field->Index()));
}

int TRecordSetModel::columnOf(const QString &fieldName) const
{
    return m_set ? columnOf(m_set->FindField(fieldName)) : -1;
}

int TRecordSetModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat, so child indexes get no rows, and an inactive set shows no rows even if
    // it still holds records.
    if (parent.isValid() || !m_set || !m_set->Active())
        return 0;
    return m_set->RecordCount();
}

int TRecordSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TRecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_set || index.row() >= m_set->RecordCount())
        return QVariant();
    const TField *f = fieldAt(index.column());
    if (!f)
        return QVariant();
    // Cells are read by row number, so painting never moves the cursor. DisplayRole uses the
    // formatted text, PlainTextRole the shown text, and ValueRole the raw cell.
    switch (role) {
    case Qt::DisplayRole:
        return f->FormattedText(m_set->CellValue(index.row(), f->Index()));
    case PlainTextRole:
        return f->ShownText(m_set->CellValue(index.row(), f->Index()));
    // A masked field's editor gets the shown text, never the value. Dates, numbers and booleans
    // keep their typed value so the view picks the editor for that type, and every other field is
    // handed over as text.
    case Qt::EditRole:
        if (f->Masked())
            return f->ShownText(m_set->CellValue(index.row(), f->Index()));
        if (f->DataType() == ftDateTime || f->IsNumeric() || f->DataType() == ftBoolean)
            return m_set->CellValue(index.row(), f->Index());
        return f->TextOf(m_set->CellValue(index.row(), f->Index()));
    case ValueRole:
        return m_set->CellValue(index.row(), f->Index());
    case FieldNameRole:
        return f->FieldName();
    case Qt::TextAlignmentRole:
        if (f->RightAligned())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        // Tooltips come only from the cell style; no row-level fallback exists.
        return m_cellStyle ? m_cellStyle(index.row(), f, role) : QVariant();
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        // A valid cell-style colour wins. Otherwise control falls through to the row style, which
        // also answers the selected-colour roles. An invalid result from both leaves the view's
        // own colour.
        if (m_cellStyle)
            if (const QVariant v = m_cellStyle(index.row(), f, role); v.isValid())
                return v;
        [[fallthrough]];
    case SelectedForegroundRole:
    case SelectedBackgroundRole:
        return m_rowStyle ? m_rowStyle(index.row(), role) : QVariant();
    default:
        return QVariant();
    }
}

QVariant TRecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers are numbered from one, so section 0 shows 1, and they ask the cell style with a
    // null field. Column headers show the field's caption.
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section + 1;
        if (m_cellStyle && (role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::ToolTipRole))
            return m_cellStyle(section, nullptr, role);
        return QVariant();
    }
    const TField *f = fieldAt(section);
    if (!f)
        return QVariant();
    if (role == Qt::DisplayRole)
        return f->ColumnCaption();
    if (role == FieldNameRole)
        return f->FieldName();
    if (role == Qt::SizeHintRole)
        return QVariant();
    return QVariant();
}

Qt::ItemFlags TRecordSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TField *f = fieldAt(index.column());
    // A value the operator may not see whole is not his to change either.
    if (m_editable && f && !f->ReadOnly() && !f->Masked() && !f->IsCalculated() && (!f->IsLookup() || f->LookupDataSet()))
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool TRecordSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags is checked again, so a caller cannot write a cell that the view would not offer for
    // editing.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !m_set)
        return false;
    TField *f = fieldAt(index.column());
    try {
        if (m_set->CurrentRow() != index.row()) {
            // An editor still open on a row the cursor left without the view (code appended
            // a row, or moved) commits late. Moving back would post the other row's pending
            // insert or edit half-done and write into the wrong row: an unchanged value is
            // dropped, and nothing is written while the cursor's own row is being edited.
            if (m_set->CellValue(index.row(), f).toString() == value.toString())
                return true;
            if (m_set->Editing())
                return false;
            m_set->MoveTo(index.row());
        }
        // Edit puts the current row into edit mode before the field is assigned. SetValue may
        // throw on a value that does not convert, and the catch reports that as editRejected.
        m_set->Edit();
        f->SetValue(value);
    } catch (const std::exception &e) {
        // Typed input is refused here, inside the view's event handling: nothing may escape.
        Q_EMIT editRejected(QString::fromUtf8(e.what()));
        return false;
    }
    // True means the value now sits in the row buffer, waiting to be posted.
    return true;
}

void TRecordSetModel::sort(int column, Qt::SortOrder order)
{
    const TField *f = fieldAt(column);
    if (!f || !m_set)
        return;
    QString name = f->FieldName();
    // A lookup column sorts by its key fields, with the semicolon list turned into commas. Keys
    // "DeptId;Grade" sorted descending give "DeptId DESC, Grade DESC", after empty parts are
    // skipped and names trimmed.
    if (f->IsLookup())
        name = f->KeyFields().split(QLatin1Char(';')).join(QLatin1Char(','));
    QStringList parts;
    for (const QString &n : name.split(QLatin1Char(','), Qt::SkipEmptyParts))
        parts.append(n.trimmed() + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    try {
        // A sort text the set refuses is reported in the same way as a refused edit.
        m_set->SetSort(parts.join(QStringLiteral(", ")));
    } catch (const std::exception &e) {
        Q_EMIT editRejected(QString::fromUtf8(e.what()));
    }
}

// Without a set the current row is -1.
int TRecordSetModel::currentRow() const { return m_set ? m_set->CurrentRow() : -1; }

void TRecordSetModel::setCurrentRow(int row)
{
    // Moving to the row that is already current does nothing, so an echo from the selection does
    // not post the row again.
    if (!m_set || !m_set->Active() || row == m_set->CurrentRow())
        return;
    try {
        m_set->MoveTo(row);
    } catch (const std::exception &e) {
        // Leaving the row posts its pending edit; a value that does not convert keeps the
        // cursor (and the view's current row) where it was.
        Q_EMIT editRejected(QString::fromUtf8(e.what()));
        // The queued call runs after the view has finished its own change. It then pushes the
        // cursor, which did not move, back into the selection and into currentRowChanged.
        QMetaObject::invokeMethod(this, [this] { onCurrentChanged(currentRow()); }, Qt::QueuedConnection);
    }
}

void TRecordSetModel::attachSelection(QItemSelectionModel *selection)
{
    // Only one selection model is followed at a time, and the previous one loses every connection
    // to this model.
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
    m_selection = selection;
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        if (m_syncing || !cur.isValid())
            return;
        // m_syncing is set around setCurrentRow, so the cursor signal that follows does not move
        // the selection again.
        m_syncing = true;
        setCurrentRow(cur.row());
        m_syncing = false;
    });
    // Brings the new selection to the set's cursor straight away.
    onCurrentChanged(currentRow());
}
