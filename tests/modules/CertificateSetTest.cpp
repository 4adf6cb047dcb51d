// The certificate set: the picture column, validity states and criteria, on both engines.
#include "modules/CertificateSet.h"
#include "modules/ModuleTestData.h"
#include "support/TestEngine.h"

// ResetAppObjects runs both before and after each test, so settings such as reminder days and
// department limits do not leak between tests. Employee 1 exists in every test.
class CertificateSetTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ResetAppObjects();
        AddTestEmployee(1, QStringLiteral("张三"), QStringLiteral("A001"));
    }
    void TearDown() override
    {
        ResetAppObjects();
        EngineTest::TearDown();
    }
    // Builds a certificate for employee 1, valid from 300 days ago. A null to means no end date,
    // and image defaults to no picture.
    RCertificate cert(const QString &code, const QVariant &to, const QByteArray &image = QByteArray())
    {
        RCertificate r;
        r.EmpId = 1;
        r.CertCode = code;
        r.CertName = QStringLiteral("驾驶证");
        r.ValidateFrom = DayFromToday(-300);
        r.ValidateTo = to;
        r.CertImage = image;
        return r;
    }
    // Runs one search with the given criteria and returns the codes sorted, so comparisons do not
    // depend on row order.
    QStringList codes(TCertificateWhere &w)
    {
        TCertificateSet s;
        s.Search(w);
        QStringList out;
        for (s.First(); !s.Eof(); s.Next())
            out << s.FieldByName("CertCode")->AsString();
        out.sort();
        return out;
    }
};

TEST_P(CertificateSetTest, PictureRoundTripsAndClearingStoresNull)
{
    QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
    jpeg += QByteArray(3000, '\0') + QByteArray("\x01\x02\xFF\xD9", 4);   // bytes a text column would lose
    TCertificateSet s;
    TCertificateWhere w;
    // As in every test here, the set is opened with empty criteria before anything is saved
    // through it.
    s.Search(w);
    RCertificate r = cert("C1", QVariant(), jpeg);
    ASSERT_TRUE(s.Save(r));
    EXPECT_EQ(r.Id, 1);

    RCertificate back;
    // ReadComplete also fills the employee name from the joined employee row.
    ASSERT_TRUE(TCertificateSet::ReadComplete<TCertificateSet>(r.Id, back));
    EXPECT_EQ(back.CertImage, jpeg);
    EXPECT_EQ(back.EmpName, "张三");

    back.CertImage.clear();   // "清除" in the image dialog
    ASSERT_TRUE(s.Save(back));
    // An emptied image is written as SQL null, not as zero-length bytes.
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from certificates where CertImage is null")), 1);
    RCertificate again;
    ASSERT_TRUE(TCertificateSet::ReadComplete<TCertificateSet>(r.Id, again));
    EXPECT_TRUE(again.CertImage.isEmpty());
}

// With 30 reminder days, an end today or in the past counts as Expired and an end 10 days away
// counts as Due as well as Valid. No end counts as Permanent and Valid, and 90 days counts as
// Valid only.
TEST_P(CertificateSetTest, ValidityStatesAndAZeroIdMatchingNothing)
{
    KeyValues.SetInt(TCertificateSet::ReminderDaysKey, 30);
    TCertificateSet s;
    TCertificateWhere none;
    s.Search(none);
    for (const RCertificate &c : {cert("today", DayFromToday(0)), cert("soon", DayFromToday(10)),
                                  cert("later", DayFromToday(90)), cert("forever", QVariant()),
                                  cert("past", DayFromToday(-3))}) {
        RCertificate r = c;
        ASSERT_TRUE(s.Save(r));
    }
    const struct { QString state; QStringList expect; } cases[] = {
        {ExpiryWords::Expired, {"past", "today"}},
        {ExpiryWords::Due, {"soon"}},
        {ExpiryWords::Valid, {"forever", "later", "soon"}},
        {ExpiryWords::Permanent, {"forever"}},
        {ExpiryWords::Any, {"forever", "later", "past", "soon", "today"}},
    };
    for (const auto &c : cases) {
        TCertificateWhere w;
        w.SetCriterion(w.ValidHintFld, c.state);
        EXPECT_EQ(codes(w), c.expect) << c.state.toStdString();
    }
    TCertificateWhere zero;
    // An Id criterion of 0 still filters and matches no row; it is not treated as unset.
    zero.SetCriterion(zero.IdFld, 0);
    EXPECT_TRUE(codes(zero).isEmpty());
    TCertificateWhere byCode;
    // The code criterion matches a substring, so "oo" finds only "soon".
    byCode.SetCriterion(byCode.CertCodeFld, "oo");
    EXPECT_EQ(codes(byCode), QStringList{"soon"});
}

TEST_P(CertificateSetTest, RequiredWidthsAndDepartmentLimit)
{
    AddTestEmployee(2, QStringLiteral("李四"), QStringLiteral("B001"), QStringLiteral("02"));
    TCertificateSet s;
    TCertificateWhere w;
    s.Search(w);
    RCertificate r = cert("x", QVariant());
    // Fifty-one characters exceed the organ column. Save throws before any row is written, as the
    // count of zero shows.
    r.CertOrgan = QString(51, QChar(u'局'));
    EXPECT_THROW(s.Save(r), EConvertError);
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from certificates")), 0);
    r.CertOrgan = "公安局";
    ASSERT_TRUE(s.Save(r));
    RCertificate other = cert("y", QVariant());
    other.EmpId = 2;
    ASSERT_TRUE(s.Save(other));
    // For its lifetime the scope limits lists to department "02", which hides employee 1's
    // certificate.
    TDeptLimitScope limit({"02"});
    EXPECT_EQ(codes(w), QStringList{"y"});
}

INSTANTIATE_ENGINES(CertificateSetTest);
