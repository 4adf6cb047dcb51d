#pragma once
// The preview of a report: one page at a time at a chosen zoom (fit width, whole page,
// 100% ...), page navigation, printing through the system's print dialog and the exports.
// Pages are painted when shown, so a 500-page report opens at once.
#include "ui/windows/aFrm.h"

#include <QImage>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;
class TRptDocument;
class TRptPageView;

class TRptPreviewFrm : public TaFrm {
    Q_OBJECT
public:
    // Takes the laid-out report (its data sets must outlive the window).
    explicit TRptPreviewFrm(std::unique_ptr<TRptDocument> doc, const QString &title, QWidget *parent = nullptr);
    ~TRptPreviewFrm() override;

    enum class TZoom { FitWidth, FitPage, Percent };
    void SetZoom(TZoom mode, int percent = 100);
    void GoToPage(int page);                 // 0-based, clamped
    int CurrentPage() const { return m_page; }
    int PageCount() const;
    TRptDocument &Document() { return *m_doc; }

    // Exports to a file chosen through the grid export hooks; true when written.
    bool ExportTo(const QString &format);
    void PrintClick();

    QComboBox *ZoomBox() const { return m_zoomBox; }
    QLabel *PageLabel() const { return m_pageLabel; }
    QToolBar *Tools() const { return m_tools; }
    double Scale() const;                    // screen pixels per millimetre

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void refresh();
    std::unique_ptr<TRptDocument> m_doc;
    QToolBar *m_tools;
    QComboBox *m_zoomBox;
    QSpinBox *m_pageBox;
    QLabel *m_pageLabel;
    QScrollArea *m_scroll;
    TRptPageView *m_view;
    TZoom m_zoom = TZoom::FitWidth;
    int m_percent = 100;
    int m_page = 0;
};
