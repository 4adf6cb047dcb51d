/*
 * The employee profile window. A stacked widget switches between a read-only view panel (a
 * personal grid with the photo, tabbed sections, a picture gallery and the probation and leaving
 * status) and an edit panel of input controls. ShowEmployee puts a record into m_emp and fills the
 * view. NewClick and EditClick fill the edit panel, and SaveClick collects it back, checks it,
 * posts it and shows the result. Section tabs get their frames lazily, from NewEmpSubRecordFra or
 * the module registry, and their Changed callback reloads the employee through moduleChanged. When
 * the caller's handlers in m_h are set, they replace the TEmployeeSet calls for posting, deleting
 * and moving.
 */
#include "personnel/forms/EmponEditFrm.h"
#include "ui/icons/AppIcons.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "personnel/Department.h"
#include "personnel/EmpPicture.h"
#include "personnel/forms/DeptPickFrm.h"
#include "personnel/forms/EmpFormKit.h"
#include "personnel/forms/EmpPrint.h"
#include "personnel/forms/EmpSubRecordFrm.h"
#include "session/FieldMask.h"
#include "session/Operator.h"
#include "system/EmpLabels.h"
#include "system/Notifications.h"
#include "system/forms/OptionEditorFrm.h"
#include "ui/controls/ImageDlgFrm.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxDateTimePicker.h"
#include "ui/controls/hxImageBox.h"
#include "ui/controls/hxPhoto.h"
#include "ui/windows/EditPanelKeys.h"
#include "ui/windows/MdiHost.h"
#include "ui/windows/ModuleRegistry.h"

#include <QAction>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <QApplication>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Captions of the top-level section tabs added after 其他信息. Each caption is both the tab text and
// the key in m_sectionPages, and showModuleSection matches a frame to a page by that caption, so
// the three must stay identical.
const char *const kModuleSections[] = {"合同管理", "调职记录", "培训记录", "考核情况", "休假记录", "奖惩记录"};
// Captions of the section pages placed inside the 其他信息 tab, after its two fixed tabs. They follow
// the same caption-as-key rule as the top-level sections.
const char *const kModuleTabs[] = {"社会关系", "工作经历", "学习经历", "证照资料"};

QString dateText(const QVariant &v) { return DateText(VarToDate(v)); }
// A null value gives an empty cell. Otherwise the number uses up to 12 significant digits, so
// 1500.0 shows "1500" and 0.1 shows "0.1" rather than a long binary expansion.
QString numText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 12); }

QVariant numberOf(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? QVariant(d) : QVariant();
}

// A read-only value cell of the view panel. Its text can be selected with the mouse for copying,
// and it grows to fill its grid cell.
QLabel *valueLabel()
{
    auto *l = new QLabel;
    l->setFrameShape(QFrame::StyledPanel);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(90);
    l->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return l;
}

// Tab moves the focus to the next control instead of inserting a tab character, so keyboard
// navigation through the edit panel continues past the memo pages.
QPlainTextEdit *memo(bool readOnly)
{
    auto *m = new ThxMemo;
    m->setReadOnly(readOnly);
    m->setTabChangesFocus(true);
    return m;
}

// Text of a section page's placeholder label, which stays visible until a module frame takes the
// page over.
QString notProvided() { return QStringLiteral("该功能尚未提供"); }

} // namespace

// Both panels are built before they are stacked, and the view panel is shown first. Until
// ShowEmployee or NewClick is called, the window has no employee.
TEmponEditFrm::TEmponEditFrm(const TEmployeeHandlers &handlers, QWidget *parent) : TBasicFrm(parent), m_h(handlers)
{
    setObjectName(QStringLiteral("EmponEditFrm"));
    setWindowTitle(QStringLiteral("职员档案"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panels = new QStackedWidget(this);
    outer->addWidget(Panels);
    buildView();
    buildEdit();
    Panels->addWidget(PanelView1);
    Panels->addWidget(PanelEdit1);
    Panels->setCurrentWidget(PanelView1);
    // Captions and lists as the options have them now.
    DeliverNotice(this, LabelsChangedNotice);
    // The two notices run applyLabels and applyLists through event() on this window, so empty
    // captions and empty pick lists get their values before the window is first shown.
    DeliverNotice(this, ListsChangedNotice);
    // The employee shown was changed elsewhere (a transfer saved in its list): show him anew.
    connect(&TNotifications::Instance(), &TNotifications::employeeChanged, this, [this](int empId) {
        // The connection is queued and m_saving is cleared only by a zero timer queued after the
        // save ends. A notice raised during this window's own save is therefore handled while
        // m_saving is still true, and it does not reload over the record just shown.
        if (empId == m_emp.Employee.Id && !m_saving)
            RunGuarded([this] { moduleChanged(); });
    }, Qt::QueuedConnection);
    // Disables the commands that need an employee, since none is shown yet.
    updateEnabled();
    resize(900, 640);
}

// The window is parented to the MDI host and starts on its empty view panel. The caller then shows
// an employee or starts a new one on the returned window.
TEmponEditFrm *TEmponEditFrm::Open(const TEmployeeHandlers &handlers)
{
    auto *w = new TEmponEditFrm(handlers);
    AddMDIChild(w);
    return w;
}

// ---- building ---------------------------------------------------------------------------------

void TEmponEditFrm::buildView()
{
    PanelView1 = new QWidget;
    auto *lay = new QVBoxLayout(PanelView1);
    m_toolbar = new QToolBar;
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Makes one toolbar action with its icon and text. An empty key sequence means no shortcut.
    // The command always runs inside RunGuarded.
    auto act = [&](const QString &text, const char *icon, const QKeySequence &key, std::function<void()> fn) {
        QAction *a = m_toolbar->addAction(AppIcons::Icon(QString::fromLatin1(icon)), text);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, [fn] { RunGuarded(fn); });
        return a;
    };
    actNew = act(QStringLiteral("新建"), "document-new", QKeySequence::New, [this] { NewClick(); });
    actEdit = act(QStringLiteral("修改"), "document-edit", QKeySequence(Qt::Key_F2), [this] { EditClick(); });
    actDelete = act(QStringLiteral("删除"), "edit-delete", QKeySequence(), [this] { DeleteClick(); });
    m_toolbar->addSeparator();
    actPrior = act(QStringLiteral("前一个"), "go-previous", QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { PriorClick(); });
    actNext = act(QStringLiteral("后一个"), "go-next", QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { NextClick(); });
    actRefresh = act(QStringLiteral("刷新"), "view-refresh", QKeySequence(Qt::Key_F5), [this] { RefreshClick(); });
    m_toolbar->addSeparator();
    actPrint = act(QStringLiteral("打印"), "document-print", QKeySequence::Print, [this] { PrintClick(); });
    actOption = act(QStringLiteral("选项"), "emblem-system", QKeySequence(), [this] { OptionClick(); });
    actClose = act(QStringLiteral(" 退出 "), "application-exit", QKeySequence(), [this] { close(); });
    lay->addWidget(m_toolbar);

    // Personal data with the photo beside it.
    auto *top = new QHBoxLayout;
    // Three caption and value pairs per row, in columns 0 to 5. Items with an empty caption here
    // get theirs from applyLabels.
    auto *grid = new QGridLayout;
    struct Item { const char *field; const char *caption; };
    const Item items[] = {
        {"Code", ""}, {"Name", "姓名"}, {"NickName", "曾用名"}, {"Sex", "性别"}, {"Folk", "民族"},
        {"Diploma", "文化程度"}, {"Birthday", "出生日期"}, {"Age", "年龄"}, {"BirthPlace", "出生地"},
        {"Native", "籍贯"}, {"IsMry", "婚姻状况"}, {"Party", ""}, {"JobTitle", "职称"}, {"DutyDeptPath", "所在部门"},
        {"DutyName", ""}, {"JoinDate", ""}, {"AgeOfWork", ""}, {"EmployType", ""}, {"ComeFrom", "聘用来源"},
        {"Hukou", "户口地址"}, {"Address", "居住地址"},
    };
    int i = 0;
    for (const Item &it : items) {
        const QString field = QString::fromLatin1(it.field);
        auto *cap = new QLabel(QString::fromUtf8(it.caption));
        QLabel *val = valueLabel();
        const bool wide = field == QLatin1String("Hukou") || field == QLatin1String("Address")
                          || field == QLatin1String("DutyDeptPath");
        // A wide item starts at column 0 and spans the value columns of the whole row. For
        // example, DutyDeptPath arrives at i = 13, 13 % 3 = 1, so i jumps to 15 (row 5, column 0)
        // and then to 18. Hukou arrives at i = 23 and is placed at 24 (row 8).
        if (wide && i % 3 != 0)
            i += 3 - i % 3;
        const int r = i / 3, c = (i % 3) * 2;
        grid->addWidget(cap, r, c, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(val, r, c + 1, 1, wide ? 5 : 1);
        i += wide ? 3 : 1;
        // fillView and applyLabels find the cells by these field keys, so a key must match the one
        // they use.
        m_view.insert(field, val);
        m_viewCaptions.insert(field, cap);
    }
    top->addLayout(grid, 1);
    Photo1 = new ThxPhoto;
    Photo1->setFixedSize(130, 160);
    Photo1->SetCaption(QStringLiteral("照片"));
    Photo1->setToolTip(QStringLiteral("单击修改..."));
    // Clicking anywhere on the photo opens the picture dialog through PhotoClick. That does
    // nothing until a saved employee is shown.
    Photo1->SetClickAnywhere(true);
    connect(Photo1, &ThxPhoto::Click, this, [this] { RunGuarded([this] { PhotoClick(); }); });
    top->addWidget(Photo1, 0, Qt::AlignTop);
    lay->addLayout(top);

    m_sections = new QTabWidget;
    lay->addWidget(m_sections, 1);

    // 其他信息 with its tabs.
    m_other = new QTabWidget;
    auto *otherItems = new QWidget;
    auto *og = new QGridLayout(otherItems);
    // These items carry fixed captions, so applyLabels never renames them.
    const Item more[] = {
        {"GraduateDate", "毕业日期"}, {"School", "毕业学校"}, {"Specialty", "所学专业"}, {"Degree", "获得学位"},
        {"IdCode", "身份证号"}, {"Tel", "联系电话"}, {"BankId", "工资帐号"}, {"YiBaoId", "医保帐号"},
        {"YangBaoId", "养保帐号"}, {"Religion", "宗教信仰"}, {"Milivice", "兵役状况"}, {"Stature", "身高"},
        {"Bloodtype", "血型"}, {"Gangchi", "岗次"}, {"GangchiBZ", "岗次标准"}, {"Jineng", "技能"},
        {"JinengBZ", "技能标准"},
    };
    i = 0;
    for (const Item &it : more) {
        const QString field = QString::fromLatin1(it.field);
        auto *cap = new QLabel(QString::fromUtf8(it.caption));
        QLabel *val = valueLabel();
        og->addWidget(cap, i / 3, (i % 3) * 2, Qt::AlignRight | Qt::AlignVCenter);
        og->addWidget(val, i / 3, (i % 3) * 2 + 1);
        m_view.insert(field, val);
        m_viewCaptions.insert(field, cap);
        ++i;
    }
    // A stretch row below the last item keeps the rows at the top. Seventeen items fill rows 0 to
    // 5, so the stretch goes on row 17 / 3 + 1 = 6.
    og->setRowStretch(i / 3 + 1, 1);
    m_other->addTab(otherItems, QStringLiteral("其他项目"));

    auto *cv = new QWidget;
    auto *cvl = new QGridLayout(cv);
    // Memo values are laid out two per row. Their captions are not stored in m_viewCaptions, so
    // they cannot be renamed.
    const Item memos[] = {{"Biography", "简介"}, {"Rewards", "奖惩"}, {"Techtitles", "职称评定"}, {"Training", "培训记录"}};
    i = 0;
    for (const Item &it : memos) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(QString::fromUtf8(it.caption)));
        QLabel *val = valueLabel();
        val->setWordWrap(true);
        val->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        val->setMinimumHeight(60);
        box->addWidget(val, 1);
        cvl->addLayout(box, i / 2, i % 2);
        m_view.insert(QString::fromLatin1(it.field), val);
        ++i;
    }
    m_other->addTab(cv, QStringLiteral("个人简历"));
    // Placeholder pages that a module frame may replace when the tab is shown.
    for (const char *t : kModuleTabs)
        m_other->addTab(buildSectionPage(QString::fromUtf8(t)), QString::fromUtf8(t));

    auto *gallery = new QWidget;
    auto *gl = new QVBoxLayout(gallery);
    Images1 = new ThxImageBox;
    gl->addWidget(Images1);
    ImageMenu = new QMenu(this);
    actImgOpen = ImageMenu->addAction(QStringLiteral("打开"));
    ImageMenu->addSeparator();
    actImgAdd = ImageMenu->addAction(QStringLiteral("添加"));
    actImgRename = ImageMenu->addAction(QStringLiteral("重命名"));
    ImageMenu->addSeparator();
    actImgDelete = ImageMenu->addAction(QStringLiteral("删除"));
    connect(actImgOpen, &QAction::triggered, this, [this] { RunGuarded([this] { ImageOpenClick(); }); });
    connect(actImgAdd, &QAction::triggered, this, [this] { RunGuarded([this] { ImageAddClick(); }); });
    connect(actImgRename, &QAction::triggered, this, [this] { RunGuarded([this] { ImageRenameClick(); }); });
    connect(actImgDelete, &QAction::triggered, this, [this] { RunGuarded([this] { ImageDeleteClick(); }); });
    // Selected pictures get ImageMenu. The custom context menu below covers a click on empty
    // space.
    Images1->SetPhotoMenu(ImageMenu);
    Images1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Images1, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // On empty space only "添加" applies.
        if (Images1->SelectedPhoto())
            return;
        // The local menu reuses actImgAdd, so it carries the enabled state updateEnabled gave it:
        // disabled while no employee is shown.
        QMenu m;
        m.addAction(actImgAdd);
        m.exec(Images1->mapToGlobal(p));
    });
    // Selecting or clearing a picture enables or disables open, rename and delete.
    connect(Images1, &ThxImageBox::SelectionChanged, this, [this] { updateEnabled(); });
    connect(Images1, &ThxImageBox::PhotoDblClick, this, [this] { RunGuarded([this] { ImageOpenClick(); }); });
    m_other->addTab(gallery, QStringLiteral("图片信息"));

    auto *notes = new QWidget;
    auto *ng = new QGridLayout(notes);
    i = 0;
    // Captions come from EmpLabels and are recorded in m_viewCaptions, so applyLabels can rename
    // them later.
    auto noteItem = [&](const QString &field) {
        auto *cap = new QLabel(EmpLabels.Caption(field));
        QLabel *val = valueLabel();
        ng->addWidget(cap, i / 3, (i % 3) * 2, Qt::AlignRight | Qt::AlignVCenter);
        ng->addWidget(val, i / 3, (i % 3) * 2 + 1);
        m_view.insert(field, val);
        m_viewCaptions.insert(field, cap);
        ++i;
    };
    // Twelve S items, then three F and three D items, fill 18 cells in rows 0 to 5. The note below
    // goes to row 18 / 3 + 1 = 7.
    for (int k = 1; k <= 12; ++k)
        noteItem(QStringLiteral("S%1").arg(k));
    for (int k = 1; k <= 3; ++k)
        noteItem(QStringLiteral("F%1").arg(k));
    for (int k = 1; k <= 3; ++k)
        noteItem(QStringLiteral("D%1").arg(k));
    QLabel *note = valueLabel();
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ng->addWidget(new QLabel(QStringLiteral("备注")), i / 3 + 1, 0, Qt::AlignRight | Qt::AlignTop);
    ng->addWidget(note, i / 3 + 1, 1, 1, 5);
    // OtherNote has a value cell but no entry in m_viewCaptions, so its caption stays 备注.
    m_view.insert(QStringLiteral("OtherNote"), note);
    m_other->addTab(notes, QStringLiteral("其他备注"));
    // The employee's change history, shown by the frame its module registers.
    m_other->addTab(buildSectionPage(QStringLiteral("修改记录")), QStringLiteral("修改记录"));
    m_sections->addTab(m_other, QStringLiteral("其他信息"));

    for (const char *s : kModuleSections)
        m_sections->addTab(buildSectionPage(QString::fromUtf8(s)), QString::fromUtf8(s));

    // The salary tab is a link only. The payroll module shows the data in its own window.
    auto *salary = new QWidget;
    auto *sl = new QHBoxLayout(salary);
    sl->addWidget(new QLabel(QStringLiteral("查看该员工的薪资情况,请点击")));
    btnSalary = new QPushButton(QStringLiteral("这里"));
    btnSalary->setFlat(true);
    btnSalary->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    connect(btnSalary, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            // The right is checked before the payroll history module is run for the current
            // employee.
            CheckRight(51);
            TOpenArgs a{m_emp.Employee.Id, m_emp.Empjoin.Code, m_emp.Employee.Name, this};
            TModuleRegistry::Run(TModuleRegistry::ByKey(QStringLiteral("payroll.history")), a);
        });
    });
    sl->addWidget(btnSalary);
    sl->addStretch();
    m_sections->addTab(salary, QStringLiteral("薪资情况"));
    // What the wage tax deducts for the employee each month, beside the salary it is taken from.
    m_sections->addTab(buildSectionPage(QStringLiteral("专项附加扣除")), QStringLiteral("专项附加扣除"));

    // The interview page keeps its placeholder label. lblInterview finds it by the object name
    // that buildSectionPage gives it.
    QWidget *interview = buildSectionPage(QStringLiteral("面试信息"));
    lblInterview = interview->findChild<QLabel *>(QStringLiteral("placeholder"));
    m_sections->addTab(interview, QStringLiteral("面试信息"));

    // Probation and leaving: shown from the employee's own data; their editors belong to the
    // probation and leave modules.
    auto statusPage = [&](const QString &section, QLabel *&text, QPushButton *&button, const QString &action) {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        text = new QLabel;
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setTextFormat(Qt::PlainText);
        v->addWidget(text);
        button = new QPushButton;
        button->setMaximumWidth(120);
        // The action text, 试用 or 离职, is passed to openModule, which picks the module to run from
        // it.
        connect(button, &QPushButton::clicked, this, [this, action] { RunGuarded([this, action] { openModule(action); }); });
        v->addWidget(button);
        v->addStretch();
        m_sectionPages.insert(section, page);
        return page;
    };
    m_sections->addTab(statusPage(QStringLiteral("试用记录"), lblTrial, btnTrial, QStringLiteral("试用")),
                       QStringLiteral("试用记录"));
    m_sections->addTab(statusPage(QStringLiteral("离职记录"), lblLeave, btnLeave, QStringLiteral("离职")),
                       QStringLiteral("离职记录"));

    // Switching tabs loads the frame of the section now shown for the current employee.
    connect(m_sections, &QTabWidget::currentChanged, this, [this](int i) { refreshSection(i); });
    connect(m_other, &QTabWidget::currentChanged, this, [this](int i) { refreshOtherTab(i); });
}

// The page's object name is its caption, and the page is registered in m_sectionPages under that
// caption. If two pages used one caption, the later one would replace the earlier in the map, and
// showModuleSection would then skip the earlier page.
QWidget *TEmponEditFrm::buildSectionPage(const QString &caption)
{
    auto *page = new QWidget;
    page->setObjectName(caption);
    auto *v = new QVBoxLayout(page);
    auto *placeholder = new QLabel(notProvided());
    // The object name lets code find this label later, as buildView does for lblInterview.
    placeholder->setObjectName(QStringLiteral("placeholder"));
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setStyleSheet(QStringLiteral("color: gray;"));
    v->addWidget(placeholder);
    m_sectionPages.insert(caption, page);
    return page;
}

// Returns nullptr for a caption that has no page.
QWidget *TEmponEditFrm::Section(const QString &caption) const { return m_sectionPages.value(caption); }

// Returns nullptr for a field that has no value cell.
QLabel *TEmponEditFrm::ViewValue(const QString &field) const { return m_view.value(field); }

void TEmponEditFrm::buildEdit()
{
    PanelEdit1 = new QWidget;
    auto *lay = new QVBoxLayout(PanelEdit1);
    auto *grid = new QGridLayout;
    int n = 0;
    // Two caption and control pairs per row. A wide control moves to column 0 and spans three
    // columns. For example, Hukou arrives at n = 10 (row 5, column 0) and leaves n = 12, and the
    // department box arrives at n = 16 (row 8).
    auto place = [&](const QString &key, const QString &caption, QWidget *w, bool wide = false) {
        if (wide && n % 2)
            ++n;
        auto *cap = new QLabel(caption);
        cap->setBuddy(w);
        grid->addWidget(cap, n / 2, (n % 2) * 2, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(w, n / 2, (n % 2) * 2 + 1, 1, wide ? 3 : 1);
        m_editCaptions.insert(key, cap);
        n += wide ? 2 : 1;
    };
    // With the default limit, a line edit accepts at most 50 characters.
    auto line = [](int max = 50) {
        auto *e = new QLineEdit;
        e->setMaxLength(max);
        return e;
    };
    edtName1 = line(50);
    edtCode1 = line(50);
    edtNickName1 = line(30);
    // Items are separated by newlines. The boxes created with empty text are filled by applyLists.
    edtSex1 = NewPickBox(QStringLiteral("男\n女"));
    edtFolk1 = NewPickBox(QString());
    edtDiploma1 = NewPickBox(QString());
    edtBirthday1 = new ThxDateTimePicker;
    edtBirthPlace1 = line();
    edtNative1 = line(40);
    edtHukou1 = line();
    edtAddress1 = line(150);
    edtIsMry1 = NewPickBox(QString());
    edtParty1 = NewPickBox(QString());
    edtJobTitle1 = NewPickBox(QString());
    // The department can only be chosen with the "..." picker. Its code is kept in m_deptCode, and
    // this box shows only the path.
    edtDeptName1 = new QLineEdit;
    edtDeptName1->setReadOnly(true);
    edtDuty1 = NewPickBox(QString());
    edtJoinDate1 = new ThxDateTimePicker;
    edtEmployType1 = NewPickBox(QString());
    edtComeFrom1 = NewPickBox(QString());

    place(QStringLiteral("Name"), QStringLiteral("姓名"), edtName1);
    place(QStringLiteral("Code"), QString(), edtCode1);
    place(QStringLiteral("NickName"), QStringLiteral("曾用名"), edtNickName1);
    place(QStringLiteral("Sex"), QStringLiteral("性别"), edtSex1);
    place(QStringLiteral("Folk"), QStringLiteral("民族"), edtFolk1);
    place(QStringLiteral("Diploma"), QStringLiteral("文化程度"), edtDiploma1);
    place(QStringLiteral("Birthday"), QStringLiteral("出生日期"), edtBirthday1);
    place(QStringLiteral("BirthPlace"), QStringLiteral("出生地"), edtBirthPlace1);
    place(QStringLiteral("Native"), QStringLiteral("籍贯"), edtNative1);
    place(QStringLiteral("IsMry"), QStringLiteral("婚姻状况"), edtIsMry1);
    place(QStringLiteral("Hukou"), QStringLiteral("户口地址"), edtHukou1, true);
    place(QStringLiteral("Address"), QStringLiteral("居住地址"), edtAddress1, true);
    place(QStringLiteral("Party"), QString(), edtParty1);
    place(QStringLiteral("JobTitle"), QStringLiteral("职称"), edtJobTitle1);
    auto *deptBox = new QWidget;
    auto *dh = new QHBoxLayout(deptBox);
    dh->setContentsMargins(0, 0, 0, 0);
    dh->addWidget(edtDeptName1, 1);
    auto *deptBtn = new QPushButton(QStringLiteral("..."));
    deptBtn->setFixedWidth(28);
    deptBtn->setAutoDefault(false);
    connect(deptBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { PickDeptClick(); }); });
    dh->addWidget(deptBtn);
    place(QStringLiteral("DutyDeptPath"), QStringLiteral("所在部门"), deptBox, true);
    place(QStringLiteral("DutyName"), QString(), edtDuty1);
    place(QStringLiteral("JoinDate"), QString(), edtJoinDate1);
    place(QStringLiteral("EmployType"), QString(), edtEmployType1);
    place(QStringLiteral("ComeFrom"), QStringLiteral("聘用来源"), edtComeFrom1);
    lay->addLayout(grid);

    auto *pages = new QTabWidget;
    auto *o = new QWidget;
    auto *og = new QGridLayout(o);
    int m = 0;
    auto placeO = [&](const QString &caption, QWidget *w) {
        auto *cap = new QLabel(caption);
        cap->setBuddy(w);
        og->addWidget(cap, m / 3, (m % 3) * 2, Qt::AlignRight | Qt::AlignVCenter);
        og->addWidget(w, m / 3, (m % 3) * 2 + 1);
        ++m;
    };
    edtGraduateDate1 = new ThxDateTimePicker;
    edtSchool1 = line();
    edtMajor1 = line();
    edtDegree1 = NewPickBox(QString());
    edtIdCode1 = line();
    edtTel1 = line();
    edtBankId1 = line();
    edtYiBaoId1 = line();
    edtYangBaoId1 = line();
    edtReligion1 = NewPickBox(ReligionItems());
    edtMilivice1 = NewPickBox(MiliviceItems());
    // Height takes at most four characters and only whole numbers from 0 to 300.
    edtStature1 = line(4);
    edtStature1->setAlignment(Qt::AlignRight);
    edtStature1->setValidator(new QIntValidator(0, 300, edtStature1));
    edtBloodtype1 = NewPickBox(BloodtypeItems());
    edtGangchi1 = NewPickBox(QString());
    edtGangchiBZ1 = NewPickBox(QString());
    edtJineng1 = NewPickBox(QString());
    edtJinengBZ1 = NewPickBox(QString());
    placeO(QStringLiteral("毕业日期"), edtGraduateDate1);
    placeO(QStringLiteral("毕业学校"), edtSchool1);
    placeO(QStringLiteral("所学专业"), edtMajor1);
    placeO(QStringLiteral("获得学位"), edtDegree1);
    placeO(QStringLiteral("身份证号"), edtIdCode1);
    placeO(QStringLiteral("联系电话"), edtTel1);
    placeO(QStringLiteral("工资帐号"), edtBankId1);
    placeO(QStringLiteral("医保帐号"), edtYiBaoId1);
    placeO(QStringLiteral("养保帐号"), edtYangBaoId1);
    placeO(QStringLiteral("宗教信仰"), edtReligion1);
    placeO(QStringLiteral("兵役状况"), edtMilivice1);
    placeO(QStringLiteral("身高"), edtStature1);
    placeO(QStringLiteral("血型"), edtBloodtype1);
    placeO(QStringLiteral("岗次"), edtGangchi1);
    placeO(QStringLiteral("岗次标准"), edtGangchiBZ1);
    placeO(QStringLiteral("技能"), edtJineng1);
    placeO(QStringLiteral("技能标准"), edtJinengBZ1);
    og->setRowStretch(m / 3 + 1, 1);
    pages->addTab(o, QStringLiteral("其他项目"));
    // The edit panel has its own memo pages. Their captions are fixed, and they are not tied to
    // the view's section frames.
    memBiography1 = memo(false);
    memSocialRelation1 = memo(false);
    memRewards1 = memo(false);
    memTechtitles1 = memo(false);
    memTraining1 = memo(false);
    pages->addTab(memBiography1, QStringLiteral("个人简历"));
    pages->addTab(memSocialRelation1, QStringLiteral("社会关系"));
    pages->addTab(memRewards1, QStringLiteral("奖惩记录"));
    pages->addTab(memTechtitles1, QStringLiteral("职称评定"));
    pages->addTab(memTraining1, QStringLiteral("培训记录"));
    auto *notes = new QWidget;
    auto *ng = new QGridLayout(notes);
    int k = 0;
    auto placeN = [&](const QString &key, QWidget *w) {
        auto *cap = new QLabel(EmpLabels.Caption(key));
        cap->setBuddy(w);
        ng->addWidget(cap, k / 3, (k % 3) * 2, Qt::AlignRight | Qt::AlignVCenter);
        ng->addWidget(w, k / 3, (k % 3) * 2 + 1);
        m_editCaptions.insert(key, cap);
        ++k;
    };
    // The S, F and D editors take their captions from EmpLabels through placeN, so applyLabels can
    // rename them. Their keys match the view's keys.
    for (int s = 0; s < 12; ++s) {
        edtS[s] = line();
        placeN(QStringLiteral("S%1").arg(s + 1), edtS[s]);
    }
    for (int f = 0; f < 3; ++f) {
        // F values are read back through numberOf, so an empty or unparseable box is saved as
        // null.
        edtF[f] = line(20);
        edtF[f]->setAlignment(Qt::AlignRight);
        edtF[f]->setValidator(new QDoubleValidator(edtF[f]));
        placeN(QStringLiteral("F%1").arg(f + 1), edtF[f]);
    }
    for (int d = 0; d < 3; ++d) {
        edtD[d] = new ThxDateTimePicker;
        placeN(QStringLiteral("D%1").arg(d + 1), edtD[d]);
    }
    edtOtherNote1 = line(250);
    ng->addWidget(new QLabel(QStringLiteral("备注")), k / 3 + 1, 0, Qt::AlignRight | Qt::AlignTop);
    ng->addWidget(edtOtherNote1, k / 3 + 1, 1, 1, 5);
    pages->addTab(notes, QStringLiteral("其他备注"));
    lay->addWidget(pages, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = new QPushButton(QStringLiteral("保存"));
    btnCancel = new QPushButton(QStringLiteral("取消"));
    // Enter moves between the fields; it presses a button only when the button has the focus.
    btnSave->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, [this] { RunGuarded([this] { SaveClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { RunGuarded([this] { CancelClick(); }); });
    // The key handler receives the save and the cancel callbacks; only the save runs inside
    // RunGuarded. showEdit marks it clean each time the panel opens.
    m_keys = new TEditPanelKeys(PanelEdit1, [this] { RunGuarded([this] { SaveClick(); }); }, [this] { CancelClick(); });

    // Tab order follows the form: name first, then the rows as laid out.
    QWidget *order[] = {edtName1, edtCode1, edtNickName1, edtSex1, edtFolk1, edtDiploma1, edtBirthday1,
                        edtBirthPlace1, edtNative1, edtIsMry1, edtHukou1, edtAddress1, edtParty1, edtJobTitle1,
                        deptBtn, edtDuty1, edtJoinDate1, edtEmployType1, edtComeFrom1};
    // Each widget is chained to the next, so 19 widgets give 18 setTabOrder calls. deptBtn takes
    // the place of the read-only department box, which cannot be typed into.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// ---- labels and lists -------------------------------------------------------------------------------

void TEmponEditFrm::applyLabels()
{
    // These four fields take their captions from EmpLabels, in both panels.
    const QStringList renamable = {QStringLiteral("Code"), QStringLiteral("DutyName"), QStringLiteral("Party"),
                                   QStringLiteral("EmployType")};
    for (const QString &f : renamable) {
        const QString c = EmpLabels.Caption(f);
        if (QLabel *l = m_viewCaptions.value(f))
            l->setText(c);
        if (QLabel *l = m_editCaptions.value(f))
            l->setText(c);
    }
    // The join date always shows the fixed caption 入职日期.
    for (const QString &f : {QStringLiteral("JoinDate")}) {
        const QString c = QStringLiteral("入职日期");
        if (QLabel *l = m_viewCaptions.value(f))
            l->setText(c);
        if (QLabel *l = m_editCaptions.value(f))
            l->setText(c);
    }
    // AgeOfWork exists only in the view panel, so it has no edit caption to update.
    if (QLabel *l = m_viewCaptions.value(QStringLiteral("AgeOfWork")))
        l->setText(EmpLabels.Caption(QStringLiteral("AgeOfWork")));
    // S runs from 1 to 12, while F and D run from 1 to 3, matching the controls built in both
    // panels.
    for (const QString &p : {QStringLiteral("S"), QStringLiteral("F"), QStringLiteral("D")})
        for (int i = 1; i <= (p == QLatin1String("S") ? 12 : 3); ++i) {
            const QString f = p + QString::number(i);
            if (QLabel *l = m_viewCaptions.value(f))
                l->setText(EmpLabels.Caption(f));
            if (QLabel *l = m_editCaptions.value(f))
                l->setText(EmpLabels.Caption(f));
        }
}

// Each box keeps the text it shows while its item list is replaced. A value typed or loaded before
// a list change is therefore not lost.
void TEmponEditFrm::applyLists()
{
    struct Src { ThxComboBox *box; QString items; };
    const Src lists[] = {
        {edtFolk1, PickListText(0)},
        {edtDiploma1, PickListTextByLabel(QStringLiteral("学历"))},
        {edtIsMry1, PickListTextByLabel(QStringLiteral("婚姻"))},
        {edtParty1, PickListText(6)},
        {edtJobTitle1, PickListTextByLabel(QStringLiteral("职称"))},
        {edtDuty1, PickListText(2)},
        {edtEmployType1, PickListText(8)},
        {edtComeFrom1, PickListTextByLabel(QStringLiteral("来源"))},
        {edtDegree1, PickListTextByLabel(QStringLiteral("学位"))},
        {edtGangchi1, PickListText(25)},
        {edtGangchiBZ1, PickListText(26)},
        {edtJineng1, PickListText(27)},
        {edtJinengBZ1, PickListText(28)},
    };
    for (const Src &s : lists) {
        const QString keep = s.box->currentText();
        s.box->SetItemsText(s.items);
        s.box->setEditText(keep);
    }
}

// The label and list notices are consumed here. Every other event goes to TBasicFrm.
bool TEmponEditFrm::event(QEvent *e)
{
    if (e->type() == LabelsChangedEvent) {
        applyLabels();
        return true;
    }
    if (e->type() == ListsChangedEvent) {
        applyLists();
        return true;
    }
    return TBasicFrm::event(e);
}

// ---- showing --------------------------------------------------------------------------------------

void TEmponEditFrm::ShowEmployee(const REmployees &r)
{
    m_emp = r;
    // m_editId follows the shown employee, so a later EditClick or collect refers to it.
    m_editId = r.Employee.Id;
    m_new = false;
    fillView();
    showView();
}

void TEmponEditFrm::fillView()
{
    const REmployee &e = m_emp.Employee;
    const REmpjoin &j = m_emp.Empjoin;
    const QDate today = QDate::currentDate();
    setWindowTitle(e.Name);
    // Field key to display text. The keys match those m_view was built with.
    const QHash<QString, QString> v = {
        {QStringLiteral("Code"), j.Code}, {QStringLiteral("Name"), e.Name}, {QStringLiteral("NickName"), e.NickName},
        {QStringLiteral("Sex"), e.Sex}, {QStringLiteral("Folk"), e.Folk}, {QStringLiteral("Diploma"), e.Diploma},
        {QStringLiteral("Birthday"), dateText(e.Birthday)},
        {QStringLiteral("Age"), VarToStr(YearsSince(e.Birthday, today))},
        {QStringLiteral("BirthPlace"), e.BirthPlace}, {QStringLiteral("Native"), e.Native},
        {QStringLiteral("IsMry"), e.IsMry}, {QStringLiteral("Party"), e.Party}, {QStringLiteral("JobTitle"), e.JobTitle},
        {QStringLiteral("DutyDeptPath"), DeptSet.PathOf(j.DutyDeptId)}, {QStringLiteral("DutyName"), j.DutyName},
        {QStringLiteral("JoinDate"), dateText(j.JoinDate)},
        {QStringLiteral("AgeOfWork"), VarToStr(YearsSince(j.JoinDate, today, 1))},
        {QStringLiteral("EmployType"), j.EmployType}, {QStringLiteral("ComeFrom"), j.ComeFrom},
        {QStringLiteral("Hukou"), e.Hukou}, {QStringLiteral("Address"), e.Address},
        {QStringLiteral("GraduateDate"), dateText(e.GraduateDate)}, {QStringLiteral("School"), e.School},
        {QStringLiteral("Specialty"), e.Specialty}, {QStringLiteral("Degree"), e.Degree},
        {QStringLiteral("IdCode"), e.IdCode}, {QStringLiteral("Tel"), e.Tel}, {QStringLiteral("BankId"), j.BankId},
        {QStringLiteral("YiBaoId"), j.YiBaoId}, {QStringLiteral("YangBaoId"), j.YangBaoId},
        {QStringLiteral("Religion"), e.Religion}, {QStringLiteral("Milivice"), e.Milivice},
        {QStringLiteral("Stature"), e.Stature ? QString::number(e.Stature) : QString()},
        {QStringLiteral("Bloodtype"), e.Bloodtype}, {QStringLiteral("Gangchi"), j.Gangchi},
        {QStringLiteral("GangchiBZ"), numText(j.GangchiBZ)}, {QStringLiteral("Jineng"), j.Jineng},
        {QStringLiteral("JinengBZ"), numText(j.JinengBZ)}, {QStringLiteral("Biography"), e.Biography},
        {QStringLiteral("Rewards"), e.Rewards}, {QStringLiteral("Techtitles"), e.Techtitles},
        {QStringLiteral("Training"), e.Training}, {QStringLiteral("OtherNote"), e.OtherNote},
    };
    // Every value cell goes through the field mask of its column. Keys missing from the hash, such
    // as S1 or D2, get empty text here and are filled by the loops below.
    for (auto it = m_view.begin(); it != m_view.end(); ++it)
        it.value()->setText(FieldMask::Shown(FieldMask::OfColumn(it.key()), v.value(it.key())));
    for (int i = 0; i < 12; ++i)
        m_view.value(QStringLiteral("S%1").arg(i + 1))->setText(e.S[size_t(i)]);
    for (int i = 0; i < 3; ++i) {
        m_view.value(QStringLiteral("F%1").arg(i + 1))->setText(numText(e.F[size_t(i)]));
        m_view.value(QStringLiteral("D%1").arg(i + 1))->setText(dateText(e.D[size_t(i)]));
    }
    // The photo is cleared first, so an employee without a photo does not keep the previous
    // employee's photo. A stored photo is decoded as JPEG.
    Photo1->SetPicture(QPixmap());
    if (!e.Photo.isEmpty()) {
        QPixmap p;
        p.loadFromData(e.Photo, "JPG");
        Photo1->SetPicture(p);
    }

    const REmpback &b = m_emp.Empback;
    // A positive Empback Id means a leaving record exists, and the button then offers to change it
    // rather than create one.
    if (b.Id > 0) {
        lblLeave->setText(QStringLiteral("离职日期: %1\n离职原因: %2\n离职描述: %3\n批准人: %4")
                              .arg(dateText(b.Disdate), b.Distype, b.Dismarks, b.Disman));
        btnLeave->setText(QStringLiteral("修改"));
    } else {
        lblLeave->setText(QStringLiteral("没有 %1 的相关离职信息.").arg(e.Name));
        btnLeave->setText(QStringLiteral("离职"));
    }
    const REmpTrial &t = m_emp.EmpTrial;
    // A non-zero TryId means a probation record exists. Both the label text and the button caption
    // depend on it.
    if (t.TryId != 0) {
        lblTrial->setText(QStringLiteral("试用职位: %1\n试用工资: %2\n试用日期: %3 至 %4\n试用计划: %5\n考核日期: %6\n考核人: %7\n试用结果: %8")
                              .arg(t.TryJob, QString::number(t.TryWage, 'g', 12), dateText(t.TryDate1),
                                   dateText(t.TryDate2), t.TryPlan, dateText(t.TestDate), t.Testman, t.TryResult));
        btnTrial->setText(QStringLiteral("修改"));
    } else {
        lblTrial->setText(QStringLiteral("没有 %1 的相关试用信息.").arg(e.Name));
        btnTrial->setText(QStringLiteral("建立"));
    }
    fillGallery();
    // The section on screen loads its frame for the employee just shown.
    refreshSection(m_sections->currentIndex());
    updateEnabled();
}

// Rebuilds the gallery from m_emp.Empimgs. A picture whose extension has no known format is still
// added with an empty pixmap, so it can still be selected, renamed or deleted.
void TEmponEditFrm::fillGallery()
{
    Images1->DeleteAll();
    for (const REmpimg &img : m_emp.Empimgs) {
        const QString fmt = PictureFormatOf(img.Ext);
        QPixmap p;
        if (!fmt.isEmpty())
            p.loadFromData(img.Picture, fmt.toLatin1().constData());
        Images1->AddPhoto(p, img.Subject, img.Id, img.Ext);
    }
    Images1->ArrangePhotos();
}

// Loads the frame of an inner 其他信息 tab for the current employee.
void TEmponEditFrm::refreshOtherTab(int index) { showModuleSection(m_other->widget(index), m_other->tabText(index)); }

// When the outer tab is 其他信息, the inner tab currently shown is the one loaded.
void TEmponEditFrm::refreshSection(int index)
{
    QWidget *page = m_sections->widget(index);
    if (page == m_other)
        refreshOtherTab(m_other->currentIndex());
    else
        showModuleSection(page, m_sections->tabText(index));
}

void TEmponEditFrm::showModuleSection(QWidget *page, const QString &caption)
{
    // The frame of the section, made the first time the section is shown for an employee; it
    // reads its records again only when the employee shown has changed.
    if (!page || m_sectionPages.value(caption) != page || m_emp.Employee.Id <= 0)
        return;
    // The first source that gives a frame wins: NewEmpSubRecordFra, then the first registry entry
    // whose ProfileSections lists the caption. With neither, the page keeps its placeholder.
    TEmpRecordFra *f = m_frames.value(caption);
    if (!f) {
        f = NewEmpSubRecordFra(caption, page);
        for (const TModuleEntry &e : TModuleRegistry::Entries())
            if (!f && e.ProfileFrame && e.ProfileSections.contains(caption))
                f = e.ProfileFrame(page);
        if (!f)
            return;
        // The frame takes the page: what the page showed until a module provided it goes.
        for (QWidget *w : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w != f)
                w->hide();
        // Stretch spacers, such as those on the probation and leaving pages, are removed so the
        // frame gets the page's full height.
        QLayout *lay = page->layout();
        for (int i = lay->count() - 1; i >= 0; --i)
            if (lay->itemAt(i)->spacerItem())
                delete lay->takeAt(i);
        lay->addWidget(f);
        // When the frame changes records, the employee is re-read through moduleChanged.
        f->Changed = [this] { moduleChanged(); };
        m_frames.insert(caption, f);
    }
    f->ShowEmployee({m_emp.Employee.Id, m_emp.Empjoin.Code, m_emp.Employee.Name});
}

// Returns nullptr until the section has been shown for an employee and a frame was made for it.
TEmpRecordFra *TEmponEditFrm::Frame(const QString &caption) const { return m_frames.value(caption); }

// Inner tabs are searched first, so a caption found in both tab widgets selects the inner one.
// Returns false when no tab carries the caption.
bool TEmponEditFrm::SelectSection(const QString &caption)
{
    for (QTabWidget *tabs : {m_other, m_sections})
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption) {
                if (tabs == m_other)
                    m_sections->setCurrentWidget(m_other);
                tabs->setCurrentIndex(i);
                return true;
            }
    return false;
}

void TEmponEditFrm::openModule(const QString &action)
{
    // Does nothing until an employee is shown.
    if (m_emp.Employee.Id <= 0)
        return;
    TOpenArgs a{m_emp.Employee.Id, m_emp.Empjoin.Code, m_emp.Employee.Name, this};
    a.Changed = [this] { moduleChanged(); };
    // Probation always opens the probation list by its key. Any other action is looked up by its
    // employee-list action text.
    const TModuleEntry *e = action == QLatin1String("试用") ? TModuleRegistry::ByKey(QStringLiteral("probation.list"))
                                                               : TModuleRegistry::ByEmpListAction(action);
    TModuleRegistry::Run(e, a);
}

void TEmponEditFrm::moduleChanged()
{
    // A module changed the employee (a transfer, a leaving, a probation): the row of the caller
    // and this view follow, so that a later save does not write the old post back.
    if (m_emp.Employee.Id <= 0)
        return;
    REmployees r;
    // Re-reads the same employee with the mode RefreshClick uses. If the read fails, nothing
    // changes.
    if (!TEmployeeSet::FetchEmployee(m_emp.Employee.Id, 0, r))
        return;
    // The caller's handlers hear the current leaving and probation state whichever way it turned,
    // so its row can follow the change.
    if (r.Empback.Id > 0 && m_h.LeavingApplied)
        m_h.LeavingApplied(r.Empback);
    else if (r.Empback.Id <= 0 && m_h.LeavingUndone)
        m_h.LeavingUndone(r.Employee.Id);
    if (r.EmpTrial.TryId != 0 && m_h.TrialApplied)
        m_h.TrialApplied(r.EmpTrial);
    else if (r.EmpTrial.TryId == 0 && m_h.TrialDeleted)
        m_h.TrialDeleted(r.Employee.Id);
    // On the view panel, the whole record is simply shown again.
    if (!Editing()) {
        ShowEmployee(r);
        return;
    }
    // The old post is kept so that only the parts the module actually changed are pushed into the
    // open editors.
    const REmpjoin before = m_emp.Empjoin;
    m_emp = r;
    // The edit panel holds a new employee, not the reloaded one, so only m_emp is updated.
    if (m_new)
        return;
    // The edit panel is open on this employee: the post the module gave him replaces the one
    // the panel was filled with; everything typed stays.
    fillView();
    // Department and duty are replaced only when the module changed them, so other typed values
    // stay as they are.
    if (r.Empjoin.DutyDeptId != before.DutyDeptId)
        SetDepartment(r.Empjoin.DutyDeptId);
    if (r.Empjoin.DutyName != before.DutyName)
        edtDuty1->setEditText(r.Empjoin.DutyName);
}

void TEmponEditFrm::showView()
{
    // Showing the view panel re-enables the toolbar and the commands that apply to the shown
    // employee.
    Panels->setCurrentWidget(PanelView1);
    setMainMenuVisible(true);
    updateEnabled();
}

void TEmponEditFrm::showEdit()
{
    Panels->setCurrentWidget(PanelEdit1);
    setMainMenuVisible(false);
    // Focus starts on the name, and the key handler is marked clean for this edit.
    edtName1->setFocus();
    m_keys->MarkClean();
}

bool TEmponEditFrm::Editing() const { return Panels->currentWidget() == PanelEdit1; }

void TEmponEditFrm::setMainMenuVisible(bool on)
{
    // While typing, the toolbar's commands (which would leave the employee) stay out of reach.
    m_toolbar->setEnabled(on);
}

// New, options and close are not in these lists and stay enabled. Opening, renaming and deleting a
// picture need a selected picture, while adding one needs a saved employee.
void TEmponEditFrm::updateEnabled()
{
    const bool has = m_emp.Employee.Id > 0;
    for (QAction *a : {actEdit, actDelete, actPrior, actNext, actRefresh, actPrint})
        a->setEnabled(has);
    const bool sel = Images1->SelectedPhoto() != nullptr;
    actImgOpen->setEnabled(sel);
    actImgRename->setEnabled(sel);
    actImgDelete->setEnabled(sel);
    actImgAdd->setEnabled(has);
    btnSalary->setEnabled(has);
    btnLeave->setEnabled(has);
    btnTrial->setEnabled(has);
}

// ---- edit panel -----------------------------------------------------------------------------------

void TEmponEditFrm::fillEdit(const REmployees &r)
{
    const REmployee &e = r.Employee;
    const REmpjoin &j = r.Empjoin;
    edtCode1->setText(j.Code);
    edtName1->setText(e.Name);
    edtNickName1->setText(e.NickName);
    edtSex1->setEditText(e.Sex);
    edtFolk1->setEditText(e.Folk);
    edtDiploma1->setEditText(e.Diploma);
    edtBirthday1->SetAsDate(e.Birthday);
    edtBirthPlace1->setText(e.BirthPlace);
    edtNative1->setText(e.Native);
    edtHukou1->setText(e.Hukou);
    edtAddress1->setText(e.Address);
    edtIsMry1->setEditText(e.IsMry);
    edtParty1->setEditText(e.Party);
    edtJobTitle1->setEditText(e.JobTitle);
    // The department code is kept apart from the path shown in the box, and collect saves that
    // code.
    m_deptCode = j.DutyDeptId;
    edtDeptName1->setText(DeptSet.PathOf(j.DutyDeptId));
    edtDuty1->setEditText(j.DutyName);
    edtJoinDate1->SetAsDate(j.JoinDate);
    edtEmployType1->setEditText(j.EmployType);
    edtComeFrom1->setEditText(j.ComeFrom);
    edtGraduateDate1->SetAsDate(e.GraduateDate);
    edtSchool1->setText(e.School);
    edtMajor1->setText(e.Specialty);
    edtDegree1->setEditText(e.Degree);
    // Numbers the operator may not see are shown covered and cannot be changed here (the save
    // keeps what is stored).
    const bool covered = FieldMask::Applies(TFieldMask::Number);
    const QList<QPair<QLineEdit *, QString>> numbers = {{edtIdCode1, e.IdCode}, {edtTel1, e.Tel}, {edtBankId1, j.BankId},
                                                        {edtYiBaoId1, j.YiBaoId}, {edtYangBaoId1, j.YangBaoId}};
    // The phone uses the phone mask and the other four use the number mask. All five become
    // read-only whenever the number mask applies.
    for (const auto &[box, text] : numbers) {
        box->setText(FieldMask::Shown(box == edtTel1 ? TFieldMask::Phone : TFieldMask::Number, text));
        box->setReadOnly(covered);
    }
    edtReligion1->setEditText(e.Religion);
    edtMilivice1->setEditText(e.Milivice);
    // A height of 0 shows as an empty box, and collect turns an empty box back into 0.
    edtStature1->setText(e.Stature ? QString::number(e.Stature) : QString());
    edtBloodtype1->setEditText(e.Bloodtype);
    edtGangchi1->setEditText(j.Gangchi);
    edtGangchiBZ1->setEditText(numText(j.GangchiBZ));
    edtJineng1->setEditText(j.Jineng);
    edtJinengBZ1->setEditText(numText(j.JinengBZ));
    memBiography1->setPlainText(e.Biography);
    memSocialRelation1->setPlainText(e.SocialRelation);
    memRewards1->setPlainText(e.Rewards);
    memTechtitles1->setPlainText(e.Techtitles);
    memTraining1->setPlainText(e.Training);
    for (int i = 0; i < 12; ++i)
        edtS[i]->setText(e.S[size_t(i)]);
    for (int i = 0; i < 3; ++i) {
        edtF[i]->setText(numText(e.F[size_t(i)]));
        edtD[i]->SetAsDate(e.D[size_t(i)]);
    }
    edtOtherNote1->setText(e.OtherNote);
}

// Builds the records to save from the editors. Text fields are trimmed, while the memos, Religion
// and OtherNote keep their text as it stands.
void TEmponEditFrm::collect(REmployee &e, REmpjoin &j) const
{
    e.Id = m_editId;
    e.Name = edtName1->text().trimmed();
    e.NickName = edtNickName1->text().trimmed();
    e.Sex = edtSex1->currentText().trimmed();
    e.Folk = edtFolk1->currentText().trimmed();
    e.Diploma = edtDiploma1->currentText().trimmed();
    e.Birthday = edtBirthday1->AsDate();
    e.BirthPlace = edtBirthPlace1->text().trimmed();
    e.Native = edtNative1->text().trimmed();
    e.Hukou = edtHukou1->text().trimmed();
    e.Address = edtAddress1->text().trimmed();
    e.IsMry = edtIsMry1->currentText().trimmed();
    e.Party = edtParty1->currentText().trimmed();
    e.JobTitle = edtJobTitle1->currentText().trimmed();
    e.GraduateDate = edtGraduateDate1->AsDate();
    e.School = edtSchool1->text().trimmed();
    e.Specialty = edtMajor1->text().trimmed();
    e.Degree = edtDegree1->currentText().trimmed();
    e.IdCode = edtIdCode1->text().trimmed();
    e.Tel = edtTel1->text().trimmed();
    e.Religion = edtReligion1->currentText();
    e.Milivice = edtMilivice1->currentText().trimmed();
    e.Stature = edtStature1->text().toInt();
    e.Bloodtype = edtBloodtype1->currentText().trimmed();
    e.Biography = memBiography1->toPlainText();
    e.SocialRelation = memSocialRelation1->toPlainText();
    e.Rewards = memRewards1->toPlainText();
    e.Techtitles = memTechtitles1->toPlainText();
    e.Training = memTraining1->toPlainText();
    for (int i = 0; i < 12; ++i)
        e.S[size_t(i)] = edtS[i]->text().trimmed();
    for (int i = 0; i < 3; ++i) {
        e.F[size_t(i)] = numberOf(edtF[i]->text());
        e.D[size_t(i)] = edtD[i]->AsDate();
    }
    e.OtherNote = edtOtherNote1->text();
    // A new employee starts without a photo. An edited one keeps the photo in m_emp, which
    // PhotoClick stores and updates on its own.
    e.Photo = m_new ? QByteArray() : m_emp.Employee.Photo;
    // What was read travels with the edit: a save over another workstation's is refused.
    e.ReadStamp = m_new ? QString() : m_emp.Employee.ReadStamp;

    j.EmpId = m_editId;
    j.Code = edtCode1->text().trimmed();
    j.BankId = edtBankId1->text().trimmed();
    j.YiBaoId = edtYiBaoId1->text().trimmed();
    j.YangBaoId = edtYangBaoId1->text().trimmed();
    // The department code comes from m_deptCode, set by fillEdit or the picker, and the path from
    // the box that shows it.
    j.DutyDeptId = m_deptCode;
    j.DutyDeptPath = edtDeptName1->text();
    j.DutyName = edtDuty1->currentText().trimmed();
    j.JoinDate = edtJoinDate1->AsDate();
    j.EmployType = edtEmployType1->currentText().trimmed();
    j.ComeFrom = edtComeFrom1->currentText().trimmed();
    j.Gangchi = edtGangchi1->currentText().trimmed();
    j.GangchiBZ = numberOf(edtGangchiBZ1->currentText());
    j.Jineng = edtJineng1->currentText().trimmed();
    j.JinengBZ = numberOf(edtJinengBZ1->currentText());
    // The existing Dutydate is carried over on edit, since no editor holds it. A new employee gets
    // null.
    j.Dutydate = m_new ? QVariant() : m_emp.Empjoin.Dutydate;
}

// ---- actions --------------------------------------------------------------------------------------

void TEmponEditFrm::NewClick()
{
    // m_emp keeps the previously shown employee, so a cancel or a module notice during this edit
    // still has it.
    m_new = true;
    m_editId = 0;
    fillEdit(REmployees{});
    setWindowTitle(QStringLiteral("新职员"));
    showEdit();
}

// Does nothing when no saved employee is shown.
void TEmponEditFrm::EditClick()
{
    if (m_emp.Employee.Id <= 0)
        return;
    m_new = false;
    m_editId = m_emp.Employee.Id;
    fillEdit(m_emp);
    showEdit();
}

bool TEmponEditFrm::SaveClick()
{
    // The right is checked before anything is collected or checked.
    CheckRight(9);
    REmployee e;
    REmpjoin j;
    collect(e, j);
    // Name, then code, then department are checked in turn. The first empty one gets the focus and
    // stops the save.
    if (e.Name.isEmpty()) {
        InfoMessage(QStringLiteral("对不起,姓名必须填写."));
        edtName1->setFocus();
        return false;
    }
    if (j.Code.isEmpty()) {
        InfoMessage(QStringLiteral("对不起, %1必须填写.").arg(EmpLabels.Caption(QStringLiteral("Code"))));
        edtCode1->setFocus();
        return false;
    }
    if (j.DutyDeptId.isEmpty()) {
        InfoMessage(QStringLiteral("对不起, 所在部门必须填写."));
        edtDeptName1->setFocus();
        return false;
    }
    m_saving = true;
    // The scope guard queues the reset for after this save's events, so employeeChanged notices
    // queued during the save are ignored.
    const auto saved = qScopeGuard([this] { QTimer::singleShot(0, this, [this] { m_saving = false; }); });
    // The caller's PostRow handler, when set, replaces the default save.
    const bool ok = m_h.PostRow ? m_h.PostRow(e, j) : TEmployeeSet::SaveEmployee(e, j);
    if (!ok) {
        MessageHandler()->Show(TMessageHandler::Error, AppTitleText,
                               QStringLiteral("\r\n对不起, 保存不成功! 记录不存在或编号重复等原因."));
        return false;
    }
    // The leaving, probation and pictures stay what they were before the edit.
    REmployees r = m_new ? REmployees{} : m_emp;
    r.Employee = e;
    r.Empjoin = j;
    // The leaving and probation records carried over are tied to the saved employee's id.
    r.Empback.EmpId = r.EmpTrial.EmpId = e.Id;
    ShowEmployee(r);
    return true;
}

void TEmponEditFrm::CancelClick()
{
    // For a new employee, or when no employee is shown, Cancel closes the window. Otherwise the
    // view still shows m_emp unchanged.
    if (m_new || m_emp.Employee.Id <= 0) {
        close();
        return;
    }
    // Restores the employee's name as the window title.
    setWindowTitle(m_emp.Employee.Name);
    showView();
}

void TEmponEditFrm::DeleteClick()
{
    // The employee is copied before the delete, because m_emp is replaced when a neighbour is
    // shown.
    const REmployee e = m_emp.Employee;
    if (e.Id <= 0)
        return;
    if (!MessageHandler()->Ask(TMessageHandler::Warning, QStringLiteral("警告"),
                               QStringLiteral("\r\n您确定要删除%1的所有信息吗?\t").arg(e.Name)))
        return;
    const bool deleted = m_h.RemoveRow ? m_h.RemoveRow(e) : TEmployeeSet::DeleteEmployee(e);
    if (!deleted)
        return;
    REmployees r = m_emp;
    // Tries the next employee first (mode 1), then the previous one (mode 2). A result that still
    // carries the deleted id does not count, and with no other employee the window closes.
    if (m_h.Next ? m_h.Next(r) : TEmployeeSet::FetchEmployee(e.Id, 1, r)) {
        if (r.Employee.Id != e.Id) {
            ShowEmployee(r);
            return;
        }
    }
    // r is reset because the failed or unused next step may have changed it.
    r = m_emp;
    if (m_h.Prior ? m_h.Prior(r) : TEmployeeSet::FetchEmployee(e.Id, 2, r)) {
        if (r.Employee.Id != e.Id) {
            ShowEmployee(r);
            return;
        }
    }
    close();
}

void TEmponEditFrm::PriorClick()
{
    REmployees r = m_emp;
    // The handler or fetch starts from the current record. The view changes only when a neighbour
    // was found.
    if (m_h.Prior ? m_h.Prior(r) : TEmployeeSet::FetchEmployee(m_emp.Employee.Id, 2, r))
        ShowEmployee(r);
}

void TEmponEditFrm::NextClick()
{
    REmployees r = m_emp;
    if (m_h.Next ? m_h.Next(r) : TEmployeeSet::FetchEmployee(m_emp.Employee.Id, 1, r))
        ShowEmployee(r);
}

void TEmponEditFrm::RefreshClick()
{
    REmployees r;
    // Reads the shown employee again. If the read fails, the view is left as it is.
    if (TEmployeeSet::FetchEmployee(m_emp.Employee.Id, 0, r))
        ShowEmployee(r);
}

void TEmponEditFrm::PrintClick()
{
    if (m_emp.Employee.Id > 0)
        PrintEmployeeProfile(m_emp.Employee.Id, this);
}

void TEmponEditFrm::OptionClick()
{
    // Opens the options for pick lists and labels. Changes made there reach this window as the
    // notices handled in event().
    OpenOptions(opPickItems | opLabels, this);
}

void TEmponEditFrm::PickDeptClick()
{
    // The picker starts on the current department code. Choosing a department sets both the code
    // and the path shown, and returns Accepted.
    TDeptPickFrm::PickDept(m_deptCode, [this](const RDepartment &d) {
        SetDepartment(d.Code);
        return int(QDialog::Accepted);
    }, this);
}

void TEmponEditFrm::SetDepartment(const QString &code)
{
    m_deptCode = code;
    // The box shows the path of the code given, and the code itself goes to m_deptCode for the
    // save.
    edtDeptName1->setText(DeptSet.PathOf(code));
}

void TEmponEditFrm::PhotoClick()
{
    // The photo is saved by employee id, so a saved employee is needed.
    if (m_emp.Employee.Id <= 0)
        return;
    const int id = m_emp.Employee.Id;
    TImageDlgFrm dlg(this);
    dlg.SetPicture(m_emp.Employee.Photo, QStringLiteral(".jpg"));
    // The accept callback writes the photo to the database at once. On failure it reports the
    // error and returns false.
    dlg.SetAcceptFn([id](const QByteArray &bytes, const QString &) {
        if (!SavePhoto(id, bytes)) {
            MessageHandler()->Show(TMessageHandler::Error, AppTitleText, QStringLiteral("\r\n没有成功保存图片信息.\t"));
            return false;
        }
        return true;
    });
    if (dlg.exec() == QDialog::Accepted) {
        // m_emp gets the new bytes, so a later edit and save carries this photo through collect.
        m_emp.Employee.Photo = dlg.PictureBytes();
        QPixmap p;
        if (!m_emp.Employee.Photo.isEmpty())
            p.loadFromData(m_emp.Employee.Photo, "JPG");
        Photo1->SetPicture(p);
    }
}

// ---- gallery ----------------------------------------------------------------------------------------

void TEmponEditFrm::ImageAddClick()
{
    // Pictures are stored by employee id, so a saved employee is needed.
    if (m_emp.Employee.Id <= 0)
        return;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("添加图片"), QString(),
                                                      QStringLiteral("图片 (*.jpg *.jpeg *.bmp *.ico)"));
    if (file.isEmpty())
        return;
    bool ok = false;
    // The file's base name is offered as the picture's name. Cancelling this dialog adds nothing.
    const QString subject = QInputDialog::getText(this, QStringLiteral("提示"), QStringLiteral("请输入图片名称"),
                                                  QLineEdit::Normal, QFileInfo(file).completeBaseName(), &ok);
    if (ok)
        ImageAddFile(file, subject);
}

void TEmponEditFrm::ImageAddFile(const QString &file, const QString &subject)
{
    REmpimg img;
    img.EmpId = m_emp.Employee.Id;
    // The extension is lowercased with its dot, so "Photo.JPG" gives ".jpg".
    img.Ext = QStringLiteral(".") + QFileInfo(file).suffix().toLower();
    // The name is cut to 30 characters.
    img.Subject = subject.left(30);
    // A picture the program could not show later is refused here, before it is stored.
    QPixmap p;
    const QString fmt = PictureFormatOf(img.Ext);
    QFile f(file);
    if (fmt.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        InfoMessage(UnknownPictureText);
        return;
    }
    img.Picture = f.readAll();
    if (!p.loadFromData(img.Picture, fmt.toLatin1().constData())) {
        InfoMessage(UnknownPictureText);
        return;
    }
    // Only a stored picture is added to m_emp.Empimgs and to the gallery.
    if (!InsertImage(img))
        return;
    // Keeping the record in m_emp lets open, rename and delete find it by its id.
    m_emp.Empimgs.append(img);
    Images1->AddPhoto(p, img.Subject, img.Id, img.Ext);
    Images1->ArrangePhotos();
}

void TEmponEditFrm::ImageOpenClick()
{
    ThxPhoto *ph = Images1->SelectedPhoto();
    if (!ph)
        return;
    // Finds the record whose Id equals the selected picture's Number. When none matches, idx
    // equals the list size and nothing opens.
    const int idx = int(std::find_if(m_emp.Empimgs.begin(), m_emp.Empimgs.end(),
                                     [&](const REmpimg &i) { return i.Id == ph->Number(); }) - m_emp.Empimgs.begin());
    if (idx >= m_emp.Empimgs.size())
        return;
    // The dialog works on a copy, so m_emp changes only when the dialog is accepted.
    REmpimg img = m_emp.Empimgs[idx];
    TImageDlgFrm dlg(this);
    dlg.SetPicture(img.Picture, img.Ext);
    dlg.SetAcceptFn([&](const QByteArray &bytes, const QString &ext) {
        QPixmap p;
        // New bytes must decode as an image of positive width, with the format detected from the
        // data.
        if (bytes.isEmpty() || !p.loadFromData(bytes) || p.width() <= 0) {
            MessageHandler()->Show(TMessageHandler::Error, AppTitleText, QStringLiteral("\r\n对不起, 必须选择一个图片文件."));
            return false;
        }
        img.Picture = bytes;
        if (!ext.isEmpty())
            img.Ext = ext.toLower();
        return UpdateImage(img);
    });
    if (dlg.exec() == QDialog::Accepted) {
        // The edited copy replaces the stored record, and the gallery is rebuilt from the list.
        m_emp.Empimgs[idx] = img;
        fillGallery();
    }
}

void TEmponEditFrm::ImageRenameClick()
{
    ThxPhoto *ph = Images1->SelectedPhoto();
    if (!ph)
        return;
    for (REmpimg &img : m_emp.Empimgs) {
        if (img.Id != ph->Number())
            continue;
        bool ok = false;
        const QString s = QInputDialog::getText(this, QStringLiteral("提示"), QStringLiteral("请输入图片名称"),
                                                QLineEdit::Normal, img.Subject, &ok);
        if (!ok)
            return;
        // The rename is tried on a copy. m_emp and the caption change only if UpdateImage
        // succeeds, and the new name is cut to 30 characters.
        REmpimg changed = img;
        changed.Subject = s.left(30);
        if (UpdateImage(changed)) {
            img = changed;
            ph->SetCaption(img.Subject);
        }
        return;
    }
}

void TEmponEditFrm::ImageDeleteClick()
{
    ThxPhoto *ph = Images1->SelectedPhoto();
    if (!ph)
        return;
    for (int i = 0; i < m_emp.Empimgs.size(); ++i) {
        if (m_emp.Empimgs[i].Id != ph->Number())
            continue;
        // ConfirmDelete1 asks with the picture's name. A refusal leaves everything as it was.
        if (!ConfirmDelete1(m_emp.Empimgs[i].Subject))
            return;
        if (DeleteImage(m_emp.Empimgs[i])) {
            m_emp.Empimgs.removeAt(i);
            Images1->DeletePhoto(ph);
            Images1->ArrangePhotos();
            // The deleted picture was the selection, so the picture commands are disabled again.
            updateEnabled();
        }
        return;
    }
}
