/*
 * Builds an in-memory staff dataset for the report tests and reads back the PDFs they produce
 * through the external pdftotext and pdfinfo tools. StaffSet defines four fields, fills them from
 * either a fixed seven-row fixture or numbered generated rows, and leaves the cursor on the first
 * record. PdfText and PdfPages each run one process and report failure as an empty string or -1.
 */
#include "report/ReportSupport.h"

#include <QProcess>
#include <QRegularExpression>

std::unique_ptr<THxClientDataSet> StaffSet(int rows)
{
    auto set = std::make_unique<THxClientDataSet>();
    set->AddFieldDef(ftWideString, QStringLiteral("EmpName"), 20, true, QStringLiteral("姓名"));
    set->AddFieldDef(ftWideString, QStringLiteral("DeptName"), 30, true, QStringLiteral("部门"));
    set->AddFieldDef(ftFloat, QStringLiteral("Pay"), 0, true, QStringLiteral("工资"));
    // Photo is the only optional field, and the add lambda never sets it, so every row leaves it
    // unset.
    set->AddFieldDef(ftBlob, QStringLiteral("Photo"), 0, false, QStringLiteral("照片"));
    set->CreateDataSet();
    struct Row { const char *name, *dept; double pay; };
    const Row fixture[] = {
        {"王建国", "财务部", 5000}, {"李秀英", "财务部", 4200.5}, {"张伟", "人力资源部", 3900},
        {"刘芳", "人力资源部", 4100}, {"陈明", "人力资源部", 3000.25}, {"杨静", "销售部", 6100}, {"赵磊", "销售部", 5800},
    };
    auto add = [&](const QString &name, const QString &dept, double pay) {
        set->Append();
        set->FieldByName(QStringLiteral("EmpName"))->SetValue(name);
        set->FieldByName(QStringLiteral("DeptName"))->SetValue(dept);
        set->FieldByName(QStringLiteral("Pay"))->SetValue(pay);
        set->Post();
    };
    // Any negative count selects the fixed fixture, and zero gives an empty but created dataset.
    if (rows < 0) {
        for (const Row &r : fixture)
            add(QString::fromUtf8(r.name), QString::fromUtf8(r.dept), r.pay);
    } else {
        // The department number changes every 50 rows and pay cycles through 3000 to 3099; for
        // example i = 120 gives 员工121 in 部门3 with pay 3020.
        for (int i = 0; i < rows; ++i)
            add(QStringLiteral("员工%1").arg(i + 1), QStringLiteral("部门%1").arg(i / 50 + 1), 3000 + i % 100);
    }
    // Appending leaves the cursor on the last posted row, so it is moved back before callers
    // iterate.
    set->First();
    return set;
}

QString PdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Both a run longer than 30 seconds and a nonzero exit code give an empty string.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    // pdftotext keeps the spaces between Chinese and digits only sometimes: compare without them.
    return QString::fromUtf8(p.readAllStandardOutput()).remove(u' ');
}

int PdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    // Only the first "Pages:" line with digits counts, and output without one gives -1.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
