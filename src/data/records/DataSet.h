#pragma once
// The in-memory table under every record set: declared fields, rows held by column in typed
// arrays (a 100,000-row grid stays small), one current row and the browse / edit / insert
// states. Rows change only through this class's operations; nothing here talks to the
// database (TSqlSet loads rows from a query, the module sets write with explicit statements).
//
// Views (the Qt model, bound controls) follow the set through its signals. DisableControls /
// EnableControls suspend them during bulk work: while suspended nothing is signalled, and on
// resume a changed set is announced once as a reset.
#include "data/records/FieldDef.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;
struct TColumnStore;

enum class TDataSetState { Inactive, Browse, Edit, Insert, CalcFields };

// Misuse of a data set (writing a field outside edit state, an unknown field name ...).
class EDataSetError : public std::runtime_error {
public:
    explicit EDataSetError(const QString &text) : std::runtime_error(text.toStdString()) {}
};

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject *parent = nullptr);
    ~TDataSet() override;

    // Name used in error texts ("数据集未打开: <name>").
    QString Name() const;
    void SetName(const QString &name) { m_name = name; }
    // A number the owner attaches (list windows put their report group here).
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // ---- fields (declare while the set is closed) -------------------------------------------
    // size -1 keeps the class default (text 20), 0 or more sets it.
    TField *AddDataField(TFieldType type, const QString &name, int size = -1, bool visible = true,
                         const QString &label = QString());
    TField *AddCalcField(TFieldType type, const QString &name, int size = -1, bool visible = true,
                         const QString &label = QString());
    // A field showing lookupResultField of the row of lookupSet whose lookupKeyFields equal this
    // set's keyFields. The lookup set may change later (a reload shows at once).
    TField *AddLookupField(TFieldType type, const QString &name, const QString &keyFields, TDataSet *lookupSet,
                           const QString &lookupKeyFields, const QString &lookupResultField, bool visible = true,
                           const QString &label = QString());
    // A field showing resolver(value of keyFields) (several key fields arrive as a QVariantList).
    TField *AddLookupField(TFieldType type, const QString &name, const QString &keyFields,
                           std::function<QVariant(const QVariant &)> resolver, bool visible = true,
                           const QString &label = QString());
    void ClearFields();
    int FieldCount() const { return int(m_fields.size()); }
    TField *Fields(int i) const { return m_fields.at(size_t(i)).get(); }
    TField *FindField(const QString &name) const;   // case-insensitive; nullptr when absent
    TField *FieldByName(const QString &name) const; // raises EDataSetError when absent
    QList<TField *> VisibleFields() const;
    // Fills the calculated fields of one row; reads the row's fields and sets calculated ones.
    void SetOnCalcFields(std::function<void(TDataSet &)> handler) { m_onCalc = std::move(handler); }
    bool HasCalcFields() const { return bool(m_onCalc); }

    // ---- state --------------------------------------------------------------------------------
    bool Active() const { return m_state != TDataSetState::Inactive; }
    TDataSetState State() const { return m_state; }
    bool Editing() const { return m_state == TDataSetState::Edit || m_state == TDataSetState::Insert; }
    // Opens an empty table with the declared fields (in-memory sets).
    void OpenEmpty();
    void Close();
    int RecordCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // ---- cursor (moving posts a pending edit first, like leaving a row in a grid) -----------
    int CurrentRow() const { return m_cur; }          // 0-based, -1 when empty or closed
    int RecNo() const { return m_cur + 1; }
    bool MoveTo(int row);                             // false when row is out of range
    void First();
    void Last();
    void Next();                                      // at the last row: Eof() becomes true
    void Prior();                                     // at the first row: Bof() becomes true
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }

    // ---- editing of the in-memory rows ------------------------------------------------------
    void Append();       // new empty row at the end, current, in insert state
    void Edit();         // current row into edit state (on an empty set: Append)
    void Post();         // pending edits of bound controls, then the buffer into the row
    void Cancel();       // drops the buffer; an appended row disappears
    // Removes the current in-memory row (cancels a pending insert instead). Named apart from
    // the module sets' Delete, which deletes in the database first.
    void RemoveRow();
    void DeleteAllRows();
    bool Modified() const { return m_modified; }
    // Moves controls' pending values into the row buffer without posting (only while editing).
    // Runs the flush handlers (which may raise, e.g. EConvertError for text in a number box),
    // then signals flushRequested.
    void FlushEdits();
    // Bound controls register here (not on the signal: an error must reach the caller of
    // FlushEdits, and exceptions may not travel through signal emission). Handlers of an owner
    // that is destroyed are dropped.
    void AddFlushHandler(QObject *owner, std::function<void()> handler);
    void RemoveFlushHandlers(QObject *owner);
    void CancelEdits() { if (Editing()) Cancel(); }
    void PostEdits() { if (Editing()) Post(); }

    // Moves to the first row whose fields (";"-separated) equal the values; false (cursor
    // unchanged) when none does. Several fields take a QVariantList of values.
    bool Locate(const QString &fields, const QVariant &values, int options = 0);
    // The row found from fromRow on, or -1.
    int FindRow(const QString &fields, const QVariant &values, int options = 0, int fromRow = 0) const;

    // ---- direct access without moving the cursor (grids, exports, sums) ----------------------
    QVariant CellValue(int row, int fieldIndex) const;
    QVariant CellValue(int row, const TField *f) const { return CellValue(row, f->Index()); }
    QString CellText(int row, int fieldIndex) const;

    // ---- views --------------------------------------------------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disable > 0; }

    // Client-side order: "Name ASC, Code DESC" (direction optional, ASC by default). Kept
    // across reopening; empty restores the order rows were read or appended in.
    QString Sort() const { return m_sort; }
    void SetSort(const QString &sortText);

    // Changes with every change of rows; lookups use it to know when to rebuild their index.
    quint64 Version() const { return m_version; }
    // Value of resultField in the first row whose keyField equals key (indexed).
    QVariant LookupValue(const QString &keyField, const QVariant &key, const QString &resultField) const;

signals:
    void aboutToReset();                 // rows or fields are about to be replaced
    void wasReset();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row);            // values of the row changed (post, cancel, buffer edits)
    void currentChanged(int row);
    void stateChanged();
    void flushRequested();               // pending control values were moved into the row

protected:
    // Brackets a change of every row (BeginReset ... EndReset) and closes it on every path,
    // also when a calculated field or a lookup throws half-way: attached grids would otherwise
    // keep the old row count.
    class TResetScope {
    public:
        explicit TResetScope(TDataSet &ds) : m_ds(ds) { ds.BeginReset(); }
        ~TResetScope() { m_ds.EndReset(); }
        TResetScope(const TResetScope &) = delete;
        TResetScope &operator=(const TResetScope &) = delete;
    private:
        TDataSet &m_ds;
    };
    // Rows from a query: field i reads result column columnOf[i] (-1: stays null).
    void LoadRows(QSqlQuery &q, const std::vector<int> &columnOf);
    void BeginReset();
    void EndReset();
    void SetStateInternal(TDataSetState s);
    [[noreturn]] void RaiseClosed() const;
    void CheckActive() const;

private:
    friend class TField;
    QVariant fieldValue(const TField *f) const;
    void setFieldValue(TField *f, const QVariant &v);
    QVariant lookupKey(const TField *f, int row, bool buffer) const;
    QVariant resolveLookup(const TField *f, const QVariant &key) const;
    QVariant storedValue(int row, int fieldIndex) const;
    void checkBrowseMode();
    void calcFields(int row, bool onBuffer);
    void clearRows();
    void insertRowAt(int row);
    void removeRowAt(int row);
    void applySort();
    void setCurrent(int row);
    void emitRowChanged(int row);
    void touch() { ++m_version; if (m_disable > 0) m_changedWhileDisabled = true; }
    TField *addField(TFieldType type, const QString &name, TFieldKind kind, int size, bool visible, const QString &label);

    QString m_name;
    int m_tag = 0;
    std::vector<std::unique_ptr<TField>> m_fields;
    std::vector<std::unique_ptr<TColumnStore>> m_cols;   // one per field (lookups: empty)
    std::vector<qint64> m_seq;                           // read/append order of each row
    qint64 m_nextSeq = 0;
    int m_count = 0;
    int m_cur = -1;
    bool m_eof = true, m_bof = true;
    TDataSetState m_state = TDataSetState::Inactive;
    TDataSetState m_stateBeforeCalc = TDataSetState::Inactive;
    std::vector<QVariant> m_buffer;
    bool m_modified = false;
    int m_rowBeforeInsert = -1;
    int m_calcRow = -1;
    bool m_calcOnBuffer = false;
    std::function<void(TDataSet &)> m_onCalc;
    int m_disable = 0;
    bool m_changedWhileDisabled = false;
    bool m_movedWhileDisabled = false;
    int m_resetDepth = 0;
    QString m_sort;
    quint64 m_version = 0;
    struct FlushHandler { QPointer<QObject> owner; std::function<void()> fn; };
    std::vector<FlushHandler> m_flushHandlers;
    struct LookupIndex;
    mutable std::unique_ptr<LookupIndex> m_lookupIndex;
};
