#pragma once
// The table view inside every grid: fixed-height rows (a 100,000-row set scrolls without
// measuring rows), the corner cell "NO" over the row numbers, and in edit mode the keyboard of
// a data-entry form: Tab and Enter move to the next cell and wrap at the row ends, the editor
// opens as soon as a cell is focused with the value selected (typing replaces it; ←/→ go to the
// neighbouring cell; F2 or a double-click edit in place), and cells of read-only columns never
// take the focus.
#include <QTableView>
#include <functional>

class QLineEdit;
class TGridRowHeader;
class TGridTitleHeader;

class TGridView : public QTableView {
    Q_OBJECT
public:
    explicit TGridView(QWidget *parent = nullptr);

    TGridRowHeader *RowHeader() const { return m_rows; }
    TGridTitleHeader *TitleHeader() const { return m_titles; }

    void SetCornerText(const QString &text);
    QString CornerText() const { return m_corner; }

    // Edit mode: see above. Off: a read-only browsing grid.
    void SetEditMode(bool on);
    bool EditMode() const { return m_editMode; }
    // Columns (logical) the user may not focus in edit mode, besides cells the model does not
    // let edit.
    void SetColumnReadOnly(int logical, bool readOnly);
    bool CanFocus(const QModelIndex &index) const;
    // The first cell of a row the user may focus (invalid when none).
    QModelIndex FirstFocusable(int row) const;
    // Writes the text of an open editor into its cell and closes the editor, as leaving the
    // cell would (a toolbar button takes no focus: saving must not miss the typed value).
    void CommitEditor();
    // Typing letters or digits on a row that cannot be edited jumps to the next row starting
    // with them (on, the default) or reports TypingRefused and stays (a locked sheet).
    void SetTypeAhead(bool on) { m_typeAhead = on; }
    void keyboardSearch(const QString &search) override;

    // Columns (logical) kept at the left while the grid scrolls sideways (档案号, 姓名). They
    // must stand first in visual order; a second view over the same model and selection shows
    // them over the grid's left edge and scrolls with it vertically. Called again after the
    // columns changed (widths, order, a new model), it follows them.
    void SetFrozenColumns(const QList<int> &logical);
    QList<int> FrozenColumns() const { return m_frozenCols; }
    // The width the frozen columns cover (0 without any).
    int FrozenWidth() const;
    QTableView *FrozenView() const { return m_frozen; }
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

signals:
    // Something was typed that neither edits nor searches (SetTypeAhead off).
    void TypingRefused();
    // The value in an open editor changed (each keystroke), before it is written to the row.
    void EditorValueChanged();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void focusInEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void updateGeometries() override;

private:
    bool lineEditorEvent(QLineEdit *line, QEvent *e);
    QModelIndex stepCell(const QModelIndex &from, int direction) const;
    bool columnFocusable(int logical) const;
    void createFrozenView();
    void updateFrozen();

    TGridRowHeader *m_rows;
    TGridTitleHeader *m_titles;
    QString m_corner;
    bool m_editMode = false;
    bool m_typeAhead = true;
    QSet<int> m_readOnly;
    bool m_redirecting = false;
    bool m_changingCurrent = false;
    QTableView *m_frozen = nullptr;
    QList<int> m_frozenCols;
};
