// A load test of the shared server: N workstations, each a process with its own connection,
// work on one PostgreSQL database for a fixed time, each repeating
//   search    a keyword search in the employee list ("在职" employees whose text holds a surname)
//   profile   reading one employee's profile
//   employee  reading a "hot" employee and saving it with a new telephone number
//   sheet     opening the salary sheet of a hot employee for the latest open month and saving a
//             typed item
//   total     the item totals of the latest year by department
// and prints per step the count, the errors, the refusals (a save refused because another
// workstation saved the same row meanwhile), the median and the 95th percentile.
//
// Saves go to H hot employees; every save writes a value no other save writes and notes the
// value it read. Afterwards each hot row's chain is followed back from the stored value to the
// value before the test: a successful save not on its chain was overwritten unseen (a lost
// update). Errors and lost updates are counted, never hidden; the exit status is 1 when any
// occurred.
//
//   bench_workstations --workstations 10 --seconds 60 --hot 100 [--employees 100000]
//
// ORGBOOK_BENCH_CONN is the connection string of a PostgreSQL database that holds a sample
// company (bench/workstations.sh copies a 10,000-employee one from a SQLite file). With fewer
// employees than --employees the setup duplicates the employees, their employments, salary set
// members, month rows and salary rows set-wise in SQL until there are that many (ten times the
// sample in a few seconds, where the sample generator would take an hour).
#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "payroll/GzAccountSet.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzTotalSet.h"
#include "personnel/Department.h"
#include "personnel/Employee.h"
#include "session/Operator.h"
#include "system/hxProj.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

const char *const Steps[] = {"search", "profile", "employee", "sheet", "total"};
constexpr int StepCount = 5;

struct TOptions {
    int workstations = 10;
    int seconds = 60;
    int hot = 100;
    int employees = 100000;
    int worker = -1;   // a worker process: its number
};

int intArg(const QStringList &args, const QString &name, int fallback)
{
    const int at = int(args.indexOf(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

int count(const QString &sql) { return VarToInt(Session.SelectValue(sql)); }

// ---- the database ------------------------------------------------------------------------------

// The columns of a table, in order.
QStringList columnsOf(const QString &table)
{
    QSqlQuery q = Session.Select(QStringLiteral("select * from %1 where 1=0").arg(table));
    const QSqlRecord r = q.record();
    QStringList out;
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

// insert into table select ... from table where <base>: every column as it is, except those that
// `shifted` gives an expression for (column names in lower case).
void duplicate(const QString &table, const QHash<QString, QString> &shifted, const QString &where)
{
    QStringList cols = columnsOf(table), exprs;
    for (const QString &c : cols)
        exprs << shifted.value(c.toLower(), c);
    Session.Execute(QStringLiteral("insert into %1 (%2) select %3 from %1 where %4")
                        .arg(table, cols.join(QLatin1Char(',')), exprs.join(QLatin1Char(',')), where));
}

// Copies the sample's employees until there are `wanted`: each copy k gets the ids shifted by
// k times the highest id, its own file numbers, and its own month and salary rows.
void growTo(int wanted)
{
    const int have = count(QStringLiteral("select count(*) from employee"));
    if (have >= wanted)
        return;
    const int empBase = count(QStringLiteral("select max(Id) from employee"));
    const int meBase = count(QStringLiteral("select max(Id) from gz_monthemp"));
    const QVector<RgzAccount> accounts = TgzAccountSet::AllAccounts();
    std::vector<int> rowBase;
    for (const RgzAccount &a : accounts)
        rowBase.push_back(count(QStringLiteral("select coalesce(max(Id), 0) from %1").arg(a.Acountable)));
    QElapsedTimer t;
    t.start();
    InTransaction([&] {
        int total = have;
        for (int k = 1; total < wanted; ++k) {
            const QString e = QString::number(qint64(k) * empBase), m = QString::number(qint64(k) * meBase);
            const int limit = qMin(empBase, wanted - total);   // a sample company numbers its employees 1..N
            duplicate(QStringLiteral("employee"), {{QStringLiteral("id"), QStringLiteral("Id+") + e}, {QStringLiteral("joutid"), QStringLiteral("null")}},
                      QStringLiteral("Id<=%1").arg(limit));
            duplicate(QStringLiteral("empjoin"),
                      {{QStringLiteral("empid"), QStringLiteral("EmpId+") + e},
                       {QStringLiteral("code"), QStringLiteral("case when Code='' then Code else Code || '-%1' end").arg(k)}},
                      QStringLiteral("EmpId<=%1").arg(limit));
            duplicate(QStringLiteral("gz_accountemp"), {{QStringLiteral("empid"), QStringLiteral("EmpId+") + e}},
                      QStringLiteral("EmpId<=%1").arg(limit));
            duplicate(QStringLiteral("gz_monthemp"), {{QStringLiteral("id"), QStringLiteral("Id+") + m}, {QStringLiteral("empid"), QStringLiteral("EmpId+") + e}},
                      QStringLiteral("Id<=%1 and EmpId<=%2").arg(meBase).arg(limit));
            for (int i = 0; i < accounts.size(); ++i)
                duplicate(accounts.at(i).Acountable,
                          {{QStringLiteral("id"), QStringLiteral("Id+%1").arg(qint64(k) * rowBase[size_t(i)])},
                           {QStringLiteral("monthempid"), QStringLiteral("MonthempId+") + m}},
                          QStringLiteral("Id<=%1 and MonthempId in (select Id from gz_monthemp where Id<=%2 and EmpId<=%3)")
                              .arg(rowBase[size_t(i)]).arg(meBase).arg(limit));
            total = count(QStringLiteral("select count(*) from employee"));
        }
        QStringList touched = {QStringLiteral("employee"), QStringLiteral("empjoin"), QStringLiteral("gz_accountemp"),
                               QStringLiteral("gz_monthemp")};
        for (const RgzAccount &a : accounts)
            touched << a.Acountable;
        Session.RefreshStatistics(touched);
    });
    fprintf(stderr, "setup: %d employees copied to %d in %.1f s\n", have,
            count(QStringLiteral("select count(*) from employee")), t.elapsed() / 1000.0);
}

// What the workstations work on, the same in every process.
struct TScene {
    RgzAccount account;
    RgzAccountfield item;   // the typed numeric item the sheet step saves
    int year = 0, month = 0;
    std::vector<int> hot;   // employees with a row in that month
    int maxEmp = 0;
};

bool findScene(int hotCount, TScene &s, QString *why)
{
    const QVector<RgzAccount> accounts = TgzAccountSet::AllAccounts();
    if (accounts.isEmpty()) {
        *why = QStringLiteral("no salary set");
        return false;
    }
    s.account = accounts.first();
    bool found = false;
    for (const RgzAccountfield &f : TgzAccountfieldsSet::ReadItems(s.account.Id))
        if (!f.HasFormula() && f.FieldType == gzNumeric && !f.IsTotal) {
            s.item = f;
            found = true;
            break;
        }
    if (!found) {
        *why = QStringLiteral("no typed numeric item");
        return false;
    }
    QSqlQuery m = Session.Select(QStringLiteral("select YearX, MonthX, Id from gz_month where Locked=:L order by YearX desc, MonthX desc"),
                                 {MakeParam(QStringLiteral("L"), false)});
    if (!m.next()) {
        *why = QStringLiteral("no open month");
        return false;
    }
    s.year = m.value(0).toInt();
    s.month = m.value(1).toInt();
    const int monthId = m.value(2).toInt();
    QSqlQuery q = Session.Select(QStringLiteral("select me.EmpId from gz_monthemp me, %1 d where d.MonthempId=me.Id and "
                                                "me.MonthId=:M order by me.EmpId").arg(s.account.Acountable),
                                 {MakeParam(QStringLiteral("M"), monthId)});
    std::vector<int> all;
    while (q.next())
        all.push_back(q.value(0).toInt());
    if (int(all.size()) < hotCount) {
        *why = QStringLiteral("fewer salary rows than hot employees");
        return false;
    }
    for (int i = 0; i < hotCount; ++i)
        s.hot.push_back(all[size_t(i) * all.size() / size_t(hotCount)]);
    s.maxEmp = count(QStringLiteral("select max(Id) from employee"));
    return true;
}

// The stored telephone number of an employee and the stored item value of its salary row.
QString storedTel(int emp)
{
    return VarToStr(Session.SelectValue(QStringLiteral("select Tel from employee where Id=:Id"), {MakeParam(QStringLiteral("Id"), emp)}));
}
QString storedItem(const TScene &s, int emp)
{
    const QVariant v = Session.SelectValue(
        QStringLiteral("select d.%1 from %2 d, gz_monthemp me, gz_month m where d.MonthempId=me.Id and me.MonthId=m.Id "
                       "and m.YearX=:Y and m.MonthX=:M and me.EmpId=:E").arg(s.item.FieldName, s.account.Acountable),
        {MakeParam(QStringLiteral("Y"), s.year), MakeParam(QStringLiteral("M"), s.month), MakeParam(QStringLiteral("E"), emp)});
    return v.isNull() ? QString() : QString::number(VarToFloat(v), 'f', 0);
}

// ---- a workstation ---------------------------------------------------------------------------

// Prints one line per step ("T step ms outcome") and per successful save ("S kind emp written read").
int runWorker(const TOptions &o)
{
    TRecordingMessages msgs;
    SetMessageHandler(&msgs);
    if (!Session.Connect(qEnvironmentVariable("ORGBOOK_BENCH_CONN"))) {
        fprintf(stderr, "worker %d: cannot connect: %s\n", o.worker, qPrintable(msgs.texts().join(u'|')));
        return 2;
    }
    LoadAppObjects();
    CurrentOperator.LoadOperator(QStringLiteral("sa"));
    DeptSet.Reload();
    TScene s;
    QString why;
    if (!findScene(o.hot, s, &why)) {
        fprintf(stderr, "worker %d: %s\n", o.worker, qPrintable(why));
        return 2;
    }
    QRandomGenerator rng(quint32(1000 + o.worker));
    static const char *const surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
    int seq = 0;
    QElapsedTimer clock;
    clock.start();
    const qint64 end = qint64(o.seconds) * 1000;
    auto step = [&](int k, const std::function<int()> &work) {   // work: 0 done, 1 refused, 2 failed
        msgs.clear();
        QElapsedTimer t;
        t.start();
        int outcome = 2;
        QString error;
        try {
            outcome = work();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        if (outcome == 2 && error.isEmpty())
            error = msgs.texts().join(u'|');
        printf("T %s %.3f %s\n", Steps[k], t.nsecsElapsed() / 1e6, outcome == 0 ? "ok" : outcome == 1 ? "refused" : "error");
        if (outcome == 2)
            fprintf(stderr, "worker %d, %s: %s\n", o.worker, Steps[k], qPrintable(error.left(300)));
    };
    while (clock.elapsed() < end) {
        step(0, [&] {
            TEmployeeSet set;
            TEmployeeWhere where;
            where.DisyesFld->SetValue(true);
            where.KeywordFld->SetValue(QString::fromUtf8(surnames[rng.bounded(10)]));
            set.Search(where);
            return set.RecordCount() > 0 ? 0 : 2;
        });
        step(1, [&] {
            REmployees r;
            return TEmployeeSet::FetchEmployee(1 + int(rng.bounded(quint32(s.maxEmp))), 0, r) ? 0 : 0;   // a gap in the ids is no failure
        });
        const int emp = s.hot[rng.bounded(quint32(s.hot.size()))];
        ++seq;
        step(2, [&] {
            REmployees r;
            if (!TEmployeeSet::FetchEmployee(emp, 0, r))
                return 2;
            const QString read = r.Employee.Tel;
            const QString written = QStringLiteral("w%1-%2").arg(o.worker).arg(seq);
            r.Employee.Tel = written;
            if (TEmployeeSet::SaveEmployee(r.Employee, r.Empjoin)) {
                printf("S employee %d %s %s\n", emp, qPrintable(written), qPrintable(read.isEmpty() ? QStringLiteral("-") : read));
                return 0;
            }
            return msgs.texts().join(u'|').contains(TEmployeeSet::ChangedMeanwhileText()) ? 1 : 2;
        });
        step(3, [&] {
            TgzAccountableSet sheet(s.account);
            sheet.OpenSheet(s.year, s.month, QString(), false, emp);
            if (sheet.RecordCount() != 1)
                return 2;
            TField *f = sheet.FindField(s.item.FieldName);
            if (!f)
                return 2;
            const QVariant was = f->Value();
            const QString read = was.isNull() ? QStringLiteral("-") : QString::number(VarToFloat(was), 'f', 0);
            const qint64 token = 1000000 + qint64(o.worker) * 100000 + seq;   // unique among all saves
            sheet.Edit();
            f->SetValue(double(token));
            sheet.Post();
            if (sheet.SaveSheet()) {
                printf("S sheet %d %lld %s\n", emp, token, qPrintable(read));
                return 0;
            }
            return sheet.LastConflicts().isEmpty() ? 2 : 1;
        });
        step(4, [&] {
            TgzTotalByItemSet t(s.account);
            t.ItemsByDepartment({s.year, s.year, 0, 0});
            return t.RecordCount() > 0 ? 0 : 2;
        });
        fflush(stdout);
    }
    return 0;
}

// ---- the whole test -----------------------------------------------------------------------------

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[at];
}

// Saves of one kind: per hot row, written value -> the value read before it.
using TSaves = std::map<int, std::map<QString, QString>>;

// Successful saves that are not on the chain from the value before the test to the stored one.
int lostUpdates(const TSaves &saves, const std::function<QString(int)> &stored, int *total)
{
    int lost = 0;
    *total = 0;
    for (const auto &[emp, links] : saves) {
        *total += int(links.size());
        int onChain = 0;
        QString v = stored(emp);
        std::map<QString, QString> left = links;
        while (true) {
            auto it = left.find(v);
            if (it == left.end())
                break;
            ++onChain;
            v = it->second;
            left.erase(it);
        }
        lost += int(links.size()) - onChain;
    }
    return lost;
}

int runTest(const TOptions &o)
{
    TConsoleMessages console;
    SetMessageHandler(&console);
    const QString conn = qEnvironmentVariable("ORGBOOK_BENCH_CONN");
    if (conn.isEmpty() || !Session.Connect(conn)) {
        fprintf(stderr, "ORGBOOK_BENCH_CONN must name a PostgreSQL database with a sample company\n");
        return 2;
    }
    if (Session.Dialect().FileDatabase())
        fprintf(stderr, "note: this is a SQLite file, not the shared server\n");
    LoadAppObjects();
    CurrentOperator.LoadOperator(QStringLiteral("sa"));
    growTo(o.employees);
    TScene s;
    QString why;
    if (!findScene(o.hot, s, &why)) {
        fprintf(stderr, "%s\n", qPrintable(why));
        return 2;
    }
    fprintf(stderr, "%d employees; %d workstations for %d s; %d hot employees; salary month %d-%02d, item %s\n",
            count(QStringLiteral("select count(*) from employee")), o.workstations, o.seconds, o.hot, s.year, s.month,
            qPrintable(s.item.FieldLabel));
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < o.workstations; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--worker"), QString::number(i), QStringLiteral("--seconds"), QString::number(o.seconds),
                  QStringLiteral("--hot"), QString::number(o.hot)});
        workers.push_back(std::move(p));
    }
    std::vector<double> ms[StepCount];
    int done[StepCount] = {}, errors[StepCount] = {}, refused[StepCount] = {};
    TSaves employeeSaves, sheetSaves;
    int failedWorkers = 0;
    for (auto &p : workers) {
        p->waitForFinished(-1);
        if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            ++failedWorkers;
        const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> w = line.split(' ');
            if (w.size() == 4 && w[0] == "T") {
                const int k = int(std::find_if(std::begin(Steps), std::end(Steps), [&](const char *n) { return w[1] == n; }) - std::begin(Steps));
                if (k >= StepCount)
                    continue;
                ++done[k];
                if (w[3] == "error")
                    ++errors[k];
                else if (w[3] == "refused")
                    ++refused[k];
                else
                    ms[k].push_back(w[2].toDouble());
            } else if (w.size() == 5 && w[0] == "S") {
                TSaves &saves = w[1] == "employee" ? employeeSaves : sheetSaves;
                const int emp = w[2].toInt();
                const QString read = w[4] == "-" ? QString() : QString::fromUtf8(w[4]);
                saves[emp][QString::fromUtf8(w[3])] = read;
            }
        }
    }
    printf("step      count errors refused median ms  p95 ms\n");
    int allErrors = failedWorkers;
    for (int k = 0; k < StepCount; ++k) {
        printf("%-8s %6d %6d %7d %9.1f %7.1f\n", Steps[k], done[k], errors[k], refused[k], percentile(ms[k], 0.5),
               percentile(ms[k], 0.95));
        allErrors += errors[k];
    }
    int employeeTotal = 0, sheetTotal = 0;
    const int employeeLost = lostUpdates(employeeSaves, [&](int emp) { return storedTel(emp); }, &employeeTotal);
    const int sheetLost = lostUpdates(sheetSaves, [&](int emp) { return storedItem(s, emp); }, &sheetTotal);
    printf("lost updates: employee %d of %d saves, salary row %d of %d saves\n", employeeLost, employeeTotal, sheetLost,
           sheetTotal);
    printf("errors: %d%s\n", allErrors, failedWorkers ? qPrintable(QStringLiteral(" (%1 workstations failed)").arg(failedWorkers)) : "");
    return allErrors + employeeLost + sheetLost > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    TOptions o;
    o.workstations = qMax(1, intArg(args, QStringLiteral("--workstations"), o.workstations));
    o.seconds = qMax(1, intArg(args, QStringLiteral("--seconds"), o.seconds));
    o.hot = qMax(1, intArg(args, QStringLiteral("--hot"), o.hot));
    o.employees = intArg(args, QStringLiteral("--employees"), o.employees);
    o.worker = intArg(args, QStringLiteral("--worker"), -1);
    return o.worker >= 0 ? runWorker(o) : runTest(o);
}
