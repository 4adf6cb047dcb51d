#pragma once
// Comma-separated text (.csv): one sheet named after the file. The text is UTF-8 (with or
// without a byte-order mark), UTF-16 with its mark, or, when it is no valid UTF-8, GBK as
// Chinese Excel saves it. The separator is the comma, or the semicolon or tab when the title
// line has more of those. Quoted cells may hold separators, doubled quotes and line breaks.
// Every cell is a text: the import converts it by its target.
#include "personnel/import/WorkbookReader.h"

class TCsvReader : public TWorkbookReader {
public:
    static std::unique_ptr<TCsvReader> Open(const QString &path, QString *error);
    QStringList SheetNames() const override { return {m_name}; }

    // The text of the file's bytes (byte-order marks, then UTF-8, else GBK).
    static QString Decode(const QByteArray &bytes);

protected:
    bool readRows(int index, QVector<TRawRow> &rows, const TReadProgress &progress) override;

private:
    TCsvReader() = default;
    QString m_path;
    QString m_name;
};
