// demo: fills a database with the sample company, one transaction for all steps.
#include "cli/CliCommand.h"
#include "cli/Demo.h"

#include "data/ChangeLog.h"
#include "data/engine/Database.h"
#include "data/engine/Schema.h"
#include "data/hxLib.h"

#include <QSqlQuery>

#include <QElapsedTimer>
#include <algorithm>

// The registry is a function-local static, so registrars in other files can append to it during
// static initialisation whatever order those files are initialised in.
std::vector<TDemoStep> &DemoSteps()
{
    static std::vector<TDemoStep> steps;
    return steps;
}

QList<TDemoEmployee> DemoEmployeesInService()
{
    QList<TDemoEmployee> out;
    // The inner join drops employees without an empjoin row, and the JoutId test drops those who
    // have left; ordering by Id makes the module steps walk employees, and so draw from the
    // fixed-seed Rng, in the same order every run.
    QSqlQuery q = Session.Select(QStringLiteral(
        "select e.Id, ej.JoinDate from employee e, empjoin ej where e.Id=ej.EmpId and e.JoutId is null order by e.Id"));
    while (q.next()) {
        const QDate joined = VarToDate(q.value(1));
        // A missing or unreadable join date becomes today minus three years.
        out.append({q.value(0).toInt(), joined.isValid() ? joined : QDate::currentDate().addYears(-3)});
    }
    return out;
}

bool RunDemo(TDemoContext &ctx, QString *error)
{
    // Sorting a copy leaves the registry in registration order, and the stable sort keeps steps
    // with the same order value in that relative order.
    std::vector<TDemoStep> steps = DemoSteps();
    std::stable_sort(steps.begin(), steps.end(), [](const TDemoStep &a, const TDemoStep &b) { return a.order < b.order; });
    try {
        // The history of the records the steps write goes in a few long statements at the end,
        // not some per record.
        InTransaction([&] { TChangeLog::Batched([&] {
            for (const TDemoStep &s : steps) {
                QElapsedTimer t;
                t.start();
                s.run(ctx);
                // The next steps read what this one wrote, in the same transaction.
                Session.RefreshStatistics(s.grows && &s != &steps.back() ? *s.grows : TSchema::TableNames(Session));
                ctx.StepDone(s.name, t.elapsed());
            }
        }); });
    } catch (const std::exception &e) {
        // error may be null; the caller then learns of the failure only from the false return.
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

namespace {

int runDemo(TCliContext &ctx)
{
    TDemoContext demo;
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString a = ctx.args.at(i);
        // A trailing --employees with no value, or any other argument, falls to the usage message
        // below.
        if (a == QLatin1String("--employees") && i + 1 < ctx.args.size()) {
            bool ok = false;
            demo.Employees = ctx.args.at(++i).toInt(&ok);
            // Text that is not a number, and negative counts, end the command with exit code 2;
            // zero is accepted.
            if (!ok || demo.Employees < 0) {
                CliErr(QStringLiteral("职员人数应为非负整数: %1\n").arg(ctx.args.at(i)));
                return 2;
            }
        } else {
            CliErr(QStringLiteral("用法: orgbook-cli demo [--employees N]\n"));
            return 2;
        }
    }
    QElapsedTimer t;
    t.start();
    // Per-step summaries are indented two spaces and in-step progress four; both go through
    // CliErr, and only the final summary line goes through CliOut.
    demo.Progress = [&](const QString &step) { CliErr(QStringLiteral("    %1\n").arg(step)); };
    demo.StepDone = [&](const QString &step, qint64 ms) { CliErr(QStringLiteral("  %1 ... %2 ms\n").arg(step).arg(ms)); };
    QString err;
    if (!RunDemo(demo, &err)) {
        CliErr(QStringLiteral("示例数据未写入: %1\n").arg(err));
        return 1;
    }
    CliOut(QStringLiteral("示例公司已写入 (%1 名职员, %2 ms)\n").arg(demo.Employees).arg(t.elapsed()));
    return 0;
}

TCliRegistrar reg({QStringLiteral("demo"),
                   QStringLiteral("demo [--employees N]   fills the database with the sample company (a new file is created)"),
                   true, false, runDemo,
                   [](const QStringList &args) {
                       // Accepts no arguments, or exactly --employees with one value; the value
                       // itself is checked in runDemo.
                       return args.isEmpty() || (args.size() == 2 && args.first() == QLatin1String("--employees"));
                   },
                   true});

} // namespace
