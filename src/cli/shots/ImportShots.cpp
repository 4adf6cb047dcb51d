// Screenshots of the import wizard's four pages over a sample workbook whose departments are
// those of the screenshot database (one row names a department that does not exist, so the
// preview shows how a problem is marked). The list stands under a title row, as clerks write it.
#include "cli/Screenshots.h"

#include "data/engine/Database.h"
#include "personnel/Department.h"
#include "personnel/forms/EmployeeImporterFrm.h"

#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStandardPaths>
#include <xlsxwriter.h>

namespace {

QString SampleWorkbook()
{
    // Same temp path on every call, so each call overwrites the previous workbook.
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("orgbook-import-sample.xlsx"));
    QStringList depts;
    // Takes at most the first four department codes in code order; with none, 01 stands in so the
    // modulo below never divides by zero.
    QSqlQuery q = Session.Select(QStringLiteral("select Code from department order by Code"));
    while (q.next() && depts.size() < 4)
        depts << q.value(0).toString();
    if (depts.isEmpty())
        depts << QStringLiteral("01");
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "新职员");
    workbook_add_worksheet(wb, "说明");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    const char *titles[] = {"姓名", "性别", "档案号", "部门编码", "岗位", "出生日期", "入职日期", "身份证号", "手机"};
    // Row 0 holds the merged title across all nine columns, row 1 the headers, and data starts at
    // row 2.
    worksheet_merge_range(ws, 0, 0, 0, 8, "2026年新进员工花名册", nullptr);
    for (int c = 0; c < 9; ++c)
        worksheet_write_string(ws, 1, lxw_col_t(c), titles[c], nullptr);
    const char *names[] = {"陈晓东", "林静", "周国平", "吴海燕", "郑志强", "孙丽", "何建华", "高敏"};
    for (int r = 0; r < 8; ++r) {
        const lxw_row_t row = lxw_row_t(r + 2);
        worksheet_write_string(ws, row, 0, names[r], nullptr);
        // Even rows get one gender value and odd rows the other.
        worksheet_write_string(ws, row, 1, r % 2 ? "女" : "男", nullptr);
        worksheet_write_string(ws, row, 2, QStringLiteral("X%1").arg(2601 + r).toUtf8().constData(), nullptr);
        // Row 5 gets code 99 instead of one read from the table. The rest cycle through the codes:
        // with four codes, row 6 uses the third.
        const QString dept = r == 5 ? QStringLiteral("99") : depts[r % depts.size()];
        worksheet_write_string(ws, row, 3, dept.toUtf8().constData(), nullptr);
        worksheet_write_string(ws, row, 4, r % 3 ? "技术员" : "操作工", nullptr);
        // Birth dates run from 1980-01-03 for row 0 to 1994-08-24 for row 7.
        lxw_datetime born = {1980 + r * 2, 1 + r, 3 + r * 3, 0, 0, 0};
        worksheet_write_datetime(ws, row, 5, &born, date);
        lxw_datetime joined = {2026, 3, 1, 0, 0, 0};
        worksheet_write_datetime(ws, row, 6, &joined, date);
        worksheet_write_string(ws, row, 7, QStringLiteral("3301061980%1%2").arg(r + 1, 2, 10, QLatin1Char('0')).arg(1230 + r).toUtf8().constData(), nullptr);
        // The phone column is written as a number, not as a string, and each row adds 1111 to it.
        worksheet_write_number(ws, row, 8, 13800138000.0 + r * 1111, nullptr);
    }
    workbook_close(wb);
    return path;
}

// Page 0 is the bare wizard. For page n the sample workbook is written, its path is entered, and
// Next is pressed n times.
QWidget *WizardAt(int page)
{
    auto *dlg = new TEmployeeImporterFrm;
    if (page > 0) {
        dlg->edtFile->setText(QDir::toNativeSeparators(SampleWorkbook()));
        for (int i = 0; i < page; ++i)
            dlg->NextClick();
    }
    return dlg;
}

TScreenshotRegistrar regPrepare(QStringLiteral("import_1_prepare"), [] { return WizardAt(0); });
TScreenshotRegistrar regSource(QStringLiteral("import_2_source"), [] { return WizardAt(1); });
TScreenshotRegistrar regMapping(QStringLiteral("import_3_mapping"), [] { return WizardAt(2); });
TScreenshotRegistrar regPreview(QStringLiteral("import_4_preview"), [] { return WizardAt(3); });

} // namespace
