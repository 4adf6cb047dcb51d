// Templates stored in table report, on both engines: lists per group, the template text
// through the database, and the batch print of a registered group.
#include "report/ReportGroups.h"
#include "report/ReportSupport.h"
#include "report/RptExport.h"
#include "report/hxRep.h"
#include "support/TestEngine.h"

#include <QDir>
#include <QFile>

namespace {

class ReportStoreTest : public EngineTest {};

QStringList titles(int group)
{
    QStringList out;
    for (const TReportItem &it : TRep::TemplateList(group))
        out << it.Title;
    return out;
}

// Group 9901 prints the staff fixture (a test-only number).
TReportGroupRegistrar staffGroup(9901, QStringLiteral("测试名册"), [](int) {
    TReportSets sets;
    sets.push_back(StaffSet());
    return sets;
});

} // namespace

TEST_P(ReportStoreTest, TemplatesBelongToTheirGroupInTitleOrder)
{
    const int a = TRep::AddTemplate(QStringLiteral("乙 合同台账"), 20);
    const int b = TRep::AddTemplate(QStringLiteral("甲 合同清单"), 20);
    const int c = TRep::AddTemplate(QString(), 20);           // an empty title is allowed
    TRep::AddTemplate(QStringLiteral("花名册"), 1);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
    EXPECT_EQ(titles(20), QStringList({QString(), QStringLiteral("乙 合同台账"), QStringLiteral("甲 合同清单")}));
    EXPECT_FALSE(titles(1).contains(QStringLiteral("甲 合同清单")));
    EXPECT_EQ(titles(21), QStringList());
    TRep::RenameTemplate(a, QStringLiteral("丙"));
    TRep::DeleteTemplate(c);
    EXPECT_EQ(TRep::FindTemplate(20, QStringLiteral("丙")), a);
    EXPECT_EQ(TRep::FindTemplate(1, QStringLiteral("丙")), 0);
    EXPECT_EQ(titles(20).size(), 2);
}

TEST_P(ReportStoreTest, TemplateTextRoundTripsThroughTheDatabase)
{
    const int key = TRep::AddTemplate(QStringLiteral("工资条"), 34);
    TRep rep;
    rep.LoadTemplate(key);
    EXPECT_EQ(rep.Tag(), key);
    EXPECT_EQ(rep.Title(), QStringLiteral("工资条"));
    EXPECT_FALSE(rep.Designed());                 // never designed: prints the automatic table

    auto set = StaffSet();
    rep.SetDataSets({set.get()});
    TRptTemplate t = rep.PrintTemplate();
    t.bands.front().objects.front().text = QStringLiteral("[Title] \"引号\" <尖括号> & 符号");
    rep.SetTemplate(t);
    rep.SaveTemplate();
    const QByteArray stored = t.ToXml();

    TRep again;
    again.LoadTemplate(key);
    ASSERT_TRUE(again.Designed());
    TRptTemplate loaded = again.Template();
    loaded.title = t.title;
    EXPECT_EQ(loaded.ToXml(), stored);

    // A key without a row: saving inserts it; loading keeps the key as tag with nothing loaded.
    TRep orphan;
    orphan.LoadTemplate(777);
    EXPECT_EQ(orphan.Tag(), 777);
    EXPECT_FALSE(orphan.Designed());
    orphan.SetTemplate(t);
    orphan.SaveTemplate();
    EXPECT_EQ(VarToInt(Session.SelectValue(QStringLiteral("select count(*) from report where Id=777"))), 1);
}

TEST_P(ReportStoreTest, UnreadableStoredTemplateRaisesAndLoadsNothing)
{
    const int key = TRep::AddTemplate(QStringLiteral("旧格式"), 20);
    Session.Execute(QStringLiteral("update report set Fr3File=:F where Id=:Id"), {MakeParam(QStringLiteral("Id"), key)},
                    {MakeBlobParam(QStringLiteral("F"), QByteArray("<?xml version=\"1.0\"?><TfrxReport Version=\"4\"/>"))});
    TRep rep;
    EXPECT_THROW(rep.LoadTemplate(key), ERptError);
    EXPECT_FALSE(rep.Designed());
    EXPECT_EQ(rep.Tag(), key);
}

TEST_P(ReportStoreTest, GroupPrintsItsTemplateOrTheAutomaticTable)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("g.pdf"));
    // No stored template of that title: the automatic table with the title asked for.
    TExportResult r = RenderReportGroup(9901, QStringLiteral("全体员工"), pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("全体员工")));
    EXPECT_TRUE(text.contains(QStringLiteral("赵磊")));

    // A designed template of that title is used.
    const int key = TRep::AddTemplate(QStringLiteral("简表"), 9901);
    TRep rep;
    rep.LoadTemplate(key);
    TRptTemplate t;
    TRptBand data;
    TRptObject o;
    o.text = QStringLiteral("员工:[d0.\"EmpName\"]");
    o.w = 80;
    data.objects.push_back(o);
    t.bands.push_back(data);
    rep.SetTemplate(t);
    rep.SaveTemplate();
    r = RenderReportGroup(9901, QStringLiteral("简表"), pdf);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("员工:王建国")));

    // Failures: an unknown group, an unknown format; nothing is written.
    const QString other = dir.filePath(QStringLiteral("x.pdf"));
    EXPECT_FALSE(RenderReportGroup(9977, QString(), other).ok);
    EXPECT_FALSE(RenderReportGroup(9901, QString(), dir.filePath(QStringLiteral("x.doc"))).ok);
    EXPECT_FALSE(QFile::exists(other));
    // A family of groups answers every number of its span.
    TReportGroupRegistrar family(20000, QStringLiteral("工资表"), [](int) { return TReportSets(); }, 10000);
    EXPECT_NE(FindReportGroup(20007), nullptr);
    EXPECT_EQ(FindReportGroup(30000), nullptr);
    ReportGroups().erase(20000);
}

INSTANTIATE_ENGINES(ReportStoreTest);
