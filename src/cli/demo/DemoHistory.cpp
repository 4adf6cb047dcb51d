// The sample company's change history: a few profiles corrected after they were entered, saved
// through the data layer as the profile saves them, so that the history shows them.
#include "cli/Demo.h"

#include "personnel/Employee.h"

namespace {

void correctProfiles(TDemoContext &c)
{
    const QList<TDemoEmployee> staff = DemoEmployeesInService();
    static const char *const streets[] = {"文三路", "天目山路", "学院路", "莫干山路", "延安路", "解放路"};
    for (int i = 0; i < staff.size() && i < 6; ++i) {
        REmployees r;
        if (!TEmployeeSet::FetchEmployee(staff.at(i * staff.size() / 6).Id, 0, r))
            continue;
        r.Employee.Address = QStringLiteral("杭州市%1%2号").arg(QString::fromUtf8(streets[i])).arg(c.Rng.bounded(1, 300));
        if (i % 2 == 0)
            r.Employee.Tel = QStringLiteral("13%1").arg(100000000 + c.Rng.bounded(899999999));
        if (!TEmployeeSet::StoreEmployee(r.Employee, r.Empjoin))
            throw EDatabaseError(QStringLiteral("职员 %1 的修改没有保存").arg(r.Employee.Name));
    }
}

TDemoRegistrar reg({95, QStringLiteral("修改记录"), correctProfiles, QStringList()});

} // namespace
