// How sensitive values are covered, and for whom.
#include "session/FieldMask.h"
#include "session/Operator.h"

#include <gtest/gtest.h>

// Each Case pairs a mask kind with a raw value and its expected covered text. Number keeps four
// characters at each end, so 18 characters become 4 + 10 stars + 4, while Phone keeps three and
// four. Values no longer than the kept ends are fully starred, Money always becomes three stars
// whatever its length, an empty Money value stays empty, and None leaves the text as it is.
TEST(FieldMask, CoversAllButTheEndsAndNothingOfShortValues)
{
    struct Case {
        TFieldMask mask;
        const char *text, *covered;
    };
    const Case cases[] = {
        {TFieldMask::Number, "440301199001011234", "4403**********1234"},
        {TFieldMask::Number, "6222021234567890123", "6222***********0123"},
        {TFieldMask::Number, "12345678", "********"},   // both ends would be all of it
        {TFieldMask::Phone, "13812345678", "138****5678"},
        {TFieldMask::Phone, "8765432", "*******"},
        {TFieldMask::Money, "12345.67", "***"},
        {TFieldMask::Money, "", ""},
        {TFieldMask::None, "440301199001011234", "440301199001011234"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FieldMask::Cover(c.mask, QString::fromUtf8(c.text)), QString::fromUtf8(c.covered)) << c.text;
    // The mask kind is picked from the column name alone.
    EXPECT_EQ(FieldMask::OfColumn("idcode"), TFieldMask::Number);
    EXPECT_EQ(FieldMask::OfColumn("Tel"), TFieldMask::Phone);
    EXPECT_EQ(FieldMask::OfColumn("Name"), TFieldMask::None);
}

TEST(FieldMask, RightsDecideWhoSeesWhat)
{
    // CurrentOperator is global state read by FieldMask, so the test saves it here and restores it
    // at the end for the tests that follow.
    const TOperator saved = CurrentOperator;
    CurrentOperator.LoginId = QStringLiteral("wang");
    // With only right 10011 the Number value is still covered but Money is shown; with only 10010
    // the Phone value is shown and Money is covered.
    CurrentOperator.Rights = QStringLiteral(",10011,");
    EXPECT_EQ(FieldMask::Shown(TFieldMask::Number, QStringLiteral("440301199001011234")), QStringLiteral("4403**********1234"));
    EXPECT_EQ(FieldMask::Shown(TFieldMask::Money, QStringLiteral("5000")), QStringLiteral("5000"));
    CurrentOperator.Rights = QStringLiteral(",10010,");
    EXPECT_EQ(FieldMask::Shown(TFieldMask::Phone, QStringLiteral("13812345678")), QStringLiteral("13812345678"));
    EXPECT_EQ(FieldMask::Shown(TFieldMask::Money, QStringLiteral("5000")), QStringLiteral("***"));
    // The login "sa" with no rights text has no mask applied at all.
    CurrentOperator.LoginId = QStringLiteral("sa");
    CurrentOperator.Rights.clear();
    EXPECT_FALSE(FieldMask::Applies(TFieldMask::Number));
    EXPECT_FALSE(FieldMask::Applies(TFieldMask::Money));
    CurrentOperator = saved;
}
