#pragma once
// Excel 2007+ workbooks (.xlsx): a zip archive of XML parts, read with minizip and
// QXmlStreamReader. Texts come from the shared-string table or the cell itself; a number is a
// date when its cell style's number format is one (built-in date formats and custom formats
// such as "yyyy年m月d日"), counted in the workbook's 1900 or 1904 date system.
#include "personnel/import/WorkbookReader.h"

#include <QHash>

class TXlsxReader : public TWorkbookReader {
public:
    ~TXlsxReader() override;
    static std::unique_ptr<TXlsxReader> Open(const QString &path, QString *error);
    QStringList SheetNames() const override { return m_sheets; }

    enum class FormatKind { Number, Date, Time };
    // What a number format shows: quoted texts, escaped characters, colours and conditions
    // are no date parts; "[h]:mm" is a duration, shown as a time.
    static FormatKind KindOfFormat(int numFmtId, const QString &formatCode);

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
    QVector<FormatKind> m_styleKinds;   // per cell style (the "s" attribute)
    bool m_date1904 = false;
};
