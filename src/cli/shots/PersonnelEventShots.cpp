// Screenshots of the transfer, leave, reward and assessment windows over the sample history
// of the demo step.
#include "cli/Demo.h"
#include "cli/Screenshots.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "modules/forms/PostmoveListFrm.h"
#include "modules/forms/RewardListFrm.h"
#include "modules/forms/TestListFrm.h"
#include "modules/forms/VacationListFrm.h"

namespace {

void ensureSamples()
{
    if (VarToInt(Session.SelectValue(QStringLiteral("select count(*) from tests"))) > 0)
        return;
    TDemoContext ctx;
    for (const TDemoStep &s : DemoSteps())
        if (s.order == 25)
            InTransaction([&] { s.run(ctx); });
}

// The list window, and the edit window in its view panel and its edit panel on the list's
// first record.
template <class TList, class TEdit>
void registerModule(const QString &name)
{
    static TScreenshotRegistrar list(name + QStringLiteral("_list"), [] {
        ensureSamples();
        auto *w = new TList;
        w->resize(1000, 620);
        return w;
    });
    static TScreenshotRegistrar view(name + QStringLiteral("_edit_view"), [] {
        ensureSamples();
        TList source;
        auto *w = new TEdit;
        w->ShowRecord(source.Set()->CurrentRecord());
        w->resize(720, 420);
        return w;
    });
    static TScreenshotRegistrar edit(name + QStringLiteral("_edit"), [] {
        ensureSamples();
        TList source;
        auto *w = new TEdit;
        w->EditRecord(source.Set()->CurrentRecord());
        w->resize(720, 420);
        return w;
    });
}

const bool registered = [] {
    registerModule<TPostmoveListFrm, TPostmoveEditFrm>(QStringLiteral("transfer"));
    registerModule<TVacationListFrm, TVacationEditFrm>(QStringLiteral("vacation"));
    registerModule<TRewardListFrm, TRewardEditFrm>(QStringLiteral("reward"));
    registerModule<TTestListFrm, TTestEditFrm>(QStringLiteral("test"));
    return true;
}();

} // namespace
