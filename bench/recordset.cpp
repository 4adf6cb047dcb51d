// Reading a list into memory and serving it to a grid: an employee-like join of 10,000 rows
// and 70 columns on SQLite. Reported as rows per second; the list windows open such sets on
// every search and refresh, and later grids hold 100,000 rows.
#include "BenchDatabase.h"
#include "data/records/QuerySet.h"
#include "data/records/RecordSetModel.h"

#include <QCoreApplication>
#include <QSqlField>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

// Used both as the number of rows written and as the highest Id, since ids run 1..Rows; the
// refresh benchmark relies on Id Rows - 10 (9990) existing.
constexpr int Rows = 10000;
// Every column of both tables plus aliased copies of seven of them, so the result is wide (about
// 70 columns); the constructor below appends a condition to this text, so it must keep ending in a
// where clause.
const QString ListSql = QStringLiteral(
    "select e.*, ej.*, ej.Code as EmpCode, ej.JoinDate as EmpJoinDate, e.Name as EmpName, e.Sex as EmpSex, "
    "e.Birthday as EmpBirthday, e.IdCode as EmpIdCode from employee e, empjoin ej where e.Id=ej.EmpId");

// Rows get values derived from i so no two match: for i = 7, Name is 职员7, IdCode 32010219807,
// Birthday 1970-01-08 and D1 2020-01-08.
void prepareDatabase()
{
    PrepareBenchDatabase([] {
        for (int i = 1; i <= Rows; ++i) {
            const QString n = QString::number(i);
            // Most columns are literals, filled only so that each joined row carries realistic
            // width.
            Session.Execute(QStringLiteral(
                "insert into employee(Id, Name, NickName, Sex, IsMry, Folk, Diploma, Degree, Party, JobTitle, Native, "
                "BirthPlace, IdCode, Birthday, Tel, Hukou, Address, Stature, School, GraduateDate, Specialty, Biography, "
                "S1, S2, S3, F1, F2, D1) values(:Id, :Name, :Nick, '男', '已婚', '汉族', '本科', '学士', '群众', '工程师', "
                ":Native, '上海', :IdCode, :Birthday, :Tel, '上海', :Address, 170, '某某大学', :Grad, '机械', :Bio, "
                "'a', 'b', 'c', 1.5, 2.25, :D1)"),
                {MakeParam("Id", i), MakeParam("Name", QString(QStringLiteral("职员") + n)), MakeParam("Nick", n),
                 MakeParam("Native", QStringLiteral("江苏")), MakeParam("IdCode", QString(QStringLiteral("3201021980") + n)),
                 MakeParam("Birthday", QDate(1970, 1, 1).addDays(i)), MakeParam("Tel", QString(QStringLiteral("1380000") + n)),
                 MakeParam("Address", QString(QStringLiteral("某市某区某路") + n + QStringLiteral("号"))),
                 MakeParam("Grad", QDate(1995, 7, 1)), MakeParam("Bio", QString(QStringLiteral("简历 ") + n)),
                 MakeParam("D1", QDate(2020, 1, 1).addDays(i % 365))});
            // Code is zero-padded to five digits (i = 42 gives A00042); JoinDate and Dutydate
            // share one parameter and cycle every 1,000 days.
            Session.Execute(QStringLiteral(
                "insert into empjoin(EmpId, Code, BankId, JoinDate, EmployType, Dutydate, DutyDeptId, DutyName, Gangchi, "
                "GangchiBZ, Jineng, JinengBZ) values(:Id, :Code, :Bank, :Join, '合同工', :Join, '0101', '技术员', '三岗', "
                "1200.5, '中级', 300)"),
                {MakeParam("Id", i), MakeParam("Code", QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'))),
                 MakeParam("Bank", QString(QStringLiteral("6222") + n)), MakeParam("Join", QDate(2010, 3, 1).addDays(i % 1000))});
        }
    });
}

// Fields declared like a module set's: one per result column, typed by column.
class TEmployeeLikeSet : public TQuerySet {
public:
    // Declares fields from the query's own columns, so the set always matches ListSql; the added
    // e.Id<0 returns no rows because ids start at 1, leaving only the column metadata.
    TEmployeeLikeSet()
    {
        // Date and memo columns are matched by lower-cased name before the driver's type is
        // consulted, so these names win over whatever type the driver reports.
        static const QStringList dates{"birthday", "graduatedate", "d1", "d2", "d3", "empjoindate", "dutydate",
                                        "joindate", "empbirthday"};
        static const QStringList memos{"biography", "socialrelation", "rewards", "techtitles", "training", "othernote"};
        QSqlQuery q = Session.Select(ListSql + QStringLiteral(" and e.Id<0"));
        const QSqlRecord rec = q.record();
        for (int c = 0; c < rec.count(); ++c) {
            const QString name = rec.fieldName(c);
            const QString lower = name.toLower();
            TFieldType t = ftWideString;
            // Columns not named above are typed from the driver: Int and LongLong become integers,
            // Double becomes float, anything else a wide string.
            const int type = rec.field(c).metaType().id();
            if (dates.contains(lower))
                t = ftDateTime;
            else if (memos.contains(lower))
                t = ftMemo;
            else if (type == QMetaType::Int || type == QMetaType::LongLong)
                t = ftInteger;
            else if (type == QMetaType::Double)
                t = ftFloat;
            // Wide strings get size 50 and other types -1; the fourth argument is false only for
            // the column joutid, and the column name doubles as the label.
            AddField(t, name, t == ftWideString ? 50 : -1, lower != QLatin1String("joutid"), name);
        }
    }
};

// Each iteration reopens the whole join into the same set; rows/s is RecordCount times iterations
// as a rate, e.g. 10,000 rows over 20 iterations in 2 s gives 100,000 rows/s.
void BM_OpenJoin(benchmark::State &state)
{
    prepareDatabase();
    TEmployeeLikeSet set;
    for (auto _ : state)
        benchmark::DoNotOptimize(set.Open(ListSql));
    state.counters["rows/s"] = benchmark::Counter(double(set.RecordCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["columns"] = set.FieldCount();
}
// MinTime keeps iterating until at least two seconds have been measured, so slow opens still get
// several runs.
BENCHMARK(BM_OpenJoin)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Asks the model for every cell's default-role data and converts it to text, as a grid painting
// all rows would; the summed length goes to DoNotOptimize so the loop cannot be dropped.
void BM_ModelServesAllCells(benchmark::State &state)
{
    prepareDatabase();
    TEmployeeLikeSet set;
    set.Open(ListSql);
    TRecordSetModel model(&set);
    for (auto _ : state) {
        qsizetype chars = 0;
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                chars += model.data(model.index(r, c)).toString().size();
        benchmark::DoNotOptimize(chars);
    }
    state.counters["rows/s"] = benchmark::Counter(double(model.rowCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Total cells read per iteration: 10,000 rows times the column count.
    state.counters["cells"] = double(model.rowCount()) * model.columnCount();
}
BENCHMARK(BM_ModelServesAllCells)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Positions on Id 9990, refreshes repeatedly with Id as the key field, then checks that the
// current row is still 9990; a mismatch is reported as an error, not as a time.
void BM_RefreshKeepsTheRow(benchmark::State &state)
{
    prepareDatabase();
    TEmployeeLikeSet set;
    set.Open(ListSql);
    TRecordSetModel model(&set);
    set.Locate(QStringLiteral("Id"), Rows - 10);
    for (auto _ : state)
        set.Refresh(QStringLiteral("Id"));
    if (set.FieldByName(QStringLiteral("Id"))->AsInteger() != Rows - 10)
        state.SkipWithError("the current row was lost");
    state.counters["rows/s"] = benchmark::Counter(double(set.RecordCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RefreshKeepsTheRow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Alternates ascending and descending each iteration so every call really reorders the rows
// instead of re-applying the order already in place.
void BM_SortByName(benchmark::State &state)
{
    prepareDatabase();
    TEmployeeLikeSet set;
    set.Open(ListSql);
    bool desc = false;
    for (auto _ : state) {
        set.SetSort(desc ? QStringLiteral("Name DESC") : QStringLiteral("Name ASC"));
        desc = !desc;
    }
    state.counters["rows/s"] = benchmark::Counter(double(set.RecordCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

ORGBOOK_BENCH_MAIN()
