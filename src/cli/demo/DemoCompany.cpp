// The sample company's own data: its name, address and numbers appear on every printout.
#include "cli/Demo.h"
#include "system/Company.h"
#include "system/hxProj.h"

// Order 5 runs before every other step.
static TDemoRegistrar reg({5, QString::fromUtf8("公司信息"), [](TDemoContext &c) {
    // Loading first keeps the stored values of any fields not set here when SaveCompany writes the
    // row back.
    CompanyInfo.LoadCompany();
    CompanyInfo.CompanyName = QString::fromUtf8("澄岳机械有限公司");
    CompanyInfo.Manager = QString::fromUtf8("王建国");
    CompanyInfo.Tel = QStringLiteral("0755-88886666");
    CompanyInfo.Fax = QStringLiteral("0755-88886667");
    CompanyInfo.Address = QString::fromUtf8("深圳市南山区科技园澄岳大厦");
    CompanyInfo.Zip = QStringLiteral("518057");
    CompanyInfo.Profile = QString::fromUtf8("澄岳机械有限公司从事精密机械的研发、生产和销售。");
    // The throw reaches RunDemo's catch and ends the demo with this message. The empty list that
    // closes the registration means no statistics are refreshed after this step.
    if (!CompanyInfo.SaveCompany())
        throw std::runtime_error("company row not written");
    c.Progress(QString::fromUtf8("  公司信息: %1").arg(CompanyInfo.CompanyName));
}, QStringList()});
