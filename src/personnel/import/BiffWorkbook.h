#pragma once
// What the .xls reader needs beyond FreeXL, read from the workbook's own records: the result
// each formula cell last had (FreeXL gives formula cells as empty) and the number format of
// each number cell (FreeXL gives none), so that a formula shows its value and a number typed
// under "00000" keeps its leading zeros.
//
// An .xls file is a compound document: fixed-size sectors chained by an allocation table, a
// directory of named streams, small streams kept in a stream of their own. The "Workbook"
// stream holds BIFF8 records: the workbook's globals (formats, cell styles, the date system,
// the sheets with the position of each), then one run of records per sheet. A FORMULA record
// holds its cell's last result: a number, or a mark for text (the text follows in a STRING
// record), yes/no, an error or an empty text.
#include "personnel/import/NumberFormat.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class TBiffWorkbook {
public:
    // Null with *error set when the file is no workbook of Excel 97 or later, is protected by a
    // password or is damaged.
    static std::unique_ptr<TBiffWorkbook> Open(const QString &path, QString *error);

    int SheetCount() const { return int(m_sheets.size()); }
    // The sheet of that name (-1: none).
    int IndexOf(const QString &name) const;
    bool Date1904() const { return m_date1904; }
    // The cells of a sheet (in the order of the workbook's sheets) that FreeXL leaves out or
    // shows without their format: every formula cell with its result as the readers give
    // cells, and every number cell whose format shows it otherwise than its digits.
    const QHash<quint32, QVariant> &Cells(int sheet) const { return m_sheets[sheet].cells; }
    // One past the last row and column of those cells.
    int Rows(int sheet) const { return m_sheets[sheet].rows; }
    int Columns(int sheet) const { return m_sheets[sheet].columns; }
    static quint32 Key(int row, int column) { return quint32(row) << 8 | quint32(column & 0xFF); }

private:
    struct TSheet {
        QString name;
        quint32 offset = 0;
        QHash<quint32, QVariant> cells;
        int rows = 0;
        int columns = 0;
    };
    TBiffWorkbook() = default;
    bool readGlobals(const QByteArray &stream, QString *error);
    bool readSheet(const QByteArray &stream, TSheet &sheet);
    void put(TSheet &sheet, int row, int column, QVariant value);
    TNumberFormat formatOf(int xf) const;

    QString m_path;
    QVector<TSheet> m_sheets;
    QHash<int, QString> m_formatCodes;   // FORMAT records: number -> code
    QVector<int> m_xfFormats;            // XF records: the format number of each cell style
    bool m_date1904 = false;
};
