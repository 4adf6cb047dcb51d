// Screenshots of the contract and certificate windows and the desk's reminder strip, over the
// sample contracts and certificates of the demo step.
#include "cli/Demo.h"
#include "cli/Screenshots.h"

#include "app/gzDeskFrm.h"
#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "modules/forms/CertificateEditFrm.h"
#include "modules/forms/CertificateListFrm.h"
#include "modules/forms/ContractListFrm.h"

namespace {

// The demo's contracts and certificates, once per screenshot run.
void ensureSamples()
{
    // Any contract row means the samples are already there. Otherwise every demo step with order
    // 20 runs, each in its own transaction.
    if (VarToInt(Session.SelectValue(QStringLiteral("select count(*) from contracts"))) > 0)
        return;
    TDemoContext ctx;
    for (const TDemoStep &s : DemoSteps())
        if (s.order == 20)
            InTransaction([&] { s.run(ctx); });
}

// Resizes and returns the same widget, so a constructor call can be wrapped inline; the default
// size is 1000x620.
template <class T>
T *sized(T *w, int width = 1000, int height = 620)
{
    w->resize(width, height);
    return w;
}

TScreenshotRegistrar regContracts(QStringLiteral("contract_list"), [] {
    ensureSamples();
    return sized(new TContractListFrm);
});

TScreenshotRegistrar regContractHint(QStringLiteral("contract_hint"), [] {
    ensureSamples();
    auto *w = new TContractHintFrm;
    // Limits the hint list to contracts whose expiry is due before the search runs.
    w->Where()->SetCriterion(w->Where()->InvalidHintFld, ExpiryWords::Due);
    w->SearchClick();
    return sized(w);
});

RContract firstContract()
{
    // An empty where means no criteria, so the record read is the first the search returns.
    RContract r;
    TContractSet s;
    TContractWhere w;
    s.Search(w);
    s.ReadRecord(r);
    return r;
}

TScreenshotRegistrar regContractView(QStringLiteral("contract_edit_view"), [] {
    ensureSamples();
    auto *w = new TContractEditFrm;
    w->ShowRecord(firstContract());
    return sized(w, 720, 420);
});

TScreenshotRegistrar regContractEdit(QStringLiteral("contract_edit"), [] {
    ensureSamples();
    auto *w = new TContractEditFrm;
    w->EditRecord(firstContract());
    return sized(w, 720, 420);
});

TScreenshotRegistrar regCerts(QStringLiteral("certificate_list"), [] {
    ensureSamples();
    return sized(new TCertificateListFrm);
});

TScreenshotRegistrar regCertEdit(QStringLiteral("certificate_edit"), [] {
    ensureSamples();
    RCertificate r;
    TCertificateSet s;
    TCertificateWhere w;
    s.Search(w);
    s.ReadRecord(r);
    // The save callback accepts any record, so the dialog can be built without storing anything.
    return new TCertificateEditFrm(r, [](RCertificate &) { return true; });
});

TScreenshotRegistrar regDeskHints(QStringLiteral("desk_reminders"), [] {
    ensureSamples();
    auto *d = new TgzDeskFrm;
    d->ApplyScreenWidth(1280);
    d->resize(1000, 640);
    d->ShowPage(0);
    // Activates the desk after the reminder samples exist, so the reminder strip is filled.
    d->ActivateFrm();
    return d;
});

} // namespace
