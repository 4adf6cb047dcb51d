// Options store, pick lists and company information against both engines.
#include "support/TestEngine.h"
#include "system/hxProj.h"

#include <QSqlQuery>

class OptionsStoreTest : public EngineTest {
protected:
    int countRows(const QString &sql, const TDBParameters &p = {})
    {
        // Returns the first column of the first row as an int, so it serves both for counts and
        // for plain values such as Vint or Key.
        return VarToInt(Session.SelectValue(sql, p));
    }
};

TEST_P(OptionsStoreTest, MissingKeyIsCreatedWithNullValues)
{
    TKeyValue2 kv;
    // Key 122 is shipped with 30 in a fresh database.
    EXPECT_EQ(kv.GetInt(122), 30);                          // shipped
    Session.Execute("delete from keyvalue where KeyId=122");
    kv.Close();
    // After Close, reading the deleted key 122 answers 0 and inserts a row whose four value
    // columns are all null.
    EXPECT_EQ(kv.GetInt(122), 0);
    QSqlQuery q = Session.Select("select KeyId, Vint, Vstr, Vfloat, Vbool from keyvalue where KeyId=122");
    ASSERT_TRUE(q.next());
    for (int c = 1; c <= 4; ++c)
        EXPECT_TRUE(q.value(c).isNull()) << c;
    EXPECT_FALSE(q.next());
    EXPECT_EQ(kv.GetStr(122), "");
    EXPECT_FALSE(kv.GetBool(122));
}

TEST_P(OptionsStoreTest, StoringAKindWritesAllFourColumns)
{
    TKeyValue2 kv;
    ASSERT_TRUE(kv.SetInt(124, 7));
    // After SetInt(7), the string reads empty and the flag reads true, because storing one kind
    // writes all four columns.
    EXPECT_EQ(kv.GetInt(124), 7);
    EXPECT_EQ(kv.GetStr(124), "");
    EXPECT_TRUE(kv.GetBool(124));
    ASSERT_TRUE(kv.SetStr(125, "工号"));
    ASSERT_TRUE(kv.SetBool(0, true));

    // A new object reads the table, not what kv holds, so only stored values show.
    TKeyValue2 fresh;   // what another workstation reads
    EXPECT_EQ(fresh.GetInt(124), 7);
    EXPECT_EQ(fresh.GetStr(125), "工号");
    EXPECT_EQ(fresh.GetInt(125), 0);
    // SetBool(0, true) above is what makes FeedbackPrompt answer true.
    EXPECT_TRUE(fresh.FeedbackPrompt());
    EXPECT_EQ(fresh.GetStr(0), "");
}

TEST_P(OptionsStoreTest, StoreNeverDuplicatesAndRecreatesAVanishedRow)
{
    TKeyValue2 kv;
    ASSERT_TRUE(kv.SetInt(122, 45));
    ASSERT_TRUE(kv.SetInt(122, 46));
    // Setting the same key twice updates its one row and adds none.
    EXPECT_EQ(countRows("select count(*) from keyvalue where KeyId=122"), 1);
    // Removed by someone else after it was read: the store puts it back.
    Session.Execute("delete from keyvalue where KeyId=122");
    // The row deleted from outside is inserted again with the new value.
    ASSERT_TRUE(kv.SetInt(122, 47));
    EXPECT_EQ(countRows("select Vint from keyvalue where KeyId=122"), 47);
    EXPECT_EQ(countRows("select count(*) from keyvalue where KeyId=122"), 1);
}

TEST_P(OptionsStoreTest, PickListsByIndexAndLabel)
{
    TPickListSet lists;
    // At least 29 lists are shipped; an index past the count or an unknown label gives an empty
    // string.
    EXPECT_GE(lists.Count(), 29);
    EXPECT_TRUE(lists.ListByIndex(0).startsWith("汉族"));
    EXPECT_EQ(lists.ListByIndex(500), "");
    EXPECT_TRUE(lists.ListByLabel("考核等级").startsWith("优秀"));
    EXPECT_EQ(lists.ListByLabel("没有这个"), "");

    // With false the list changes in memory only and a new set still reads the old one; with true
    // it is stored; a negative index is refused.
    ASSERT_TRUE(lists.SetListByIndex(9, "张三\n李四", false));
    EXPECT_EQ(lists.ListByIndex(9), "张三\n李四");
    EXPECT_NE(TPickListSet().ListByIndex(9), "张三\n李四");   // not stored
    ASSERT_TRUE(lists.SetListByIndex(10, "工作需要", true));
    EXPECT_EQ(TPickListSet().ListByIndex(10), "工作需要");
    EXPECT_FALSE(lists.SetListByIndex(-1, "x", true));
}

TEST_P(OptionsStoreTest, SetListByLabelOfAMissingLabelInsertsOneList)
{
    TPickListSet lists;
    const int maxKey = countRows("select max([Key]) from options");
    const int before = lists.Count();
    lists.SetListByLabel("考核方式", "笔试");
    // A missing label is inserted with the key one above the current maximum, and the count grows
    // by one.
    EXPECT_EQ(countRows("select [Key] from options where [Label]='考核方式'"), maxKey + 1);
    EXPECT_EQ(lists.ListByLabel("考核方式"), "笔试");
    EXPECT_EQ(lists.Count(), before + 1);
    // A second change (the next focus change on the page) edits that list, it inserts none.
    lists.SetListByLabel("考核方式", "笔试\n面试");
    // The second change edits the list added above, so the label still has one row.
    EXPECT_EQ(countRows("select count(*) from options where [Label]='考核方式'"), 1);
    ASSERT_TRUE(lists.SaveAllLists());
    EXPECT_EQ(TPickListSet().ListByLabel("考核方式"), "笔试\n面试");
}

TEST_P(OptionsStoreTest, SaveAllListsStoresAllOrNothing)
{
    TPickListSet lists;
    lists.SetListByIndex(0, "汉族", false);
    lists.SetListByIndex(1, "本科", false);
    ASSERT_TRUE(lists.SaveAllLists());
    EXPECT_EQ(TPickListSet().ListByIndex(1), "本科");

    lists.SetListByIndex(0, "回族", false);
    Session.Execute("delete from options where [Key]=31");     // gone behind our back
    // One row was deleted behind the set's back, so SaveAllLists fails; the index 0 list saved
    // earlier still reads back, so nothing of this save was kept.
    EXPECT_FALSE(lists.SaveAllLists());
    EXPECT_EQ(TPickListSet().ListByIndex(0), "汉族");          // rolled back
}

TEST_P(OptionsStoreTest, CountAppendsEmptyLists)
{
    TPickListSet lists;
    const int n = lists.Count();
    const int maxKey = countRows("select max([Key]) from options");
    // Growing appends two empty lists with keys above the old maximum.
    lists.SetCount(n + 2);
    EXPECT_EQ(lists.Count(), n + 2);
    EXPECT_EQ(countRows("select count(*) from options where [Key]>:K and List=''", {MakeParam("K", maxKey)}), 2);
    lists.SetCount(1);
    // Shrinking to 1 removes nothing stored; a new set still counts n + 2.
    EXPECT_EQ(TPickListSet().Count(), n + 2);
}

TEST_P(OptionsStoreTest, CompanyInsertThenUpdate)
{
    TCompany c;
    c.LoadCompany();
    // With no company row, the loaded company has Id 0 and an empty name. The first save inserts
    // row 0 and the second updates it, so the table keeps one row.
    EXPECT_EQ(c.Id, 0);
    EXPECT_EQ(c.CompanyName, "");
    c.CompanyName = "澄岳科技";
    c.Profile = "多行\r\n简介";
    ASSERT_TRUE(c.SaveCompany());
    EXPECT_EQ(countRows("select count(*) from Company where Id=0"), 1);

    c.Tel = "0571-1234";
    c.Updated = true;
    ASSERT_TRUE(c.SaveCompany());
    TCompany again;
    again.LoadCompany();
    EXPECT_EQ(again.CompanyName, "澄岳科技");
    EXPECT_EQ(again.Profile, "多行\r\n简介");
    EXPECT_EQ(again.Tel, "0571-1234");
    EXPECT_TRUE(again.Updated);
    EXPECT_EQ(countRows("select count(*) from Company"), 1);
}

TEST_P(OptionsStoreTest, LabelsLoadFromTheStore)
{
    TKeyValue2 kv;
    // The string under key 101 becomes the caption of S1. An empty label falls back to the field
    // name, and the deleted key 118 reads empty and is inserted again.
    kv.SetStr(101, "籍贯地");
    Session.Execute("delete from keyvalue where KeyId=118");
    kv.Close();
    TEmpLabels labels;
    labels.Load(kv);
    EXPECT_EQ(labels.Label(125), "档案号");
    EXPECT_EQ(labels.Caption("S1"), "籍贯地");
    EXPECT_EQ(labels.Caption("S2"), "S2");          // empty label shows the field name
    EXPECT_EQ(labels.Caption("IdCode"), "身份证号");
    EXPECT_EQ(labels.Label(118), "");
    EXPECT_EQ(countRows("select count(*) from keyvalue where KeyId=118"), 1);
}

INSTANTIATE_ENGINES(OptionsStoreTest);
