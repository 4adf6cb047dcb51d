// Screenshots of the training, recruitment and probation windows over the sample data of the
// demo step.
#include "cli/Demo.h"
#include "cli/Screenshots.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "modules/forms/TrainListFrm.h"
#include "modules/forms/TrainOrganListFrm.h"
#include "modules/forms/TrialListFrm.h"
#include "modules/forms/ZpjobListFrm.h"

namespace {

// Runs each demo step of order 27 inside InTransaction, but only when TrainOrgans is empty. A
// single existing organ row skips all the samples.
void ensureSamples()
{
    if (VarToInt(Session.SelectValue(QStringLiteral("select count(*) from TrainOrgans"))) > 0)
        return;
    TDemoContext ctx;
    for (const TDemoStep &s : DemoSteps())
        if (s.order == 27)
            InTransaction([&] { s.run(ctx); });
}

// Resizes the widget and returns the same pointer, so each factory stays one expression.
template <class T>
T *sized(T *w, int width, int height)
{
    w->resize(width, height);
    return w;
}

template <class TList>
void registerList(const QString &name)
{
    // The static local makes one registrar per template instantiation, built on the first call.
    // Calling registerList again with the same TList and another name would register nothing new.
    static TScreenshotRegistrar list(name, [] {
        ensureSamples();
        return sized(new TList, 1000, 620);
    });
}

// The edit window in its view and its edit panel on the list's first record.
template <class TList, class TEdit>
void registerEdit(const QString &name)
{
    static TScreenshotRegistrar view(name + QStringLiteral("_view"), [] {
        ensureSamples();
        // A list window is built on the stack only to read its current record, and it is destroyed
        // when the lambda returns.
        TList source;
        auto *w = new TEdit;
        w->ShowRecord(source.Set()->CurrentRecord());
        return sized(w, 720, 460);
    });
    static TScreenshotRegistrar edit(name, [] {
        ensureSamples();
        TList source;
        auto *w = new TEdit;
        w->EditRecord(source.Set()->CurrentRecord());
        return sized(w, 720, 460);
    });
}

// A record dialog on the list's first record (its save does nothing).
template <class TList, class TDlg>
void registerDialog(const QString &name)
{
    static TScreenshotRegistrar dlg(name, [] {
        ensureSamples();
        TList source;
        // The callback accepts any record and returns true.
        return new TDlg(source.Set()->CurrentRecord(), [](auto &) { return true; });
    });
}

template <class TPick>
void registerPick(const QString &name)
{
    static TScreenshotRegistrar pick(name, [] {
        ensureSamples();
        // Passes 1 as the first argument and a callback that accepts anything.
        return new TPick(1, [](const auto &) { return true; });
    });
}

// The lambda is called immediately during static initialization of this file, and that call
// performs every registration. The bool itself is never read.
const bool registered = [] {
    registerList<TTrainOrganListFrm>(QStringLiteral("train_organ_list"));
    registerList<TTrainCourseListFrm>(QStringLiteral("train_course_list"));
    registerList<TTrainListFrm>(QStringLiteral("train_list"));
    registerDialog<TTrainOrganListFrm, TTrainOrganEditFrm>(QStringLiteral("train_organ_edit"));
    registerDialog<TTrainCourseListFrm, TTrainCourseEditFrm>(QStringLiteral("train_course_edit"));
    registerPick<TTrainCoursePickFrm>(QStringLiteral("train_course_pick"));
    registerEdit<TTrainListFrm, TTrainEditFrm>(QStringLiteral("train_edit"));
    registerList<TZpjobListFrm>(QStringLiteral("zpjob_list"));
    registerDialog<TZpjobListFrm, TZpjobEditFrm>(QStringLiteral("zpjob_edit"));
    registerPick<TZpjobPickFrm>(QStringLiteral("zpjob_pick"));
    registerList<TApplyListFrm>(QStringLiteral("apply_list"));
    registerEdit<TApplyListFrm, TApplyEditFrm>(QStringLiteral("apply_edit"));
    registerList<TTrialListFrm>(QStringLiteral("trial_list"));
    registerEdit<TTrialListFrm, TTrialEditFrm>(QStringLiteral("trial_edit"));
    return true;
}();

} // namespace
