/*
 * Dialog that edits the connection settings of a TDBConfiger it owns. A provider list chooses one
 * of three pages in a tab widget whose tab bar is hidden; list rows, enum values and pages share
 * the same order, so the current list index serves as both provider and page index. fill copies
 * the settings into the controls when the dialog is built. OkClick copies them back, validates
 * them, saves them and accepts, or stays open with a message and focus on the offending control.
 * ConnectionString lets the caller retry with the result.
 */
#include "DBConfigFrm.h"

#include "config/DBConfig.h"
#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxEdit.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QAbstractItemView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Draws the engine a provider opens here, greyed, to the right of its list text.
class TEngineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the normal row first, then draws the engine note over its right end, 6 pixels in from
    // the edge.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        const QString engine = TDBConfigFrm::EngineText(index.row());
        p->save();
        // On a selected row the note takes the highlighted-text colour, so it stays readable on
        // the selection colour.
        p->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                         : option.palette.color(QPalette::Disabled, QPalette::Text));
        p->drawText(option.rect.adjusted(0, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter,
                    QStringLiteral("(%1)").arg(engine));
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The note's width plus 24 pixels is added, which keeps the note clear of the provider
        // name when the constructor sizes the list.
        s.rwidth() += option.fontMetrics.horizontalAdvance(QStringLiteral("(%1)").arg(TDBConfigFrm::EngineText(index.row()))) + 24;
        return s;
    }
};

ThxEdit *newEdit(bool masked = false)
{
    auto *e = new ThxEdit;
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}
}

QStringList TDBConfigFrm::ProviderTexts()
{
    // Order must match TDBConfiger::Provider (0, 1, 2) and the page order built in the
    // constructor, because a list index is used for both.
    return {QStringLiteral("Microsoft OLE DB Provider for Sql Server"), QStringLiteral("Microsoft Jet 4.0 OLE DB Provider"),
            QStringLiteral("Orvane Dip Provider for Sql Server")};
}

QString TDBConfigFrm::EngineText(int provider)
{
    // Every index other than the file provider, including the remote service, gets the
    // server-engine note.
    return provider == TDBConfiger::JetProvider ? QStringLiteral("本机打开: SQLite 数据库文件")
                                                : QStringLiteral("本机打开: PostgreSQL 数据库服务器");
}

TDBConfigFrm::TDBConfigFrm(QWidget *parent) : TADlgFrm(parent), m_cfg(std::make_unique<TDBConfiger>())
{
    setObjectName(QStringLiteral("DBConfigFrm"));
    setWindowTitle(QStringLiteral("数据库连接"));
    SetPlacement(TPlacement::CentreOnScreen);
    OkButton()->setText(QStringLiteral("确定(&Y)"));

    auto *lay = new QVBoxLayout(Body());
    lay->setContentsMargins(0, 0, 0, 0);
    auto *warn = new QLabel(QStringLiteral("注意，程序无法正常连接到指定的数据库。"));
    QFont bold = warn->font();
    bold.setBold(true);
    warn->setFont(bold);
    lay->addWidget(warn);
    for (const QString &t : {QStringLiteral("1.单机版用户，请检查数据库文件是否存在或者已被破坏；"),
                             QStringLiteral("2.网络版用户，请检查网络是否畅通以及数据库服务器是否启动。"),
                             QStringLiteral("另外，请检查以下连接参数是否正确：")})
        lay->addWidget(new QLabel(t));

    auto *provRow = new QHBoxLayout;
    provRow->addWidget(new QLabel(QStringLiteral("提供者")));
    auto *combo = new ThxComboBox;
    combo->addItems(ProviderTexts());
    combo->setItemDelegate(new TEngineDelegate(combo));
    // The same note is also available as a tooltip for each row.
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemData(i, EngineText(i), Qt::ToolTipRole);
    // The list is as wide as its widest entry with its note, so the note never covers the name.
    int listWidth = 0;
    QStyleOptionViewItem opt;
    opt.initFrom(combo->view());
    for (int i = 0; i < combo->count(); ++i)
        listWidth = qMax(listWidth, combo->itemDelegate()->sizeHint(opt, combo->model()->index(i, 0)).width());
    // The widest row hint, plus the scroll bar's width and an 8-pixel margin, sets the popup's
    // minimum width.
    combo->view()->setMinimumWidth(listWidth + combo->view()->verticalScrollBar()->sizeHint().width() + 8);
    m_provider = combo;
    provRow->addWidget(m_provider, 1);
    lay->addLayout(provRow);
    m_engine = new QLabel;
    m_engine->setAlignment(Qt::AlignRight);
    m_engine->setStyleSheet(QStringLiteral("color: #555;"));
    lay->addWidget(m_engine);

    auto *group = new QGroupBox(QStringLiteral("参数"));
    auto *groupLay = new QVBoxLayout(group);
    m_pages = new QTabWidget;
    // Pages are added below in enum order, so m_pages->setCurrentIndex(provider) shows the
    // matching page.
    m_pages->tabBar()->hide();   // the provider list chooses the page
    m_pages->setDocumentMode(true);
    groupLay->addWidget(m_pages);
    lay->addWidget(group, 1);

    // mssql
    auto *ms = new QWidget;
    auto *msLay = new QFormLayout(ms);
    msLay->addRow(QStringLiteral("服务器"), m_server = newEdit());
    msLay->addRow(QStringLiteral("端口"), m_port = newEdit());
    m_port->setText(QString::number(TDBConfiger::DefaultServerPort));
    msLay->addRow(QStringLiteral("数据库名"), m_db = newEdit());
    msLay->addRow(QStringLiteral("登陆名"), m_user = newEdit());
    msLay->addRow(QStringLiteral("密 码"), m_pw = newEdit(true));
    msLay->addRow(QString(), m_smart = new QCheckBox(QStringLiteral("采用智能连接")));
    m_pages->addTab(ms, QStringLiteral("mssql"));

    // jet4
    auto *jet = new QWidget;
    auto *jetLay = new QFormLayout(jet);
    jetLay->addRow(QString(), m_default = new QCheckBox(QStringLiteral("使用默认连接")));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_jetFile = newEdit(), 1);
    m_browse = new QPushButton(QStringLiteral("..."));
    m_browse->setAutoDefault(false);
    m_browse->setFixedWidth(m_browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    fileRow->addWidget(m_browse);
    jetLay->addRow(QStringLiteral("数据库文件:"), fileRow);
    jetLay->addRow(QStringLiteral("用户名:"), m_jetUser = newEdit());
    jetLay->addRow(QStringLiteral("密码:"), m_jetPw = newEdit(true));
    m_pages->addTab(jet, QStringLiteral("jet4"));

    // hxdip
    auto *dip = new QWidget;
    auto *dipLay = new QFormLayout(dip);
    dipLay->addRow(QStringLiteral("DIP地址"), m_dipUrl = newEdit());
    dipLay->addRow(QStringLiteral("DIP用户"), m_dipUser = newEdit());
    m_pages->addTab(dip, QStringLiteral("hxdip"));

    // Enter moves on from the tick boxes as it does from the fields; it never confirms the
    // dialog from there (on a button it presses that button).
    for (QWidget *w : std::initializer_list<QWidget *>{m_smart, m_default})
        w->installEventFilter(this);

    // Connected before fill(), so the value changes fill makes also update the page, the engine
    // note and the file fields.
    connect(m_provider, &QComboBox::currentIndexChanged, this, &TDBConfigFrm::providerChanged);
    connect(m_default, &QCheckBox::toggled, this, &TDBConfigFrm::defaultChanged);
    connect(m_browse, &QPushButton::clicked, this, &TDBConfigFrm::browse);
    fill();
    // At least 460 pixels wide, and as tall as the layout asks.
    resize(qMax(sizeHint().width(), 460), sizeHint().height());
}

TDBConfigFrm::~TDBConfigFrm() = default;

QString TDBConfigFrm::ConnectionString() { return m_cfg->ConnectionString(); }

void TDBConfigFrm::fill()
{
    const TDBConfiger &c = *m_cfg;
    m_server->setText(c.MssqlServer);
    // Without a server nothing was chosen yet: offer the server engine's own port, also over
    // the other server's 1433 that older settings files carry.
    const bool unset = c.MssqlServer.trimmed().isEmpty() && c.MssqlPort == 1433;
    m_port->setText(QString::number(unset ? TDBConfiger::DefaultServerPort : c.MssqlPort));
    m_db->setText(c.MssqlDb);
    m_user->setText(c.MssqlUser);
    m_pw->setText(c.MssqlPw);
    // SmartConnection is not stored, so the tick box always starts cleared.
    m_smart->setChecked(false);
    m_default->setChecked(c.DefaultCon);
    m_jetFile->setText(c.JetFile);
    m_jetUser->setText(c.JetUser);
    m_jetPw->setText(c.JetPw);
    m_dipUrl->setText(c.DipUrl);
    m_dipUser->setText(c.DipUser);
    // setCurrentIndex signals only when the index changes; if the stored provider is 0 and the
    // list is already at 0, providerChanged would not run, so it is called directly.
    m_provider->setCurrentIndex(c.ProviderIdx);
    providerChanged(c.ProviderIdx);
    // Called directly for the same reason: setChecked emits toggled only when the state changes.
    defaultChanged();
}

void TDBConfigFrm::showEvent(QShowEvent *e)
{
    m_smart->setChecked(false);   // smart connection is a choice made at each saving
    TADlgFrm::showEvent(e);
}

void TDBConfigFrm::providerChanged(int index)
{
    // -1 arrives when the list has no current item; there is then no page to show.
    if (index < 0)
        return;
    m_pages->setCurrentIndex(index);
    m_engine->setText(EngineText(index));
}

void TDBConfigFrm::defaultChanged()
{
    const bool on = m_default->isChecked();
    // Disabled fields get the window colour and enabled ones get white; the browse button is only
    // disabled, not recoloured.
    const QColor bg = on ? palette().color(QPalette::Window) : QColor(Qt::white);
    for (QWidget *w : std::initializer_list<QWidget *>{m_jetFile, m_browse, m_jetUser, m_jetPw}) {
        w->setEnabled(!on);
        if (w != m_browse)
            SetEditColor(w, bg);
    }
}

void TDBConfigFrm::browse()
{
    // Opens in the current file's location; a cancelled dialog returns an empty name, and the
    // field is kept.
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), m_jetFile->text(),
                                                      QStringLiteral("数据库文件 (*.mdb *.db *.sqlite);;所有文件 (*)"));
    if (!file.isEmpty())
        m_jetFile->setText(file);
}

bool TDBConfigFrm::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        // A handled Enter is consumed here, so it never reaches the dialog's default button.
        if (w && MoveFocusOnEnter(w, static_cast<QKeyEvent *>(e)))
            return true;
    }
    return TADlgFrm::eventFilter(watched, e);
}

// Keys are Validate's item names; an unknown key gives null, and the caller then moves no focus.
QWidget *TDBConfigFrm::controlOf(const QString &key) const
{
    if (key == u"mssqlServer") return m_server;
    if (key == u"mssqlDb") return m_db;
    if (key == u"mssqlUser") return m_user;
    if (key == u"mssqlPw") return m_pw;
    if (key == u"jetfile") return m_jetFile;
    if (key == u"jetUser") return m_jetUser;
    if (key == u"jetPw") return m_jetPw;
    if (key == u"dipUrl") return m_dipUrl;
    if (key == u"dipUser") return m_dipUser;
    return nullptr;
}

QString TDBConfigFrm::labelOf(const QString &key) const
{
    if (key == u"mssqlServer") return QStringLiteral("服务器");
    if (key == u"mssqlDb") return QStringLiteral("数据库名");
    if (key == u"mssqlUser") return QStringLiteral("登陆名");
    if (key == u"mssqlPw") return QStringLiteral("密 码");
    if (key == u"jetfile") return QStringLiteral("数据库文件");
    if (key == u"jetUser") return QStringLiteral("用户名");
    if (key == u"jetPw") return QStringLiteral("密码");
    if (key == u"dipUrl") return QStringLiteral("DIP地址");
    // Any key not matched above, the remote-service user included, falls through to this label.
    return QStringLiteral("DIP用户");
}

void TDBConfigFrm::OkClick()
{
    RunGuarded([this] {
        const int provider = m_provider->currentIndex();
        bool ok = false;
        // An empty port is the server engine's own.
        const QString portText = m_port->text().trimmed();
        // Example: "" gives the default port, "5433" gives 5433, and "abc" gives ok false.
        const int port = portText.isEmpty() ? TDBConfiger::DefaultServerPort : portText.toInt(&ok);
        if (portText.isEmpty())
            ok = true;
        // A bad port blocks only the server provider. For the other providers the text is ignored
        // and the previous MssqlPort is kept.
        if (!ok && provider == TDBConfiger::MsSqlProvider) {
            // Stay open on the port: closing would retry the old settings without a word.
            InfoMessage(QStringLiteral("'%1' 不是有效的整数值.").arg(m_port->text()));
            m_pages->setCurrentIndex(provider);
            m_port->setFocus();
            m_port->selectAll();
            return;
        }
        // The fields are copied into m_cfg before validation, so after a refused OK it holds the
        // edited values; ConnectionString then reads ProviderIdx, DefaultCon and the DIP fields
        // from them.
        TDBConfiger &c = *m_cfg;
        c.ProviderIdx = provider;
        c.MssqlServer = m_server->text();
        if (ok)
            c.MssqlPort = port;
        c.MssqlDb = m_db->text();
        c.MssqlUser = m_user->text();
        c.MssqlPw = m_pw->text();
        c.SmartConnection = m_smart->isChecked();
        c.DefaultCon = m_default->isChecked();
        c.JetFile = m_jetFile->text();
        c.JetUser = m_jetUser->text();
        c.JetPw = m_jetPw->text();
        c.DipUrl = m_dipUrl->text();
        c.DipUser = m_dipUser->text();
        QString field;
        const QString why = c.Validate(&field);
        if (!why.isEmpty()) {
            InfoMessage(QStringLiteral("%1 %2").arg(labelOf(field), why));
            if (QWidget *w = controlOf(field)) {
                // A control's parent widget is its page, the file field included once its row
                // layout is placed, so the page holding the field is shown before it gets focus.
                m_pages->setCurrentWidget(w->parentWidget());
                w->setFocus();
            }
            return;
        }
        // SaveSettings validates again and writes cfg.ini; on failure the dialog stays open with
        // the reason.
        if (!c.SaveSettings()) {
            InfoMessage(QStringLiteral("连接参数没有保存:\r\n%1").arg(c.ErrorString()));
            return;
        }
        // Accepted only after the file is written and, for the server provider, the alias is
        // updated.
        accept();
    });
}
