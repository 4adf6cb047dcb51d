// The windows that pay people, driven like a clerk: the transfer file layouts, "银行代发" on
// the salary sheet (the question for an unlocked month, the problems listed, the file written),
// payslips as a PDF per employee, and the item flag that keeps an item off payslips.
#include "ui/ModuleFormsFixture.h"
#include "payroll/GzAccountSet.h"
#include "payroll/GzMonthSet.h"
#include "payroll/GzTestData.h"
#include "payroll/forms/GzBankFileFrm.h"
#include "payroll/forms/GzBankFormatFrm.h"
#include "payroll/forms/GzItemEditFrm.h"
#include "payroll/forms/GzSheetFrm.h"
#include "session/Operator.h"
#include "ui/windows/ModuleRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

class PayingFormsTest : public ModuleFormsTest {
protected:
    void SetUp() override
    {
        ModuleFormsTest::SetUp();
        // The account has three items, and the net pay item is given "基本工资" as its source. Every
        // employee in empjoin is enrolled in the account.
        a = NewTestAccount(QStringLiteral("职员工资"));
        NewTestItem(a, QStringLiteral("基本工资"));
        coefficient = NewTestItem(a, QStringLiteral("系数"), QString(), 1);
        NewTestItem(a, QStringLiteral("实发工资"), QStringLiteral("基本工资"));
        Session.Execute("insert into gz_accountemp(EmpId, AccountId) select EmpId, :A from empjoin", {MakeParam("A", a.Id)});
        // Distinct bank ids let the bank file pass until a test makes them equal.
        Session.Execute("update empjoin set BankId='622202000000000001' where EmpId=1");
        Session.Execute("update empjoin set BankId='622202000000000002' where EmpId=2");
        ASSERT_TRUE(TgzMonthSet::CreateMonth(ym));
        // Every sheet row gets f1 = 3000.5 and f2 = 1.5.
        Session.Execute(QStringLiteral("update %1 set f1=3000.5, f2=1.5").arg(a.Acountable));
    }
    TgzSheetFrm *openSheet()
    {
        // The sheet is opened through the same menu path the shell uses. The result is null if no
        // sheet window came up, and otherwise the first sheet with ym opened.
        TModuleRegistry::Run(TModuleRegistry::ByMenu(QStringLiteral("工资/工资表")));
        const auto all = windows<TgzSheetFrm>();
        if (all.isEmpty())
            return nullptr;
        all.first()->OpenMonth(ym);
        return all.first();
    }
    // Runs fn with the next modal dialog of class T once it shows.
    template <class T>
    void onDialog(std::function<void(T *)> fn)
    {
        QTimer::singleShot(0, [fn] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = dynamic_cast<T *>(w); d && d->isVisible()) {
                    fn(d);
                    return;
                }
            ADD_FAILURE() << "no dialog";
        });
    }

    RgzAccount a;
    RgzAccountfield coefficient;
    const TYearMonth ym{2026, 12};
};

TEST_P(PayingFormsTest, FormatDialogEditsAndSavesALayout)
{
    TgzBankFormatFrm f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Focus starts on the layout list, which holds two layouts sorted by name. The plain-text
    // layout has three columns and hides the width column because it is not fixed-width.
    EXPECT_EQ(QApplication::focusWidget(), f.lstFormats);
    ASSERT_EQ(f.lstFormats->count(), 2);
    EXPECT_EQ(f.edtName->text(), QStringLiteral("通用Excel"));   // by name: the first
    f.lstFormats->setCurrentRow(1);
    EXPECT_EQ(f.edtName->text(), QStringLiteral("通用文本"));
    EXPECT_EQ(f.tblColumns->rowCount(), 3);
    EXPECT_TRUE(f.tblColumns->isColumnHidden(3));   // widths only for fixed width

    // New focuses the name field. Choosing fixed width makes the width column appear.
    QTest::mouseClick(f.btnNew, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), f.edtName);
    TypeText(f.edtName, QStringLiteral("农业银行"));
    f.cbKind->setCurrentIndex(f.cbKind->findData(bfFixedWidth));
    EXPECT_FALSE(f.tblColumns->isColumnHidden(3));
    // Fixed width needs a width for every column: refused, named.
    QTest::mouseClick(f.btnSave, Qt::LeftButton);
    ASSERT_FALSE(msgs.texts().isEmpty());
    EXPECT_TRUE(msgs.texts().last().contains(QStringLiteral("第1列: 定长文本的每一列都要有宽度")));
    for (int r = 0; r < 3; ++r)
        f.tblColumns->item(r, 3)->setText(QStringLiteral("20"));
    // Moving row 2 up puts the net pay column at index 1, as the saved layout then shows.
    f.tblColumns->setCurrentCell(2, 1);
    QTest::mouseClick(f.btnUp, Qt::LeftButton);   // the amount before the name
    QTest::mouseClick(f.btnSave, Qt::LeftButton);
    // The layout is saved with an id, the list grows to three, and the form is no longer modified.
    const RgzBankFormat saved = TgzBankFormatSet::ByName(QStringLiteral("农业银行"));
    ASSERT_GT(saved.Id, 0) << msgs.texts().join(" ").toStdString();
    EXPECT_EQ(saved.FileKind, bfFixedWidth);
    ASSERT_EQ(saved.Columns.size(), 3);
    EXPECT_EQ(saved.Columns.at(1).Source, QStringLiteral("实发工资"));
    EXPECT_EQ(saved.Columns.at(2).Width, 20);
    EXPECT_EQ(f.lstFormats->count(), 3);
    EXPECT_FALSE(f.IsModified());

    // A change not saved is offered for saving before another layout shows.
    TypeText(f.edtHeader, QStringLiteral("H{日期}"));
    msgs.answers = {true};
    f.lstFormats->setCurrentItem(f.lstFormats->findItems(QStringLiteral("通用文本"), Qt::MatchExactly).value(0));
    EXPECT_EQ(f.edtName->text(), QStringLiteral("通用文本"));
    EXPECT_EQ(TgzBankFormatSet::ByName(QStringLiteral("农业银行")).HeaderLine, QStringLiteral("H{日期}"));
}

TEST_P(PayingFormsTest, BankFileAsksForAnUnlockedMonthListsProblemsThenWrites)
{
    TgzSheetFrm *f = openSheet();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->Page(0).Set->RecordCount(), 2);
    // Unlocked: asked first; "取消" stops.
    msgs.answers = {false};
    f->ActBankFile->trigger();
    ASSERT_FALSE(msgs.entries.isEmpty());
    EXPECT_TRUE(msgs.entries.last().text.contains(QStringLiteral("本月工资尚未锁定, 确定要生成代发文件吗?")));

    // The sheet is saved and the month locked so the file can be made. Giving employee 2 employee
    // 1's bank id and reopening the month lets the sheet see the duplicate.
    ASSERT_TRUE(f->Page(0).Set->SaveSheet());   // the net pay as calculated, stored
    ASSERT_TRUE(TgzMonthSet::SetMonthLocked(ym, true));
    Session.Execute("update empjoin set BankId='622202000000000001' where EmpId=2");
    f->OpenMonth(ym);
    const QString file = tmp.filePath(QStringLiteral("bank.txt"));
    {
        TgzBankFileFrm dlg(*f->Page(0).Set, {}, QStringLiteral("2026年12月"));
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_EQ(QApplication::focusWidget(), dlg.cbFormat);
        dlg.cbFormat->setCurrentIndex(dlg.cbFormat->findText(QStringLiteral("通用文本")));
        dlg.edtFile->setText(file);
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        // The duplicate is listed as a problem naming both rows. No file is written and the dialog
        // stays open.
        EXPECT_TRUE(dlg.txtProblems->toPlainText().contains(QStringLiteral("第2行 李四: 工资帐号 622202000000000001 与第1行 张三 相同")))
            << dlg.txtProblems->toPlainText().toStdString() << msgs.texts().join(" ").toStdString();
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_TRUE(dlg.isVisible());

        // With the ids distinct again and the month reloaded, OK writes the file and closes the
        // dialog. The total is 2 × 3000.5 = 6,001.00.
        Session.Execute("update empjoin set BankId='622202000000000002' where EmpId=2");
        f->OpenMonth(ym);
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(msgs.texts().last().contains(QStringLiteral("已生成 2 笔, 合计 6,001.00 元"))) << msgs.texts().last().toStdString();
    }
}

TEST_P(PayingFormsTest, PayslipFilesOnePerEmployeeWithoutHiddenItems)
{
    // 系数 is kept off payslips in the item dialog.
    {
        // The save callback opens the account's items and saves the edited record. Checking the
        // box and confirming stores NoPayslip for 系数.
        TgzItemEditFrm dlg(a, coefficient, [](RgzAccountfield &r) {
            TgzAccountfieldsSet s;
            s.OpenItems(r.AcountId);
            return s.SaveItem(r);
        });
        EXPECT_FALSE(dlg.chkNoPayslip->isChecked());   // shown by default
        dlg.chkNoPayslip->setChecked(true);
        dlg.OkClick();
    }
    EXPECT_TRUE(VarToBool(Session.SelectValue(QStringLiteral("select NoPayslip from gz_accountfields where Id=:Id"),
                                              {MakeParam("Id", coefficient.Id)})));
    TgzSheetFrm *f = openSheet();
    ASSERT_TRUE(f);
    const QString folder = tmp.filePath(QStringLiteral("slips"));
    // Files are named code_name_month.pdf, one per employee, in name order.
    f->PayslipFilesClick(folder);
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files, (QStringList{QStringLiteral("A001_张三_2026年12月工资条.pdf"), QStringLiteral("A002_李四_2026年12月工资条.pdf")}));
    EXPECT_TRUE(msgs.texts().last().contains(QStringLiteral("已输出 2 个工资条文件")));
    // Two of the same name without a code: a file each.
    Session.Execute("update empjoin set Code=''");
    Session.Execute("update employee set Name='张三'");
    f->OpenMonth({2026, 11});
    f->OpenMonth(ym);
    f->PayslipFilesClick(tmp.filePath(QStringLiteral("twins")));
    EXPECT_EQ(QDir(tmp.filePath(QStringLiteral("twins"))).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("_张三_2026年12月工资条.pdf"), QStringLiteral("_张三_2026年12月工资条_2.pdf")}));
    // The text check needs pdftotext, so it is skipped where that program is not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return;
    QProcess p;
    // The second file belongs to 李四 alone. It shows the basic pay and 3000.5 written in Chinese
    // capital numerals, and it omits the hidden 系数 item.
    p.start(QStringLiteral("pdftotext"), {QDir(folder).filePath(files.at(1)), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("李四")));
    EXPECT_FALSE(text.contains(QStringLiteral("张三")));
    EXPECT_TRUE(text.contains(QStringLiteral("基本工资")));
    EXPECT_TRUE(text.contains(QStringLiteral("叁仟元伍角"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("系数")));
}

TEST_P(PayingFormsTest, PayslipsAndBankFileNeedTheRightsToSeeAmountsAndAccounts)
{
    TgzSheetFrm *f = openSheet();
    ASSERT_TRUE(f);
    // The operator is copied here and restored at the end so later steps run as before.
    const TOperator saved = CurrentOperator;
    CurrentOperator.LoginId = QStringLiteral("wang");
    // Each case gives a comma-delimited rights string and the one right it leaves out. The bank
    // file is tried twice so that each of 10010 and 10011 is shown to be required.
    const struct {
        QAction *action;
        QString rights;
        int missing;
    } cases[] = {
        {f->ActPayslipFiles, QStringLiteral(",51,10004,10010,"), 10011},
        {f->ActPayslipPrint, QStringLiteral(",51,10004,10010,"), 10011},
        {f->ActBankFile, QStringLiteral(",51,10004,10011,"), 10010},
        {f->ActBankFile, QStringLiteral(",51,10004,10010,"), 10011},
    };
    for (const auto &c : cases) {
        CurrentOperator.Rights = c.rights;
        msgs.entries.clear();
        // Each trigger has to yield exactly one message, and it must name the missing right.
        c.action->trigger();
        ASSERT_EQ(msgs.texts().size(), 1) << c.rights.toStdString();
        EXPECT_TRUE(msgs.texts().first().contains(NoRightMessage(c.missing))) << c.rights.toStdString();
    }
    CurrentOperator = saved;
}

INSTANTIATE_ENGINES(PayingFormsTest);

} // namespace
