#pragma once
// The system's data grids. Every list shows its record set in one of them: columns from the
// set's visible fields (display label, display width), a column layout (order, visibility,
// width) stored in `syscols` under the grid's key, a context menu with sort, column choice,
// layout saving and export, row numbers, footer sums and events that name the field under the
// mouse.
//
// One implementation, ThxCustomGrid, serves two roles:
//   ThxGridcx  the grid of almost every window: row numbers under "NO", footer sums, the
//              editable descendants TEditGrid / TGzGrid, and TDBGrid with a row indicator;
//   ThxDBGrid  the grid of the pickers and the age statistics: compact rows, sort markers set
//              by clicking column titles, its own layout key LayoutId.
// The roles differ only in the texts of their messages, the title click and the look.
#include "system/GridLayout.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QTimer;
class TDataSet;
class TExportTable;
class TField;
class TGridFooter;
class TGridView;
class TRecordSetModel;

enum class TGridRole { Gridcx, DBGrid };

class ThxCustomGrid : public QWidget {
    Q_OBJECT
public:
    ThxCustomGrid(TGridRole role, QWidget *parent = nullptr);
    ~ThxCustomGrid() override;

    TGridRole Role() const { return m_role; }
    TGridView *View() const { return m_view; }
    // The grid's own data source: the table model over the record set.
    TRecordSetModel *DataSource() const { return m_model; }
    // Binds the record set (nullptr unbinds) and shows every visible field.
    void SetDataSet(TDataSet *set);
    TDataSet *DataSet() const;

    // The layout key (the window's grid number).
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // The key "保存表格样式" saves under.
    virtual int LayoutKey() const { return m_tag; }

    QMenu *PopupMenuHx() const { return m_popup; }
    QAction *ActionSort() const { return m_actSort; }
    QAction *ActionColVisible() const { return m_actColumns; }
    QAction *ActionTableStyleSave() const { return m_actSaveLayout; }
    QAction *ActionExport2Excel() const { return m_actExcel; }
    QAction *ActionExport2Html() const { return m_actHtml; }
    // "导出": a drop-down holder for the two export entries.
    QAction *ActionExport() const { return m_actExport; }

    int RowCount() const;
    int SelectedCount() const;

    // Columns: one per visible field of the set, in grid order, with visibility and width.
    QList<TGridColumnState> Columns() const { return m_cols; }
    void SetColumns(const QList<TGridColumnState> &columns);
    // Removes all columns and adds one per visible field, in field order, at the field's
    // display width, shown or hidden per the flag.
    void BuildColumns(bool visible);
    // The layout text of the columns (hidden ones too) / applies one (see TGridLayout::Apply).
    QString Layout() const;
    void SetLayout(const QString &text);
    // A window's built-in layout when none is stored: these fields shown in this order, the
    // others hidden, every width fitted as for a grid without layout.
    void SetDefaultOrder(const QStringList &fields);
    // Fields kept at the left while the grid scrolls sideways (档案号, 姓名): their columns come
    // first and stay in view.
    void SetFrozenFields(const QStringList &fields);
    QStringList FrozenFields() const { return m_frozenFields; }
    // The width a column without a stored or field width gets: at least its kind's width
    // (date 90, date-time 140, ID number 170, account and phone 150, money 100, yes/no 50),
    // wide enough for its caption and the texts of the first rows, 50 to 240 pixels for texts.
    int FittedWidth(int column) const;
    // Reads the layout of a key and applies it ("" when the key has none); true when found.
    bool LoadLayout(int key);
    // Stores the current layout under a key; true only when exactly one row was written.
    bool SaveLayout(int key);

    // Shows a sum of the field under its column: "0" for integer fields, "0.##" otherwise,
    // money as its cells show it ("#,##0.00").
    void AddFooterSum(const QString &fieldName);
    // Which rows the footer sums add up (all when not set): a table whose rows repeat others'
    // sums (a department with its sub-departments) counts each amount once.
    void SetFooterRows(std::function<bool(int row)> counts);
    // A fixed text in the footer under a column ("合计:").
    void SetFooterCaption(const QString &fieldName, const QString &text);
    QString FooterText(const QString &fieldName) const;
    TGridFooter *Footer() const { return m_footer; }
    // Captions follow the fields' display labels again (after the labels were changed).
    void RefreshCaptions();

    // Field of a model column / column of a field (-1 when it has none).
    QString FieldOfColumn(int column) const;
    int ColumnOfField(const QString &fieldName) const;
    // The field of the focused column ("" when none).
    QString FocusedField() const;

    // The visible columns in order with every row of the set, as an export reads them.
    std::unique_ptr<TExportTable> ExportTable() const;

    // The context-menu entries. Each checks its right (a refusal ends it silently) and the
    // record set; every one runs guarded, so a database error is shown and stops it.
    void SortClick();
    void PickColumnsClick();
    void SaveLayoutClick();
    void SaveToExcelClick();
    void SaveToHtmlClick();
    // Shows the context menu at the mouse pointer (toolbar buttons).
    void PopupButtonClick();
    // Shows the two export entries at the mouse pointer.
    void ExportClick();

    // Whether the record set can be sorted or exported now; otherwise the system message is
    // shown and false returned.
    bool CheckDataSet() const;

signals:
    void OnDblClick();
    void OnCellClick(const QString &field);
    void OnCellDblClick(const QString &field);
    void OnSelectChanged(bool selected);
    void OnEditChanged(ThxCustomGrid *grid);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    // Fields whose columns never take the focus in an editing grid.
    void applyReadOnlyColumns();
    void setEditing(bool on);
    void setFieldReadOnly(const QString &fieldName, bool readOnly);
    // A lookup field whose column is edited with a drop-down of the lookup's values.
    void setLookupEditable(const QString &fieldName);
    void titleClicked(int column);
    // The html question of the role ("%1" takes the row count).
    QString htmlQuestion() const;

private:
    void createActions();
    void applyColumns();
    void fitColumns();
    void stretchLastColumn();
    void widenForFooter();
    int lastVisibleColumn() const;
    void autoWidthsFor(const QList<TGridColumnState> &cols, const QString &layoutText);
    void syncColumnsFromModel();
    void headerResized(int logical, int newSize);
    void headerMoved();
    void scheduleFooter();
    void updateFooter() const;
    QList<TGridColumnState> builtColumns(bool visible) const;

    TGridRole m_role;
    TGridView *m_view;
    TGridFooter *m_footer;
    TRecordSetModel *m_model;
    int m_tag = 0;
    QList<TGridColumnState> m_cols;
    bool m_applying = false;
    bool m_layoutApplied = false;
    // Fields whose width is fitted (no stored, field or clerk's width), lower case.
    QSet<QString> m_autoWidth;
    QStringList m_frozenFields;
    int m_stretched = -1;     // the column widened to the grid's right edge (logical)
    QStringList m_sums;
    QList<QPair<QString, QString>> m_footerCaptions;
    std::function<bool(int row)> m_footerRows;
    QStringList m_readOnlyFields;
    QStringList m_lookupEditable;
    mutable bool m_footerDirty = false;
    QTimer *m_footerTimer;
    QMenu *m_popup, *m_exportMenu;
    QAction *m_actSort, *m_actColumns, *m_actSaveLayout, *m_actExcel, *m_actHtml, *m_actExport;
};

class ThxGridcx : public ThxCustomGrid {
    Q_OBJECT
public:
    explicit ThxGridcx(QWidget *parent = nullptr);
    // Fills the panel, binds the record set, takes the key as its Tag and loads its layout.
    ThxGridcx(QWidget *owner, int layoutKey, TDataSet *set, QWidget *panel);
};

class ThxDBGrid : public ThxCustomGrid {
    Q_OBJECT
public:
    explicit ThxDBGrid(QWidget *parent = nullptr);
    // Setting the key loads its layout at once.
    int LayoutId() const { return m_layoutId; }
    void SetLayoutId(int id);
    // LayoutId, or Tag when LayoutId is 0 or less.
    int LayoutKey() const override { return m_layoutId > 0 ? m_layoutId : Tag(); }
    // A title click: the column's marker cycles none -> ascending -> descending -> none and
    // the set's sort text is rebuilt from all marked columns in marking order.
    void TitleClick(int column) { titleClicked(column); }
private:
    int m_layoutId = 0;
};

// A ThxGridcx with a marker on the current row.
class TDBGrid : public ThxGridcx {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
};

// An editable ThxGridcx: Tab and Enter move to the next cell and wrap at the row ends, the
// editor opens at once, read-only columns never take the focus, a new row focuses its first
// cell. Rows are neither inserted nor deleted by the grid.
class TEditGrid : public ThxGridcx {
    Q_OBJECT
public:
    explicit TEditGrid(QWidget *parent = nullptr);
    // Keeps a column out of editing (besides read-only, calculated and lookup fields).
    void SetColumnReadOnly(const QString &fieldName, bool readOnly);
    // Lets a lookup column be edited: a drop-down of the lookup's values (and an empty entry).
    void SetLookupEditable(const QString &fieldName) { setLookupEditable(fieldName); }
};

// The salary sheet's grid: a TEditGrid with the flat look; typing while editing is off moves
// nothing (its view reports TypingRefused).
class TGzGrid : public TEditGrid {
    Q_OBJECT
public:
    explicit TGzGrid(QWidget *parent = nullptr);
    // Typing on or off for the whole grid (a locked month, a history view).
    void SetEditing(bool on) { setEditing(on); }
    bool Editing() const;
};
