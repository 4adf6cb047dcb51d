#pragma once
// The options dialog ("选项"): one tab per option page, chosen by page flags. "确定(&O)" saves
// every page in tab order in one transaction; a page that refuses its input or a failed save
// keeps the dialog open with nothing stored, and the notices of the pages go out only after
// the commit.
#include "ui/windows/aFrm.h"

#include <QList>

class QTabWidget;
class TOptionFrame;

enum TOptionPage {
    opContract = 1,       // "合同选项"
    opTest = 2,           // "考核选项"
    opCertificate = 4,    // "证照选项"
    opPickItems = 8,      // "下拉选项"
    opLabels = 16,        // "标签定义"
    opAll = 31,
};

class TOptionEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TOptionEditorFrm(int pages, QWidget *parent = nullptr);

    QTabWidget *Tabs() const { return m_tabs; }
    const QList<TOptionFrame *> &Pages() const { return m_pages; }
    // Saves every page; true when all of them were stored.
    bool SavePages();

protected:
    void OkClick() override;

private:
    void addPage(TOptionFrame *page);
    QTabWidget *m_tabs;
    QList<TOptionFrame *> m_pages;
};

// Right 6, then the dialog with the pages of the flags. True when the operator confirmed.
bool OpenOptions(int pages = opAll, QWidget *parent = nullptr);
