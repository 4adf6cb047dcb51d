// Employee import of generated lists (20 columns) into SQLite: reading the workbook, the
// preview with its checks, and the import in one transaction (the change history included), for
// 10,000 rows as .xlsx, .xls and .csv and 100,000 rows as .xlsx. The reading alone is measured apart.
// ORGBOOK_BENCH_IMPORT_DIR=folder keeps the generated workbooks there (for orgbook-cli import).
#include "BenchDatabase.h"
#include "personnel/Department.h"
#include "personnel/import/EmployeeImport.h"
#include "personnel/import/WorkbookReader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace {

// Writes generated 20-column employee lists as .xlsx (libxlsxwriter), .csv (by hand) and .xls (a
// Perl script) into Folder(), and reuses any file already there. kTitles gives the header row, and
// its index order is the column layout that every writer follows: 5 and 6 are dates, 8, 15 and 18
// are numbers, and Text fills the rest. Prepare makes departments 01 to 20, which are the codes
// that column 3 refers to. ReadOnly times TWorkbookReader alone. ReadCheckImport times mapping,
// preview and import through TEmployeeImport, then clears the imported rows with timing paused, so
// every iteration starts from the same tables.
const char *const kTitles[20] = {"姓名", "性别", "档案号", "部门编码", "岗位", "出生日期", "入职日期", "身份证号",
                                 "联系电话", "民族", "学历", "籍贯", "居住地址", "毕业学校", "所学专业", "身高",
                                 "工资帐号", "岗次", "岗次标准", "备注"};

// The static temporary folder lasts until the program ends. A non-empty ORGBOOK_BENCH_IMPORT_DIR
// wins and is created if missing, and files left there are reused by the writers' existence checks
// on later runs.
QString Folder()
{
    static QTemporaryDir tmp;
    const QString kept = qEnvironmentVariable("ORGBOOK_BENCH_IMPORT_DIR");
    if (!kept.isEmpty()) {
        QDir().mkpath(kept);
        return kept;
    }
    return tmp.path();
}

// Text for the string columns of data row r. Example for r = 123: column 2 is "B000123", column 3
// is 123 % 20 + 1 = 4, giving "04", and column 16 is "6222000000000123". Columns 5, 6, 8, 15 and
// 18 fall to the empty default because the writers put dates and numbers there themselves.
QString Text(int r, int c)
{
    switch (c) {
    case 0: return QStringLiteral("职员%1").arg(r);
    case 1: return r % 2 ? QStringLiteral("女") : QStringLiteral("男");
    case 2: return QStringLiteral("B%1").arg(r, 6, 10, QLatin1Char('0'));
    case 3: return QStringLiteral("%1").arg(r % 20 + 1, 2, 10, QLatin1Char('0'));
    case 4: return QStringLiteral("技术员");
    case 7: return QStringLiteral("3301061985%1").arg(r % 100000000, 8, 10, QLatin1Char('0'));
    case 9: return QStringLiteral("汉族");
    case 10: return QStringLiteral("本科");
    case 11: return QStringLiteral("浙江杭州");
    case 12: return QStringLiteral("杭州市西湖区文三路%1号").arg(r % 500);
    case 13: return QStringLiteral("浙江大学");
    case 14: return QStringLiteral("机械工程");
    case 16: return QStringLiteral("6222%1").arg(r, 12, 10, QLatin1Char('0'));
    case 17: return QStringLiteral("三级");
    case 19: return QStringLiteral("批量导入");
    default: return QString();
    }
}

QString WriteXlsx(int rows)
{
    // An existing file of the same row count is returned without being checked, so a changed
    // generator needs the old file removed first.
    const QString path = QDir(Folder()).filePath(QStringLiteral("staff%1.xlsx").arg(rows));
    if (QFile::exists(path))
        return path;
    lxw_workbook_options options = {};
    // In libxlsxwriter's constant-memory mode, rows must be written in increasing order; the loops
    // below write row 0 (titles) and then rows 1..rows in turn.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, "职员");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int c = 0; c < 20; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), kTitles[c], nullptr);
    for (int r = 0; r < rows; ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        for (int c = 0; c < 20; ++c) {
            if (c == 5 || c == 6) {
                // Days stop at 28, so every month is valid. For r = 123 the birth date is
                // 1963-04-12 and the join date is 2023-04-12.
                lxw_datetime d = {c == 5 ? 1960 + r % 40 : 2000 + r % 25, 1 + r % 12, 1 + r % 28, 0, 0, 0};
                worksheet_write_datetime(ws, row, lxw_col_t(c), &d, date);
            } else if (c == 8) {
                // The phone number exceeds a 32-bit int, so it goes in as a double; WriteCsv uses
                // a 64-bit literal for the same value.
                worksheet_write_number(ws, row, lxw_col_t(c), 13800000000.0 + r, nullptr);
            } else if (c == 15) {
                worksheet_write_number(ws, row, lxw_col_t(c), 150 + r % 40, nullptr);
            } else if (c == 18) {
                // r = 123 gives 2000 + 23 x 10.5 = 2241.5.
                worksheet_write_number(ws, row, lxw_col_t(c), 2000 + (r % 50) * 10.5, nullptr);
            } else {
                worksheet_write_string(ws, row, lxw_col_t(c), Text(r, c).toUtf8().constData(), nullptr);
            }
        }
    }
    // The file is only written out when the workbook is closed, so a failure there stops the
    // program.
    if (workbook_close(wb) != LXW_NO_ERROR)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The same list as comma-separated text (dates as yyyy-mm-dd), the form bulk lists often come in.
QString WriteCsv(int rows)
{
    // The whole text is built in memory and written once. No field is quoted, and none of the
    // generated values holds a comma.
    const QString path = QDir(Folder()).filePath(QStringLiteral("staff%1.csv").arg(rows));
    if (QFile::exists(path))
        return path;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QStringList line;
    for (const char *t : kTitles)
        line << QString::fromUtf8(t);
    QByteArray out = line.join(u',').toUtf8() + '\n';
    for (int r = 0; r < rows; ++r) {
        line.clear();
        for (int c = 0; c < 20; ++c) {
            if (c == 5 || c == 6)
                line << QDate(c == 5 ? 1960 + r % 40 : 2000 + r % 25, 1 + r % 12, 1 + r % 28).toString(Qt::ISODate);
            else if (c == 8)
                line << QString::number(13800000000LL + r);
            else if (c == 15)
                line << QString::number(150 + r % 40);
            else if (c == 18)
                line << QString::number(2000 + (r % 50) * 10.5);
            else
                line << Text(r, c);
        }
        out += line.join(u',').toUtf8() + '\n';
    }
    f.write(out);
    return path;
}

// The old format has no writer in C here: Perl's Spreadsheet::WriteExcel writes it.
QString WriteXls(int rows)
{
    const QString path = QDir(Folder()).filePath(QStringLiteral("staff%1.xls").arg(rows));
    if (QFile::exists(path))
        return path;
    // The script is written next to the workbooks and rewritten on every call that has to make a
    // new .xls.
    const QString script = QDir(Folder()).filePath(QStringLiteral("write.pl"));
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    QByteArray pl = "use strict; use utf8; use Spreadsheet::WriteExcel;\n"
                    "my ($file, $rows) = @ARGV; my $wb = Spreadsheet::WriteExcel->new($file);\n"
                    "my $ws = $wb->add_worksheet('职员'); my $d = $wb->add_format(num_format => 'yyyy-mm-dd');\n"
                    "my @t = (";
    // The titles become a Perl list, and the trailing comma is legal there.
    for (int c = 0; c < 20; ++c)
        pl += QByteArray("'") + kTitles[c] + "',";
    // The script repeats Text's string columns and the numeric columns 8, 15 and 18. The date
    // columns are written as numbers carrying the date format.
    pl += ");\n$ws->write_string(0, $_, $t[$_]) for 0..19;\n"
          "for my $r (0..$rows-1) { my $w = $r + 1;\n"
          " $ws->write_string($w,0,\"职员$r\"); $ws->write_string($w,1,$r%2?'女':'男');\n"
          " $ws->write_string($w,2,sprintf('B%06d',$r)); $ws->write_string($w,3,sprintf('%02d',$r%20+1));\n"
          " $ws->write_string($w,4,'技术员'); $ws->write_number($w,5,21916+$r%14000,$d); $ws->write_number($w,6,36526+$r%9000,$d);\n"
          " $ws->write_string($w,7,sprintf('3301061985%08d',$r%100000000)); $ws->write_number($w,8,13800000000+$r);\n"
          " $ws->write_string($w,9,'汉族'); $ws->write_string($w,10,'本科'); $ws->write_string($w,11,'浙江杭州');\n"
          " $ws->write_string($w,12,'杭州市西湖区文三路'.($r%500).'号'); $ws->write_string($w,13,'浙江大学');\n"
          " $ws->write_string($w,14,'机械工程'); $ws->write_number($w,15,150+$r%40);\n"
          " $ws->write_string($w,16,sprintf('6222%012d',$r)); $ws->write_string($w,17,'三级');\n"
          " $ws->write_number($w,18,2000+($r%50)*10.5); $ws->write_string($w,19,'批量导入'); }\n"
          "$wb->close();\n";
    f.write(pl);
    f.close();
    // QProcess::execute returns the exit code, or a negative value when perl cannot start or
    // crashes; any nonzero result stops the program.
    if (QProcess::execute(QStringLiteral("perl"), {script, path, QString::number(rows)}) != 0)
        qFatal("perl with Spreadsheet::WriteExcel is needed to write %s", qPrintable(path));
    return path;
}

// PrepareBenchDatabase fills only on its first call, so each import benchmark may call this.
void Prepare()
{
    PrepareBenchDatabase([] {
        for (int d = 1; d <= 20; ++d)
            Session.Execute(QStringLiteral("insert into department(Code, Name) values (:C, :N)"),
                            {MakeParam(QStringLiteral("C"), QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'))),
                             MakeParam(QStringLiteral("N"), QStringLiteral("部门%1").arg(d))});
    });
}

// When Open fails, the reader is null and its error text is used; when ReadSheet fails, the
// reader's own error is used. Either way the program stops.
TSheetData Read(const QString &path)
{
    QString error;
    auto reader = TWorkbookReader::Open(path, &error);
    TSheetData data;
    if (!reader || !reader->ReadSheet(0, data))
        qFatal("cannot read %s: %s", qPrintable(path), qPrintable(reader ? reader->Error() : error));
    return data;
}

// No database is needed here. Items are the data rows given by the argument.
void ReadOnly(benchmark::State &state, const QString &path)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Read(path).rows.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Read, preview with checks, import; the imported rows are removed again between runs.
void ReadCheckImport(benchmark::State &state, const QString &path)
{
    // Runs before the loop, so creating the database is never timed.
    Prepare();
    for (auto _ : state) {
        // A fresh importer each iteration, driven in the order sheet, preset mapping, preview,
        // import.
        TEmployeeImport im;
        im.SetSheet(Read(path));
        im.PresetMapping();
        im.LoadPreview();
        const TImportOutcome out = im.Import();
        if (out.result != TImportOutcome::Imported)
            state.SkipWithError(out.message.toUtf8().constData());
        // Cleanup is untimed. Deleting empjoin, employee and changelog in one transaction resets
        // the tables, so the next import meets no rows left from the last one.
        state.PauseTiming();
        InTransaction([] {
            Session.Execute(QStringLiteral("delete from empjoin"));
            Session.Execute(QStringLiteral("delete from employee"));
            Session.Execute(QStringLiteral("delete from changelog"));
        });
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The file is generated before the timing loop starts; only the first run of a row count pays for
// writing it.
void BM_ReadXlsx(benchmark::State &s) { ReadOnly(s, WriteXlsx(int(s.range(0)))); }
void BM_ReadXls(benchmark::State &s) { ReadOnly(s, WriteXls(int(s.range(0)))); }
void BM_ImportXlsx(benchmark::State &s) { ReadCheckImport(s, WriteXlsx(int(s.range(0)))); }
void BM_ImportXls(benchmark::State &s) { ReadCheckImport(s, WriteXls(int(s.range(0)))); }
void BM_ImportCsv(benchmark::State &s) { ReadCheckImport(s, WriteCsv(int(s.range(0)))); }

} // namespace

BENCHMARK(BM_ReadXlsx)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXls)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXlsx)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportXls)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportCsv)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
// The 100,000-row import runs once.
BENCHMARK(BM_ImportXlsx)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A QCoreApplication main, with no GUI platform needed.
ORGBOOK_BENCH_MAIN();
