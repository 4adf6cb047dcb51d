// The stored grid layout: the text format applied to freshly built columns, and its row in
// `syscols`.
#include "system/GridLayout.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using Cols = QList<TGridColumnState>;

// Columns as built from fields Id, Name, Pay at their display width 75.
Cols built()
{
    return {{QStringLiteral("Id"), true, 75}, {QStringLiteral("Name"), true, 75}, {QStringLiteral("Pay"), true, 75}};
}

QString show(const Cols &cols)
{
    QStringList out;
    for (const auto &c : cols)
        out << QStringLiteral("%1:%2:%3").arg(c.field).arg(c.visible ? 'v' : 'h').arg(c.width);
    return out.join(u' ');
}

} // namespace

TEST(GridLayoutText, ApplyCases)
{
    const struct { const char16_t *text, *expected; } cases[] = {
        // no stored layout: every column shows at its field width
        {u"", u"Id:v:75 Name:v:75 Pay:v:75"},
        // order, visibility and width as stored; hidden columns keep theirs
        {u"Pay=True120\r\nId=False64\r\nName=True80\r\n", u"Pay:v:120 Id:h:64 Name:v:80"},
        // a line for a field that no longer exists is ignored; a field without a line is hidden
        {u"Gone=True50\r\nName=True90\r\nId=True30", u"Name:v:90 Id:v:30 Pay:h:75"},
        // "True" counts in exact case only; flags are stripped from the width in any case
        {u"Id=true40\nName=TRUEFalse41\nPay=FalseTrue42", u"Id:h:40 Name:h:41 Pay:v:42"},
        // field names match in any case (column names come back lower-case from PostgreSQL)
        {u"name=True10\r\nID=True20\r\npay=True30", u"Name:v:10 Id:v:20 Pay:v:30"},
        // a malformed width stops the rest (columns after it stay hidden) and the ordering
        {u"Pay=True10\r\nName=Truewide\r\nId=True30", u"Id:v:30 Name:v:75 Pay:h:75"},
        {u"Pay=True10\r\nId=True\r\n", u"Id:v:75 Name:h:75 Pay:h:75"},
        // lines without a name are ignored, unknown text too
        {u"junk\r\n=True5\r\nId=True7", u"Id:v:7 Name:h:75 Pay:h:75"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(TGridLayout::Apply(built(), QString::fromUtf16(c.text))), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(GridLayoutText, ComposeIsExactAndRoundTrips)
{
    const Cols cols = {{QStringLiteral("EmpName"), true, 80}, {QStringLiteral("EmpId"), false, 64},
                       {QStringLiteral("Pay"), false, 0}};
    const QString text = TGridLayout::Compose(cols);
    EXPECT_EQ(text, QStringLiteral("EmpName=True80\r\nEmpId=False64\r\nPay=False0\r\n"));
    Cols fresh = {{QStringLiteral("EmpId"), true, 75}, {QStringLiteral("Pay"), true, 75},
                  {QStringLiteral("EmpName"), true, 75}};
    EXPECT_EQ(TGridLayout::Apply(fresh, text), cols);
}

class GridLayoutStore : public EngineTest {};

TEST_P(GridLayoutStore, SaveTwiceKeepsOneRowAndLoadsBack)
{
    QString text;
    EXPECT_FALSE(TGridLayout::Load(7001, &text));
    EXPECT_TRUE(text.isEmpty());

    EXPECT_TRUE(TGridLayout::Save(7001, QStringLiteral("Id=True10\r\n")));
    EXPECT_TRUE(TGridLayout::Save(7001, QStringLiteral("Id=False20\r\n")));
    EXPECT_TRUE(TGridLayout::Save(7002, QStringLiteral("姓名=True80\r\n")));

    EXPECT_EQ(Session.SelectValue(QStringLiteral("select count(*) from syscols where F02=7001")).toInt(), 1);
    ASSERT_TRUE(TGridLayout::Load(7001, &text));
    EXPECT_EQ(text, QStringLiteral("Id=False20\r\n"));
    ASSERT_TRUE(TGridLayout::Load(7002, &text));
    EXPECT_EQ(text, QStringLiteral("姓名=True80\r\n"));
}

TEST_P(GridLayoutStore, NullLayoutLoadsAsEmpty)
{
    Session.Execute(QStringLiteral("insert into syscols (F02,F06) values (7003, null)"));
    QString text = QStringLiteral("x");
    EXPECT_TRUE(TGridLayout::Load(7003, &text));
    EXPECT_TRUE(text.isEmpty());
}

INSTANTIATE_ENGINES(GridLayoutStore);
