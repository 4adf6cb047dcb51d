/*
 * Runs the employee import from a spreadsheet. The base importer dialog supplies the sheet, the
 * mapping grid and the preview grid; this class fills the mapping from TEmployeeImport, loads the
 * preview, lets the operator correct cells and then imports. TImportPreviewModel shows the
 * TEmployeeImport rows directly, with one column per import target plus a read-only department
 * path column right after the department target. Problem cells are red and skipped rows grey.
 * Every edit goes back into m_import and is rechecked with Check, and the status line is redrawn
 * from the resulting issues.
 */
#include "personnel/forms/EmployeeImporterFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "ui/windows/ModuleRegistry.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTableView>
#include <QTableWidget>

namespace {

// The index of the department id target; the model inserts its path column just after it.
int DeptTarget() { return EmployeeImportTargetIndex(QStringLiteral("DutyDeptId")); }

} // namespace

TImportPreviewModel::TImportPreviewModel(TEmployeeImport &import, QObject *parent)
    : QAbstractTableModel(parent), m_import(import)
{
    // For example, with the department target at index 3 the columns map to targets 0, 1, 2, 3,
    // -1, 4 and so on. Column 4 then shows the path, and each later column is one past its target.
    for (int t = 0; t < TEmployeeImport::TargetCount(); ++t) {
        m_targets.append(t);
        if (t == DeptTarget())
            m_targets.append(-1);
    }
}

void TImportPreviewModel::Reload()
{
    // Begin and end with nothing in between: the model keeps no copy of the rows, so a reset makes
    // the views re-read everything from m_import.
    beginResetModel();
    endResetModel();
}

// An out-of-range column maps to -1, like the path column, so it is read-only. ColumnOf returns -1
// for a target that has no column.
int TImportPreviewModel::TargetOf(int column) const { return m_targets.value(column, -1); }
int TImportPreviewModel::ColumnOf(int target) const { return int(m_targets.indexOf(target)); }

int TImportPreviewModel::rowCount(const QModelIndex &p) const { return p.isValid() ? 0 : m_import.RowCount(); }
int TImportPreviewModel::columnCount(const QModelIndex &p) const { return p.isValid() ? 0 : int(m_targets.size()); }

QVariant TImportPreviewModel::data(const QModelIndex &i, int role) const
{
    const int t = TargetOf(i.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The path column shows the department path derived for the row.
        if (t < 0)
            return m_import.DeptPath(i.row());
        return m_import.Text(i.row(), t);
    case Qt::ToolTipRole:
        // The tooltip is the cell's issue text; the path column has none.
        return t < 0 ? QVariant() : QVariant(m_import.IssueAt(i.row(), t));
    case Qt::BackgroundRole:
        // An issue's red takes precedence over the grey of a skipped row.
        if (t >= 0 && !m_import.IssueAt(i.row(), t).isEmpty())
            return QBrush(QColor(255, 200, 200));
        if (m_import.Skipped(i.row()))
            return QBrush(QColor(235, 235, 235));
        return {};
    default:
        return {};
    }
}

bool TImportPreviewModel::setData(const QModelIndex &i, const QVariant &value, int role)
{
    const int t = TargetOf(i.column());
    // Only target columns accept edits; the path column is never written.
    if (role != Qt::EditRole || t < 0)
        return false;
    QString why;
    // A refused value emits rejected with the reason, which the dialog shows as a warning, and the
    // edit fails.
    if (!m_import.SetText(i.row(), t, value.toString(), &why)) {
        Q_EMIT rejected(why);
        return false;
    }
    // Check re-evaluates the whole import, so every cell is reported changed, not just the edited
    // one.
    m_import.Check();
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return true;
}

Qt::ItemFlags TImportPreviewModel::flags(const QModelIndex &i) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (TargetOf(i.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TImportPreviewModel::headerData(int s, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers give the row's number in the sheet rather than its position in the preview.
    if (o == Qt::Vertical)
        return s < m_import.RowCount() ? QVariant(m_import.SheetRow(s)) : QVariant();
    const int t = TargetOf(s);
    // The path column is headed 所在部门; every other column takes its target's caption.
    return t < 0 ? QStringLiteral("所在部门") : TEmployeeImport::Target(t).Caption();
}

TEmployeeImporterFrm::TEmployeeImporterFrm(QWidget *parent) : TImportersFrm(parent)
{
    m_model = new TImportPreviewModel(m_import, this);
    grdPreview->setModel(m_model);
    grdPreview->setContextMenuPolicy(Qt::CustomContextMenu);
    grdPreview->verticalHeader()->setToolTip(QStringLiteral("工作表中的行号"));
    connect(grdPreview, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex at = grdPreview->indexAt(pos);
        // A right-click moves the current cell to the clicked one without touching the selection,
        // so a batch change targets that column across the rows already selected.
        if (at.isValid())
            grdPreview->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        QMenu menu(this);
        menu.addAction(QStringLiteral("批量修改选中行的该栏值"), this, [this] { RunGuarded([this] { BatchModifyClick(); }); });
        menu.addAction(QStringLiteral("删除"), this, [this] { RunGuarded([this] { DeleteRowsClick(); }); });
        menu.exec(grdPreview->viewport()->mapToGlobal(pos));
    });
    connect(m_model, &TImportPreviewModel::rejected, this, [this](const QString &why) {
        MessageHandler()->Show(TMessageHandler::Warning, QStringLiteral("警告"), QStringLiteral("\r\n") + why + u'\t');
    });
    // Every reported change redraws the status line.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { showState(); });
    // AskValue is a replaceable prompt. Here it is a text input dialog, and cancelling it returns
    // false.
    AskValue = [this](const QString &prompt, QString *value) {
        bool ok = false;
        *value = QInputDialog::getText(this, QStringLiteral("批量修改"), prompt, QLineEdit::Normal, QString(), &ok);
        return ok;
    };
}

QStringList TEmployeeImporterFrm::KnownTitles() const
{
    return TEmployeeImport::Captions();
}

bool TEmployeeImporterFrm::BuildMapping()
{
    // Presets the mapping from the sheet, then rebuilds the mapping grid with one row per target
    // showing that target's preset source.
    m_import.SetSheet(Sheet());
    m_import.PresetMapping();
    // Setting zero rows first clears out the previous sheet's rows.
    grdMapping->setRowCount(0);
    grdMapping->setRowCount(TEmployeeImport::TargetCount());
    for (int t = 0; t < TEmployeeImport::TargetCount(); ++t)
        SetMappingRow(t, TEmployeeImport::Target(t).Caption(), m_import.Source(t));
    return true;
}

bool TEmployeeImporterFrm::LoadPreview()
{
    // The operator's choices in the mapping grid overwrite the preset sources before anything is
    // loaded.
    for (int t = 0; t < TEmployeeImport::TargetCount(); ++t)
        m_import.SetSource(t, MappingColumn(t));
    const QStringList missing = m_import.MissingRequired();
    // A required target without a source only raises a warning; going on means filling that column
    // by hand in the preview.
    if (!missing.isEmpty()
        && !MessageHandler()->Ask(TMessageHandler::Warning, QStringLiteral("警告"),
                                  QStringLiteral("\r\n必须的目标字段\"%1\"没有指定源字段.\r\n"
                                                 "如果继续, 需要在预览中为每一行填写. 是否继续?\t")
                                      .arg(missing.join(QStringLiteral("\", \"")))))
        return false;
    // The model is reset both before and after loading, so the view does not read rows while
    // m_import changes their count.
    m_model->Reload();
    const bool ok = RunWithProgress([this](const std::function<bool(int, int)> &report) {
        return m_import.LoadPreview(report);
    });
    m_model->Reload();
    if (!ok)
        return false;
    // Columns without a source start narrow; the fields that were mapped keep 80 pixels.
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int t = m_model->TargetOf(c);
        // A column is 60 wide only when its target has no source; the path column and mapped
        // targets get 80.
        grdPreview->setColumnWidth(c, t < 0 || m_import.Source(t) >= 0 ? 80 : 60);
    }
    showState();
    showFirstIssue();
    return true;
}

void TEmployeeImporterFrm::showState()
{
    int skipped = 0;
    for (int r = 0; r < m_import.RowCount(); ++r)
        skipped += m_import.Skipped(r) ? 1 : 0;
    // Skipped rows are counted apart: with 50 rows of which 3 are skipped, the line shows 47 and a
    // note about the 3.
    QString text = QStringLiteral("共%1行").arg(m_import.RowCount() - skipped);
    if (skipped)
        text += QStringLiteral("(另有%1行没有内容, 不导入)").arg(skipped);
    // The first issue's text goes into rich text, so it is HTML-escaped.
    if (const int n = int(m_import.Issues().size()))
        text += QStringLiteral("; <font color=#c00000>有%1处问题(红色的格子, 鼠标停在上面可看原因), 改正后才能导入. "
                               "第一处: %2</font>").arg(n).arg(m_import.Issues().first().text.toHtmlEscaped());
    else
        text += QStringLiteral("; 没有发现问题.");
    lblPreviewState->setText(text);
}

void TEmployeeImporterFrm::ImportRows()
{
    TImportOutcome out;
    // out is filled inside the progress callback; the callback's bool only reports whether the
    // result was Imported.
    RunWithProgress([&](const std::function<bool(int, int)> &report) {
        out = m_import.Import(report);
        return out.result == TImportOutcome::Imported;
    });
    // The preview and the status line are refreshed whatever the outcome.
    m_model->Reload();
    showState();
    switch (out.result) {
    case TImportOutcome::Imported:
        MessageHandler()->Show(TMessageHandler::Information, QStringLiteral("信息"),
                               QStringLiteral("\r导入成功,建议打开该资料表查阅!\t\t"));
        // Accepting is what the module entry checks before calling Changed.
        accept();
        return;
    case TImportOutcome::Cancelled:
    case TImportOutcome::NothingToImport:
        MessageHandler()->Show(TMessageHandler::Information, QStringLiteral("信息"),
                               QStringLiteral("\r\n") + out.message + u'\t');
        return;
    case TImportOutcome::Refused:
        // A refusal also moves the view to the first issue before the warning appears.
        showFirstIssue();
        [[fallthrough]];
    case TImportOutcome::Failed:
        MessageHandler()->Show(TMessageHandler::Warning, QStringLiteral("警告"),
                               QStringLiteral("\r\n") + out.message + u'\t');
        return;
    }
}

void TEmployeeImporterFrm::showFirstIssue()
{
    if (m_import.Issues().isEmpty())
        return;
    const TImportIssue &first = m_import.Issues().first();
    const QModelIndex at = m_model->index(first.row, m_model->ColumnOf(first.target));
    grdPreview->setCurrentIndex(at);
    grdPreview->scrollTo(at, QAbstractItemView::PositionAtCenter);
}

QList<int> TEmployeeImporterFrm::selectedRows() const
{
    // Collapses the selected cells into distinct rows, sorted in ascending order.
    QSet<int> rows;
    for (const QModelIndex &i : grdPreview->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    QList<int> out(rows.begin(), rows.end());
    std::sort(out.begin(), out.end());
    return out;
}

void TEmployeeImporterFrm::BatchModifyClick()
{
    const QModelIndex current = grdPreview->currentIndex();
    const int t = m_model->TargetOf(current.column());
    // Needs a current cell in a target column; the path column cannot be batch edited.
    if (!current.isValid() || t < 0)
        return;
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    QString value;
    if (!AskValue(TEmployeeImport::Target(t).Caption(), &value))
        return;
    for (int r : rows) {
        QString why;
        if (!m_import.SetText(r, t, value, &why)) {
            MessageHandler()->Show(TMessageHandler::Warning, QStringLiteral("警告"), QStringLiteral("\r\n") + why + u'\t');
            return;   // the same text fails for every row: nothing was changed
        }
    }
    // Check and the model reset run once, after all rows are set, rather than once per row.
    m_import.Check();
    m_model->Reload();
    // The current cell is restored after the reset, so the operator stays on the edited column.
    grdPreview->setCurrentIndex(current);
    showState();
}

void TEmployeeImporterFrm::DeleteRowsClick()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    if (!MessageHandler()->Ask(TMessageHandler::Warning, QStringLiteral("警告"), QStringLiteral("确定要删除所选中的行吗?")))
        return;
    // DeleteRows receives the sorted, duplicate-free list from selectedRows.
    m_import.DeleteRows(rows);
    m_model->Reload();
    showState();
}

// Registers the importer under right 9, with an action in the employee list.
ORG_REGISTER_MODULE(employeeImport, [] {
    TModuleEntry e;
    e.Key = QStringLiteral("import.employees");
    e.Caption = QStringLiteral("导入");
    e.Right = 9;
    e.EmpListActions = {QStringLiteral("从Excel导入...")};
    e.Open = [](const TOpenArgs &a) {
        // The dialog lives on the stack and runs modally, so it is destroyed when Open returns.
        TEmployeeImporterFrm dlg(a.Parent);
        // The dialog is accepted only after an import: the employee list shows the new rows.
        if (dlg.exec() == QDialog::Accepted && a.Changed)
            a.Changed();
    };
    return e;
}());
