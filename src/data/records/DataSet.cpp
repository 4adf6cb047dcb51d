/*
 * Implements a column-wise in-memory record set: a cursor, an edit buffer for the current row,
 * calculated and lookup fields, multi-key sorting and locate. Fields may only be added while the
 * set is closed, and each field gets a TColumnStore at the same index. LoadRows fills those stores
 * from a query. Edit and Append copy the row into m_buffer, field writes change only the buffer,
 * and Post copies it back into the columns. Views learn of changes through Qt signals; while
 * DisableControls is in effect, these are collapsed into one reset or one move when EnableControls
 * is called. m_seq gives each row a sequence number, which sorting uses to break ties, and
 * m_version decides when the lookup index is rebuilt.
 */
#include "data/records/DataSet.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "data/engine/DirectRows.h"
#include "data/records/ColumnStore.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <numeric>

struct TDataSet::LookupIndex {
    // Starts at the largest quint64, so the first LookupValue clears the table and stamps it with
    // the current m_version.
    quint64 version = ~quint64(0);
    QHash<QString, QHash<QString, int>> byField;   // lower-case field name -> key text -> row
};

// Gives key values a common hash text. Null becomes an empty string, and a whole double prints as
// an integer, so 5.0 and the integer 5 both give "5" while 5.5 stays "5.5". Date-times go through
// DateTimeText.
static QString keyText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    if (v.typeId() == QMetaType::QDateTime)
        return DateTimeText(v.toDateTime());
    return v.toString();
}

// ---------------------------------------------------------------------------------------------

TDataSet::TDataSet(QObject *parent) : QObject(parent) {}
TDataSet::~TDataSet() = default;

QString TDataSet::Name() const
{
    // With no name set, the class name from the meta object is used in messages.
    if (!m_name.isEmpty())
        return m_name;
    return QString::fromLatin1(metaObject()->className());
}

void TDataSet::RaiseClosed() const { throw EDataSetClosed(Name()); }

void TDataSet::CheckActive() const
{
    if (!Active())
        RaiseClosed();
}

TField *TDataSet::addField(TFieldType type, const QString &name, TFieldKind kind, int size, bool visible,
                           const QString &label)
{
    // Adding a field means adding a column store, which must stay the same length as the row data;
    // that is why the set has to be closed.
    if (Active())
        throw EDataSetError(QStringLiteral("数据集打开时不能增加字段: ") + name);
    if (FindField(name))
        throw EDataSetError(QStringLiteral("字段重复: ") + name);
    // A field's index is its position in m_fields, and its column store sits at the same position
    // in m_cols.
    auto f = std::make_unique<TField>(this, type, name, kind, int(m_fields.size()));
    // A negative size means the type's default size.
    f->m_size = size < 0 ? DefaultFieldSize(type) : size;
    f->m_visible = visible;
    f->m_label = label;
    TField *raw = f.get();
    m_fields.push_back(std::move(f));
    // Lookup fields get a store marked as not stored. LoadRows skips stores whose kind is None.
    m_cols.push_back(std::make_unique<TColumnStore>(type, kind != TFieldKind::Lookup));
    return raw;
}

TField *TDataSet::AddDataField(TFieldType type, const QString &name, int size, bool visible, const QString &label)
{
    return addField(type, name, TFieldKind::Data, size, visible, label);
}

TField *TDataSet::AddCalcField(TFieldType type, const QString &name, int size, bool visible, const QString &label)
{
    return addField(type, name, TFieldKind::Calculated, size, visible, label);
}

TField *TDataSet::AddLookupField(TFieldType type, const QString &name, const QString &keyFields, TDataSet *lookupSet,
                                 const QString &lookupKeyFields, const QString &lookupResultField, bool visible,
                                 const QString &label)
{
    TField *f = addField(type, name, TFieldKind::Lookup, -1, visible, label);
    f->SetLookup(keyFields, lookupSet, lookupKeyFields, lookupResultField);
    return f;
}

TField *TDataSet::AddLookupField(TFieldType type, const QString &name, const QString &keyFields,
                                 std::function<QVariant(const QVariant &)> resolver, bool visible, const QString &label)
{
    TField *f = addField(type, name, TFieldKind::Lookup, -1, visible, label);
    f->SetLookup(keyFields, std::move(resolver));
    return f;
}

void TDataSet::ClearFields()
{
    // Close runs first so that no loaded rows remain for the fields being removed. A set without
    // fields returns early and sends no reset signals.
    Close();
    if (m_fields.empty())
        return;
    BeginReset();
    m_fields.clear();
    m_cols.clear();
    m_buffer.clear();
    EndReset();
}

TField *TDataSet::FindField(const QString &name) const
{
    for (const auto &f : m_fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    TField *f = FindField(name);
    if (!f)
        throw EDataSetError(QStringLiteral("%1: 找不到字段 '%2'").arg(Name(), name));
    return f;
}

QList<TField *> TDataSet::VisibleFields() const
{
    QList<TField *> out;
    for (const auto &f : m_fields)
        if (f->m_visible)
            out.append(f.get());
    return out;
}

// ---------------------------------------------------------------------------------------------
// Notifications

void TDataSet::BeginReset()
{
    // Resets can nest: only the outermost BeginReset emits aboutToReset, and only while controls
    // are enabled.
    if (m_resetDepth++ == 0) {
        if (m_disable == 0)
            Q_EMIT aboutToReset();
    }
}

void TDataSet::EndReset()
{
    touch();
    // The outermost EndReset tells views to re-read everything, including the current row and the
    // state.
    if (--m_resetDepth == 0) {
        if (m_disable == 0) {
            Q_EMIT wasReset();
            Q_EMIT currentChanged(m_cur);
            Q_EMIT stateChanged();
        }
    }
}

void TDataSet::DisableControls() { ++m_disable; }

void TDataSet::EnableControls()
{
    // Calls beyond the matching DisableControls are ignored.
    if (m_disable <= 0)
        return;
    if (--m_disable > 0)
        return;
    // Individual row signals that were held back cannot be replayed, so a data change made while
    // disabled becomes one full reset. A mere cursor move only re-sends currentChanged.
    if (m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        m_movedWhileDisabled = false;
        Q_EMIT aboutToReset();
        Q_EMIT wasReset();
        Q_EMIT currentChanged(m_cur);
        Q_EMIT stateChanged();
    } else if (m_movedWhileDisabled) {
        m_movedWhileDisabled = false;
        Q_EMIT currentChanged(m_cur);
    }
}

void TDataSet::emitRowChanged(int row)
{
    // The version is bumped even while controls are disabled, which keeps the lookup index in step
    // with the data.
    ++m_version;
    if (m_disable == 0)
        Q_EMIT rowChanged(row);
    else
        m_changedWhileDisabled = true;
}

void TDataSet::SetStateInternal(TDataSetState s)
{
    if (m_state == s)
        return;
    m_state = s;
    if (m_disable == 0)
        Q_EMIT stateChanged();
}

void TDataSet::setCurrent(int row)
{
    // A signal is sent only on a real move. Callers that must force one set m_cur to -2 first.
    const bool moved = row != m_cur;
    m_cur = row;
    if (!moved)
        return;
    if (m_disable == 0)
        Q_EMIT currentChanged(row);
    else
        m_movedWhileDisabled = true;
}

// ---------------------------------------------------------------------------------------------
// Open / close / load

// Drops every row; the caller brackets it with BeginReset/EndReset and sets the state.
void TDataSet::clearRows()
{
    // m_nextSeq is not reset, so sequence numbers keep rising across reloads.
    for (auto &c : m_cols)
        c->clear();
    m_seq.clear();
    m_count = 0;
    m_cur = -1;
    m_eof = m_bof = true;
}

void TDataSet::OpenEmpty()
{
    BeginReset();
    clearRows();
    m_buffer.assign(m_fields.size(), QVariant());
    m_state = TDataSetState::Browse;
    EndReset();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    BeginReset();
    clearRows();
    m_modified = false;
    m_state = TDataSetState::Inactive;
    EndReset();
}

void TDataSet::LoadRows(QSqlQuery &q, const std::vector<int> &columnOf)
{
    TResetScope reset(*this);
    clearRows();
    const int nf = FieldCount();
    struct Slot { TColumnStore *store; const TField *field; int column; };
    std::vector<Slot> readers;
    std::vector<TColumnStore *> unread;
    // columnOf maps each field index to a query column and needs at least FieldCount entries.
    // Fields without a column get a null per row, which keeps every column the same length.
    for (int k = 0; k < nf; ++k) {
        TColumnStore *st = m_cols[size_t(k)].get();
        if (st->kind == TColumnStore::None)
            continue;
        if (columnOf[size_t(k)] >= 0)
            readers.push_back({st, m_fields[size_t(k)].get(), columnOf[size_t(k)]});
        else
            unread.push_back(st);
    }
    int n = 0;
    try {
        // A direct row reader is used when TDirectRows::For provides one; otherwise values are
        // read through QSqlQuery.
        const std::unique_ptr<TDirectRows> direct = TDirectRows::For(q);
        while (direct ? direct->Next() : q.next()) {
            if (direct) {
                for (const Slot &s : readers)
                    s.store->pushCell(*direct, s.column, s.field);
            } else {
                for (const Slot &s : readers)
                    s.store->pushLoaded(q.value(s.column), s.field);
            }
            for (TColumnStore *st : unread)
                st->pushNull();
            // Each loaded row gets a new sequence number, which becomes the final tie-break when
            // sorting.
            m_seq.push_back(m_nextSeq++);
            ++n;
        }
    } catch (...) {
        // A failed read leaves no partial rows: the set is closed and the error passes on.
        clearRows();
        m_state = TDataSetState::Inactive;
        throw;
    }
    // m_count is set only after loading, so storedValue and CellValue reach the new rows only from
    // here on, including inside calcFields.
    m_count = n;
    m_buffer.assign(m_fields.size(), QVariant());
    m_state = TDataSetState::Browse;
    m_modified = false;
    try {
        // Calculated values are filled in before sorting, so a sort key may be a calculated field.
        if (m_onCalc)
            for (int r = 0; r < n; ++r)
                calcFields(r, false);
        if (!m_sort.isEmpty())
            applySort();
    } catch (...) {
        // Half-calculated rows are no result: the set stays closed.
        clearRows();
        m_state = TDataSetState::Inactive;
        throw;
    }
    // The cursor starts on the first row. An empty set is at both BOF and EOF.
    m_cur = n > 0 ? 0 : -1;
    m_bof = true;
    m_eof = n == 0;
}

// ---------------------------------------------------------------------------------------------
// Calculated fields

// Runs OnCalcFields for one stored row (onBuffer false) or for the edit buffer of the
// current row (onBuffer true). The state is put back even when the handler throws.
void TDataSet::calcFields(int row, bool onBuffer)
{
    if (!m_onCalc)
        return;
    // The Restore guard puts back the state and the calc target on any exit, including when the
    // handler throws.
    const TDataSetState saved = m_state;
    m_stateBeforeCalc = saved;
    m_state = TDataSetState::CalcFields;
    m_calcRow = row;
    m_calcOnBuffer = onBuffer;
    struct Restore {
        TDataSet &ds;
        TDataSetState state;
        ~Restore()
        {
            ds.m_state = state;
            ds.m_calcRow = -1;
            ds.m_calcOnBuffer = false;
        }
    } restore{*this, saved};
    // A calculated value describes the row as it is now; clear the old ones first.
    for (size_t k = 0; k < m_fields.size(); ++k) {
        if (m_fields[k]->m_kind != TFieldKind::Calculated)
            continue;
        if (onBuffer)
            m_buffer[k] = QVariant();
        else
            m_cols[k]->set(size_t(row), QVariant());
    }
    // While the handler runs, fieldValue reads from m_calcRow or the buffer, and setFieldValue
    // accepts only calculated fields.
    m_onCalc(*this);
}

// ---------------------------------------------------------------------------------------------
// Values

QVariant TDataSet::storedValue(int row, int fieldIndex) const
{
    // Out-of-range rows read as null. This also covers -1 when there is no current row.
    if (row < 0 || row >= m_count)
        return QVariant();
    return m_cols[size_t(fieldIndex)]->get(size_t(row));
}

QVariant TDataSet::lookupKey(const TField *f, int row, bool buffer) const
{
    // Key fields are separated by ';'. A missing key field, or one that is itself a lookup, adds a
    // null. One key is returned as is; for example, "DeptId;Year" returns a two-item list.
    const QStringList names = f->m_keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList keys;
    for (const QString &n : names) {
        const TField *k = FindField(n.trimmed());
        if (!k || k->IsLookup()) {
            keys.append(QVariant());
            continue;
        }
        keys.append(buffer ? m_buffer[size_t(k->m_index)] : storedValue(row, k->m_index));
    }
    if (keys.size() == 1)
        return keys.first();
    return keys;
}

QVariant TDataSet::resolveLookup(const TField *f, const QVariant &key) const
{
    return f->LookupOf(key);
}

QVariant TDataSet::fieldValue(const TField *f) const
{
    // In calc state the calc target wins. While editing, the current row is read from the buffer.
    // A closed set reads as null.
    int row = m_cur;
    bool buffer = false;
    if (m_state == TDataSetState::CalcFields) {
        row = m_calcRow;
        buffer = m_calcOnBuffer;
    } else if (Editing()) {
        buffer = true;
    } else if (m_state == TDataSetState::Inactive) {
        return QVariant();
    }
    if (f->m_kind == TFieldKind::Lookup)
        return resolveLookup(f, lookupKey(f, row, buffer));
    if (buffer)
        return m_buffer[size_t(f->m_index)];
    return storedValue(row, f->m_index);
}

QVariant TDataSet::CellValue(int row, int fieldIndex) const
{
    if (row < 0 || row >= m_count || fieldIndex < 0 || fieldIndex >= FieldCount())
        return QVariant();
    const TField *f = m_fields[size_t(fieldIndex)].get();
    // The current row shows its unposted buffer while editing, so grids display edits before Post.
    const bool buffer = row == m_cur && Editing();
    if (f->m_kind == TFieldKind::Lookup)
        return resolveLookup(f, lookupKey(f, row, buffer));
    if (buffer)
        return m_buffer[size_t(fieldIndex)];
    return m_cols[size_t(fieldIndex)]->get(size_t(row));
}

QString TDataSet::CellText(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= FieldCount())
        return QString();
    return m_fields[size_t(fieldIndex)]->TextOf(CellValue(row, fieldIndex));
}

void TDataSet::setFieldValue(TField *f, const QVariant &v)
{
    // During calculation the coerced value is stored directly, without OnSetValue, the modified
    // flag or a row signal.
    if (m_state == TDataSetState::CalcFields) {
        if (f->m_kind != TFieldKind::Calculated)
            throw EDataSetError(QStringLiteral("计算过程中只能写计算字段: ") + f->m_name);
        const QVariant c = f->Coerce(v);
        if (m_calcOnBuffer)
            m_buffer[size_t(f->m_index)] = c;
        else
            m_cols[size_t(f->m_index)]->set(size_t(m_calcRow), c);
        return;
    }
    if (!Active())
        RaiseClosed();
    if (!Editing())
        throw EDataSetError(QStringLiteral("%1 不在编辑或插入状态, 不能修改字段 %2").arg(Name(), f->m_name));
    if (f->m_kind == TFieldKind::Lookup) {
        // Choosing a shown value stores the key it belongs to.
        if (!f->m_lookupSet)
            throw EDataSetError(QStringLiteral("查找字段不能修改: ") + f->m_name);
        const QStringList keys = f->m_keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const QStringList lkeys = f->m_lookupKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // An empty or null choice clears every key field of the lookup.
        if (v.isNull() || v.toString().isEmpty()) {
            for (const QString &k : keys)
                FieldByName(k.trimmed())->SetValue(QVariant());
            return;
        }
        // The search is repeated from the row after the first hit, to detect a second row with the
        // same shown text.
        const int r = f->m_lookupSet->FindRow(f->m_lookupResultField, v);
        if (r < 0)
            throw EConvertError(QStringLiteral("'%1' 不在可选值中").arg(v.toString()));
        // Two rows showing the same text (two departments named alike): which one is meant
        // cannot be told from the text, and taking the first would store the wrong key.
        if (f->m_lookupSet->FindRow(f->m_lookupResultField, v, 0, r + 1) >= 0)
            throw EConvertError(QStringLiteral("'%1' 有多个相同的可选值,无法确定选的是哪一个,请从列表中选择或改用编号.")
                                    .arg(v.toString()));
        // Key fields pair up by position with the lookup set's key fields; any extras in the
        // longer list are ignored.
        for (int k = 0; k < keys.size() && k < lkeys.size(); ++k)
            FieldByName(keys[k].trimmed())->SetValue(
                f->m_lookupSet->CellValue(r, f->m_lookupSet->FieldByName(lkeys[k].trimmed())));
        return;
    }
    // The value is coerced to the field type, then passed through the optional OnSetValue hook.
    // Changing a data field recalculates the buffer's calculated fields.
    m_buffer[size_t(f->m_index)] = f->OnSetValue ? f->OnSetValue(f->Coerce(v)) : f->Coerce(v);
    m_modified = true;
    if (f->m_kind == TFieldKind::Data)
        calcFields(m_cur, true);
    emitRowChanged(m_cur);
}

// ---------------------------------------------------------------------------------------------
// Cursor

void TDataSet::checkBrowseMode()
{
    CheckActive();
    // Pending edits are posted before any cursor movement.
    if (Editing())
        Post();
}

bool TDataSet::MoveTo(int row)
{
    CheckActive();
    if (row < 0 || row >= m_count)
        return false;
    // Moving to the row already current does not post its edits.
    if (row != m_cur)
        checkBrowseMode();
    m_bof = m_eof = false;
    setCurrent(row);
    return true;
}

void TDataSet::First()
{
    checkBrowseMode();
    setCurrent(m_count > 0 ? 0 : -1);
    m_bof = true;
    m_eof = m_count == 0;
}

void TDataSet::Last()
{
    checkBrowseMode();
    // On an empty set this gives -1, and both BOF and EOF are true.
    setCurrent(m_count - 1);
    m_eof = true;
    m_bof = m_count == 0;
}

void TDataSet::Next()
{
    checkBrowseMode();
    if (m_cur + 1 < m_count) {
        setCurrent(m_cur + 1);
        m_bof = m_eof = false;
    } else {
        // At the last row the cursor stays put and only EOF is set.
        m_eof = true;
    }
}

void TDataSet::Prior()
{
    checkBrowseMode();
    if (m_cur > 0) {
        setCurrent(m_cur - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Editing

void TDataSet::insertRowAt(int row)
{
    // The row signals bracket the change to the columns, and the new row gets its own sequence
    // number.
    if (m_disable == 0)
        Q_EMIT rowsAboutToBeInserted(row, row);
    for (auto &c : m_cols)
        c->insertNullAt(size_t(row));
    m_seq.insert(m_seq.begin() + row, m_nextSeq++);
    ++m_count;
    touch();
    if (m_disable == 0) {
        Q_EMIT rowsInserted(row, row);
    }
}

void TDataSet::removeRowAt(int row)
{
    if (m_disable == 0)
        Q_EMIT rowsAboutToBeRemoved(row, row);
    for (auto &c : m_cols)
        c->erase(size_t(row));
    m_seq.erase(m_seq.begin() + row);
    --m_count;
    touch();
    if (m_disable == 0) {
        Q_EMIT rowsRemoved(row, row);
    }
}

void TDataSet::Append()
{
    checkBrowseMode();
    // Recorded so that Cancel can return to the row that was current before the insert.
    m_rowBeforeInsert = m_cur;
    const int row = m_count;
    // The buffer is set before the row appears, so views reading it see an empty row.
    m_buffer.assign(m_fields.size(), QVariant());
    m_state = TDataSetState::Insert;
    m_modified = false;
    // With m_cur at -1 during the insert, setCurrent(row) always counts as a move and emits
    // currentChanged.
    m_cur = -1;
    insertRowAt(row);
    m_bof = m_eof = false;
    setCurrent(row);
    // Calculated fields of the new empty buffer are filled before views see the insert state.
    calcFields(m_cur, true);
    if (m_disable == 0)
        Q_EMIT stateChanged();
}

void TDataSet::Edit()
{
    CheckActive();
    if (Editing())
        return;
    // Editing an empty set starts an insert instead.
    if (m_count == 0) {
        Append();
        return;
    }
    for (size_t k = 0; k < m_fields.size(); ++k)
        m_buffer[k] = m_fields[k]->m_kind == TFieldKind::Lookup ? QVariant() : storedValue(m_cur, int(k));
    m_modified = false;
    SetStateInternal(TDataSetState::Edit);
}

void TDataSet::FlushEdits()
{
    if (!Editing())
        return;
    // Entries whose owner tests false are skipped here and dropped by RemoveFlushHandlers.
    const std::vector<FlushHandler> handlers = m_flushHandlers;   // a handler may unregister
    for (const FlushHandler &h : handlers)
        if (h.owner)
            h.fn();
    Q_EMIT flushRequested();
}

void TDataSet::AddFlushHandler(QObject *owner, std::function<void()> handler)
{
    m_flushHandlers.push_back({owner, std::move(handler)});
}

void TDataSet::RemoveFlushHandlers(QObject *owner)
{
    std::erase_if(m_flushHandlers, [owner](const FlushHandler &h) { return !h.owner || h.owner == owner; });
}

void TDataSet::Post()
{
    CheckActive();
    if (!Editing())
        return;
    // Flushing lets bound controls move typed but uncommitted text into the buffer before it is
    // copied.
    FlushEdits();
    // Lookup columns are never written; every other field's buffer value becomes the stored value.
    for (size_t k = 0; k < m_fields.size(); ++k)
        if (m_fields[k]->m_kind != TFieldKind::Lookup)
            m_cols[k]->set(size_t(m_cur), m_buffer[k]);
    m_state = TDataSetState::Browse;
    m_modified = false;
    // The state is Browse by this point, so calculated fields are recomputed on the stored row.
    calcFields(m_cur, false);
    emitRowChanged(m_cur);
    if (m_disable == 0)
        Q_EMIT stateChanged();
}

void TDataSet::Cancel()
{
    if (!Editing())
        return;
    if (m_state == TDataSetState::Insert) {
        const int row = m_cur;
        m_state = TDataSetState::Browse;
        m_modified = false;
        // Example: with rows 0 to 4, Append from row 2 adds row 5 and Cancel returns to 2.
        // Appending on an empty set saves -1, and cancelling leaves the cursor at -1.
        int back = m_rowBeforeInsert;
        removeRowAt(row);
        if (back >= m_count)
            back = m_count - 1;
        if (back < 0 && m_count > 0)
            back = 0;
        // Forces setCurrent to report the move even when the index is unchanged.
        m_cur = -2;   // force the notification
        setCurrent(back);
        m_eof = m_bof = m_count == 0;
    } else {
        m_state = TDataSetState::Browse;
        m_modified = false;
        emitRowChanged(m_cur);
    }
    if (m_disable == 0)
        Q_EMIT stateChanged();
}

void TDataSet::RemoveRow()
{
    CheckActive();
    if (m_state == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == TDataSetState::Edit)
        Cancel();
    if (m_count == 0 || m_cur < 0)
        return;
    const int row = m_cur;
    // The cursor is held off the row while it is erased. Afterwards -2 makes the move always
    // reported. Deleting row 2 of 5 lands on the new row 2; deleting row 4 lands on row 3.
    m_cur = -1;
    removeRowAt(row);
    m_cur = -2;
    setCurrent(row < m_count ? row : m_count - 1);
    m_eof = m_bof = m_count == 0;
}

void TDataSet::DeleteAllRows()
{
    CheckActive();
    if (Editing())
        Cancel();
    // Nothing to clear means no reset signals are sent.
    if (m_count == 0)
        return;
    BeginReset();
    clearRows();
    EndReset();
}

// ---------------------------------------------------------------------------------------------
// Locate

static bool valuesEqual(const TField *f, const QVariant &cell, const QVariant &wanted, int options)
{
    // A null search value matches only null cells, and a null cell matches nothing else.
    if (wanted.isNull())
        return cell.isNull();
    if (cell.isNull())
        return false;
    switch (f->DataType()) {
    case ftInteger:
        return cell.toLongLong() == wanted.toLongLong();
    case ftFloat:
        return cell.toDouble() == wanted.toDouble();
    case ftBoolean:
        return cell.toBool() == wanted.toBool();
    case ftDateTime:
    {
        // Only date and time are compared; the time spec plays no part.
        const QDateTime a = VarToDateTime(cell), b = VarToDateTime(wanted);   // as wall-clock values
        return a.date() == b.date() && a.time() == b.time();
    }
    default: {
        const QString a = cell.toString();
        const QString b = wanted.toString();
        const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // Prefix and case options apply only to fields compared as text.
        if (options & loPartialKey)
            return a.startsWith(b, cs);
        return a.compare(b, cs) == 0;
    }
    }
}

int TDataSet::FindRow(const QString &fields, const QVariant &values, int options, int fromRow) const
{
    if (!Active())
        return -1;
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList vals;
    // A single field takes the value as is; several fields expect a list of the same length.
    if (names.size() == 1)
        vals.append(values);
    else
        vals = values.toList();
    if (vals.size() != names.size())
        throw EDataSetError(QStringLiteral("Locate: 字段与值的个数不一致"));
    std::vector<const TField *> fs;
    QVariantList wanted;
    for (int k = 0; k < names.size(); ++k) {
        const TField *f = FieldByName(names[k].trimmed());
        QVariant c;
        // A value that does not convert to the field type matches no row and does not throw.
        if (!f->TryCoerce(vals[k], &c))
            return -1;
        fs.push_back(f);
        wanted.append(c);
    }
    // A negative fromRow starts at row 0. setFieldValue passes r + 1 here to look for duplicates.
    for (int r = qMax(0, fromRow); r < m_count; ++r) {
        bool all = true;
        for (size_t k = 0; k < fs.size() && all; ++k)
            all = valuesEqual(fs[k], CellValue(r, fs[k]->Index()), wanted[int(k)], options);
        if (all)
            return r;
    }
    return -1;
}

bool TDataSet::Locate(const QString &fields, const QVariant &values, int options)
{
    CheckActive();
    checkBrowseMode();
    const int r = FindRow(fields, values, options);
    if (r < 0)
        return false;
    MoveTo(r);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sort

void TDataSet::SetSort(const QString &sortText)
{
    // A pending edit is posted before the rows are reordered.
    if (Active())
        checkBrowseMode();
    m_sort = sortText.trimmed();
    // On a closed or empty set the text is only stored; LoadRows applies it after the next load.
    if (!Active() || m_count == 0)
        return;
    TResetScope reset(*this);
    applySort();
}

void TDataSet::applySort()
{
    struct Key { const TField *f; bool desc; };
    std::vector<Key> keys;
    for (const QString &part : m_sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // "Name desc, Id" gives the keys Name descending and Id ascending. Unknown fields are
        // skipped, and any second word other than DESC means ascending.
        const QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const TField *f = FindField(words[0]);
        if (!f)
            continue;
        const bool desc = words.size() > 1 && words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        keys.push_back({f, desc});
    }
    const int n = m_count;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Values per key, prepared once: texts get collation keys (Chinese in pinyin order).
    QCollator coll(QLocale(QLocale::Chinese, QLocale::China));
    coll.setCaseSensitivity(Qt::CaseInsensitive);
    coll.setNumericMode(true);
    struct Prepared {
        bool text = false;
        std::vector<QVariant> values;
        std::vector<QCollatorSortKey> sortKeys;
    };
    std::vector<Prepared> prep(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        const TField *f = keys[k].f;
        // Text and variant fields compare by collation key. Numeric mode puts "A2" before "A10",
        // and case is ignored.
        prep[k].text = f->IsText() || f->DataType() == ftVariant;
        prep[k].values.reserve(size_t(n));
        for (int r = 0; r < n; ++r)
            prep[k].values.push_back(CellValue(r, f->Index()));
        if (prep[k].text) {
            prep[k].sortKeys.reserve(size_t(n));
            for (int r = 0; r < n; ++r)
                prep[k].sortKeys.push_back(coll.sortKey(prep[k].values[size_t(r)].toString()));
        }
    }
    auto cmpOne = [&](size_t k, int a, int b) -> int {
        const QVariant &va = prep[k].values[size_t(a)];
        const QVariant &vb = prep[k].values[size_t(b)];
        // Nulls come first in ascending order; DESC flips c, which moves them last.
        if (va.isNull() || vb.isNull())
            return va.isNull() == vb.isNull() ? 0 : (va.isNull() ? -1 : 1);
        if (prep[k].text)
            return prep[k].sortKeys[size_t(a)].compare(prep[k].sortKeys[size_t(b)]);
        switch (keys[k].f->DataType()) {
        case ftInteger: case ftBoolean: {
            const qint64 x = va.toLongLong(), y = vb.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case ftDateTime: {
            // As wall-clock values (a day without a local midnight is held as UTC).
            const QDateTime dx = va.toDateTime(), dy = vb.toDateTime();
            const auto x = std::pair(dx.date(), dx.time()), y = std::pair(dy.date(), dy.time());
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        default: {
            const double x = va.toDouble(), y = vb.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        }
    };
    // Rows equal on every key keep their sequence order, so ties follow load and insert order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const int c = cmpOne(k, a, b);
            if (c != 0)
                return keys[k].desc ? c > 0 : c < 0;
        }
        return m_seq[size_t(a)] < m_seq[size_t(b)];
    });
    // Every column is permuted by the same order, so the fields of a row stay together.
    for (auto &c : m_cols)
        c->permute(order);
    std::vector<qint64> seq(static_cast<size_t>(n));
    int newCur = -1;
    // order[k] is the old row at new position k; the cursor follows its row. A cursor of -1 stays
    // -1.
    for (int k = 0; k < n; ++k) {
        seq[size_t(k)] = m_seq[size_t(order[size_t(k)])];
        if (order[size_t(k)] == m_cur)
            newCur = k;
    }
    m_seq.swap(seq);
    if (m_cur >= 0)
        m_cur = newCur;
    touch();
}

// ---------------------------------------------------------------------------------------------
// Lookup index

QVariant TDataSet::LookupValue(const QString &keyField, const QVariant &key, const QString &resultField) const
{
    // Closed sets, null keys and unknown field names all return null.
    if (!Active() || key.isNull())
        return QVariant();
    const TField *kf = FindField(keyField);
    const TField *rf = FindField(resultField);
    if (!kf || !rf)
        return QVariant();
    if (!m_lookupIndex)
        m_lookupIndex = std::make_unique<LookupIndex>();
    if (m_lookupIndex->version != m_version) {
        m_lookupIndex->byField.clear();
        m_lookupIndex->version = m_version;
    }
    const QString lname = kf->FieldName().toLower();
    auto it = m_lookupIndex->byField.find(lname);
    if (it == m_lookupIndex->byField.end()) {
        QHash<QString, int> idx;
        idx.reserve(m_count);
        // Rows are inserted from last to first, so for duplicate keys the earliest row's index
        // remains.
        for (int r = m_count - 1; r >= 0; --r)   // first row wins
            idx.insert(keyText(CellValue(r, kf->Index())), r);
        // One index per key field is built on first use and kept until m_version changes.
        it = m_lookupIndex->byField.insert(lname, idx);
    }
    QVariant k;
    // The key is coerced to the key field's type first, so the text "5" finds the integer key 5.
    if (!kf->TryCoerce(key, &k))
        return QVariant();
    const auto hit = it->constFind(keyText(k));
    if (hit == it->constEnd())
        return QVariant();
    return CellValue(*hit, rf->Index());
}
