// import: employees from a workbook (.xlsx, .xls, .csv), with the wizard's mapping, checks and
// all-or-nothing import, for scripted use and for large lists.
#include "CliCommand.h"

#include "data/hxLib.h"
#include "personnel/import/EmployeeImport.h"
#include "personnel/import/WorkbookReader.h"
#include "system/EmpLabels.h"
#include "system/hxProj.h"
#include "system/KeyValue.h"

#include <QElapsedTimer>

namespace {

// Printed to stderr for an unknown option, an option left without its value, a second file name,
// or no file at all.
const char *const kUsage =
    "用法: orgbook-cli import 文件 [--sheet N] [--header-row N] [--map \"标题=字段,...\"] [--dry-run]\n"
    "  --sheet N    第N张工作表(从1数起)或工作表的名称; 默认第一张\n"
    "  --header-row N  列标题在第N行(从1数起), 上面的行不导入; 默认是第一个有两个以上标题与字段标签相同的行\n"
    "  --map        另外指定对应关系: 列标题=职员字段(字段名如 Code 或标签如 档案号); \"标题=\" 表示该列不导入\n"
    "  --dry-run    只检查, 不写入数据库\n"
    "标题与字段标签相同的列自动对应. 只有全部行都导入成功时退出码才是0.\n";

// What to do when the chosen sheet lacks a required column: when the workbook has other sheets,
// they are named and the one whose titles give every required field is suggested by --sheet.
QString missingColumnsHint(TWorkbookReader &reader, int sheet, const QStringList &missing)
{
    const QStringList names = reader.SheetNames();
    QString text = QStringLiteral("工作表\"%1\"中必须的字段\"%2\"没有对应的列.")
                       .arg(names[sheet], missing.join(QStringLiteral("\", \"")));
    // With a single sheet there is no other sheet to suggest, so only the header-row and map
    // advice is given.
    if (names.size() < 2)
        return text + QStringLiteral(" 请用 --header-row N 指定标题所在的行, 或用 --map \"列标题=字段\" 指定对应关系.\n");
    QStringList listed;
    int fits = -1;
    // Back to row 0, the default when --header-row is absent, so the other sheets are probed with
    // the same automatic title search rather than the user's row.
    reader.SetTitleRow(0);
    for (int i = 0; i < names.size(); ++i) {
        listed << QStringLiteral("%1 %2").arg(i + 1).arg(names[i]);
        TSheetData other;
        // Every sheet is listed, but only sheets other than the chosen one are probed, and probing
        // stops at the first fit.
        if (fits >= 0 || i == sheet || !reader.ReadSheet(i, other))
            continue;
        // A throwaway import with the default mapping: a sheet fits when no required field is left
        // without a column.
        TEmployeeImport probe;
        probe.SetSheet(std::move(other));
        probe.PresetMapping();
        if (probe.MissingRequired().isEmpty())
            fits = i;
    }
    text += QStringLiteral(" 工作簿中的工作表: %1.").arg(listed.join(QStringLiteral(", ")));
    if (fits >= 0)
        return text + QStringLiteral(" 职员名单在工作表\"%1\"上: 请加 --sheet %2 再导入.\n").arg(names[fits]).arg(fits + 1);
    return text + QStringLiteral(" 请用 --sheet N 选择职员名单所在的工作表(从1数起), --header-row N "
                                 "指定标题所在的行, 或用 --map \"列标题=字段\" 指定对应关系.\n");
}

int runImport(TCliContext &ctx)
{
    QString file, sheetArg, mapArg;
    int headerRow = 0;
    bool dryRun = false;
    QStringList args = ctx.args;
    // An option that takes a value consumes the next argument only when there is one; otherwise
    // the bare option falls to the last branch and gives usage.
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == u"--sheet" && !args.isEmpty())
            sheetArg = args.takeFirst();
        else if (a == u"--header-row" && !args.isEmpty()) {
            bool numeric = false;
            headerRow = args.takeFirst().toInt(&numeric);
            // 0 is the default and is not accepted here; text such as "x" or "-3" gives exit 2.
            if (!numeric || headerRow < 1) {
                CliErr(QStringLiteral("--header-row 后面应是标题所在的行号(从1数起).\n"));
                return 2;
            }
        } else if (a == u"--map" && !args.isEmpty())
            mapArg = args.takeFirst();
        else if (a == u"--dry-run")
            dryRun = true;
        else if (!a.startsWith(u'-') && file.isEmpty())
            file = a;
        else {
            CliErr(QString::fromUtf8(kUsage));
            return 2;
        }
    }
    if (file.isEmpty()) {
        CliErr(QString::fromUtf8(kUsage));
        return 2;
    }
    EmpLabels.Load(KeyValues);   // renamed captions match renamed column titles

    QElapsedTimer clock;
    clock.start();
    QString error;
    auto reader = TWorkbookReader::Open(file, &error);
    if (!reader) {
        CliErr(error + u'\n');
        return 1;
    }
    int sheet = 0;
    if (!sheetArg.isEmpty()) {
        bool numeric = false;
        // A number counts from 1, so --sheet 2 selects index 1 and --sheet 0 gives -1; other text
        // is looked up as a sheet name, where an unknown name also gives -1, which the range check
        // rejects.
        sheet = sheetArg.toInt(&numeric) - 1;
        if (!numeric)
            sheet = int(reader->SheetNames().indexOf(sheetArg));
        if (sheet < 0 || sheet >= reader->SheetNames().size()) {
            CliErr(QStringLiteral("没有工作表\"%1\". 工作簿中的工作表: %2\n")
                       .arg(sheetArg, reader->SheetNames().join(QStringLiteral(", "))));
            return 2;
        }
    }
    TSheetData data;
    // The title row and the known captions are set before reading, so the reader can find the
    // title row.
    reader->SetTitleRow(headerRow);
    reader->SetKnownTitles(TEmployeeImport::Captions());
    if (!reader->ReadSheet(sheet, data)) {
        CliErr(reader->Error() + u'\n');
        return 1;
    }
    // restart returns the elapsed milliseconds and resets the clock, so reading, checking and
    // importing are each timed on their own.
    const qint64 readMs = clock.restart();

    TEmployeeImport import;
    import.SetSheet(std::move(data));
    import.PresetMapping();
    // The --map text is applied on top of the automatic mapping; a bad mapping is a usage error
    // with exit 2.
    if (!mapArg.isEmpty() && !import.ApplyMappingText(mapArg, &error)) {
        CliErr(error + u'\n');
        return 2;
    }
    QStringList pairs;
    // Lists each target that has a source column as column title=field name.
    for (int t = 0; t < TEmployeeImport::TargetCount(); ++t)
        if (import.Source(t) >= 0)
            pairs << QStringLiteral("%1=%2").arg(import.Sheet().titles[import.Source(t)], TEmployeeImport::Target(t).field);
    CliOut(QStringLiteral("工作表\"%1\": 标题在第%2行, %3行数据; 对应关系: %4\n")
               .arg(reader->SheetNames()[sheet]).arg(import.Sheet().titleRow).arg(import.Sheet().rows.size())
               .arg(pairs.isEmpty() ? QStringLiteral("(无)") : pairs.join(QStringLiteral(", "))));
    const QStringList missing = import.MissingRequired();
    // Missing required columns stop the command before any row is checked.
    if (!missing.isEmpty()) {
        CliErr(missingColumnsHint(*reader, sheet, missing));
        return 1;
    }
    import.LoadPreview();
    const int problems = import.Check();
    const qint64 checkMs = clock.restart();
    // Any problem blocks the whole import, and every issue is printed first.
    if (problems > 0) {
        for (const TImportIssue &issue : import.Issues())
            CliErr(issue.text + u'\n');
        CliErr(QStringLiteral("有%1处问题, 没有导入任何职员.\n").arg(problems));
        return 1;
    }
    int rows = 0;
    // Counts only the rows that the import will not skip.
    for (int r = 0; r < import.RowCount(); ++r)
        rows += import.Skipped(r) ? 0 : 1;
    if (dryRun) {
        CliOut(QStringLiteral("检查通过: %1名职员可以导入(试运行, 没有写入数据库). 读取 %2 ms, 检查 %3 ms\n")
                   .arg(rows).arg(readMs).arg(checkMs));
        // A dry run exits 1 when no row would be imported.
        return rows > 0 ? 0 : 1;
    }
    const TImportOutcome out = import.Import();
    const qint64 importMs = clock.elapsed();
    if (out.result != TImportOutcome::Imported) {
        CliErr(out.message + u'\n');
        return 1;
    }
    CliOut(QStringLiteral("导入成功: %1名职员, Id %2-%3. 读取 %4 ms, 检查 %5 ms, 导入 %6 ms\n")
               .arg(out.imported).arg(out.firstId).arg(out.firstId + out.imported - 1)
               .arg(readMs).arg(checkMs).arg(importMs));
    return 0;
}

// needsConnection is true because the import writes into the session database.
TCliRegistrar reg({QStringLiteral("import"),
                   QStringLiteral("import FILE [--sheet N] [--header-row N] [--map \"标题=字段,...\"] [--dry-run]   从工作簿导入职员"),
                   true, false, runImport});

} // namespace
