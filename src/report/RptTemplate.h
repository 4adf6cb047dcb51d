#pragma once
// A report template of the system's own band report engine, and its XML text (what table
// report keeps in Fr3File, and what the designer opens and saves as a .fr3 file).
//
// Geometry is in millimetres, fonts in points. The format:
//
//   <report version="1" title="合同清单">
//     <page width="210" height="297" orientation="portrait"
//           left="10" top="10" right="10" bottom="10"/>
//     <band type="ReportTitle" height="18">
//       <text x="0" y="0" w="190" h="10" size="16" bold="1" align="center">[Title]</text>
//     </band>
//     <band type="GroupHeader" height="8" condition="d0.&quot;DeptName&quot;" pagebreak="1">...
//     <band type="MasterData" height="6" dataset="d0" stretch="1">
//       <text x="0" y="0" w="30" h="6" border="ltrb" wrap="1" stretch="1">[d0."EmpName"]</text>
//       <picture x="160" y="0" w="25" h="30" field="d0.&quot;Photo&quot;" file=""/>
//       <barcode x="120" y="0" w="40" h="12" symbology="code128" showtext="1">[d0."EmpId"]</barcode>
//       <line x="0" y="6" w="190" h="0" width="0.2"/>
//       <rect x="0" y="0" w="190" h="6" width="0.2" fill="#eeeeee"/>
//     </band>
//     <band type="GroupFooter" height="7">  <text ...>小计 [SUM(d0."Pay")]</text> </band>
//     <band type="ColumnFooter"/> <band type="PageFooter"/> <band type="Summary"/>
//   </report>
//
// Band types: ReportTitle (first page, top), PageHeader and PageFooter (every page),
// MasterData (once per row of its data set), GroupHeader / GroupFooter (around the rows that
// share the value of their condition; headers nest outside in, in template order, and the
// footer nearest the data closes the innermost group; pagebreak="1" starts each group on a
// new page), ColumnFooter (after the rows of each page), Summary (after the last
// row). Text objects mix plain text and expressions in square brackets: a field
// [d0."EmpName"], a variable [u_Company] (also [u."u_Company"]), [Page], [TotalPages], [Date],
// [Time], [Line] (row number), [Title], and aggregates [SUM(d0."Pay")], [COUNT()],
// [AVG(..)], [MIN(..)], [MAX(..)] over the rows the band closes (a group footer: its group;
// the column and page footers: the page; summary and title: every row).
//
// Column sets: a table too wide for the paper prints in sets of columns, like a spreadsheet.
// An object with set="2" prints only on the pages of the second set (its x counts from the
// body's left like any other); objects without set print on the pages of every set (titles,
// page numbers, the columns that say whose row it is). All pages of the first set come first,
// then all pages of the second one, each set over the same rows.
#include <QColor>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

class QByteArray;

// A template text this engine cannot read (not a template, broken, or of a newer version).
class ERptError : public std::runtime_error {
public:
    explicit ERptError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }
private:
    QString m_text;
};

enum class TRptBandType { ReportTitle, PageHeader, GroupHeader, MasterData, GroupFooter, ColumnFooter, PageFooter, Summary };
enum class TRptObjectType { Text, Picture, Line, Rect, Barcode };

QString RptBandTypeName(TRptBandType t);          // "MasterData"
QString RptBandCaption(TRptBandType t);           // "主数据"
bool RptBandTypeFromName(const QString &name, TRptBandType *out);

struct TRptObject {
    TRptObjectType type = TRptObjectType::Text;
    double x = 0, y = 0, w = 30, h = 6;           // mm, relative to the band's top left
    int columnSet = 0;                            // 0: on every column set's pages; n: only on set n's
    QString text;                                 // text and barcode content (with [..])
    // text
    QString fontFamily;                           // empty: the report's default font
    double fontSize = 9;                          // points
    bool bold = false, italic = false, underline = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    bool stretch = false;                         // grows the band to fit its text
    QString borders;                              // any of "l", "t", "r", "b"
    double lineWidth = 0.2;                       // mm: borders, lines, rectangles
    QColor color = Qt::black;
    QColor fill;                                  // invalid: no background
    // picture: a blob field (expression without brackets, e.g. d0."Photo") or a file
    QString field;
    QString file;
    bool keepAspect = true;
    // barcode
    QString symbology = QStringLiteral("code128");
    bool showText = true;
};

struct TRptBand {
    TRptBandType type = TRptBandType::MasterData;
    double height = 6;                            // mm (stretching bands grow beyond it)
    QString dataSet = QStringLiteral("d0");       // master data
    QString condition;                            // group header: expression, e.g. d0."DeptName"
    bool pageBreak = false;                       // group header: each group on a new page
    bool stretch = false;                         // height follows stretching texts
    std::vector<TRptObject> objects;
};

struct TRptPage {
    double width = 210, height = 297;             // mm, as printed (landscape swaps them)
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;
    double BodyWidth() const { return width - left - right; }
    double BodyHeight() const { return height - top - bottom; }
    void SetLandscape(bool on);                   // swaps width and height when it changes
};

class TRptTemplate {
public:
    QString title;                                // [Title]; the stored template's title
    TRptPage page;
    std::vector<TRptBand> bands;

    bool IsEmpty() const { return bands.empty(); }
    // The first band of a type (nullptr when none).
    const TRptBand *FindBand(TRptBandType t) const;
    // Bands in the order they print (title, page header, groups outside in, data ...).
    static int BandOrder(TRptBandType t);
    void SortBands();

    QByteArray ToXml() const;
    // Raises ERptError with a message for the user when the bytes are no template of this
    // engine (another program's file, broken XML, a newer version); the template is unchanged.
    static TRptTemplate FromXml(const QByteArray &bytes);
    // True when the bytes look like a template of this engine (cheap check of the root).
    static bool LooksLikeTemplate(const QByteArray &bytes);

    static constexpr int Version = 1;
};

// Building blocks for templates made in code: a text object and an empty band.
TRptObject RptText(double x, double y, double w, double h, const QString &text, double size = 9,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
TRptBand RptBand(TRptBandType type, double height, const QString &dataSet = QStringLiteral("d0"));

// Where the expression opened by the "[" at open ends: the index of its "]" (brackets in
// quoted names do not count), or -1 when it is not closed.
qsizetype RptExpressionEnd(const QString &text, qsizetype open);
