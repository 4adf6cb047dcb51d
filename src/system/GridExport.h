#pragma once
// Writes what a grid shows (its visible columns in order, the captions as headings, every row
// as text) to a spreadsheet workbook (.xlsx) or to a web page (.html). No widgets here, so the
// command-line tool and the tests export the same way the windows do.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemModel;

// The table an export reads: headings and the text of each cell.
class TExportTable {
public:
    virtual ~TExportTable() = default;
    virtual int ColumnCount() const = 0;
    virtual int RowCount() const = 0;
    virtual QString Caption(int col) const = 0;
    virtual QString Text(int row, int col) const = 0;
};

// The chosen columns of a model (all when empty), in the given order. Headings come from the
// captions given (or the model's horizontal header), cell texts from the display role.
class TModelExportTable : public TExportTable {
public:
    explicit TModelExportTable(const QAbstractItemModel *model, QList<int> columns = {},
                               QStringList captions = {});
    int ColumnCount() const override { return int(m_columns.size()); }
    int RowCount() const override;
    QString Caption(int col) const override;
    QString Text(int row, int col) const override;
private:
    const QAbstractItemModel *m_model;
    QList<int> m_columns;
    QStringList m_captions;
};

// Called every few hundred rows with the rows written so far; returning false cancels.
using TExportProgress = std::function<bool(int done, int total)>;

struct TExportResult {
    bool ok = false;
    bool cancelled = false;
    int rows = 0;             // data rows written
    QString error;            // why it failed, for the user
};

class TGridExport {
public:
    // A workbook with one sheet: captions in row 1, the rows below, every cell text-formatted
    // ("@") and written as text, so 3100.5 stays the text 3100.5 and "0012" keeps its zeros.
    static TExportResult ToXlsx(const TExportTable &table, const QString &fileName,
                                const TExportProgress &progress = {});
    // The same without the caption row: the rows start in row 1 (captions only size the columns).
    static TExportResult ToXlsxRows(const TExportTable &table, const QString &fileName,
                                    const TExportProgress &progress = {});
    // A UTF-8 page with one table: a heading row, then one row per record; every text escaped.
    // The file is replaced only when it was written completely.
    static TExportResult ToHtml(const TExportTable &table, const QString &fileName,
                                const TExportProgress &progress = {});
    // &, <, >, " and ' as entities.
    static QString HtmlEscape(const QString &text);

    static constexpr int XlsxMaxRows = 1048576;
private:
    static TExportResult writeXlsx(const TExportTable &table, const QString &fileName, const TExportProgress &progress,
                                   bool captionRow);
public:
    static constexpr int XlsxMaxColumns = 16384;
    static constexpr int XlsxMaxText = 32767;
};
