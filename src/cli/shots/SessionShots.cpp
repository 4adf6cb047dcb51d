// Screenshots of the connection dialog and the operator windows.
#include "cli/Screenshots.h"

#include "config/forms/DBConfigFrm.h"
#include "data/engine/Database.h"
#include "session/OperatorSet.h"
#include "session/forms/LoginFrm.h"
#include "session/forms/OperatorEditorFrm.h"
#include "session/forms/OperatorsFrm.h"
#include "session/forms/PasswordChangerFrm.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

namespace {

// A few operators so that the lists are not empty (the database is a throwaway one).
void ensureSampleOperators()
{
    // set is captured by reference in the lambda. Locate gives a negative index for a login that
    // is missing.
    TOperatorSet set;
    // Each one only when missing: other screenshots add some of them too.
    const auto add = [&set](const char *login, const char *rights, const QString &note, const char *contact,
                            const char *name) {
        if (set.Locate(QString::fromUtf8(login)) < 0)
            set.AddOperator(QString::fromUtf8(login), QStringLiteral("1"), QString::fromUtf8(rights), note,
                            QString::fromUtf8(contact), QString::fromUtf8(name));
    };
    // Rights are comma-wrapped numbers, and the password argument is "1" for all three. The
    // gz_rights shot adds zhangw with ",51," only, so whichever runs first decides zhangw's stored
    // rights.
    add("wangjg", ",9,,10,,11,,10002,", QStringLiteral("人事经理"), "8801", "王建国");
    add("lixy", ",27,,28,,10002,,10004,", QString(), "8802", "李秀英");
    add("zhangw", ",44,,45,,46,,51,", QString(), "8803", "张伟");
}

TScreenshotRegistrar regDbConfig(QStringLiteral("dbconfig"), [] {
    auto *f = new TDBConfigFrm;
    // Fills the connection fields with sample values and leaves the provider at its default index.
    f->ServerEdit()->setText(QStringLiteral("hrserver"));
    f->PortEdit()->setText(QStringLiteral("5432"));
    f->DatabaseEdit()->setText(QStringLiteral("hrdb"));
    f->UserEdit()->setText(QStringLiteral("hr"));
    f->PasswordEdit()->setText(QStringLiteral("secret"));
    return f;
});

TScreenshotRegistrar regDbConfigJet(QStringLiteral("dbconfig_jet4"), [] {
    auto *f = new TDBConfigFrm;
    // Provider index 1 with DefaultBox checked. The next shot uses index 2 with its URL and user
    // fields.
    f->ProviderBox()->setCurrentIndex(1);
    f->DefaultBox()->setChecked(true);
    return f;
});

TScreenshotRegistrar regDbConfigDip(QStringLiteral("dbconfig_hxdip"), [] {
    auto *f = new TDBConfigFrm;
    f->ProviderBox()->setCurrentIndex(2);
    f->DipUrlEdit()->setText(QStringLiteral("https://dip.example.com/conn"));
    f->DipUserEdit()->setText(QStringLiteral("分公司"));
    return f;
});

TScreenshotRegistrar regLogin(QStringLiteral("login"), [] {
    ensureSampleOperators();
    return new TLoginFrm;
});

TScreenshotRegistrar regPassword(QStringLiteral("password_changer"), [] { return new TPasswordChangerFrm; });

TScreenshotRegistrar regOperators(QStringLiteral("operators"), [] {
    ensureSampleOperators();
    auto *f = new TOperatorsFrm;
    // Selects row 0 so the window shows an operator rather than an empty selection.
    f->UserList()->setCurrentRow(0);
    return f;
});

TScreenshotRegistrar regEditor(QStringLiteral("operator_editor"), [] {
    ensureSampleOperators();
    TOperatorSet set;
    auto *f = new TOperatorEditorFrm;
    // Rows().value with a negative Locate result gives a default row, so Fill never indexes out of
    // range when wangjg is missing.
    f->Fill(set.Rows().value(set.Locate(QStringLiteral("wangjg"))));
    return f;
});

} // namespace
