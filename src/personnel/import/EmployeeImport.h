#pragma once
// The employee import without windows: the wizard and `orgbook-cli import` both run it.
//
//   1. a sheet read by a TWorkbookReader;
//   2. the mapping: for each of the 55 employee fields the source column that feeds it (a
//      column may feed several fields), preset where a column title equals a field's caption;
//   3. the preview: every row converted by its fields, each cell that cannot be taken noted;
//      its values can be corrected, rows deleted;
//   4. the check: the profile editor's rules (name, file number, an existing department), no
//      file number that an employee already has or that an earlier row repeats. Rows whose
//      mapped cells are all empty are skipped;
//   5. the import: all checked rows as new employees in one transaction, or none.
#include "personnel/import/ImportTarget.h"
#include "personnel/import/WorkbookReader.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// A problem in the preview: the row (preview index), the field it concerns and what is wrong.
struct TImportIssue {
    int row = -1;
    int target = -1;
    QString text;       // for the user, with sheet row and column: "第5行 "出生日期"列: ..."
};

// Called every few hundred rows with (done, total); returning false cancels.
using TImportProgress = std::function<bool(int done, int total)>;

struct TImportOutcome {
    enum Result { Imported, NothingToImport, Refused, Cancelled, Failed };
    Result result = Failed;
    int imported = 0;          // employees added (0 unless Imported)
    int firstId = 0;           // id of the first of them
    QString message;           // for the user
};

class TEmployeeImport {
public:
    TEmployeeImport();

    // ---- source --------------------------------------------------------------------------
    void SetSheet(TSheetData sheet);
    const TSheetData &Sheet() const { return m_sheet; }

    // ---- mapping -------------------------------------------------------------------------
    static int TargetCount() { return int(EmployeeImportTargets().size()); }
    static const TImportTarget &Target(int t) { return EmployeeImportTargets()[t]; }
    // The captions of all fields: the titles by which a reader finds the title row.
    static QStringList Captions();
    // The source column of a field (-1: none).
    int Source(int target) const { return m_source.value(target, -1); }
    void SetSource(int target, int column);
    // Every field whose caption equals a column title (any letter case) takes that column;
    // the others none.
    void PresetMapping();
    // Changes the mapping from "标题=字段,标题=字段": a column title and a field (its name or its
    // caption); "标题=" lets no field take that column. False with *error when a title or a
    // field is unknown (nothing changed then).
    bool ApplyMappingText(const QString &text, QString *error);
    // Fields that must have a column (name, file number, department) but have none.
    QStringList MissingRequired() const;

    // ---- preview -------------------------------------------------------------------------
    // Converts every sheet row by the mapping (corrections and deletions are dropped) and
    // reads what the check needs from the database. False when cancelled.
    bool LoadPreview(const TImportProgress &progress = {});
    int RowCount() const { return int(m_rows.size()); }
    int SheetRow(int row) const { return m_sheet.rowNumbers.value(m_rows[row]); }
    QVariant Value(int row, int target) const;
    // The value as text; for a cell the field could not take, what the sheet holds.
    QString Text(int row, int target) const;
    // The department path of the row's department code (empty when there is none such).
    QString DeptPath(int row) const;
    // Replaces a value by a typed text, converted as a cell of that text would be. False when
    // it cannot be taken (*error says why; the value stays).
    bool SetText(int row, int target, const QString &text, QString *error = nullptr);
    // Removes preview rows (indexes of the current preview).
    void DeleteRows(QList<int> rows);

    // ---- check and import ----------------------------------------------------------------
    // Checks every row; returns the number of problems.
    int Check();
    const QVector<TImportIssue> &Issues() const { return m_issues; }
    // The problem of a cell since the last check (empty when none).
    QString IssueAt(int row, int target) const;
    bool Skipped(int row) const;
    // One text with the problems (at most `limit` lines, then how many more).
    QString IssuesText(int limit = 20) const;

    // Checks again against the database, then adds every row that is not skipped as a new
    // employee (in service, Dutydate = join date) in one transaction. Any problem, refusal of
    // the database or cancellation leaves the database as it was.
    TImportOutcome Import(const TImportProgress &progress = {});

private:
    qint64 key(int row, int target) const { return qint64(m_rows[row]) * 64 + target; }
    void loadLookups();
    QString columnName(int target) const;
    QString where(int row, int target) const;

    TSheetData m_sheet;
    QVector<int> m_source;                 // per target: source column or -1
    QVector<int> m_rows;                   // preview rows: indexes of sheet rows
    QVector<QVector<QVariant>> m_values;   // per target, per sheet row (empty: all null)
    QHash<qint64, QString> m_convError;    // (sheet row index, target) -> why the cell is refused
    QVector<TImportIssue> m_issues;
    QHash<qint64, int> m_issueAt;
    QSet<QString> m_existingCodes;         // file numbers already in empjoin
    bool m_lookupsLoaded = false;
};
