/*
 * Builds the options dialog from a bit mask of page flags and loads each chosen page as it is
 * added. On confirmation it saves all pages inside one transaction. SavePages calls each page's
 * SaveOptions in tab order, and a page that returns false becomes the current tab and aborts the
 * transaction. Any exception resets the in-memory options and pick lists before it is rethrown.
 * Notices raised while saving are held and released only after the transaction body completes.
 */
#include "OptionEditorFrm.h"

#include "CertificateOptionFra.h"
#include "ContractOptionFra.h"
#include "EmpOptionLabelFra.h"
#include "EmpOptionPickItemsFra.h"
#include "NoticeForwarder.h"
#include "TestOptionFra.h"

#include "data/ActionGuard.h"
#include "data/engine/Database.h"
#include "session/Operator.h"
#include "system/Notifications.h"
#include "system/hxProj.h"
#include "ui/windows/OptionFrame.h"

#include <QTabWidget>
#include <QVBoxLayout>

TOptionEditorFrm::TOptionEditorFrm(int pages, QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("OptionEditorFrm"));
    setWindowTitle(QStringLiteral("选项"));
    auto *lay = new QVBoxLayout(Body());
    lay->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(Body());
    lay->addWidget(m_tabs);
    // Each flag is tested on its own, so these checks fix the tab order, not the flag values: with
    // opAll (31) the order is pick items, labels, contract, certificate, test.
    if (pages & opPickItems)
        addPage(new TEmpOptionPickItemsFra);
    if (pages & opLabels)
        addPage(new TEmpOptionLabelFra);
    if (pages & opContract)
        addPage(new TContractOptionFra);
    if (pages & opCertificate)
        addPage(new TCertificateOptionFra);
    if (pages & opTest)
        addPage(new TTestOptionFra);
    resize(560, 460);
}

void TOptionEditorFrm::addPage(TOptionFrame *page)
{
    // Loaded before the tab is shown so it opens with stored values; nothing here catches a
    // LoadOptions exception.
    page->LoadOptions();
    m_pages.append(page);
    m_tabs->addTab(page, page->Caption());
}

bool TOptionEditorFrm::SavePages()
{
    return RunGuarded([this] {
        TNoticeHold hold;
        try {
            InTransaction([this] {
                for (TOptionFrame *page : std::as_const(m_pages)) {
                    // A false return marks this page as the one that refused; the catch below then
                    // puts the in-memory values back.
                    if (!page->SaveOptions()) {
                        m_tabs->setCurrentWidget(page);
                        Abort();          // the page has said why and focused the field
                    }
                }
            });
        } catch (...) {
            // Nothing was stored: what the pages put into memory goes back to the stored values.
            KeyValues.Close();
            PickLists.Close();
            try {
                // Reloaded from the closed store so the employee labels also match stored values;
                // a failure here is swallowed so the original exception is the one rethrown.
                EmpLabels.Load(KeyValues);
            } catch (...) {
            }
            throw;
        }
        // Reached only when InTransaction returned normally, so held notices are released only
        // after the save went through.
        hold.Release();
    });
}

void TOptionEditorFrm::OkClick()
{
    // The dialog stays open when SavePages returns false.
    if (SavePages())
        accept();
}

bool OpenOptions(int pages, QWidget *parent)
{
    bool confirmed = false;
    RunGuarded([&] {
        // The right check runs first inside the guard, before forwarding is installed and before
        // the dialog is built.
        CheckRight(6);
        InstallNoticeForwarding();
        TOptionEditorFrm dlg(pages, parent);
        confirmed = dlg.exec() == QDialog::Accepted;
    });
    return confirmed;
}
