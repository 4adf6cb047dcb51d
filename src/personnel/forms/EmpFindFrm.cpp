/*
 * Builds a non-modal advanced employee search dialog whose widgets, spread over three tabs, are
 * each bound through m_binding to a criterion field of one TEmployeeWhere. Nothing is searched
 * here. OK flushes the widgets into m_where and passes it to the handler given at construction,
 * and the dialog closes only when that handler returns true. The department criterion is set only
 * through the department picker, which writes DeptIdFld and reloads the bindings. Open creates a
 * dialog that deletes itself when closed.
 */
#include "personnel/forms/EmpFindFrm.h"

#include "data/ActionGuard.h"
#include "personnel/forms/DeptPickFrm.h"
#include "personnel/forms/EmpFormKit.h"
#include "system/EmpLabels.h"
#include "ui/controls/DataBinding.h"
#include "ui/controls/hxComboBox.h"
#include "ui/controls/hxDateTimePicker.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The lower bound is fixed at 0, which is the blank value. max caps the upper end, e.g. 150 for
// ages and 12 for months.
QSpinBox *numberBox(int max)
{
    auto *b = new QSpinBox;
    b->setRange(0, max);
    b->setSpecialValueText(QStringLiteral(" "));   // 0 sets no criterion and shows blank
    return b;
}

// "label  from - to unit" on one row of a grid.
void rangeRow(QGridLayout *g, int row, const QString &label, QWidget *from, const QString &between, QWidget *to,
              const QString &unit = QString())
{
    // The label takes column 0 and the range takes column 1. from and to get equal stretch, and
    // the unit label is left out when empty, as in the date rows.
    g->addWidget(new QLabel(label), row, 0);
    auto *h = new QHBoxLayout;
    h->addWidget(from, 1);
    h->addWidget(new QLabel(between));
    h->addWidget(to, 1);
    if (!unit.isEmpty())
        h->addWidget(new QLabel(unit));
    g->addLayout(h, row, 1);
}

} // namespace

TEmpFindFrm::TEmpFindFrm(TEmpFindHandler onFind, QWidget *parent) : TADlgFrm(parent), m_onFind(std::move(onFind))
{
    setObjectName(QStringLiteral("EmpFindFrm"));
    setWindowTitle(QStringLiteral("查找"));
    SetPlacement(TPlacement::CentreOnOwner);
    m_where = new TEmployeeWhere(this);
    m_binding = new TDataBinding(m_where, this);
    TEmployeeWhere &w = *m_where;

    auto *outer = new QVBoxLayout(Body());
    outer->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(QStringLiteral("高级查找"));
    QFont f = heading->font();
    f.setBold(true);
    // The heading is 1.3 times the default size, so 9 points becomes 11.7.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);
    outer->addWidget(heading);
    m_pages = new QTabWidget;
    outer->addWidget(m_pages);

    // ---- 常见项目
    auto *common = new QWidget;
    auto *g = new QGridLayout(common);
    int row = 0;
    // Both helpers put the label in column col and the editor in col + 1, so the left column uses
    // 0 and 1 and the right uses 2 and 3. They read r but never advance it, so each call is
    // followed by an increment of the caller's counter.
    auto text = [&](QGridLayout *grid, int &r, int col, const QString &label, TField *fld) {
        auto *e = new QLineEdit;
        m_binding->Bind(e, fld);
        grid->addWidget(new QLabel(label), r, col);
        grid->addWidget(e, r, col + 1);
        return e;
    };
    auto list = [&](QGridLayout *grid, int &r, int col, const QString &label, TField *fld, const QString &items) {
        auto *c = NewPickBox(items);
        m_binding->Bind(c, fld);
        grid->addWidget(new QLabel(label), r, col);
        grid->addWidget(c, r, col + 1);
        return c;
    };
    // Left column
    edtCode = text(g, row, 0, EmpLabels.Caption(QStringLiteral("Code")), w.CodeFld);
    ++row;
    edtName = text(g, row, 0, QStringLiteral("姓名"), w.NameFld);
    ++row;
    cbxSex = list(g, row, 0, QStringLiteral("性别"), w.SexFld, QStringLiteral("男\n女"));
    ++row;
    auto *age1 = numberBox(150), *age2 = numberBox(150);
    m_binding->Bind(age1, w.Age1Fld);
    m_binding->Bind(age2, w.Age2Fld);
    rangeRow(g, row++, QStringLiteral("年龄"), age1, QStringLiteral("-"), age2, QStringLiteral("岁"));
    auto *wa1 = numberBox(99), *wa2 = numberBox(99);
    m_binding->Bind(wa1, w.WorkAge1Fld);
    m_binding->Bind(wa2, w.WorkAge2Fld);
    rangeRow(g, row++, QStringLiteral("工龄"), wa1, QStringLiteral("-"), wa2, QStringLiteral("年"));
    auto *month = numberBox(12), *day = numberBox(31);
    m_binding->Bind(month, w.BirthMonthFld);
    m_binding->Bind(day, w.BirthDayFld);
    rangeRow(g, row++, QStringLiteral("生日"), month, QStringLiteral("月"), day, QStringLiteral("日"));
    g->addWidget(new QLabel(QStringLiteral("部门")), row, 0);
    auto *deptRow = new QHBoxLayout;
    edtDept = new QLineEdit;
    // The path box is read-only, so the department can be chosen only with the button next to it.
    edtDept->setReadOnly(true);
    m_binding->Bind(edtDept, w.DeptPathFld);
    auto *deptBtn = new QPushButton(QStringLiteral("..."));
    deptBtn->setFixedWidth(28);
    connect(deptBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { pickDept(); }); });
    deptRow->addWidget(edtDept, 1);
    deptRow->addWidget(deptBtn);
    g->addLayout(deptRow, row++, 1);
    text(g, row, 0, QStringLiteral("联系电话"), w.TelFld);
    ++row;
    text(g, row, 0, QStringLiteral("身份证号"), w.IdCodeFld);
    ++row;
    auto *join1 = new ThxDateTimePicker, *join2 = new ThxDateTimePicker;
    m_binding->Bind(join1, w.Joindate1Fld);
    m_binding->Bind(join2, w.Joindate2Fld);
    rangeRow(g, row++, QStringLiteral("入职日期"), join1, QStringLiteral("截止"), join2);
    // Right column
    int r2 = 0;
    list(g, r2, 2, EmpLabels.Caption(QStringLiteral("DutyName")), w.DutyFld, PickListText(2));
    ++r2;
    list(g, r2, 2, QStringLiteral("职称"), w.JobTitleFld, PickListText(3));
    ++r2;
    list(g, r2, 2, QStringLiteral("学历"), w.DiplomaFld, PickListText(1));
    ++r2;
    list(g, r2, 2, QStringLiteral("学位"), w.DegreeFld, PickListText(7));
    ++r2;
    list(g, r2, 2, EmpLabels.Caption(QStringLiteral("Party")), w.PartyFld, PickListText(6));
    ++r2;
    list(g, r2, 2, QStringLiteral("婚姻"), w.MarryFld, PickListText(4));
    ++r2;
    list(g, r2, 2, EmpLabels.Caption(QStringLiteral("EmployType")), w.EmployTypeFld, PickListText(8));
    ++r2;
    list(g, r2, 2, QStringLiteral("聘用来源"), w.ComeFromFld, PickListText(5));
    ++r2;
    auto *disyes = new QCheckBox(QStringLiteral("包括离职人员"));
    m_binding->Bind(disyes, w.DisyesFld);
    // The check box goes under the longer column. The left column ends with row at 10 and the
    // right with r2 at 8, so it lands in row 10, column 1.
    g->addWidget(disyes, qMax(row, r2), 1);
    // Columns 1 and 3 hold the editors and take all the spare width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    m_pages->addTab(common, QStringLiteral("常见项目"));

    // ---- 离职人员
    auto *leavers = new QWidget;
    auto *gl = new QGridLayout(leavers);
    int rl = 0;
    auto *dis1 = new ThxDateTimePicker, *dis2 = new ThxDateTimePicker;
    m_binding->Bind(dis1, w.DisDate1Fld);
    m_binding->Bind(dis2, w.DisDate2Fld);
    rangeRow(gl, rl++, QStringLiteral("离职日期"), dis1, QStringLiteral("至"), dis2);
    list(gl, rl, 0, QStringLiteral("离职原因"), w.DisTypeFld, PickListText(13));
    ++rl;
    text(gl, rl, 0, QStringLiteral("离职叙述"), w.DismarksFld);
    ++rl;
    // An empty stretching row below the last criterion keeps the rows at the top of the tab.
    gl->setRowStretch(rl, 1);
    gl->setColumnStretch(1, 1);
    m_pages->addTab(leavers, QStringLiteral("离职人员"));

    // ---- 更多
    auto *more = new QWidget;
    auto *gm = new QGridLayout(more);
    int rm = 0;
    list(gm, rm, 0, QStringLiteral("兵役状况"), w.MiliviceFld, MiliviceItems());
    ++rm;
    auto *st1 = numberBox(300), *st2 = numberBox(300);
    m_binding->Bind(st1, w.Stature1Fld);
    m_binding->Bind(st2, w.Stature2Fld);
    rangeRow(gm, rm++, QStringLiteral("身高"), st1, QStringLiteral("到"), st2);
    list(gm, rm, 0, QStringLiteral("血型"), w.BloodtypeFld, BloodtypeItems());
    ++rm;
    list(gm, rm, 0, QStringLiteral("宗教信仰"), w.ReligionFld, ReligionItems());
    ++rm;
    auto *gd1 = new ThxDateTimePicker, *gd2 = new ThxDateTimePicker;
    m_binding->Bind(gd1, w.GraduateDate1Fld);
    m_binding->Bind(gd2, w.GraduateDate2Fld);
    rangeRow(gm, rm++, QStringLiteral("毕业日期"), gd1, QStringLiteral("截止"), gd2);
    int rm2 = 0;
    text(gm, rm2, 2, QStringLiteral("工资账号"), w.BankIdFld);
    ++rm2;
    text(gm, rm2, 2, QStringLiteral("医保账号"), w.YiBaoIdFld);
    ++rm2;
    text(gm, rm2, 2, QStringLiteral("养老账号"), w.YangBaoIdFld);
    ++rm2;
    list(gm, rm2, 2, QStringLiteral("民族"), w.FolkFld, PickListText(0));
    ++rm2;
    text(gm, rm2, 2, QStringLiteral("籍贯"), w.NativeFld);
    ++rm2;
    text(gm, rm2, 2, QStringLiteral("毕业学校"), w.SchoolFld);
    ++rm2;
    // Here the right column is longer, 6 rows against 5, so the stretch row is row 6.
    gm->setRowStretch(qMax(rm, rm2), 1);
    gm->setColumnStretch(1, 1);
    gm->setColumnStretch(3, 1);
    m_pages->addTab(more, QStringLiteral("更多"));

    // OkClick also returns early when no handler is set.
    OkButton()->setEnabled(bool(m_onFind));
    resize(640, 420);
    edtCode->setFocus();
}

TEmpFindFrm *TEmpFindFrm::Open(TEmpFindHandler onFind, QWidget *parent)
{
    auto *dlg = new TEmpFindFrm(std::move(onFind), parent);
    // The dialog deletes itself on close, so the returned pointer is valid only until then. It
    // stays non-modal so the owner remains usable while it is open.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setModal(false);
    dlg->show();
    return dlg;
}

void TEmpFindFrm::pickDept()
{
    // Pending edits of m_where are committed first, and the picker starts from the current
    // DeptIdFld code.
    m_where->FlushEdits();
    TDeptPickFrm::PickDept(m_where->DeptIdFld->AsString(), [this](const RDepartment &d) {
        // The where object is put into edit mode before the write. An empty code is stored as a
        // null value instead of an empty string, and Reload makes all bound widgets, the path box
        // included, show the new values.
        m_where->Edit();
        m_where->DeptIdFld->SetValue(d.Code.isEmpty() ? QVariant() : QVariant(d.Code));
        m_binding->Reload();
        return int(QDialog::Accepted);
    }, this);
}

void TEmpFindFrm::OkClick()
{
    if (!m_onFind)
        return;
    RunGuarded([this] {
        // Flush writes the widget values into m_where before the handler reads it. When the
        // handler returns false, the dialog stays open with the criteria as entered.
        m_binding->Flush();
        if (m_onFind(*m_where))
            accept();
    });
}
