#pragma once
// A table model over any record set: one column per visible field (captioned with its display
// label), rows read straight from the set's in-memory rows. The model follows the set (opening,
// appends, posts, deletes, suspended bulk work) and its current row both ways: the set's cursor
// is exposed as currentRowChanged, and setCurrentRow / an attached selection model move it.
// Editable models write through the set's row buffer (Edit, then the field; the row is posted
// when the cursor leaves it or by PostEdits), as an editable grid needs.
#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>
#include <functional>

class TDataSet;
class TField;
class QItemSelectionModel;

class TRecordSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles {
        ValueRole = Qt::UserRole + 1,   // the raw value (QVariant, null for empty)
        FieldNameRole,                  // the field name of the column
        SelectedForegroundRole,         // text colour of a selected cell (when a row style gives one)
        SelectedBackgroundRole,         // its background
        PlainTextRole                   // the text an editor starts from: money without separators
    };

    explicit TRecordSetModel(TDataSet *set = nullptr, QObject *parent = nullptr);

    void setDataSet(TDataSet *set);
    TDataSet *dataSet() const { return m_set; }

    // Colours of whole rows (e.g. those who left in red): called with a row and a role
    // (Qt::ForegroundRole, Qt::BackgroundRole, SelectedForegroundRole, SelectedBackgroundRole);
    // an invalid result keeps the view's own colour.
    void setRowStyle(std::function<QVariant(int row, int role)> style) { m_rowStyle = std::move(style); }
    // Colours and tips of single cells (a cell that cannot be calculated): called with a row,
    // the cell's field (nullptr for the row's header) and Qt::ForegroundRole, Qt::BackgroundRole
    // or Qt::ToolTipRole; an invalid result falls back to the row's style.
    void setCellStyle(std::function<QVariant(int row, const TField *field, int role)> style) { m_cellStyle = std::move(style); }

    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }

    // Column <-> field.
    TField *fieldAt(int column) const;
    int columnOf(const TField *field) const;
    int columnOf(const QString &fieldName) const;
    // Rebuilds the columns after fields were shown or hidden.
    void refreshColumns();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Sorting a column sets the set's sort text ("Name ASC" / "Name DESC").
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int currentRow() const;
    // Keeps the selection's current index and the set's cursor together.
    void attachSelection(QItemSelectionModel *selection);

public Q_SLOTS:
    void setCurrentRow(int row);

Q_SIGNALS:
    void currentRowChanged(int row);
    // A value typed into the grid was refused (conversion error); the text says why.
    void editRejected(const QString &why);

private:
    void connectSet();
    void onCurrentChanged(int row);
    void onRowChanged(int row);

    QPointer<TDataSet> m_set;
    QVector<int> m_columns;   // field index per column
    bool m_editable = false;
    std::function<QVariant(int, int)> m_rowStyle;
    std::function<QVariant(int, const TField *, int)> m_cellStyle;
    bool m_resetting = false;
    QPointer<QItemSelectionModel> m_selection;
    bool m_syncing = false;
};
