#pragma once
// Reading the rows of a worksheet for the employee import, whatever the file: an Excel 97-2003
// workbook (.xls), an Excel 2007+ workbook (.xlsx) or a comma-separated text file (.csv). One
// row of a sheet holds the column titles (rows above it, such as a title "2026年新进员工花名册"
// merged across the columns, are ignored); every row below it is read as typed cells:
//   - an empty cell: a null QVariant;
//   - a number: double (as the workbook stores it, so 18 digits have already lost the last 3),
//     or TShownNumber when its number format shows it otherwise than its digits ("00401");
//   - a text: QString;  a yes/no cell: bool;
//   - a date: QDate, or QDateTime when it has a time of day;
//   - an error value of a formula (#N/A, #DIV/0! ...): TCellError, which no field takes; so
//     is a formula whose result the file does not hold.
// A formula cell gives the result the spreadsheet program last calculated and stored.
// Text files have no types: their cells are texts and the import converts them by target.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <functional>
#include <memory>

struct TCellError {
    QString code;   // as the workbook shows it: "#N/A"; empty for a formula without a stored result
    bool operator==(const TCellError &o) const { return code == o.code; }
    static TCellError NoResult() { return {}; }
    bool noResult() const { return code.isEmpty(); }
};
Q_DECLARE_METATYPE(TCellError)

// A number and the text its number format shows for it ("00401" for 401 under "00000", "3.50"
// for 3.5 under "0.00", "12%" for 0.12 under "0%"): text fields take the text, number fields
// the number.
struct TShownNumber {
    double value = 0;
    QString text;
    bool operator==(const TShownNumber &o) const { return value == o.value && text == o.text; }
};
Q_DECLARE_METATYPE(TShownNumber)

// The cells of one row that hold something, by column: a row takes memory for its values only,
// wherever in the sheet they stand (a cell in column XFD is one cell, not 16,384).
class TSheetRow {
public:
    // The cell of that zero-based column; null when it is empty.
    QVariant value(int column) const;
    QVariant operator[](int column) const { return value(column); }
    // Sets a cell (a null value empties it).
    void set(int column, QVariant v);
    // One past the last column that holds a value (0 for an empty row).
    int width() const { return m_columns.isEmpty() ? 0 : m_columns.last() + 1; }
    const QVector<int> &columns() const { return m_columns; }
    const QVector<QVariant> &values() const { return m_values; }

private:
    QVector<int> m_columns;      // ascending
    QVector<QVariant> m_values;
};

struct TSheetData {
    QStringList titles;                 // one per column, unique and never empty
    QVector<TSheetRow> rows;            // data rows (rows with no value at all are left out)
    QVector<int> rowNumbers;            // the sheet row (1-based) of each data row
    int titleRow = 0;                   // the sheet row of the titles (0: the sheet is empty)
};

// Called now and then with the share done (0..1000); returning false cancels the reading.
using TReadProgress = std::function<bool(int permille)>;

class TWorkbookReader {
public:
    virtual ~TWorkbookReader() = default;

    // The reader that fits the file's content (not its name: a workbook saved as web page with
    // the .xls extension is refused with a message). Null with *error set when the file cannot
    // be read.
    static std::unique_ptr<TWorkbookReader> Open(const QString &path, QString *error);

    virtual QStringList SheetNames() const = 0;
    // The sheet row (1-based) that holds the column titles; 0 (the default) finds it: the first
    // row in which at least two cells equal known titles (any letter case), or, when no row
    // does, the first row with a value.
    void SetTitleRow(int row) { m_titleRow = std::max(row, 0); }
    void SetKnownTitles(const QStringList &titles);
    // Reads one sheet. False with Error() set when the sheet cannot be read or the reading was
    // cancelled (Cancelled() tells which).
    bool ReadSheet(int index, TSheetData &out, const TReadProgress &progress = {});
    QString Error() const { return m_error; }
    bool Cancelled() const { return m_cancelled; }

    // The day of a spreadsheet date serial number. Workbooks count from 1900-01-01 = 1, with
    // the nonexistent day 1900-02-29 as 60 (so serials from 61 on are days since 1899-12-30),
    // or, with the 1904 flag, from 1904-01-01 = 0. Serial 60 and serials before the first
    // day give an invalid date.
    static QDate SerialDate(double serial, bool date1904);
    // The date and time of a serial number: a QDate when there is no time of day, a QDateTime
    // otherwise; the text "1900-02-29" for that day (kept visible rather than moved).
    static QVariant SerialValue(double serial, bool date1904);
    // "A", "B" ... "Z", "AA" ... for a zero-based column.
    static QString ColumnLetters(int col);

    // What a sheet may hold to be imported: a hostile or broken file (a cell in the last of
    // 16,384 columns, millions of rows) is refused with a message instead of being read on.
    static constexpr int MaxColumns = 256;        // A .. IV
    static constexpr int MaxRows = 1000000;

protected:
    // One row as read from the sheet (sheet row number 1-based, the title row being 1); the
    // cells may be shorter or longer than the others.
    struct TRawRow {
        int number = 0;
        TSheetRow cells;
    };
    virtual bool readRows(int index, QVector<TRawRow> &rows, const TReadProgress &progress) = 0;
    bool fail(const QString &message) { m_error = message; return false; }
    // The refusals of the limits above (false with Error() set), for the readers to call as
    // they meet a value in a column, and a new row.
    bool columnAllowed(const QString &sheet, int rowNumber, int column);
    bool rowAllowed(const QString &sheet, qsizetype rowsRead);
    bool cancel();
    QString m_error;
    bool m_cancelled = false;

private:
    int findTitleRow(const QVector<TRawRow> &raw) const;
    int m_titleRow = 0;
    QStringList m_knownTitles;   // simplified, lower case
};
