#pragma once
// The layouts of the salary transfer files that banks take (table gz_bankformat, one row per
// bank): file kind, encoding, delimiter, the columns in order, and optional header and trailer
// lines. The columns are kept as a JSON array in one text column, so a layout is read and
// written whole.
#include <QString>
#include <QStringList>
#include <QVector>

enum TgzBankFileKind { bfDelimited = 0, bfFixedWidth = 1, bfXlsx = 2 };

enum TgzBankColumnKind {
    bcField = 0,    // a field of the sheet row: 工资帐号, 姓名, 档案号, 身份证号, 部门
    bcItem = 1,     // a salary item by its label (实发工资)
    bcText = 2,     // a fixed text
    bcRowNo = 3     // 1, 2, 3 ... in the order written
};

struct RgzBankColumn {
    int Kind = bcField;
    QString Source;              // field name, item label or the fixed text
    QString Title;               // caption of the title row; empty: the source
    int Width = 0;               // fixed width: bytes in the file's encoding
    bool AlignRight = false;     // fixed width
    QString Pad = QStringLiteral(" ");   // fixed width: one character
    int Decimals = 2;            // numeric items

    QString Caption() const { return Title.isEmpty() ? (Kind == bcRowNo ? QStringLiteral("序号") : Source) : Title; }
    bool operator==(const RgzBankColumn &o) const;
};
using RgzBankColumns = QVector<RgzBankColumn>;

struct RgzBankFormat {
    int Id = 0;
    QString Name;
    int FileKind = bfDelimited;
    QString Encoding = QStringLiteral("GBK");   // "GBK" or "UTF-8"
    QString Delimiter = QStringLiteral(",");
    bool TitleRow = false;       // a row of column captions before the data
    RgzBankColumns Columns;
    // Lines before and after the rows; placeholders {笔数}, {合计}, {日期} (yyyyMMdd), {单位}.
    QString HeaderLine;
    QString TrailerLine;

    // Why the layout cannot write a file, empty when it can: no name, no columns, no delimiter
    // for delimited text, a column without width in fixed width, a pad of more than one
    // character, an unknown field, no amount column (a numeric item).
    QString Problem() const;
    // The first item column: the amount the bank pays (-1 when none).
    int AmountColumn() const;
    bool IsText() const { return FileKind != bfXlsx; }
};
using RgzBankFormats = QVector<RgzBankFormat>;

// The sheet fields a column may name, in the order the dialog offers them.
const QStringList &GzBankFields();
extern const QString GzBankFieldAccount;   // 工资帐号
extern const QString GzBankFieldName;      // 姓名
extern const QString GzBankFieldCode;      // 档案号
extern const QString GzBankFieldIdCard;    // 身份证号
extern const QString GzBankFieldDept;      // 部门
// The placeholders of header and trailer lines.
const QStringList &GzBankPlaceholders();
// "逗号分隔文本" ...
QString GzBankFileKindName(int kind);

QString GzBankColumnsToJson(const RgzBankColumns &columns);
// Columns of a stored layout; a text that is no column list gives none.
RgzBankColumns GzBankColumnsFromJson(const QString &json);

class TgzBankFormatSet {
public:
    // Every stored layout, by name.
    static RgzBankFormats All();
    // The layout of that name (Id 0 when there is none).
    static RgzBankFormat ByName(const QString &name);
    // Stores a new layout (Id 0: gets its key) or changes one. Refused with a message (false,
    // nothing written): a layout with a Problem(), a name another layout has.
    static bool Save(RgzBankFormat &f);
    static bool Delete(int id);
};
