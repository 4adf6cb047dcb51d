// Spreadsheet and web-page export of a grid's rows, read back from the written files.
#include "system/GridExport.h"
#include "system/ExportXlsxRead.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A fixed table of texts; column 1 is left out of the export to show that only the chosen
// columns travel, in the chosen order.
class TTextModel : public QAbstractTableModel {
public:
    TTextModel(QStringList headers, QList<QStringList> rows) : m_headers(std::move(headers)), m_rows(std::move(rows)) {}
    // A valid parent has no children, which keeps the model a flat table.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(m_headers.size()); }
    QVariant data(const QModelIndex &i, int role) const override
    {
        // Only the display role answers; any other role gives an invalid QVariant.
        return role == Qt::DisplayRole ? QVariant(m_rows[i.row()][i.column()]) : QVariant();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(m_headers[s]) : QVariant();
    }
private:
    QStringList m_headers;
    QList<QStringList> m_rows;
};

TTextModel sampleModel()
{
    // The first row holds number-like texts, "3100.5" and "0012", which must keep their leading
    // zero. The second row holds markup characters, a date-like text and an empty pay cell.
    return TTextModel({QStringLiteral("姓名"), QStringLiteral("内部"), QStringLiteral("工资"), QStringLiteral("编号")},
                      {{QStringLiteral("张三"), QStringLiteral("x"), QStringLiteral("3100.5"), QStringLiteral("0012")},
                       {QStringLiteral("A<B & \"C\" 'D'"), QStringLiteral("y"), QString(), QStringLiteral("2011-12-22")}});
}

QString readText(const QString &file)
{
    QFile f(file);
    // A file that cannot be opened reads as an empty string, so the comparisons fail instead of
    // the test crashing.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class GridExportTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder, removed again when the fixture is destroyed.
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Nothing but the target (no leftover partial files) may remain in the folder.
    QStringList folder() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

TEST_F(GridExportTest, XlsxHoldsChosenColumnsAsTextCells)
{
    const TTextModel model = sampleModel();
    // The column list picks model columns 0, 3 and 2 in that order, so the headings come out as
    // 姓名, 编号, 工资 and column 1 never appears.
    const TModelExportTable table(&model, {0, 3, 2});
    const TExportResult r = TGridExport::ToXlsx(table, path("out.xlsx"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // rows counts data rows only: 2 here, while the sheet holds 3 rows with the heading.
    EXPECT_EQ(r.rows, 2);

    const TXlsxSheet s = ReadXlsx(path("out.xlsx"));
    ASSERT_TRUE(s.ok);
    ASSERT_EQ(s.rows.size(), 3);
    EXPECT_EQ(s.at(0, 0), QStringLiteral("姓名"));
    EXPECT_EQ(s.at(0, 1), QStringLiteral("编号"));
    EXPECT_EQ(s.at(0, 2), QStringLiteral("工资"));
    EXPECT_EQ(s.at(1, 1), QStringLiteral("0012"));
    EXPECT_EQ(s.at(1, 2), QStringLiteral("3100.5"));
    EXPECT_EQ(s.at(2, 0), QStringLiteral("A<B & \"C\" 'D'"));
    EXPECT_EQ(s.at(2, 1), QStringLiteral("2011-12-22"));
    EXPECT_EQ(s.at(2, 2), QString());
    // Every written cell, heading and empty cell included, must carry the text format. Each
    // non-empty cell must also have a string type, so "0012" is not stored as the number 12.
    for (const auto &row : s.rows)
        for (const auto &cell : row) {
            EXPECT_TRUE(cell.textFormat) << cell.text.toStdString();
            if (!cell.text.isEmpty())
                EXPECT_TRUE(cell.type == u"s" || cell.type == u"inlineStr" || cell.type == u"str")
                    << cell.text.toStdString() << " typed " << cell.type.toStdString();
        }
    EXPECT_EQ(folder(), QStringList{QStringLiteral("out.xlsx")});
}

TEST_F(GridExportTest, ZeroRowsGiveHeadingOnly)
{
    const TTextModel model({QStringLiteral("姓名"), QStringLiteral("编号")}, {});
    // With no column list, both heading cells are written, and 编号 lands in column 1.
    const TModelExportTable table(&model);

    const TExportResult x = TGridExport::ToXlsx(table, path("empty.xlsx"));
    ASSERT_TRUE(x.ok) << x.error.toStdString();
    EXPECT_EQ(x.rows, 0);
    const TXlsxSheet s = ReadXlsx(path("empty.xlsx"));
    ASSERT_EQ(s.rows.size(), 1);
    EXPECT_EQ(s.at(0, 1), QStringLiteral("编号"));

    const TExportResult h = TGridExport::ToHtml(table, path("empty.html"));
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(h.rows, 0);
    // The exact page, with CRLF line ends, a UTF-8 charset, an empty title, and a heading row of
    // nowrap cells that each end in a non-breaking space.
    EXPECT_EQ(readText(path("empty.html")),
              QStringLiteral("<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title></title>\r\n</head>\r\n"
                             "<body>\r\n<table>\r\n<tr>\r\n"
                             "<td nowrap>姓名&nbsp;</td>\r\n<td nowrap>编号&nbsp;</td>\r\n"
                             "</tr>\r\n</table>\r\n</body>\r\n</html>\r\n"));
}

TEST_F(GridExportTest, HtmlEscapesTextAndKeepsTableShape)
{
    const TTextModel model({QStringLiteral("<名>")}, {{QStringLiteral("<script>alert('x')</script>")},
                                                       {QStringLiteral("Tom & \"Jerry\"")}});
    ASSERT_TRUE(TGridExport::ToHtml(TModelExportTable(&model), path("page.html")).ok);
    const QString page = readText(path("page.html"));
    EXPECT_TRUE(page.contains(QStringLiteral("<td nowrap>&lt;名&gt;&nbsp;</td>\r\n")));
    EXPECT_TRUE(page.contains(
        QStringLiteral("<tr>\r\n<td nowrap>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&nbsp;</td>\r\n</tr>\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td nowrap>Tom &amp; &quot;Jerry&quot;&nbsp;</td>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    // Three rows: the heading and the two data rows.
    EXPECT_EQ(page.count(QStringLiteral("<tr>")), 3);
}

TEST_F(GridExportTest, HtmlEscapeTable)
{
    // Escaping is not idempotent: an existing entity is escaped again. Empty and non-ASCII text
    // pass through unchanged.
    const struct { const char16_t *in, *out; } cases[] = {
        {u"", u""},
        {u"张三", u"张三"},
        {u"a&b", u"a&amp;b"},
        {u"&amp;", u"&amp;amp;"},
        {u"<>\"'", u"&lt;&gt;&quot;&#39;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TGridExport::HtmlEscape(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
}

TEST_F(GridExportTest, ExistingFileIsReplaced)
{
    const TTextModel model = sampleModel();
    for (const char *name : {"old.html", "old.xlsx"}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 100000 bytes are longer than either export, so any tail of the old content left behind
        // would show up.
        f.write(QByteArray(100000, 'z'));
    }
    ASSERT_TRUE(TGridExport::ToHtml(TModelExportTable(&model), path("old.html")).ok);
    ASSERT_TRUE(TGridExport::ToXlsx(TModelExportTable(&model), path("old.xlsx")).ok);
    // No 'z' left means the file was replaced as a whole, not overwritten from the start.
    EXPECT_FALSE(readText(path("old.html")).contains(u'z'));
    EXPECT_EQ(ReadXlsx(path("old.xlsx")).at(1, 0), QStringLiteral("张三"));
}

TEST_F(GridExportTest, UnwritableTargetFailsWithoutLeavingFiles)
{
    const TTextModel model = sampleModel();
    // None of the parent folders exist.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/out"));
    const TExportResult x = TGridExport::ToXlsx(TModelExportTable(&model), missing + QStringLiteral(".xlsx"));
    const TExportResult h = TGridExport::ToHtml(TModelExportTable(&model), missing + QStringLiteral(".html"));
    EXPECT_FALSE(x.ok);
    EXPECT_FALSE(x.error.isEmpty());
    EXPECT_FALSE(h.ok);
    EXPECT_FALSE(h.error.isEmpty());
    // A failed export leaves no file, partial or temporary, among the folder's files.
    EXPECT_TRUE(folder().isEmpty());
}

TEST_F(GridExportTest, CancelledExportLeavesExistingFileAlone)
{
    QStringList header;
    for (int c = 0; c < 3; ++c)
        header << QStringLiteral("C%1").arg(c);
    // 2000 rows give the exports enough work to report progress more than once.
    QList<QStringList> rows(2000, QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    const TTextModel model(header, rows);
    for (const char *name : {"keep.html", "keep.xlsx"}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("before");
    }
    int calls = 0;
    // The callback answers true while fewer than 512 rows are done and false after that, and total
    // must always be 2000. Four calls across both exports means each asks twice before it is
    // cancelled.
    const auto stop = [&](int done, int total) { ++calls; EXPECT_EQ(total, 2000); return done < 512; };
    const TExportResult h = TGridExport::ToHtml(TModelExportTable(&model), path("keep.html"), stop);
    const TExportResult x = TGridExport::ToXlsx(TModelExportTable(&model), path("keep.xlsx"), stop);
    EXPECT_TRUE(h.cancelled);
    EXPECT_TRUE(x.cancelled);
    EXPECT_FALSE(h.ok || x.ok);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(readText(path("keep.html")), QStringLiteral("before"));
    EXPECT_EQ(readText(path("keep.xlsx")), QStringLiteral("before"));
    // Only the two original files remain; no temporary file is left next to them.
    EXPECT_EQ(folder().size(), 2);
}
