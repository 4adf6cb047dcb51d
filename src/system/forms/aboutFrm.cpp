/*
 * Builds the about window as a two-column grid of captions and values. The values are the product
 * texts, the program folder, the data source, and web and mail links. Clickable values come from
 * linkLabel, which opens its address through the desktop instead of the label's own link handling.
 * Mail links carry a subject added by mailTo. The user button opens the company information with
 * EditCompany inside a guarded call.
 */
#include "aboutFrm.h"

#include "app/AppTexts.h"
#include "data/ActionGuard.h"
#include "data/engine/Database.h"
#include "system/forms/CompanyInfoFrm.h"

#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

QUrl mailTo(const QString &address, const QString &subject)
{
    // The address is placed after mailto:, then the subject is added as a query item, giving
    // mailto:address?subject=....
    QUrl url(QStringLiteral("mailto:") + address);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(q);
    return url;
}

// A label that opens its address with the desktop when clicked (or activated by keyboard).
QLabel *linkLabel(QWidget *parent, const QString &text, const QUrl &url, const char *name)
{
    // Both the address and the caption are HTML-escaped because the label shows rich text; the
    // href is only for display, since the handler opens the captured QUrl.
    auto *l = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString().toHtmlEscaped(), text.toHtmlEscaped()), parent);
    l->setObjectName(QLatin1String(name));
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Turned off so the linkActivated handler below is the only opener and the address does not
    // open twice.
    l->setOpenExternalLinks(false);
    QObject::connect(l, &QLabel::linkActivated, l, [url] { QDesktopServices::openUrl(url); });
    return l;
}

} // namespace

TaboutFrm::TaboutFrm(QWidget *parent) : TaFrm(parent)
{
    setObjectName(QStringLiteral("aboutFrm"));
    setWindowTitle(QStringLiteral("关于..."));
    SetPlacement(TPlacement::CentreOnMainWindow);
    auto *v = new QVBoxLayout(this);
    auto *title = new QLabel(AppTitle, this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    title->setFont(f);
    v->addWidget(title);
    auto *g = new QGridLayout;
    int row = 0;
    // row is captured by reference and advanced on each add, so rows follow call order; captions
    // align to the top to stay level with wrapping values.
    auto add = [&](const QString &caption, QWidget *value) {
        g->addWidget(new QLabel(caption, this), row, 0, Qt::AlignTop);
        g->addWidget(value, row++, 1);
    };
    add(QStringLiteral("产品名称:"), new QLabel(AppTitle, this));
    add(QStringLiteral("产品版本:"), new QLabel(QStringLiteral("%1 %2").arg(EditionText, BuildText), this));
    add(QStringLiteral("产品代码:"), new QLabel(EditionCode, this));
    lblPath = linkLabel(this, QDir::toNativeSeparators(ProgramDir()), QUrl::fromLocalFile(ProgramDir()), "lblPath");
    add(QStringLiteral("安装路径:"), lblPath);
    // The data source is plain selectable text, not a link, and it wraps because it can be long.
    lblData = new QLabel(Session.DataSourceValue(), this);
    lblData->setObjectName(QStringLiteral("lblData"));
    lblData->setWordWrap(true);
    lblData->setTextInteractionFlags(Qt::TextSelectableByMouse);
    add(QStringLiteral("数据地址:"), lblData);
    lblWeb = linkLabel(this, WebSite, QUrl(WebSite), "lblWeb");
    add(QStringLiteral("官方网站:"), lblWeb);
    lblSupport = linkLabel(this, SupportMail, mailTo(SupportMail, QStringLiteral("关于技术问题")), "lblSupport");
    add(QStringLiteral("技术支持:"), lblSupport);
    lblSales = linkLabel(this, SalesMail, mailTo(SalesMail, QStringLiteral("关于销售")), "lblSales");
    add(QStringLiteral("购买咨询:"), lblSales);
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    v->addStretch();
    auto *buttons = new QHBoxLayout;
    btnUser = new QPushButton(QStringLiteral("用户信息"), this);
    btnUser->setObjectName(QStringLiteral("btnUser"));
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Default button, so Enter accepts the window.
    btnOk->setDefault(true);
    buttons->addWidget(btnUser);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    v->addLayout(buttons);
    connect(btnUser, &QPushButton::clicked, this, [this] { RunGuarded([this] { EditCompany(true, this); }); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    btnOk->setFocus();
    resize(440, 320);
}
