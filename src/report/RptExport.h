#pragma once
// Writing a laid-out report to files and to a printer. Every file is written under a
// temporary name and renamed when complete, so a failed or cancelled export never leaves a
// half-written file under the chosen name (and never destroys an existing one).
#include "system/GridExport.h"

#include <QList>
#include <QString>

class TRptDocument;
struct TRptObject;
class QPrinter;

struct TRptExportFormat {
    QString id;        // "pdf", "png", "jpg", "html", "xlsx", "odt"
    QString caption;   // "PDF文档"
    QString suffix;    // default extension
    QString filter;    // file dialog filter
};

// The formats offered by the preview and the command-line tool, in menu order.
const QList<TRptExportFormat> &RptExportFormats();
// The format of a file name by its extension ("" when none fits; .jpeg counts as jpg).
QString RptFormatOfFile(const QString &fileName);
// The table form of HTML ("table"): the report's rows as one table an office suite opens,
// beside the page form ("html") that keeps the print layout.
QString RptTableFormat();

// Writes the report. Pictures (png, jpg) give one file per page: the first under the name
// given, the next ones with "-2", "-3" ... before the extension. progress receives pages.
TExportResult RptExportFile(TRptDocument &doc, const QString &fileName, const QString &format,
                            const TExportProgress &progress = {});

// Prints pages first..last (1-based, 0 = all) on a configured printer. False when the
// printer could not start.
bool RptPrint(TRptDocument &doc, QPrinter &printer, int first = 0, int last = 0);

// The report as a table (for workbooks, HTML tables and text documents): the columns of the
// data band's texts in their order across the page (a report in column sets: the columns of
// every set side by side, those printed in every set first), captions from the page header
// above them, a row for every printed band over the rows except the title, page headers and
// footers.
class TRptTable : public TExportTable {
public:
    explicit TRptTable(TRptDocument &doc);
    int ColumnCount() const override { return int(m_cols.size()); }
    int RowCount() const override { return int(m_rows.size()); }
    QString Caption(int col) const override { return m_captions.value(col); }
    QString Text(int row, int col) const override;
private:
    struct Col { int set; double left, right; };
    struct RowRef { int page; int index; };
    int columnOf(const TRptObject &o) const;
    TRptDocument &m_doc;
    std::vector<Col> m_cols;
    QStringList m_captions;
    std::vector<RowRef> m_rows;
};
