// Screenshots of the dialogs that pay people: the transfer file layouts and "银行代发" with the
// problems its check found.
#include "cli/Screenshots.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzMonthSet.h"
#include "payroll/forms/GzBankFileFrm.h"
#include "payroll/forms/GzBankFormatFrm.h"
#include "personnel/Department.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

TScreenshotRegistrar regFormats(QStringLiteral("gz_bank_format"), [] {
    // A fixed-width layout as a bank asks for it, beside the two shipped ones.
    if (TgzBankFormatSet::ByName(QStringLiteral("工商银行定长")).Id == 0) {
        RgzBankFormat f;
        f.Name = QStringLiteral("工商银行定长");
        f.FileKind = bfFixedWidth;
        // Five columns, one per kind used here: a row number, two account fields, the payroll item
        // 实发工资 and a constant text.
        f.Columns = {{bcRowNo, {}, {}, 6, true, QStringLiteral("0"), 0},
                     {bcField, GzBankFieldAccount, {}, 20, false, QStringLiteral(" "), 2},
                     {bcField, GzBankFieldName, {}, 12, false, QStringLiteral(" "), 2},
                     {bcItem, QStringLiteral("实发工资"), {}, 15, true, QStringLiteral("0"), 2},
                     {bcText, QStringLiteral("工资"), QStringLiteral("用途"), 8, false, QStringLiteral(" "), 2}};
        // The header and trailer are template strings with brace placeholders.
        f.HeaderLine = QStringLiteral("H{日期}{笔数}");
        f.TrailerLine = QStringLiteral("T{合计}");
        TgzBankFormatSet::Save(f);
    }
    auto *f = new TgzBankFormatFrm;
    // Finds the saved format by exact name and shows that row. If the list does not contain it,
    // the dialog opens with nothing chosen.
    const auto found = f->lstFormats->findItems(QStringLiteral("工商银行定长"), Qt::MatchExactly);
    if (!found.isEmpty())
        f->ShowFormat(f->lstFormats->row(found.first()));
    return f;
});

TScreenshotRegistrar regBankFile(QStringLiteral("gz_bank_file"), [] {
    // The last locked month of the first set, with two employees sharing an account and one
    // without: the check lists them and writes nothing.
    const QVector<RgzAccount> sets = TgzAccountSet::AllAccounts();
    // QVector::value(0) gives a default-constructed account when there are no sets, instead of
    // reading past an empty vector.
    RgzAccount account = sets.value(0);
    // Gets the latest locked month, encoded as YearX*100+MonthX, for example 202609. The next line
    // splits it back: 202609/100 = 2026 and 202609%100 = 9.
    const QVariant y = Session.SelectValue(QStringLiteral("select max(YearX*100+MonthX) from gz_month where Locked=:L"),
                                           {MakeParam(QStringLiteral("L"), true)});
    const TYearMonth ym{VarToInt(y) / 100, VarToInt(y) % 100};
    DeptSet.Reload();
    auto *sheet = new TgzAccountableSet(account);
    sheet->OpenSheet(ym.Year, ym.Month, QString(), true);
    // Needs at least three rows. The second employee gets the first one's BankId, which makes a
    // duplicate, and the third gets an empty one, which makes a missing account. The sheet is
    // reopened so it reads the changed rows.
    if (sheet->RecordCount() >= 3) {
        const int first = VarToInt(sheet->CellValue(0, sheet->EmpIdFld));
        const int second = VarToInt(sheet->CellValue(1, sheet->EmpIdFld));
        const int third = VarToInt(sheet->CellValue(2, sheet->EmpIdFld));
        Session.Execute(QStringLiteral("update empjoin set BankId=(select BankId from empjoin where EmpId=:A) where EmpId=:B"),
                        {MakeParam(QStringLiteral("A"), first), MakeParam(QStringLiteral("B"), second)});
        Session.Execute(QStringLiteral("update empjoin set BankId='' where EmpId=:C"), {MakeParam(QStringLiteral("C"), third)});
        sheet->OpenSheet(ym.Year, ym.Month, QString(), true);
    }
    auto *f = new TgzBankFileFrm(*sheet, {}, QStringLiteral("%1年%2月").arg(ym.Year).arg(ym.Month));
    // The sheet was made without a parent; parenting it to the form makes Qt delete it together
    // with the form.
    sheet->setParent(f);
    // The check runs against the "通用文本" format, not the custom one above. Its problems go into the
    // dialog's text box, so they show in the picture.
    TgzBankFile check(TgzBankFormatSet::ByName(QStringLiteral("通用文本")), *sheet);
    TgzBankResult r;
    r.Problems = check.Check();
    f->txtProblems->setPlainText(r.ProblemsText());
    return f;
});

} // namespace
