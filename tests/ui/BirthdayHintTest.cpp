// The birthday line of the desk's reminder strip: this month's birthdays of employees in
// service, whatever the year, on one line before the other reminders; it opens the employee
// list on the same employees.
#include "ui/ModuleFormsFixture.h"
#include "personnel/forms/EmponListFrm.h"
#include "ui/windows/HintFra.h"

#include <QDate>

namespace {

class BirthdayHintTest : public ModuleFormsTest {};

TEST_P(BirthdayHintTest, CountsThisMonthsBirthdaysInServiceOnOneLine)
{
    const QDate today = QDate::currentDate();
    const QDate otherMonth = today.addMonths(6);
    auto born = [](const QDate &d, int yearsAgo) { return QDateTime(QDate(d.year() - yearsAgo, d.month(), 1), QTime(0, 0)); };
    AddTestEmployee(3, "王五", "A003", "01", born(today, 30));
    AddTestEmployee(4, "赵六", "A004", "01", born(today, 41));
    AddTestEmployee(5, "钱七", "A005", "01", born(today, 25));
    AddTestEmployee(6, "孙八", "A006", "01", born(today, 35), /*left*/ true);
    AddTestEmployee(7, "周九", "A007", "01", born(otherMonth, 30));

    THintFra strip;
    strip.RefreshHints();
    const QStringList lines = strip.Lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "★ 本月生日有 3 人");
    EXPECT_EQ(lines.filter("生日").size(), 1);

    strip.OpenLine(0);
    auto lists = windows<TEmponListFrm>();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.first()->Set()->RecordCount(), 3);
}

} // namespace

INSTANTIATE_ENGINES(BirthdayHintTest);
