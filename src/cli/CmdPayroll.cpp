// payroll: batch work on payroll months and a check of the salary sheet as the grid shows it.
#include "CliCommand.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "payroll/GzAccountSet.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzBankFile.h"
#include "payroll/GzBankFormat.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzTaxRate.h"
#include "payroll/GzTemplate.h"
#include "payroll/forms/GzPayslipPrint.h"
#include "personnel/Department.h"
#include "session/Operator.h"
#include "system/hxProj.h"

#include <QDir>
#include <QFileInfo>

#include <QElapsedTimer>
#include <QHash>
#include <cmath>
#include <optional>

namespace {

// Usage text that usageError prints. Every action runPayroll dispatches is listed here with its
// arguments, so a new action needs a line added here as well.
const QString Usage = QStringLiteral(
    "用法: orgbook-cli payroll create-month YEAR MONTH [--copy]\n"
    "       orgbook-cli payroll sheet --year Y --month M --set ID [--stored]\n"
    "       orgbook-cli payroll save --year Y --month M --set ID\n"
    "       orgbook-cli payroll delete-month YEAR MONTH\n"
    "       orgbook-cli payroll lock|unlock YEAR MONTH\n"
    "       orgbook-cli payroll check [--year Y] [--month M] [--set ID]\n"
    "       orgbook-cli payroll tax --income X | --bonus X [--year Y]\n"
    "       orgbook-cli payroll new-set NAME [--template N]   (N: 0 空账套, 1 工资账套 (含个税, 累计预扣法))\n"
    "       orgbook-cli payroll bankfile --year Y --month M --set ID --format NAME --out FILE [--unlocked]\n"
    "       orgbook-cli payroll payslips --year Y --month M --set ID --out DIR [--one-file FILE.pdf] [--title T]\n");

// Writes the usage text to stderr and returns 2. Callers return that value directly, so a
// malformed command line exits with 2, while failures of the work itself exit with 1.
int usageError()
{
    CliErr(Usage);
    return 2;
}

// *out is overwritten even when parsing fails (QString::toInt then yields 0), so callers must test
// the returned flag, not the value. For example, "12a" gives false and leaves 0 in *out.
bool toInt(const QString &s, int *out)
{
    bool ok = false;
    *out = s.toInt(&ok);
    return ok;
}

// "YEAR MONTH" as the two arguments after the action.
bool yearMonthArgs(const QStringList &args, TYearMonth *ym)
{
    // args.at(0) is the action, so "create-month Y M" has size 3. Extra trailing arguments are not
    // rejected here, and each caller checks args.size() itself.
    return args.size() >= 3 && toInt(args.at(1), &ym->Year) && toInt(args.at(2), &ym->Month);
}

// --year Y --month M --set ID [--stored]
struct TSheetArgs {
    TYearMonth ym;
    // Zero means the option was not given; sheetArgs rejects that.
    int setId = 0;
    bool stored = false;
};
// Each option except --stored consumes the next argument as its integer value, and repeating an
// option keeps the last value. With allowStored false ("save"), --stored falls through to the
// lookup and fails as an unknown option. The result is true only when year, month and set are all
// positive.
bool sheetArgs(const QStringList &args, TSheetArgs *out, bool allowStored)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (a == QLatin1String("--stored") && allowStored) {
            out->stored = true;
            continue;
        }
        // A value-taking option at the very end has no value to read, which fails the whole parse.
        if (i + 1 >= args.size())
            return false;
        int *target = a == QLatin1String("--year") ? &out->ym.Year
                    : a == QLatin1String("--month") ? &out->ym.Month
                    : a == QLatin1String("--set") ? &out->setId : nullptr;
        // The ++i consumes the value so the next pass does not read it as an option. An unknown
        // option leaves target null and fails.
        if (!target || !toInt(args.at(++i), target))
            return false;
    }
    return out->ym.Year > 0 && out->ym.Month > 0 && out->setId > 0;
}

// Linear search over the stored accounts that copies the match into *out. On a miss it prints the
// error naming the id itself, so callers only need to return 1.
bool findAccount(int id, RgzAccount *out)
{
    for (const RgzAccount &a : TgzAccountSet::AllAccounts())
        if (a.Id == id) {
            *out = a;
            return true;
        }
    CliErr(QStringLiteral("没有编号为 %1 的工资账套\n").arg(id));
    return false;
}

// Takes the string by value, so the caller's text is not changed. Tabs and line breaks become
// spaces, which keeps each cell in one tab-separated column and each record on one line of output.
QString cellText(QString s)
{
    return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// Writes the sheet as tab-separated text: a header line of the visible fields' display names, then
// one line per record, walking the set's cursor from First to Eof. The text is built whole and
// written once. The cursor is left at Eof, and the result is always 0.
int printSheet(TgzAccountableSet &s)
{
    const QList<TField *> cols = s.VisibleFields();
    QStringList line;
    for (const TField *f : cols)
        line << cellText(f->DisplayName());
    QString out = line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (s.First(); !s.Eof(); s.Next()) {
        line.clear();
        for (const TField *f : cols)
            line << cellText(f->DisplayText());
        out += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    CliOut(out);
    return 0;
}

// payroll check: every stored month (or the one given) of every set (or the one given)
// recalculated from its formulas; each stored value that differs is listed. Locked months are
// checked as well and never changed.
int checkMonths(const QStringList &args)
{
    int year = 0, month = 0, setId = 0;
    // Options here step by two, so every option must carry a value. A year, month or set left at 0
    // means all of them.
    for (int i = 1; i < args.size(); i += 2) {
        const QString a = args.at(i);
        int *target = a == QLatin1String("--year") ? &year
                    : a == QLatin1String("--month") ? &month
                    : a == QLatin1String("--set") ? &setId : nullptr;
        if (!target || i + 1 >= args.size() || !toInt(args.at(i + 1), target))
            return usageError();
    }
    QVector<RgzAccount> accounts;
    for (const RgzAccount &a : TgzAccountSet::AllAccounts())
        if (setId == 0 || a.Id == setId)
            accounts.append(a);
    // A set id was given but matched no account. findAccount is called only for its "no such set"
    // message and exit status.
    if (setId != 0 && accounts.isEmpty()) {
        RgzAccount none;
        return findAccount(setId, &none) ? 0 : 1;
    }
    QVector<TYearMonth> months;
    {
        TgzMonthSet all;
        all.Open();
        for (all.First(); !all.Eof(); all.Next()) {
            const TYearMonth ym = all.GetYearMonth();
            if ((year == 0 || ym.Year == year) && (month == 0 || ym.Month == month))
                months.append(ym);
        }
    }
    if (months.isEmpty()) {
        CliErr(QStringLiteral("没有要检查的工资月份\n"));
        return 1;
    }
    DeptSet.Reload();
    // The rows that cannot be calculated are listed below, not as the sheet's message.
    TRecordingMessages quiet;
    // The message scope is held in an optional so it can be ended explicitly after the loop,
    // before any output is written. Messages raised while the sheets are calculated go to quiet.
    std::optional<TMessageScope> quietScope(std::in_place, &quiet);
    QString out = QStringLiteral("月份\t账套\t姓名\t项目\t存储值\t重算值\n");
    int rows = 0, differences = 0, badRows = 0;
    for (const RgzAccount &a : accounts) {
        TgzAccountableSet s(a);
        for (const TYearMonth &ym : months) {
            // The last argument is false even for locked months, so every sheet is recalculated
            // from its formulas and Differences can compare stored values with recalculated ones.
            s.OpenSheet(ym.Year, ym.Month, QString(), false);
            rows += s.RecordCount();
            // badRows counts distinct rows: a difference adds one whenever its row differs from
            // the previous difference's row. For differences on rows 2, 2 and 5 this gives 3
            // differences in 2 rows. The counter is reset per month.
            int lastRow = -1;
            for (const TgzDifference &d : s.Differences()) {
                out += QStringLiteral("%1年%2月\t%3\t%4\t%5\t%6\t%7\n").arg(ym.Year).arg(ym.Month)
                           .arg(cellText(a.AcountName), cellText(d.Employee), cellText(d.Item), cellText(d.Stored),
                                cellText(d.Recalculated));
                ++differences;
                if (d.Row != lastRow)
                    ++badRows;
                lastRow = d.Row;
            }
        }
    }
    quietScope.reset();
    // The difference table is printed only when it has entries, while the summary line is always
    // printed. Any difference makes the exit status 1.
    if (differences > 0)
        CliOut(out);
    CliOut(differences == 0
               ? QStringLiteral("检查了 %1 个月 %2 行: 存储的工资数据与公式一致\n").arg(months.size()).arg(rows)
               : QStringLiteral("检查了 %1 个月 %2 行: %3 行共 %4 处与公式不一致\n").arg(months.size()).arg(rows).arg(badRows).arg(differences));
    return differences == 0 ? 0 : 1;
}

// payroll tax: the cumulative withholding tax of a year-to-date taxable income (--income), or
// the tax of an annual one-off bonus (--bonus), by the tax tables of the year (this year when
// none is given).
int taxOf(const QStringList &args)
{
    // The current year is the default when --year is absent.
    int year = QDate::currentDate().year();
    double amount = 0;
    QString kind;
    // Every option takes a value. A second --income or --bonus fails because kind is already set,
    // and an unknown option also leaves ok false; both give a usage error.
    for (int i = 1; i < args.size(); i += 2) {
        const QString a = args.at(i);
        if (i + 1 >= args.size())
            return usageError();
        bool ok = false;
        if (a == QLatin1String("--year")) {
            ok = toInt(args.at(i + 1), &year);
        } else if ((a == QLatin1String("--income") || a == QLatin1String("--bonus")) && kind.isEmpty()) {
            kind = a;
            amount = args.at(i + 1).toDouble(&ok);
            // Values that parse but are not finite, such as infinity, are refused.
            ok = ok && std::isfinite(amount);
        }
        if (!ok)
            return usageError();
    }
    if (kind.isEmpty())
        return usageError();
    const bool bonus = kind == QLatin1String("--bonus");
    const TgzTaxTables tables = TgzTaxTables::ForYear(year);
    // Picks the bonus or the income table. A year with no such table is reported with the year and
    // the tax kind, and exits 1.
    const TgzTaxTable &t = bonus ? tables.Bonus : tables.Income;
    if (t.IsEmpty()) {
        CliErr(QStringLiteral("没有适用于%1年的%2税率表\n").arg(year).arg(bonus ? GzTaxKindBonus : GzTaxKindIncome));
        return 1;
    }
    // The tax is printed with two decimals.
    CliOut(FormatShown(bonus ? t.BonusTax(amount) : t.Tax(amount), 2) + QLatin1Char('\n'));
    return 0;
}

// payroll new-set NAME [--template N]: a new set in use, empty or with the items of the N-th
// template "新建账套" offers; its key is printed.
int newSet(const QStringList &args)
{
    int tpl = gzTemplateEmpty;
    // Accepts exactly "new-set NAME" or "new-set NAME --template N". N must index GzTemplateNames:
    // with two names, 0 and 1 are valid and 2 is a usage error.
    if (args.size() != 2 && !(args.size() == 4 && args.at(2) == QLatin1String("--template") && toInt(args.at(3), &tpl)))
        return usageError();
    if (tpl < 0 || tpl >= GzTemplateNames().size())
        return usageError();
    RgzAccount a;
    // The name is trimmed, so a blank name is a usage error.
    a.AcountName = args.at(1).trimmed();
    if (a.AcountName.isEmpty())
        return usageError();
    // The creator recorded is the current operator, whom runPayroll has set to sa.
    a.Architect = CurrentOperator.LoginId;
    a.Architime = QDateTime::currentDateTime();
    TgzAccountSet sets;
    sets.Open();
    // On failure this returns 1 without a message of its own. On success the printed key is read
    // from a after the call, and the item count is read back from the stored items.
    if (!GzCreateAccount(sets, a, tpl))
        return 1;
    CliOut(QStringLiteral("已建立工资账套 %1 %2 (%3 个项目)\n").arg(a.Id).arg(a.AcountName)
               .arg(TgzAccountfieldsSet::ReadItems(a.Id).size()));
    return 0;
}

// "--name value" options after the action; flags are options without a value. False on an
// option not named or a value missing.
bool optionArgs(const QStringList &args, const QStringList &names, const QStringList &flags, QHash<QString, QString> *out)
{
    // Values are kept as strings, and a repeated option overwrites the earlier one. Flags are
    // stored with an empty value, so callers test them with contains.
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (flags.contains(a)) {
            out->insert(a, QString());
            continue;
        }
        if (!names.contains(a) || i + 1 >= args.size())
            return false;
        out->insert(a, args.at(++i));
    }
    return true;
}

// The month of a set as the sheet shows it (a locked month: its stored values). Null with a
// message when the set or the month does not exist.
std::unique_ptr<TgzAccountableSet> openMonth(const QHash<QString, QString> &o, TYearMonth *ym)
{
    int setId = 0;
    // A missing option reads as an empty string, fails toInt, and prints the usage. Callers return
    // 1 for every null result, so this path exits with 1 after the usage text.
    if (!toInt(o.value(QStringLiteral("--year")), &ym->Year) || !toInt(o.value(QStringLiteral("--month")), &ym->Month)
        || !toInt(o.value(QStringLiteral("--set")), &setId)) {
        usageError();
        return {};
    }
    RgzAccount account;
    if (!findAccount(setId, &account))
        return {};
    // The month must already exist; the sheet of a missing month is never opened.
    if (!TgzMonthSet::MonthExists(*ym)) {
        CliErr(QStringLiteral("%1年%2月工资表不存在\n").arg(ym->Year).arg(ym->Month));
        return {};
    }
    LoadAppObjects();
    auto s = std::make_unique<TgzAccountableSet>(account);
    // A locked month opens with its stored values, and an open month is recalculated. The caller
    // owns the returned set.
    s->OpenSheet(ym->Year, ym->Month, QString(), TgzMonthSet::IsMonthLocked(*ym));
    return s;
}

// payroll bankfile: the bank's transfer file of a month in a stored layout. Every problem is
// listed on stdout and nothing is written; an unlocked month is refused unless --unlocked.
int bankFile(const QStringList &args)
{
    QHash<QString, QString> o;
    if (!optionArgs(args, {QStringLiteral("--year"), QStringLiteral("--month"), QStringLiteral("--set"), QStringLiteral("--format"),
                           QStringLiteral("--out")},
                    {QStringLiteral("--unlocked")}, &o)
        || o.value(QStringLiteral("--format")).isEmpty() || o.value(QStringLiteral("--out")).isEmpty())
        return usageError();
    // A format Id of 0 means the name was not found. The error then lists every stored format
    // name.
    const RgzBankFormat format = TgzBankFormatSet::ByName(o.value(QStringLiteral("--format")));
    if (format.Id == 0) {
        QStringList names;
        for (const RgzBankFormat &f : TgzBankFormatSet::All())
            names << f.Name;
        CliErr(QStringLiteral("没有名为 %1 的代发文件格式 (已有: %2)\n").arg(o.value(QStringLiteral("--format")), names.join(QStringLiteral(", "))));
        return 1;
    }
    TYearMonth ym;
    std::unique_ptr<TgzAccountableSet> sheet = openMonth(o, &ym);
    if (!sheet)
        return 1;
    // The lock is tested after the sheet is opened. The --unlocked flag lets an open month
    // through.
    if (!TgzMonthSet::IsMonthLocked(ym) && !o.contains(QStringLiteral("--unlocked"))) {
        CliErr(QStringLiteral("%1年%2月工资尚未锁定; 先锁定, 或加 --unlocked 仍然生成\n").arg(ym.Year).arg(ym.Month));
        return 1;
    }
    TgzBankFile file(format, *sheet);
    file.Company = CompanyInfo.CompanyName;
    const QString out = o.value(QStringLiteral("--out"));
    const TgzBankResult r = file.Write(out);
    // Problems are checked before Ok. Either one exits 1, and nothing is reported as written.
    if (!r.Problems.isEmpty()) {
        CliOut(r.ProblemsText() + QLatin1Char('\n'));
        return 1;
    }
    if (!r.Ok) {
        CliErr(r.Error + QLatin1Char('\n'));
        return 1;
    }
    // The output path is shown as an absolute path with native separators.
    CliOut(QStringLiteral("%1: %2\n").arg(QDir::toNativeSeparators(QFileInfo(out).absoluteFilePath()), r.DoneText()));
    return 0;
}

// payroll payslips: one PDF per employee into --out, or (and) one PDF of all (--one-file), in
// the payslip layout of that title (a page per employee unless told otherwise; the one file
// defaults to the strips).
int payslips(const QStringList &args)
{
    QHash<QString, QString> o;
    // There are no flags here. At least one of --out and --one-file must be given, and both may
    // be.
    if (!optionArgs(args, {QStringLiteral("--year"), QStringLiteral("--month"), QStringLiteral("--set"), QStringLiteral("--out"),
                           QStringLiteral("--one-file"), QStringLiteral("--title")},
                    {}, &o)
        || (o.value(QStringLiteral("--out")).isEmpty() && o.value(QStringLiteral("--one-file")).isEmpty()))
        return usageError();
    TYearMonth ym;
    std::unique_ptr<TgzAccountableSet> sheet = openMonth(o, &ym);
    if (!sheet)
        return 1;
    // A sheet with no employees is refused before any PDF work starts.
    if (sheet->RecordCount() == 0) {
        CliErr(QStringLiteral("%1年%2月 %3 没有人员\n").arg(ym.Year).arg(ym.Month).arg(sheet->Account.AcountName));
        return 1;
    }
    QElapsedTimer t;
    t.start();
    if (!o.value(QStringLiteral("--one-file")).isEmpty()) {
        const QString file = o.value(QStringLiteral("--one-file"));
        // Without --title, the single file uses the strip layout.
        const TExportResult r = GzPayslipsToPdf(*sheet, {}, o.value(QStringLiteral("--title"), GzPayslipStripTitle), file);
        if (!r.ok) {
            CliErr(r.error + QLatin1Char('\n'));
            return 1;
        }
        // restart() makes the later --out timing count only the per-employee files.
        CliOut(QStringLiteral("已输出 %1 人的工资条到 %2 (%3 ms)\n").arg(sheet->RecordCount()).arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())).arg(t.restart()));
    }
    if (!o.value(QStringLiteral("--out")).isEmpty()) {
        const QString dir = o.value(QStringLiteral("--out"));
        // Without --title, the per-employee files use the one-page layout. The count printed is
        // the number of files the export reports.
        const TExportResult r = GzPayslipFiles(*sheet, {}, o.value(QStringLiteral("--title"), GzPayslipPageTitle), dir);
        if (!r.ok) {
            CliErr(r.error + QLatin1Char('\n'));
            return 1;
        }
        CliOut(QStringLiteral("已输出 %1 个工资条 PDF 文件到 %2 (%3 ms)\n").arg(r.rows).arg(QDir::toNativeSeparators(QFileInfo(dir).absoluteFilePath())).arg(t.elapsed()));
    }
    return 0;
}

int runPayroll(TCliContext &ctx)
{
    // args holds what follows the command name; args.first() is the action.
    const QStringList &args = ctx.args;
    if (args.isEmpty())
        return usageError();
    // The tool works with the whole database, as the superuser does.
    CurrentOperator.LoadOperator(QStringLiteral("sa"));
    if (CurrentOperator.LoginId.isEmpty())
        CurrentOperator.LoginId = QStringLiteral("sa");
    const QString action = args.first();
    QElapsedTimer t;
    t.start();
    if (action == QLatin1String("create-month")) {
        TYearMonth ym;
        // create-month takes "Y M" with an optional fourth argument, which must be --copy.
        if (!yearMonthArgs(args, &ym) || args.size() > 4 || (args.size() == 4 && args.at(3) != QLatin1String("--copy")))
            return usageError();
        const bool copy = args.size() == 4;
        // Copying needs the prior month to exist, and this is checked before anything is created.
        if (copy && !TgzMonthSet::MonthExists(ym.Prior())) {
            CliErr(QStringLiteral("上月工资数据不存在,不能复制.\n"));
            return 1;
        }
        // Returns 1 without a message of its own when creation fails.
        if (!TgzMonthSet::CreateMonthCopying(ym, copy))
            return 1;
        CliOut(QStringLiteral("已建立 %1年%2月工资表 (%3 ms)\n").arg(ym.Year).arg(ym.Month).arg(t.elapsed()));
        return 0;
    }
    if (action == QLatin1String("delete-month")) {
        TYearMonth ym;
        if (!yearMonthArgs(args, &ym) || args.size() != 3)
            return usageError();
        if (!TgzMonthSet::MonthExists(ym)) {
            CliErr(QStringLiteral("%1年%2月工资表不存在\n").arg(ym.Year).arg(ym.Month));
            return 1;
        }
        if (!TgzMonthSet::DeleteOpenMonth(ym))
            return 1;
        CliOut(QStringLiteral("已删除 %1年%2月工资表\n").arg(ym.Year).arg(ym.Month));
        return 0;
    }
    if (action == QLatin1String("lock") || action == QLatin1String("unlock")) {
        TYearMonth ym;
        if (!yearMonthArgs(args, &ym) || args.size() != 3)
            return usageError();
        const bool lock = action == QLatin1String("lock");
        // A false result is reported as the month not existing.
        if (!TgzMonthSet::SetMonthLocked(ym, lock)) {
            CliErr(QStringLiteral("%1年%2月工资表不存在\n").arg(ym.Year).arg(ym.Month));
            return 1;
        }
        CliOut(QStringLiteral("%1年%2月工资表已%3\n").arg(ym.Year).arg(ym.Month).arg(lock ? QStringLiteral("锁定") : QStringLiteral("解锁")));
        return 0;
    }
    if (action == QLatin1String("sheet") || action == QLatin1String("save")) {
        const bool save = action == QLatin1String("save");
        TSheetArgs sa;
        // !save is passed as allowStored, so "save" rejects --stored.
        if (!sheetArgs(args, &sa, !save))
            return usageError();
        RgzAccount account;
        if (!findAccount(sa.setId, &account))
            return 1;
        DeptSet.Reload();
        TgzAccountableSet s(account);
        // A locked month shows what is stored, as the sheet window does.
        s.OpenSheet(sa.ym.Year, sa.ym.Month, QString(), sa.stored || TgzMonthSet::IsMonthLocked(sa.ym));
        if (!save)
            return printSheet(s);
        // The time taken to open and calculate is kept, so the save time is the remainder.
        const qint64 opened = t.elapsed();
        if (!s.SaveSheet()) {
            // Conflicts are printed when there are any; otherwise the failure exits 1 silently
            // here.
            if (!s.LastConflicts().isEmpty())
                CliErr(s.ConflictText() + QLatin1Char('\n'));
            return 1;
        }
        CliOut(QStringLiteral("%1 (读取并计算 %2 ms, 保存 %3 ms)\n").arg(s.LastSaveText()).arg(opened).arg(t.elapsed() - opened));
        return 0;
    }
    if (action == QLatin1String("check"))
        return checkMonths(args);
    if (action == QLatin1String("tax"))
        return taxOf(args);
    if (action == QLatin1String("new-set"))
        return newSet(args);
    if (action == QLatin1String("bankfile"))
        return bankFile(args);
    if (action == QLatin1String("payslips"))
        return payslips(args);
    return usageError();
}

TCliCommand payrollCommand()
{
    TCliCommand c{QStringLiteral("payroll"),
                  QStringLiteral("payroll create-month|sheet|save|delete-month|lock|unlock|check|tax|new-set|bankfile|payslips ...   payroll months and sheets"),
                  true, false, runPayroll};
    // Payslips are laid out with fonts: they need the window system (offscreen is enough).
    c.needsGuiFor = [](const QStringList &args) { return !args.isEmpty() && args.first() == QLatin1String("payslips"); };
    return c;
}

// The static registrar adds the command when the program loads.
TCliRegistrar reg(payrollCommand());

} // namespace
