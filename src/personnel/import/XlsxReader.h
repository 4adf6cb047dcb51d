#pragma once
// Excel 2007+ workbooks (.xlsx): a zip archive of XML parts, read with minizip and
// QXmlStreamReader. Texts come from the shared-string table or the cell itself; a number is a
// date when its cell style's number format is one (built-in date formats and custom formats
// such as "yyyy年m月d日"), counted in the workbook's 1900 or 1904 date system, and otherwise
// shown as its number format shows it. A formula cell holds its last result in its value.
#include "personnel/import/NumberFormat.h"
#include "personnel/import/WorkbookReader.h"

#include <QHash>

class TXlsxReader : public TWorkbookReader {
public:
    ~TXlsxReader() override;
    static std::unique_ptr<TXlsxReader> Open(const QString &path, QString *error);
    QStringList SheetNames() const override { return m_sheets; }
    // Worksheets are read by a scanner of their own; this reads them with QXmlStreamReader
    // instead, the reference the scanner is checked against.
    void SetReferenceParser(bool on) { m_referenceParser = on; }
    // Whether the last sheet read was one the scanner left to QXmlStreamReader.
    bool ScannerFellBack() const { return m_scannerUnsure; }

protected:
    bool readRows(int index, QVector<TRawRow> &rows, const TReadProgress &progress) override;

private:
    TXlsxReader() = default;
    bool entry(const QString &name, QByteArray &out);
    bool readWorkbook();
    bool readStyles(const QString &part);
    bool readSharedStrings(const QString &part);

    void *m_zip = nullptr;
    QString m_path;
    QStringList m_sheets;
    QStringList m_sheetParts;       // the zip entry of each sheet
    QStringList m_shared;           // shared-string table
    QVector<TNumberFormat> m_styleFormats;   // per cell style (the "s" attribute)
    bool m_date1904 = false;
    bool m_calcOnLoad = false;      // written by a program that leaves calculating to the reader
    bool m_referenceParser = false;
    bool m_scannerUnsure = false;
};
