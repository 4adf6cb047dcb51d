/*
 * Shows a laid-out report one page at a time inside a scroll area. The toolbar buttons, the page
 * spin box and the keys all go through GoToPage or SetZoom; these store the state and call
 * refresh, which updates the spin box and passes the page and Scale() to the page view. The view
 * drops its cached picture whenever the page or the scale changes and renders it again only when
 * it paints, so only the visible page is drawn. The fit zooms depend on the viewport, so a filter
 * on the viewport calls refresh again when it is resized. Exporting and printing work on the whole
 * document through RptExportFile and RptPrint, and each success is recorded in the change log.
 */
#include "report/forms/RptPreviewFrm.h"

#include "data/ActionGuard.h"
#include "data/ChangeLog.h"
#include "data/hxLib.h"
#include "report/RptEngine.h"
#include "report/RptExport.h"
#include "session/Operator.h"
#include "ui/grid/GridExporter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// One page on grey, painted from a cached picture of the current page at the current scale.
class TRptPageView : public QWidget {
public:
    explicit TRptPageView(TRptDocument &doc, QWidget *parent) : QWidget(parent), m_doc(doc) {}
    // The cache is cleared only when the page or the scale actually changes, so repeated refreshes
    // keep the rendered picture. The fixed size is the paper plus kMargin on each side, and the
    // scroll area scrolls over that size: A4 at 3 px/mm is 630 + 24 = 654 pixels wide.
    void Show(int page, double scale)
    {
        if (page != m_page || scale != m_scale)
            m_cache = QImage();
        m_page = page;
        m_scale = scale;
        const QSizeF mm = m_doc.PageSizeMm();
        setFixedSize(int(mm.width() * scale) + 2 * kMargin, int(mm.height() * scale) + 2 * kMargin);
        update();
    }
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const QSizeF mm = m_doc.PageSizeMm();
        const QSize paper(int(mm.width() * m_scale), int(mm.height() * m_scale));
        // Rendered at the device pixel ratio so the page stays sharp on high-DPI screens: a
        // 630x891 paper at ratio 2 becomes a 1260x1782 image, which is drawn back at its logical
        // size.
        if (m_cache.isNull()) {
            const qreal dpr = devicePixelRatioF();
            m_cache = QImage(paper * dpr, QImage::Format_RGB32);
            m_cache.setDevicePixelRatio(dpr);
            m_cache.fill(Qt::white);
            QPainter ip(&m_cache);
            m_doc.RenderPage(m_page, ip, m_scale);
        }
        // The darker rectangle, offset by 3 pixels, is painted before the page so only its right
        // and bottom edges show, as a shadow.
        p.fillRect(QRect(QPoint(kMargin + 3, kMargin + 3), paper), QColor(0x50, 0x50, 0x50));
        p.drawImage(QPoint(kMargin, kMargin), m_cache);
    }
private:
    // The grey border around the paper on each side; Scale subtracts twice this value plus 4
    // pixels from the viewport.
    static constexpr int kMargin = 12;
    TRptDocument &m_doc;
    int m_page = 0;
    double m_scale = 1;
    QImage m_cache;
};

TRptPreviewFrm::TRptPreviewFrm(std::unique_ptr<TRptDocument> doc, const QString &title, QWidget *parent)
    : TaFrm(parent, Qt::Window), m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("RptPreviewFrm"));
    setWindowTitle(QStringLiteral("打印预览 - %1").arg(title));
    SetPlacement(TPlacement::CentreOnScreen);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_tools = new QToolBar(this);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *print = m_tools->addAction(QStringLiteral("打印"));
    print->setShortcut(QKeySequence::Print);
    auto *exportMenu = new QMenu(this);
    for (const TRptExportFormat &f : RptExportFormats()) {
        const QString id = f.id;
        // The format id is copied into the lambda, so each menu action exports its own format when
        // it is triggered later.
        exportMenu->addAction(f.caption, this, [this, id] { RunGuarded([&] { ExportTo(id); }); });
    }
    auto *exportButton = new QToolButton(this);
    exportButton->setText(QStringLiteral("导出"));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    m_tools->addWidget(exportButton);
    m_tools->addSeparator();
    m_zoomBox = new QComboBox(this);
    m_zoomBox->addItems({QStringLiteral("适合宽度"), QStringLiteral("整页"), QStringLiteral("50%"), QStringLiteral("75%"),
                         QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    m_tools->addWidget(m_zoomBox);
    m_tools->addSeparator();
    QAction *first = m_tools->addAction(QStringLiteral("首页"));
    QAction *prior = m_tools->addAction(QStringLiteral("上一页"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setMinimum(1);
    m_tools->addWidget(m_pageBox);
    m_pageLabel = new QLabel(this);
    m_tools->addWidget(m_pageLabel);
    QAction *next = m_tools->addAction(QStringLiteral("下一页"));
    QAction *last = m_tools->addAction(QStringLiteral("末页"));
    m_tools->addSeparator();
    QAction *close = m_tools->addAction(QStringLiteral("关闭"));
    lay->addWidget(m_tools);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The view keeps a reference into the document that m_doc owns, so the view never outlives it.
    m_view = new TRptPageView(*m_doc, m_scroll);
    m_scroll->setWidget(m_view);
    // Fit width and whole page follow the visible area (also when a scroll bar comes or goes).
    m_scroll->viewport()->installEventFilter(this);
    lay->addWidget(m_scroll, 1);

    connect(print, &QAction::triggered, this, [this] { RunGuarded([this] { PrintClick(); }); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Indexed by the combo box item; items 0 and 1 are the fit modes, and Scale ignores their
        // percent of 0.
        static const int percents[] = {0, 0, 50, 75, 100, 150, 200};
        SetZoom(i == 0 ? TZoom::FitWidth : i == 1 ? TZoom::FitPage : TZoom::Percent, percents[i]);
    });
    connect(first, &QAction::triggered, this, [this] { GoToPage(0); });
    connect(prior, &QAction::triggered, this, [this] { GoToPage(m_page - 1); });
    connect(next, &QAction::triggered, this, [this] { GoToPage(m_page + 1); });
    connect(last, &QAction::triggered, this, [this] { GoToPage(PageCount() - 1); });
    // The spin box counts pages from 1 and GoToPage counts from 0.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { GoToPage(v - 1); });
    connect(close, &QAction::triggered, this, &QDialog::reject);
    resize(900, 700);
    m_pageBox->setMaximum(PageCount());
    m_pageLabel->setText(QStringLiteral(" / 共 %1 页 ").arg(PageCount()));
    m_scroll->setFocus();
    // The first layout uses the viewport's size before the dialog is shown; the resize filter
    // recomputes the fit scale once the window is laid out.
    refresh();
}

TRptPreviewFrm::~TRptPreviewFrm() = default;

int TRptPreviewFrm::PageCount() const
{
    return m_doc->PageCount();
}

// Fit zooms divide the available pixels by the page's millimetres, with a floor of 0.5 px/mm: an
// 872-pixel viewport minus 28 gives 844 / 210 mm ≈ 4.02. Percent zooms use the screen's logical
// DPI: at 96 dpi, 3.78 px/mm × 150% ≈ 5.67.
double TRptPreviewFrm::Scale() const
{
    const QSizeF mm = m_doc->PageSizeMm();
    const QSize avail = m_scroll->viewport()->size() - QSize(24 + 4, 24 + 4);
    const double screenMm = logicalDpiX() / 25.4;
    switch (m_zoom) {
    case TZoom::FitWidth: return qMax(0.5, avail.width() / mm.width());
    case TZoom::FitPage: return qMax(0.5, qMin(avail.width() / mm.width(), avail.height() / mm.height()));
    case TZoom::Percent: break;
    }
    return screenMm * m_percent / 100.0;
}

void TRptPreviewFrm::SetZoom(TZoom mode, int percent)
{
    m_zoom = mode;
    m_percent = percent;
    refresh();
}

void TRptPreviewFrm::GoToPage(int page)
{
    // The early return also checks the spin box, so a call for the current page still brings a
    // spin box that differs back in line. A real page change scrolls back to the top of the new
    // page.
    page = qBound(0, page, PageCount() - 1);
    if (page == m_page && m_pageBox->value() == page + 1)
        return;
    m_page = page;
    refresh();
    m_scroll->verticalScrollBar()->setValue(0);
}

void TRptPreviewFrm::refresh()
{
    // Without the blocker, setValue would emit valueChanged, which calls GoToPage from inside
    // refresh.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_page + 1);
    m_view->Show(m_page, Scale());
}

bool TRptPreviewFrm::eventFilter(QObject *watched, QEvent *e)
{
    // Only the fit zooms depend on the viewport's size; a fixed percent is left alone on resize.
    if (watched == m_scroll->viewport() && e->type() == QEvent::Resize && m_zoom != TZoom::Percent)
        refresh();
    return TaFrm::eventFilter(watched, e);
}

void TRptPreviewFrm::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    // Page Up and Page Down always change the page rather than scrolling. Home and End go to the
    // first or last page only with Ctrl; otherwise the base class handles them.
    case Qt::Key_PageDown: GoToPage(m_page + 1); return;
    case Qt::Key_PageUp: GoToPage(m_page - 1); return;
    case Qt::Key_Home: if (e->modifiers() & Qt::ControlModifier) { GoToPage(0); return; } break;
    case Qt::Key_End: if (e->modifiers() & Qt::ControlModifier) { GoToPage(PageCount() - 1); return; } break;
    default: break;
    }
    TaFrm::keyPressEvent(e);
}

bool TRptPreviewFrm::ExportTo(const QString &format)
{
    const TRptExportFormat *fmt = nullptr;
    for (const auto &f : RptExportFormats())
        if (f.id == format)
            fmt = &f;
    // An unknown format id returns false before any right check or file dialog.
    if (!fmt)
        return false;
    // The export right is checked before the operator is asked for a file.
    CheckRight(TGridExporter::ExportRight);
    const QString file = GridExportHooks().ChooseFile(this, fmt->filter, fmt->suffix);
    if (file.isEmpty())
        return false;
    std::unique_ptr<QProgressDialog> progress;
    // A progress dialog is created only for more than 20 pages; without one the callback always
    // returns true, so the export cannot be cancelled.
    if (PageCount() > 20) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("正在导出..."), QStringLiteral("取消"), 0, 100, this);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(300);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TExportResult r = RptExportFile(*m_doc, file, format, [&](int done, int total) {
        if (!progress)
            return true;
        // The callback reports a percentage: 30 of 120 pages done gives 25; a total of 0 shows 0.
        progress->setValue(total > 0 ? done * 100 / total : 0);
        return !progress->wasCanceled();
    });
    QApplication::restoreOverrideCursor();
    if (r.cancelled)
        return false;
    if (!r.ok) {
        InfoMessage(r.error);
        return false;
    }
    // Logged only after the file was written, under this window's title and the file path in
    // native separators.
    TChangeLog::Exported(windowTitle(), QDir::toNativeSeparators(file));
    if (ConfirmMessage(QStringLiteral("\r\n已导出到 %1, 现在打开吗?\t").arg(file)))
        GridExportHooks().OpenDocument(file);
    return true;
}

void TRptPreviewFrm::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, PageCount());
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // A page range gives the 1-based from and to pages, and the current page is m_page + 1; any
    // other range choice leaves both at 0 when they are passed to RptPrint.
    int first = 0, last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = m_page + 1;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = RptPrint(*m_doc, printer, first, last);
    QApplication::restoreOverrideCursor();
    if (!ok)
        InfoMessage(QStringLiteral("打印机无法开始打印, 请检查打印机设置."));
    else
        TChangeLog::Printed(windowTitle());
}
