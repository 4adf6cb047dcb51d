/*
 * Builds and lays out the navigation desk: a white window whose scrolling canvas holds a banner, a
 * page title, two pages of picture buttons with their switch buttons, an exit button, and a bottom
 * picture carrying the hint label, while the reminder strip sits outside the canvas. Every button
 * is made by addButton, which files it in m_buttons by code and wires its hover to the hint label
 * and its click to RunButton. Pictures are then loaded by code plus "A" or "B". ShowPage swaps the
 * visible page and title picture. ApplyScreenWidth runs on first show unless a caller ran it
 * before, and hides the decorations on narrow screens. Each resize or reminder refresh calls
 * layoutDesk, which sizes the strip and scroll area and asks placeContents how tall the canvas
 * must be.
 */
#include "gzDeskFrm.h"

#include "AppTexts.h"
#include "MainFrm.h"
#include "SessionLink.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "ui/controls/hxImgBtn.h"
#include "ui/windows/HintFra.h"
#include "ui/windows/ModuleRegistry.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

// One desk button: its code, which names its picture files and picks its command in RunButton, and
// its hint, a title and a description separated by a blank line written with CRLF pairs.
struct TButtonDef { const char *code; const char *hint; };

// Buttons of page 0 (personnel) in row order; codes 101 and 110 open a drop-down in RunButton
// instead of running a command directly.
const TButtonDef kPersonnel[] = {
    {"100", "职员列表\r\n\r\n查看添加修改删除以及相关的人事信息操作"},
    {"101", "招聘\r\n\r\n包括设置招聘岗位,录入应聘者资料,入职等流程"},
    {"102", "调职\r\n\r\n录入调职信息,查询调职记录等"},
    {"103", "离职\r\n\r\n录入离职信息及查询历史离职记录等"},
    {"105", "奖惩\r\n\r\n奖励或惩罚信息的输入与查询"},
    {"106", "考核\r\n\r\n录入和查询职员的各次考核成绩及相关信息"},
    {"107", "休假\r\n\r\n录入和查询职员的休假记录"},
    {"108", "证照\r\n\r\n录入和查看职员的各类证照信息,包括图片"},
    {"109", "合同\r\n\r\n职员合同管理,包括合同到期提醒"},
    {"110", "培训\r\n\r\n包括培训机构和课程的设置及培训记录管理"},
};

// Buttons of page 1 (payroll); each runs the command registered under its own code.
const TButtonDef kPayroll[] = {
    {"201", "账套设置\r\n\r\n创建新的账套,编辑工资项目,设置计算公式等"},
    {"202", "员工账套设置\r\n\r\n设置员工适合的工资账套"},
    {"203", "工资表\r\n\r\n每月工资数据录入,查看,打印等"},
    {"204", "工资记录明细表\r\n\r\n查看某员工或某部门的工资记录(变动)表"},
    {"205", "月份工资统计表\r\n\r\n统计部门或员工各个月份的工资金额"},
    {"206", "工资项目统计表\r\n\r\n按一定的条件统计工资账套内的各项目金额"},
};

// The height the reminder strip is asked to fit; the height it reports from FittingHeight is the
// one actually used.
constexpr int kRemindHeight = 60;
// Banner height: the exit button is centred vertically in it, and the page title starts 12 pixels
// below it.
constexpr int kBannerHeight = 90;
// Height of the bottom picture at the foot of the canvas; the hint label fills its lower half.
constexpr int kBottomHeight = 110;

// Set by SetPictureFolder; empty means the default folder beside the program.
QString g_pictureFolder;

QString pictureFolder()
{
    // Falls back on the folder "a" in ProgramDir whenever nothing, or an empty string, was set.
    return g_pictureFolder.isEmpty() ? QDir(ProgramDir()).filePath(QStringLiteral("a")) : g_pictureFolder;
}

// Loads a picture file of folder "a"; the reason on failure.
QPixmap loadPicture(const QString &name, QString *error)
{
    // Names carry no extension, such as "banner" or "203A", so QImageReader has to recognise the
    // format from the file's content.
    QImageReader reader(QDir(pictureFolder()).filePath(name));
    const QImage img = reader.read();
    // On failure the pixmap is null and *error receives the reader's message, so error must not be
    // null.
    if (img.isNull()) {
        *error = reader.errorString();
        return QPixmap();
    }
    return QPixmap::fromImage(img);
}

// The picture's code, a colon and the reason; the desk opens all the same.
void pictureError(const QString &code, const QString &error)
{
    // Shown as an information message, so a missing picture never stops the desk from being built.
    MessageHandler()->Show(TMessageHandler::Information, AppTitle, QStringLiteral("%1:%2").arg(code, error));
}

} // namespace

// An empty dir restores the default, because pictureFolder tests for emptiness.
void TgzDeskFrm::SetPictureFolder(const QString &dir) { g_pictureFolder = dir; }
QString TgzDeskFrm::PictureFolder() { return pictureFolder(); }

TgzDeskFrm::TgzDeskFrm(QWidget *parent) : TBasicFrm(parent)
{
    setObjectName(QStringLiteral("gzDeskFrm"));
    setWindowTitle(QStringLiteral("桌面"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Everything but the reminder strip sits on a canvas that scrolls when the window is small.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // No horizontal bar: layoutDesk always makes the canvas as wide as the view, minus the
    // vertical bar when that bar is needed.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not resizable, so the canvas size set by layoutDesk decides whether the view scrolls.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_canvas = new QWidget;
    m_canvas->setAutoFillBackground(true);
    m_canvas->setPalette(pal);
    m_scroll->setWidget(m_canvas);

    // The banner and bottom pictures report no error: a failed load simply leaves their labels
    // empty.
    QString err;
    m_banner = new QLabel(m_canvas);
    // Shown at its own size from the left; a wider window continues in the picture's end colour.
    const QPixmap banner = loadPicture(QStringLiteral("banner"), &err);
    m_banner->setPixmap(banner);
    m_banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (!banner.isNull()) {
        QPalette bp = m_banner->palette();
        // The rightmost pixel of the middle row fills the rest of the label; for a 600x90 banner
        // that is pixel (599, 45).
        bp.setColor(QPalette::Window, banner.toImage().pixelColor(banner.width() - 1, banner.height() / 2));
        m_banner->setPalette(bp);
        m_banner->setAutoFillBackground(true);
    }
    m_bottom = new QLabel(m_canvas);
    m_bottom->setScaledContents(true);   // a plain gradient: stretching it changes nothing
    m_bottom->setPixmap(loadPicture(QStringLiteral("bottom"), &err));
    m_title = new QLabel(m_canvas);
    m_hint = new QLabel(QStringLiteral("工资管理系统"), m_canvas);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: #1f4f8f; background: transparent; font-size: 14px;"));

    m_personnel = new QWidget(m_canvas);
    m_payroll = new QWidget(m_canvas);
    // Parented to the window rather than the canvas, so it stays at the bottom while the canvas
    // scrolls; it stays hidden until RefreshReminders finds hints.
    m_remind = new THintFra(this);
    m_remind->hide();

    // Exit and the two page-switch buttons sit directly on the canvas; 003 and 004 have empty
    // hints, so hovering them leaves the hint text as it is.
    addButton(m_canvas, QStringLiteral("001"), QStringLiteral("退出\r\n\r\n关闭并返回上一个界面"));
    addButton(m_canvas, QStringLiteral("003"), QString());
    addButton(m_canvas, QStringLiteral("004"), QString());
    for (const TButtonDef &d : kPersonnel)
        addButton(m_personnel, QString::fromLatin1(d.code), QString::fromUtf8(d.hint));
    for (const TButtonDef &d : kPayroll)
        addButton(m_payroll, QString::fromLatin1(d.code), QString::fromUtf8(d.hint));
    // The order of the pictures as the desk loads them: payroll, top, personnel.
    for (const char *code : {"201", "202", "203", "204", "205", "206", "001", "003", "004",
                             "100", "101", "102", "103", "105", "106", "107", "108", "109", "110"})
        loadPictures(m_buttons.value(QString::fromLatin1(code)));

    // The round exit button sits on the banner: only its circle is drawn, whatever lies behind.
    if (ThxImgBtn *exit = m_buttons.value(QStringLiteral("001")); exit && !exit->NormalPicture().isNull())
        exit->setMask(QRegion(exit->rect().adjusted(2, 2, -2, -2), QRegion::Ellipse));

    buildMenus();
    // m_page starts at -1, so no page is current until this first call.
    ShowPage(0);
    resize(1000, 640);
}

ThxImgBtn *TgzDeskFrm::addButton(QWidget *parent, const QString &code, const QString &hint)
{
    auto *b = new ThxImgBtn(parent);
    b->SetCode(code);
    b->SetHint(hint);
    b->setToolTip(QString());
    // insert replaces an earlier entry with the same code, so codes must be unique for Button()
    // and RunButton to reach each button.
    m_buttons.insert(code, b);
    connect(b, &ThxImgBtn::HintEnter, this, [this](ThxImgBtn *btn) {
        if (!btn->Hint().isEmpty())
            m_hint->setText(QString(btn->Hint()).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    });
    // Leaving any button, including the page buttons that have no hint, brings back the welcome
    // text.
    connect(b, &ThxImgBtn::HintLeave, this, [this] { m_hint->setText(WelcomeText()); });
    // Clicks dispatch by code, through the same path that RunButton offers to callers.
    connect(b, &ThxImgBtn::Clicked, this, [this](ThxImgBtn *btn) { RunButton(btn->Code()); });
    return b;
}

void TgzDeskFrm::loadPictures(ThxImgBtn *b)
{
    QString err;
    // Normal picture is code plus A and hover picture is code plus B, for example 203A and 203B;
    // if either fails, one message is shown and SetPictures is never called.
    const QPixmap normal = loadPicture(b->Code() + QLatin1Char('A'), &err);
    if (normal.isNull()) {
        pictureError(b->Code(), err);
        return;
    }
    const QPixmap hover = loadPicture(b->Code() + QLatin1Char('B'), &err);
    if (hover.isNull()) {
        pictureError(b->Code(), err);
        return;
    }
    b->SetPictures(normal, hover);
}

QString TgzDeskFrm::WelcomeText() const
{
    // Built on each call, so it always shows the login id of the current session.
    return QStringLiteral("%1: 您好! 欢迎您使用本系统.").arg(CurrentLoginId());
}

void TgzDeskFrm::ShowPage(int page)
{
    // Page 0 is selected by button 003 and page 1 by button 004.
    ThxImgBtn *thisBtn = m_buttons.value(page == 0 ? QStringLiteral("003") : QStringLiteral("004"));
    ThxImgBtn *otherBtn = m_buttons.value(page == 0 ? QStringLiteral("004") : QStringLiteral("003"));
    // The other page is hidden, and its switch button reacts to the pointer again, starting from
    // its normal picture.
    Page(1 - page)->hide();
    otherBtn->SetHover(true);
    otherBtn->ShowNormal();
    Page(page)->show();
    Page(page)->raise();
    // The current page's button keeps its hover picture and no longer reacts to the pointer.
    thisBtn->SetHover(false);
    thisBtn->ShowHover();
    // The title picture is 901 for personnel and 902 for payroll; a failed load is reported, and
    // the title is left empty and sized 0x0.
    const QString titleCode = page == 0 ? QStringLiteral("901") : QStringLiteral("902");
    QString err;
    const QPixmap title = loadPicture(titleCode, &err);
    if (title.isNull())
        pictureError(titleCode, err);
    m_title->setPixmap(title);
    m_title->resize(title.isNull() ? QSize(0, 0) : title.size());
    m_page = page;
}

void TgzDeskFrm::ApplyScreenWidth(int width)
{
    // Marks the width as applied, so that showEvent does not override a width set before the first
    // show.
    m_widthApplied = true;
    // 800 or less counts as narrow: 800 hides the decorations, 801 shows them.
    m_narrow = IsNarrowScreen(width);
    for (QWidget *w : {static_cast<QWidget *>(m_banner), static_cast<QWidget *>(m_title),
                       static_cast<QWidget *>(m_buttons.value(QStringLiteral("001"))),
                       static_cast<QWidget *>(m_bottom), static_cast<QWidget *>(m_hint)})
        w->setVisible(!m_narrow);
    layoutDesk();
}

void TgzDeskFrm::showEvent(QShowEvent *e)
{
    if (!m_widthApplied) {
        // Uses the window's own screen if it has one, then the primary screen, and finally assumes
        // a width of 1024, which is not narrow.
        const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
        ApplyScreenWidth(s ? s->geometry().width() : 1024);
    }
    TBasicFrm::showEvent(e);
}

void TgzDeskFrm::resizeEvent(QResizeEvent *e)
{
    TBasicFrm::resizeEvent(e);
    layoutDesk();
}

void TgzDeskFrm::layoutDesk()
{
    const int W = width(), H = height();
    // The strip is placed at the bottom even while hidden; only a visible strip takes its height
    // from the scroll area.
    const int stripH = m_remind->FittingHeight(kRemindHeight);
    const int remindH = m_remind->isHidden() ? 0 : stripH;
    m_remind->setGeometry(0, H - stripH, W, stripH);
    // Clamped at 0 for a window shorter than the strip.
    const int viewH = std::max(0, H - remindH);
    m_scroll->setGeometry(0, 0, W, viewH);
    // Lay out for the full width; when that needs more height than there is, the scroll bar
    // takes its room and the buttons are placed again for the narrower canvas.
    int canvasW = W;
    // For example, W 1000, viewH 500, need 620: the second pass lays out on 1000 minus the bar
    // width, which can wrap buttons and raise need further, and the canvas is never shorter than
    // viewH.
    int need = placeContents(canvasW, viewH);
    if (need > viewH) {
        canvasW = std::max(0, W - m_scroll->verticalScrollBar()->sizeHint().width());
        need = placeContents(canvasW, viewH);
    }
    m_canvas->resize(canvasW, std::max(viewH, need));
}

// Places everything on a canvas of that width; returns the height the contents need.
int TgzDeskFrm::placeContents(int W, int minHeight)
{
    // Narrow screens have no banner or title, so the buttons start 10 pixels down; otherwise top =
    // 90 + 12 + 48 + 12 = 162, which leaves 48 pixels for the title picture.
    int top = 10;
    if (!m_narrow) {
        if (ThxImgBtn *exit = m_buttons.value(QStringLiteral("001")))
            exit->move(W - 50 - exit->width(), (kBannerHeight - exit->height()) / 2);
        m_title->move(180, kBannerHeight + 12);
        top = kBannerHeight + 12 + 48 + 12;
    }
    // Page buttons aligned with the top of the page area.
    ThxImgBtn *b3 = m_buttons.value(QStringLiteral("003"));
    ThxImgBtn *b4 = m_buttons.value(QStringLiteral("004"));
    b3->move(20, top);
    b4->move(20, top + b3->height() + 10);
    // Module buttons in rows, as many per row as the width takes: 20 pixels apart, closer
    // (down to 10) when that puts one more button in a row (an 800-pixel screen: five, so the
    // rows stay above the reminder strip).
    const int pageW = std::max(150, W - 190);
    // The page area starts at least as tall as the two switch buttons stacked.
    int pageH = b4->y() + b4->height() - top;
    for (QWidget *page : {m_personnel, m_payroll}) {
        int x = 0, y = 0, rowH = 0;
        const QList<ThxImgBtn *> buttons = page->findChildren<ThxImgBtn *>(QString(), Qt::FindDirectChildrenOnly);
        // Tile width comes from the first button, or 110 when it has no picture; pageW 810 gives
        // perRow 820/120 = 6 and gap 150/5 = 30, clamped to 20, while pageW 600 gives 5 per row
        // and a gap of 50/4 = 12.
        const int tileW = buttons.isEmpty() || buttons.first()->pixmap().isNull() ? 110 : buttons.first()->width();
        const int perRow = std::max(1, (pageW + 10) / (tileW + 10));
        const int gap = perRow > 1 ? std::clamp((pageW - perRow * tileW) / (perRow - 1), 10, 20) : 20;
        for (ThxImgBtn *b : buttons) {
            const QSize s = b->pixmap().isNull() ? QSize(110, 110) : b->size();
            // A button wraps when it would overrun pageW, except the first button of a row, which
            // is placed even when wider.
            if (x > 0 && x + s.width() > pageW) {
                x = 0;
                y += rowH + gap;
                rowH = 0;
            }
            b->setGeometry(x, y, s.width(), s.height());
            x += s.width() + gap;
            rowH = std::max(rowH, s.height());
        }
        // Both pages share one rectangle, so it takes the taller page's height.
        pageH = std::max(pageH, y + rowH);
    }
    const int bottomH = m_narrow ? 0 : kBottomHeight;
    // 20 pixels of margin under the buttons, plus the bottom strip when it is shown.
    const int need = top + pageH + 20 + bottomH;
    const int H = std::max(minHeight, need);
    // When the canvas is taller than needed, the page area stretches down to the bottom strip.
    const QRect pageRect(180, top, pageW, std::max(pageH, H - bottomH - top));
    m_personnel->setGeometry(pageRect);
    m_payroll->setGeometry(pageRect);
    if (!m_narrow) {
        m_banner->setGeometry(0, 0, W, kBannerHeight);
        // Uses H rather than need, so the bottom strip sits at the foot of a tall window.
        m_bottom->setGeometry(0, H - kBottomHeight, W, kBottomHeight);
        // The hint starts at the middle of the bottom picture.
        m_hint->setGeometry(180, m_bottom->y() + kBottomHeight / 2, std::max(100, W - 230), kBottomHeight / 2);
        // The page widgets were created after the hint label, so raising the label keeps it above
        // them; the exit button is raised in the same way.
        m_hint->raise();
        if (ThxImgBtn *exit = m_buttons.value(QStringLiteral("001")))
            exit->raise();
    }
    // Returns need rather than H, so layoutDesk can tell whether the contents overflow the view.
    return need;
}


void TgzDeskFrm::RunButton(const QString &code)
{
    // Every branch runs inside RunGuarded, and so do the drop-down and menu actions, which have
    // their own guards.
    RunGuarded([&] {
        // Codes are compared as numbers, so "001" is 1 and "003" is 3; text that is not a number
        // gives 0 and falls through to the registry lookup.
        const int n = code.toInt();
        switch (n) {
        case 1:
            // Exit closes the main form only when there is one.
            if (MainForm())
                MainForm()->close();
            return;
        case 3: ShowPage(0); return;
        case 4: ShowPage(1); return;
        case 101:
        case 110: {
            // A drop-down of the module commands under the button.
            QMenu menu(this);
            const QStringList items = n == 101
                ? QStringList{QStringLiteral("招聘项目"), QStringLiteral("面试信息"), QStringLiteral("试用记录")}
                : QStringList{QStringLiteral("培训机构"), QStringLiteral("培训课程"), QString(), QStringLiteral("培训记录")};
            for (const QString &text : items) {
                if (text.isEmpty()) {
                    menu.addSeparator();
                    continue;
                }
                // Keys take the form code/item text and are looked up with ByDesk, apart from the
                // ByMenu keys of buildMenus.
                const QString key = code + QLatin1Char('/') + text;
                // The action runs later, after this call has returned, so it copies key and has
                // its own guard.
                menu.addAction(text, this, [key] {
                    RunGuarded([&] { TModuleRegistry::Run(TModuleRegistry::ByDesk(key)); });
                });
            }
            ThxImgBtn *b = m_buttons.value(code);
            // Opens just below the button's bottom-left corner.
            menu.exec(b->mapToGlobal(QPoint(0, b->height())));
            return;
        }
        default: break;
        }
        // Every other code, including each module button without a drop-down, runs the command
        // registered under that code.
        TModuleRegistry::Run(TModuleRegistry::ByDesk(code));
    });
}

void TgzDeskFrm::buildMenus()
{
    // Each item runs the command registered under "menu/item".
    auto fill = [this](QMenu *m, const QString &menuName, const QStringList &items) {
        for (const QString &text : items) {
            if (text.isEmpty()) {
                m->addSeparator();
                continue;
            }
            const QString key = menuName + QLatin1Char('/') + text;
            m->addAction(text, this, [key] {
                RunGuarded([&] { TModuleRegistry::Run(TModuleRegistry::ByMenu(key)); });
            });
        }
    };
    // The key uses the menu name without its accelerator, so an item of this menu is keyed 人事/
    // followed by the item text.
    fill(AddMergeMenu(QStringLiteral("人事(&R)"), 1), QStringLiteral("人事"),
         {QStringLiteral("招聘项目"), QStringLiteral("面试信息"), QStringLiteral("试用记录"), QString(),
          QStringLiteral("调职记录"), QStringLiteral("离职记录"), QString(),
          QStringLiteral("证照记录"), QStringLiteral("合同记录"), QStringLiteral("奖惩记录"),
          QStringLiteral("休假记录"), QStringLiteral("考核记录"), QString(),
          QStringLiteral("培训课程"), QStringLiteral("培训机构"), QStringLiteral("培训记录")});
    fill(AddMergeMenu(QStringLiteral("工资(&G)"), 1), QStringLiteral("工资"),
         {QStringLiteral("工资帐套"), QStringLiteral("工资表"), QStringLiteral("工资权限设置"), QStringLiteral("个税税率表"), QString(),
          QStringLiteral("员工账套"), QString(),
          QStringLiteral("工资记录明细表"), QStringLiteral("工资项目统计表"), QStringLiteral("月份工资统计表")});
}

void TgzDeskFrm::RefreshReminders()
{
    // A database error ends the rebuild: the strip keeps the lines built so far and its
    // previous visibility.
    RunGuarded([this] {
        m_remind->RefreshHints();
        // Visible only when there are hints; layoutDesk then takes the strip's height out of the
        // scroll area.
        m_remind->setVisible(m_remind->HasHints());
    });
    // Placed outside the guard, so the layout follows the strip's visibility even after an error.
    layoutDesk();
}

void TgzDeskFrm::ActivateFrm()
{
    // Runs before the base activation, so the reminders are fresh each time the desk becomes
    // active.
    RefreshReminders();
    TBasicFrm::ActivateFrm();
}
