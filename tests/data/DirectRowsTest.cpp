// Rows read straight from the engine's result give every cell exactly as the driver's reading
// does: as the value itself and as what a record set keeps of it, for each kind of field.
#include "data/engine/DirectRows.h"
#include "data/records/ColumnStore.h"
#include "data/records/QuerySet.h"
#include "support/TestEngine.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <cstring>

namespace {

class DirectRowsTest : public EngineTest {};

// Both null, or the same type and the same value (doubles to the bit, dates as their wall
// clock, texts and bytes also alike in being empty or null).
::testing::AssertionResult sameCell(const QVariant &a, const QVariant &b)
{
    // Builds the failure message from both sides' type names and texts, so a mismatch shows which
    // reading gave which type.
    auto fail = [&] {
        return ::testing::AssertionFailure() << "driver " << a.typeName() << " " << a.toString().toStdString()
                                             << " / direct " << b.typeName() << " " << b.toString().toStdString();
    };
    // A null passes only against another null. Past this point both cells hold values, so the
    // typed checks below apply.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? ::testing::AssertionSuccess() : fail();
    // Types must match exactly: an int from one reading against a qlonglong from the other fails
    // even when the numbers are equal.
    if (a.typeId() != b.typeId())
        return fail();
    switch (a.typeId()) {
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // Comparing the bits tells 0.0 from -0.0, which == treats as equal. NaN is accepted on
        // both sides because NaN never equals itself and its bits may differ.
        return (std::isnan(x) && std::isnan(y)) || std::memcmp(&x, &y, sizeof x) == 0 ? ::testing::AssertionSuccess() : fail();
    }
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        // Date and time are compared apart and also through DateTimeText, so both paths must give
        // the same wall-clock reading and the same text form.
        return x.date() == y.date() && x.time() == y.time() && DateTimeText(x) == DateTimeText(y) ? ::testing::AssertionSuccess()
                                                                                                 : fail();
    }
    case QMetaType::QString:
        // QString == treats a null and an empty string as equal, so nullness is checked on its
        // own. The second row stores "" and must not turn null on only one path.
        return a.toString() == b.toString() && a.toString().isNull() == b.toString().isNull() ? ::testing::AssertionSuccess() : fail();
    case QMetaType::QByteArray:
        return a.toByteArray() == b.toByteArray() && a.toByteArray().isNull() == b.toByteArray().isNull()
                   ? ::testing::AssertionSuccess()
                   : fail();
    default:
        return a == b ? ::testing::AssertionSuccess() : fail();
    }
}

TEST_P(DirectRowsTest, EveryCellAsTheDriverReadsIt)
{
    Session.Execute(Session.Dialect().MapDdlTypes(QStringLiteral(
        "create table awkward (Id integer primary key, I integer, Big bigint, F float, T varchar(40), M text, "
        "B boolean, D datetime, X blob)")));
    // The explicit length 6 keeps the bytes after the first zero byte, which the char* constructor
    // alone would drop.
    const QByteArray zeros("\0\x01\xff\0\\x", 6);
    // One value per non-key column. The empty first row leaves every QVariant invalid, so it is a
    // row of nulls. The later rows take the int limits, 2^53+1 (which no double holds), the
    // smallest denormal, the most negative double, a leap-day timestamp and quote and wildcard
    // characters.
    const struct {
        QVariant i, big, f, t, m, b, d, x;
    } rows[] = {
        {},
        {0, qlonglong(0), 0.0, QString(""), QString(""), false, QDate(1900, 1, 1), QByteArray("")},
        {2147483647, qlonglong(9007199254740993LL), 0.1 + 0.2, QStringLiteral("a\tb\nc\r\n"), QStringLiteral("甲乙\t丙"), true,
         QDate(1941, 3, 15), zeros},
        {-2147483647 - 1, qlonglong(-9223372036854775807LL), -1.7976931348623157e308, QStringLiteral("'\"\\ %_"),
         QStringLiteral(" 前后有空格 "), false, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), QByteArray(1, '\0')},
        {7, qlonglong(1) << 40, 4.9406564584124654e-324, QStringLiteral("0"), QString("x").repeated(300), true,
         QDateTime(QDate(1949, 5, 1), QTime(12, 30, 1)), QByteArray("\\000\\\\")},
    };
    // Ids run 1 to 5 in insertion order. So id ends as the row count checked below, and "order by
    // Id" keeps both reads in step.
    int id = 0;
    for (const auto &r : rows)
        Session.Execute(QStringLiteral("insert into awkward values(:Id, :I, :Big, :F, :T, :M, :B, :D, :X)"),
                        {MakeParam("Id", ++id), MakeParam("I", r.i), MakeParam("Big", r.big), MakeParam("F", r.f),
                         MakeParam("T", r.t), MakeParam("M", r.m), MakeParam("B", r.b), MakeParam("D", r.d), MakeParam("X", r.x)});
    // The server's other result types: numeric, date, bigint and real from expressions.
    const QString extra = isPg() ? QStringLiteral(", cast(F as numeric), cast(D as date), Big - I, cast(I as real) / cast(3 as real), "
                                                  "cast(I as numeric) / 7, cast('NaN' as numeric)")
                                 : QStringLiteral(", Big - I, F * 2");
    // %1 puts the engine's extra columns after X, so cols counts them too.
    const QString sql = QStringLiteral("select Id, I, Big, F, T, M, B, D, X%1 from awkward order by Id").arg(extra);

    QList<QList<QVariant>> driver;
    QSqlQuery a = Session.Select(sql);
    while (a.next()) {
        QList<QVariant> row;
        for (int c = 0; c < a.record().count(); ++c)
            row << a.value(c);
        driver << row;
    }
    // Stops here if no row came back, before driver.first() would be taken on an empty list.
    ASSERT_EQ(driver.size(), id);
    const int cols = int(driver.first().size());

    // The record set's keeping of each cell, for every kind of field.
    TQuerySet set;
    // Every column's value is pushed into every kind, including mismatches such as a blob into
    // ftInteger. Each conversion path must agree between the two ways of loading.
    const TFieldType kinds[] = {ftInteger, ftFloat, ftWideString, ftDateTime, ftBoolean, ftBlob, ftVariant};
    std::vector<TField *> fields;
    for (TFieldType k : kinds)
        fields.push_back(set.AddField(k, QStringLiteral("F%1").arg(fields.size())));

    // A second query on the same SQL, because the first one was read to its end.
    QSqlQuery b = Session.Select(sql);
    const std::unique_ptr<TDirectRows> direct = TDirectRows::For(b);
    // Ends the test if For gave no direct reader for this query.
    ASSERT_TRUE(direct);
    int r = 0;
    while (direct->Next()) {
        // Guards driver[r] if the direct reader yields more rows than the driver did.
        ASSERT_LT(r, driver.size());
        for (int c = 0; c < cols; ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r + 1).arg(c).toStdString());
            EXPECT_TRUE(sameCell(driver[r][c], direct->Value(c)));
            for (size_t k = 0; k < fields.size(); ++k) {
                SCOPED_TRACE("field kind " + std::to_string(int(kinds[k])));
                // Fresh stores for each cell, so index 0 always holds the value just pushed.
                // pushLoaded takes the driver's QVariant, while pushCell reads column c straight
                // from the direct reader.
                TColumnStore loaded(kinds[k], true), cell(kinds[k], true);
                loaded.pushLoaded(driver[r][c], fields[k]);
                cell.pushCell(*direct, c, fields[k]);
                EXPECT_EQ(loaded.null[0], cell.null[0]);
                EXPECT_TRUE(sameCell(loaded.get(0), cell.get(0)));
            }
        }
        ++r;
    }
    // Catches the direct reader yielding fewer rows than the driver.
    EXPECT_EQ(r, driver.size());
}

// Each test in the fixture runs once per engine, which also decides which extra columns the query
// selects.
INSTANTIATE_ENGINES(DirectRowsTest);

} // namespace
