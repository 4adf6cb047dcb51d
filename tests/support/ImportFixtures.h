/*
 * Header-only helpers that write import inputs to disk. ImportFixture resolves names in the
 * fixtures folder given by a compile-time macro. WriteZip packs named parts with minizip, and
 * WriteHandXlsx builds a minimal spreadsheet package on top of it from caller-supplied XML.
 * WriteStaffXlsx writes the staff sheet with libxlsxwriter, and WriteStaffCsv writes the same rows
 * as text, passing through ToGbk when GBK is asked for. The writers report failure by returning
 * false.
 */
#pragma once
// Workbooks for the import tests and benchmarks: the staff list of fixtures/staff.xls written
// again as .xlsx (libxlsxwriter) and as .csv, hand-made .xlsx parts for the cell kinds no
// writer here produces (1904 dates, inline texts, phonetic runs), and large generated lists.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <iconv.h>
#include <xlsxwriter.h>
#include <zip.h>

#ifndef ORGBOOK_TEST_FIXTURES
// When the build defines no folder, the macro is empty and ImportFixture returns "/" followed by
// the name.
#define ORGBOOK_TEST_FIXTURES ""
#endif

// The folder with the committed fixture files (tests/personnel/fixtures).
inline QString ImportFixture(const char *name)
{
    // The macro and "/" join at compile time, as adjacent string literals.
    return QStringLiteral(ORGBOOK_TEST_FIXTURES "/") + QString::fromUtf8(name);
}

// A zip archive of the given parts (name, content).
inline bool WriteZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts)
{
    // APPEND_STATUS_CREATE starts a new archive at the path, and a null handle means the file
    // could not be opened.
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z)
        return false;
    // Once a step fails, ok stays false and later calls are skipped, but zipClose still runs so
    // the handle is released; the result is true only if every step and the close succeeded.
    bool ok = true;
    for (const auto &p : parts) {
        // Zero-initialized file info gives each entry no timestamp or attributes.
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip64(z, p.first.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                                         nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        // The content size is passed as unsigned, as zipWriteInFileInZip takes it.
        ok = ok && zipWriteInFileInZip(z, p.second.constData(), unsigned(p.second.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(z) == ZIP_OK;
    }
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

// A minimal workbook: one sheet with the given sheetData XML, the given styles part and the
// shared texts, in the 1900 or 1904 date system. A sheetData that holds "<sheetData" is taken
// as the whole sheet part.
inline bool WriteHandXlsx(const QString &path, const QByteArray &sheetData, const QByteArray &cellXfs,
                          const QByteArray &numFmts, const QStringList &shared, bool date1904)
{
    // Shared strings that start with '<' go inside <si> as they are, for rich or phonetic runs;
    // others are wrapped in <t>, so "张三" becomes <si><t>张三</t></si>. Texts are not escaped, so
    // callers pass XML-ready text.
    QByteArray sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QString &s : shared)
        sst += s.startsWith(u'<') ? QByteArray("<si>" + s.toUtf8() + "</si>")
                                  : QByteArray("<si><t>" + s.toUtf8() + "</t></si>");
    sst += "</sst>";
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // The workbook reaches its sheet through rId7 and an absolute target naming data.xml, and
    // reaches styles and shared strings through relative targets, so a reader must follow the
    // relationships to find these parts.
    return WriteZip(path, {
        {QStringLiteral("_rels/.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
         "</Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<workbook " + ns + ">" + (date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>")
             + "<sheets><sheet name=\"名单\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/data.xml\"/>"
         "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
         "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "</Relationships>"},
        {QStringLiteral("xl/styles.xml"),
         "<styleSheet " + ns + "><numFmts>" + numFmts + "</numFmts>"
             "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>" + cellXfs + "</cellXfs></styleSheet>"},
        {QStringLiteral("xl/sharedStrings.xml"), sst},
        {QStringLiteral("xl/worksheets/data.xml"),
         sheetData.contains("<sheetData") ? sheetData
                                          : "<worksheet " + ns + "><sheetData>" + sheetData + "</sheetData></worksheet>"},
    });
}

// The staff list (as fixtures/staff.xls holds it): titles, two full rows, a blank row, a
// short row; a second sheet "其他".
inline bool WriteStaffXlsx(const QString &path)
{
    // workbook_new returns null when the workbook cannot be created.
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "人员");
    // The two rows use different date formats: an ISO format and one with Chinese year, month and
    // day literals.
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *cn = workbook_add_format(wb);
    format_set_num_format(cn, "yyyy\"年\"m\"月\"d\"日\"");
    const char *titles[] = {"姓名", "档案号", "部门编码", "出生日期", "身份证号", "联系电话", "身高", "岗次标准"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), titles[c], nullptr);
    // The phone is written as a number, so the cell holds 13800138000 rather than text, while the
    // ID stays a string to keep its letter X.
    struct Row { const char *name, *code, *dept; lxw_datetime born; lxw_format *fmt; const char *id; double tel, height, bz; };
    const Row rows[] = {
        {"张三", "0012", "01", {1985, 7, 21, 0, 0, 0}, date, "110101199001011234", 13800138000.0, 175, 3100.5},
        {"李四", "0013", "0101", {1990, 1, 2, 0, 0, 0}, cn, "11010119900102123X", 13900139000.0, 168, 2800},
    };
    // Data rows 1 and 2 follow the titles; row 3 is left blank, and row 4 is the short row.
    lxw_row_t r = 1;
    for (const Row &row : rows) {
        worksheet_write_string(ws, r, 0, row.name, nullptr);
        worksheet_write_string(ws, r, 1, row.code, nullptr);
        worksheet_write_string(ws, r, 2, row.dept, nullptr);
        // The date is copied because worksheet_write_datetime takes a non-const pointer and rows
        // is const.
        lxw_datetime born = row.born;
        worksheet_write_datetime(ws, r, 3, &born, row.fmt);
        worksheet_write_string(ws, r, 4, row.id, nullptr);
        worksheet_write_number(ws, r, 5, row.tel, nullptr);
        worksheet_write_number(ws, r, 6, row.height, nullptr);
        worksheet_write_number(ws, r, 7, row.bz, nullptr);
        ++r;
    }
    // The short row has only name, code, department and a text phone; columns 3, 4, 6 and 7 stay
    // empty.
    worksheet_write_string(ws, 4, 0, "王五", nullptr);
    worksheet_write_string(ws, 4, 1, "0014", nullptr);
    worksheet_write_string(ws, 4, 2, "01", nullptr);
    worksheet_write_string(ws, 4, 5, "010-88886666", nullptr);
    lxw_worksheet *other = workbook_add_worksheet(wb, "其他");
    worksheet_write_string(other, 0, 0, "说明", nullptr);
    // The file is written on close, so only LXW_NO_ERROR from workbook_close counts as success.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// Converts UTF-8 to GB18030 with iconv; GB18030 encodes these Chinese characters with the same
// bytes as GBK. The buffer is twice the UTF-8 length plus 16, and it is cut to what was written;
// for example "张三" is 6 UTF-8 bytes, leaving 24 of 28 bytes unused, so 4 bytes remain.
inline QByteArray ToGbk(const QString &text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 2 + 16, '\0');
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    char *src = const_cast<char *>(in.constData());
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    char *dst = out.data();
    iconv(cd, &src, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

// The staff list as comma-separated text, in UTF-8 or in GBK.
inline bool WriteStaffCsv(const QString &path, bool gbk)
{
    // The same rows as the workbook: the second birth date in slash form, a blank line of commas,
    // and a short line with only name, code, department and phone.
    const QString text = QStringLiteral(
        "姓名,档案号,部门编码,出生日期,身份证号,联系电话,身高,岗次标准\r\n"
        "张三,0012,01,1985-07-21,110101199001011234,13800138000,175,3100.5\r\n"
        "李四,0013,0101,1990/1/2,11010119900102123X,13900139000,168,2800\r\n"
        ",,,,,,,\r\n"
        "王五,0014,01,,,010-88886666,,\r\n");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Any positive byte count from the write is taken as success.
    return f.write(gbk ? ToGbk(text) : text.toUtf8()) > 0;
}
