// Messages, the cfg.ini scrambler, fixed date formats and null-tolerant conversions.
#include "data/Money.h"
#include "data/hxLib.h"
#include "data/records/ClientDataSet.h"

#include <gtest/gtest.h>

namespace {

TEST(Messages, InfoAndDeleteQuestionTexts)
{
    // The recorder keeps every message instead of showing it, and the scope installs it for as
    // long as the scope lives.
    TRecordingMessages rec;
    TMessageScope scope(&rec);
    InfoMessage(QStringLiteral("类别必须填写"));
    // The question calls use up the answers in order: the first ConfirmDelete gets false, the
    // second true, and ConfirmDelete1 finds the list empty.
    rec.answers = {false, true};
    EXPECT_FALSE(ConfirmDelete());
    EXPECT_TRUE(ConfirmDelete(QStringLiteral("张三")));
    EXPECT_TRUE(ConfirmDelete1());   // default answer of the recorder

    // One entry per call, the information message included, although it asks nothing.
    ASSERT_EQ(rec.entries.size(), 4);
    EXPECT_EQ(rec.entries[0].caption, QStringLiteral("信息"));
    EXPECT_EQ(rec.entries[0].kind, TMessageHandler::Information);
    EXPECT_FALSE(rec.entries[0].question);
    // Information texts get "\r\n" before and a tab after. The delete questions get "\r" before
    // and two tabs after, but ConfirmDelete1 gets only one tab.
    EXPECT_EQ(rec.entries[0].text, QStringLiteral("\r\n类别必须填写\t"));
    EXPECT_EQ(rec.entries[1].caption, QStringLiteral("警告"));
    EXPECT_TRUE(rec.entries[1].question);
    // Without a name, ConfirmDelete puts a fixed wording for the current record where the next
    // entry has the given name.
    EXPECT_EQ(rec.entries[1].text, QStringLiteral("\r您确定要删除 当前记录 吗?\t\t"));
    EXPECT_EQ(rec.entries[2].text, QStringLiteral("\r您确定要删除 张三 吗?\t\t"));
    EXPECT_EQ(rec.entries[3].text, QStringLiteral("\r您确定要删除 当前记录 吗?\t"));
}

TEST(Messages, ScopeRestoresThePreviousHandler)
{
    TRecordingMessages outer, inner;
    TMessageScope a(&outer);
    {
        // When this scope ends it must put the outer handler back, so "x" reaches only inner and
        // "y" only outer.
        TMessageScope b(&inner);
        InfoMessage(QStringLiteral("x"));
    }
    InfoMessage(QStringLiteral("y"));
    EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("\r\nx\t")});
    EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("\r\ny\t")});
}

TEST(Scramble, MasksComeFromTheKeyByPosition)
{
    // Empty input gives empty output.
    EXPECT_TRUE(Scramble(QByteArray()).isEmpty());
    // Zero bytes show the masks: byte 1 takes the key's second character ('o' % 10 = 1),
    // byte 10 the first ('m' % 10 = 9), byte 11 the second again.
    const QByteArray masks = Scramble(QByteArray(12, '\0'));
    const QByteArray expected("\x01\x05\x05\x08\x04\x05\x00\x03\x01\x09\x01\x05", 12);
    EXPECT_EQ(masks, expected);
    // The first position's mask turns 'a' (0x61) into '`' (0x60).
    EXPECT_EQ(Scramble(QByteArray("a")), QByteArray("`"));
}

TEST(Scramble, TwiceGivesTheInputBack)
{
    // Every byte value at every key position, and texts (GBK bytes) that include characters
    // whose scrambled bytes are no valid GBK any more.
    QByteArray all;
    for (int round = 0; round < 10; ++round)
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
    // Scrambling twice must give the input back, so the operation undoes itself on all 2560 bytes.
    EXPECT_EQ(Scramble(Scramble(all)), all);
    for (const QString &t : {QString(), QStringLiteral("hrpass"), QStringLiteral("苞"), QStringLiteral("aa镑"),
                             QStringLiteral("aaaaaaaa蚌"), QStringLiteral("Provider=SQLOLEDB.1;Password=密码;")}) {
        // The stored size equals AnsiLength, so Chinese characters take two bytes each before
        // scrambling.
        const QByteArray stored = ScrambleText(t);
        EXPECT_EQ(stored.size(), AnsiLength(t));
        EXPECT_EQ(UnscrambleText(stored), t) << t.toStdString();
    }
}

TEST(HxLib, AnsiLengthCountsChineseAsTwoBytes)
{
    EXPECT_EQ(AnsiLength(QStringLiteral("澄岳人力")), 8);
    EXPECT_EQ(AnsiLength(QStringLiteral("澄岳人")), 6);
    // One byte per ASCII character and two per Chinese one: 1 + 1 + 2 = 4.
    EXPECT_EQ(AnsiLength(QStringLiteral("ab澄")), 4);
    EXPECT_EQ(FromAnsi(ToAnsi(QStringLiteral("人事部 HR"))), QStringLiteral("人事部 HR"));
    auto ref = NewStringRef(QStringLiteral("0102"));
    EXPECT_EQ(*ref, QStringLiteral("0102"));
}

struct ParseCase {
    const char *text;
    QDateTime expected;   // invalid: rejected
};

TEST(Dates, FixedFormatsWhateverTheLocale)
{
    const QDate d(2011, 12, 22);
    // Accepted are single-digit month, day and hour, a missing seconds part, a T separator and
    // surrounding spaces. The ".123" case must give exactly 08:05:09, so milliseconds are dropped.
    // Rejected are impossible dates, hour 24, other field orders, trailing text and empty input.
    const ParseCase cases[] = {
        {"2011-12-22", QDateTime(d, QTime(0, 0))},
        {"2011-1-2", QDateTime(QDate(2011, 1, 2), QTime(0, 0))},
        {"2011-12-22 08:05:09", QDateTime(d, QTime(8, 5, 9))},
        {"2011-12-22 8:05", QDateTime(d, QTime(8, 5))},
        {"2011-12-22T08:05:09.123", QDateTime(d, QTime(8, 5, 9))},
        {" 2011-12-22 ", QDateTime(d, QTime(0, 0))},
        {"2011-02-30", QDateTime()},
        {"2011-12-22 24:00:00", QDateTime()},
        {"22/12/2011", QDateTime()},
        {"2011-12-22x", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto &c : cases) {
        const QDateTime got = ParseDateTime(QString::fromUtf8(c.text));
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.text;
        // For rejected texts only the validity is checked.
        if (c.expected.isValid())
            EXPECT_EQ(got, c.expected) << c.text;
    }
    // The time part of a date-time text is dropped.
    EXPECT_EQ(ParseDate(QStringLiteral("2011-12-22 23:59:59")), d);
    EXPECT_EQ(DateText(d), QStringLiteral("2011-12-22"));
    EXPECT_EQ(DateTimeText(QDateTime(QDate(2011, 1, 2), QTime(3, 4, 5))), QStringLiteral("2011-01-02 03:04:05"));
    // Invalid dates give a null QString, not an empty one.
    EXPECT_EQ(DateText(QDate()), QString());
    EXPECT_EQ(DateTimeText(QDateTime()), QString());
    // Years 1, 999 and 9999 must print exactly as Qt's own yyyy-MM-dd format does. For dates, year
    // 10000 and year -44 go beyond four digits.
    for (const QDateTime &at : {QDateTime(QDate(1, 1, 1), QTime(0, 0)), QDateTime(QDate(999, 9, 9), QTime(9, 5, 7)),
                                QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), QDateTime(QDate(9999, 12, 31), QTime(12, 0))})
        EXPECT_EQ(DateTimeText(at), at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    for (const QDate &day : {QDate(1, 1, 1), QDate(999, 9, 9), QDate(1941, 3, 15), QDate(9999, 12, 31), QDate(10000, 1, 1),
                             QDate(-44, 3, 15)})
        EXPECT_EQ(DateText(day), day.toString(QStringLiteral("yyyy-MM-dd")));
}

// Numbers show with up to fifteen significant digits, whole numbers and amounts included.
TEST(FieldText, NumbersAsTheGeneralFormatGivesThem)
{
    THxClientDataSet set;
    TField *f = set.AddFieldDef(ftFloat, QStringLiteral("N"), 0);
    set.CreateDataSet();
    set.Append();
    for (const double v : {0.0, -0.0, 1.0, -3.0, 0.5, -0.05, 0.0001, 0.00001, 3100.5, 1234.57, 12345.6789, 0.1 + 0.2,
                           1.0 / 3, 99999999999999.0, 1e13 + 0.01, 1e15, 123456789012345.0, 1e21, -1e-7})
        EXPECT_EQ(f->TextOf(v), QString::number(v, 'g', 15)) << v;
}

TEST(Conversions, NullsReadAsZeroOrEmpty)
{
    // Both an invalid QVariant and nulls of four concrete types must read as zero, empty, false or
    // invalid.
    const QVariant nulls[] = {QVariant(), QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<QString>()),
                              QVariant(QMetaType::fromType<QDateTime>()), QVariant(QMetaType::fromType<double>())};
    for (const QVariant &v : nulls) {
        EXPECT_EQ(VarToInt(v), 0);
        EXPECT_EQ(VarToInt64(v), 0);
        EXPECT_EQ(VarToFloat(v), 0.0);
        EXPECT_EQ(VarToStr(v), QString());
        EXPECT_FALSE(VarToBool(v));
        EXPECT_FALSE(VarToDateTime(v).isValid());
        EXPECT_FALSE(VarToDate(v).isValid());
    }
}

TEST(Conversions, ValuesAsEitherEngineDeliversThem)
{
    // The embedded engine hands out dates as text and flags as numbers, the server engine
    // as date-times and booleans; both read the same.
    const QDateTime dt(QDate(2011, 12, 22), QTime(10, 11, 12));
    // Text from the embedded engine and a QDateTime from the server engine give the same value.
    EXPECT_EQ(VarToDateTime(QStringLiteral("2011-12-22 10:11:12")), dt);
    EXPECT_EQ(VarToDateTime(dt), dt);
    EXPECT_EQ(VarToDate(QVariant(QDate(2011, 12, 22))), QDate(2011, 12, 22));
    // A midnight time shows as the date alone. Any other time shows with seconds.
    EXPECT_EQ(VarToStr(QVariant(QDateTime(QDate(2011, 12, 22), QTime(0, 0)))), QStringLiteral("2011-12-22"));
    EXPECT_EQ(VarToStr(QVariant(dt)), QStringLiteral("2011-12-22 10:11:12"));
    EXPECT_EQ(VarToStr(QVariant(12)), QStringLiteral("12"));
    EXPECT_EQ(VarToStr(QVariant(true)), QStringLiteral("True"));

    struct BoolCase { QVariant v; bool expected; };
    // Any nonzero number is true, including -1 and a qlonglong 2. For texts, "1" and "true" read
    // true, while "0", "False" and "" read false.
    const BoolCase bools[] = {{QVariant(1), true},      {QVariant(0), false},   {QVariant(-1), true},
                              {QVariant(true), true},   {QVariant(false), false},
                              {QVariant(QStringLiteral("1")), true}, {QVariant(QStringLiteral("0")), false},
                              {QVariant(QStringLiteral("true")), true}, {QVariant(QStringLiteral("False")), false},
                              {QVariant(QStringLiteral("")), false}, {QVariant(qlonglong(2)), true}};
    for (const auto &c : bools)
        EXPECT_EQ(VarToBool(c.v), c.expected) << c.v.toString().toStdString();

    EXPECT_EQ(VarToInt(QStringLiteral("42")), 42);
    // Text that is no number gives 0 rather than an error.
    EXPECT_EQ(VarToInt(QStringLiteral("abc")), 0);
    EXPECT_EQ(VarToFloat(QStringLiteral("3100.5")), 3100.5);
    EXPECT_EQ(VarToInt64(QVariant(qlonglong(1) << 40)), qint64(1) << 40);
}

} // namespace

TEST(Money, GroupedWithItsDecimals)
{
    // The double 2.675 lies slightly below 2.675, yet "2.68" is expected. Rounding with printf on
    // the binary value would give 2.67. Six thousand with 0 places drops the decimals and keeps
    // the comma.
    const struct { double v; int places; const char *text; } cases[] = {
        {0, 2, "0.00"},          {999.5, 2, "999.50"},        {1000, 2, "1,000.00"},
        {-1234567.891, 2, "-1,234,567.89"}, {6060.25, 0, "6,060"}, {2.675, 2, "2.68"},
        {123456789012.5, 1, "123,456,789,012.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MoneyText(c.v, c.places), QString::fromLatin1(c.text)) << c.v;
    // Texts that are no plain numbers stay as they are.
    EXPECT_EQ(GroupThousands(QStringLiteral("***")), QStringLiteral("***"));
    QString plain;
    // Surrounding spaces and the thousands commas are removed. "1,5" is refused because its comma
    // does not stand before a group of three digits.
    EXPECT_TRUE(UngroupNumber(QStringLiteral(" 1,234,567.5 "), &plain));
    EXPECT_EQ(plain, QStringLiteral("1234567.5"));
    EXPECT_FALSE(UngroupNumber(QStringLiteral("1,5"), &plain));
}
