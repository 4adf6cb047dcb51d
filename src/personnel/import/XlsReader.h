#pragma once
// Excel 97-2003 workbooks (.xls) through FreeXL, which decodes shared texts to UTF-8 and marks
// date cells by their number format (in the 1900 and the 1904 date system); the results of
// formula cells and the number formats, which FreeXL does not give, come from TBiffWorkbook.
#include "personnel/import/BiffWorkbook.h"
#include "personnel/import/WorkbookReader.h"

class TXlsReader : public TWorkbookReader {
public:
    ~TXlsReader() override;
    static std::unique_ptr<TXlsReader> Open(const QString &path, QString *error);
    QStringList SheetNames() const override { return m_sheets; }

protected:
    bool readRows(int index, QVector<TRawRow> &rows, const TReadProgress &progress) override;

private:
    TXlsReader() = default;
    const void *m_handle = nullptr;
    QStringList m_sheets;
    std::unique_ptr<TBiffWorkbook> m_records;
};
