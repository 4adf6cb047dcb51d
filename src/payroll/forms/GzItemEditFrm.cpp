/*
 * Edits one salary item of an account set and checks its formula while it is typed. The
 * constructor reads the set's stored items and a preview sample once, builds the fields and the
 * word list, and connects every edit to recheck. itemsWithEdited merges the fields (through
 * Edited) into the stored list, putting a new item last with Id -1, so that recheck, fillWords and
 * OkClick all see the item at its calculation position k. recheck shows either the formula's
 * problem or its value on the sample row. OkClick refuses an empty name or type, a default that is
 * no number and a formula the preview cannot calculate; it then passes the item to the caller's
 * save function and accepts only when that returns true.
 */
#include "payroll/forms/GzItemEditFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What the row words stand for, shown beside them in the word list.
const char *const RowWordHints[gzRowWordCount] = {"工龄(年)", "工资表年份", "工资表月份", "岗位(文字)", "用工形式(文字)",
                                                  "本年有工资的月数(含本月)", "本月专项附加扣除合计"};

} // namespace

// The stored items and the sample row are read before any widget is built, because fillWords and
// recheck at the end of the constructor use both.
TgzItemEditFrm::TgzItemEditFrm(const RgzAccount &account, const RgzAccountfield &item, TSave save, QWidget *parent)
    : TADlgFrm(parent), Item(item), m_account(account), m_save(std::move(save))
{
    setObjectName(QStringLiteral("gzItemEditFrm"));
    setWindowTitle(QStringLiteral("项目"));
    RunGuarded([this] {
        m_before = TgzAccountfieldsSet::ReadItems(m_account.Id);
        m_sample = LoadPreviewSample(m_account);
    });

    auto *root = new QHBoxLayout(Body());
    root->setContentsMargins(0, 0, 0, 0);
    auto *form = new QFormLayout;
    edtLabel = new QLineEdit(item.FieldLabel);
    edtLabel->setMaxLength(50);
    cbxType = new QComboBox;
    cbxType->addItems({QStringLiteral("数字型"), QStringLiteral("字符型")});
    // A new item has no type until one is chosen; an existing item keeps its type for life.
    cbxType->setCurrentIndex(item.Id > 0 ? std::clamp(item.FieldType == gzText ? 1 : 0, 0, 1) : -1);
    cbxType->setEnabled(item.Id <= 0);
    spnXiaoshu = new QSpinBox;
    spnXiaoshu->setRange(0, 12);
    // A stored value outside 0..12 is shown clamped, for example 15 as 12, and Edited writes the
    // clamped value back.
    spnXiaoshu->setValue(std::clamp(item.Xiaoshu, 0, 12));
    // Changed only with the arrows (or the up and down keys).
    if (auto *text = spnXiaoshu->findChild<QLineEdit *>())
        text->setReadOnly(true);
    spnXiaoshu->setMaximumWidth(70);
    // A null default shows as empty; otherwise up to 15 significant digits are shown, so 12 shows
    // as "12" and 0.125 as "0.125".
    edtDefault = new QLineEdit(item.DefaultValue.isNull() ? QString() : QString::number(VarToFloat(item.DefaultValue), 'g', 15));
    edtDefault->setMaximumWidth(120);
    edtDefault->setPlaceholderText(QStringLiteral("可不填"));
    edtDefault->setToolTip(QStringLiteral("没有公式的数字型项目: 新建工资表或添加员工时, 新的工资行先填入此值"));
    memFormula = new QPlainTextEdit(item.FieldFormula);
    memFormula->setTabChangesFocus(true);
    memFormula->setMinimumHeight(70);
    lblCheck = new QLabel;
    lblCheck->setWordWrap(true);
    lblPreview = new QLabel;
    lblPreview->setWordWrap(true);
    lblPreview->setStyleSheet(QStringLiteral("color: #1f4f8f;"));
    memNote = new QPlainTextEdit(item.FieldNote);
    memNote->setTabChangesFocus(true);
    memNote->setMaximumHeight(50);
    chkTotal = new QCheckBox(QStringLiteral("是合计项目"));
    chkTotal->setChecked(item.IsTotal);
    chkNoPayslip = new QCheckBox(QStringLiteral("不在工资条显示"));
    chkNoPayslip->setChecked(item.NoPayslip);
    form->addRow(QStringLiteral("项目名称"), edtLabel);
    form->addRow(QStringLiteral("项目类型"), cbxType);
    form->addRow(QStringLiteral("小数位"), spnXiaoshu);
    form->addRow(QStringLiteral("默认值"), edtDefault);
    form->addRow(QStringLiteral("计算公式"), memFormula);
    form->addRow(QString(), lblCheck);
    form->addRow(QString(), lblPreview);
    form->addRow(QStringLiteral("备    注"), memNote);
    auto *flags = new QHBoxLayout;
    flags->addWidget(chkTotal);
    flags->addWidget(chkNoPayslip);
    flags->addStretch(1);
    form->addRow(QString(), flags);
    root->addLayout(form, 1);

    auto *side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("可用的词 (单击插入公式):")));
    lstWords = new QListWidget;
    lstWords->setMaximumWidth(230);
    side->addWidget(lstWords, 1);
    root->addLayout(side);

    // The explanation under the buttons, hidden at first.
    pnlHelp = new QWidget(this);
    auto *helpLay = new QVBoxLayout(pnlHelp);
    const QStringList lines{
        QStringLiteral("项目名称: 指工资的组成项目,如:基本工资,工龄工资,代扣养老金;"),
        QStringLiteral("项目类型: 指组成工资项目的数据类型,能进行数学计算的为数字型,其他为字符型;"),
        QStringLiteral("默    认: 没有公式的数字型项目, 新建工资表或添加员工时新行先填入的值 (如公积金比例 12), 可不填;"),
        QStringLiteral("计算公式: 项目之间可以进行\"加减乘除\"以及特定的计算机语言计算;"),
        QStringLiteral("个    税: 累计(项目)、上月累计(项目)、本年月数、专项附加扣除、累计预扣税额(金额)、年终奖个税(金额) 用于累计预扣法,"),
        QStringLiteral("          只累计本账套本年已保存的月份, 税率见 \"个税税率表\" (F1 查看详细说明);"),
        QStringLiteral("备    注: 对项目的补充说明;"),
        QStringLiteral("合    计: 指定是否为\"应发合计\"项目;"),
    };
    for (const QString &line : lines)
        helpLay->addWidget(new QLabel(line));
    // The panel joins the dialog's outer layout only when that layout is a QVBoxLayout, which
    // places it below the buttons.
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->addWidget(pnlHelp);
    pnlHelp->hide();
    // Every connection of the help button's signals is removed first, so a click runs only
    // ToggleHelp.
    HelpButton()->disconnect();
    HelpButton()->setText(QStringLiteral("帮助 ▼"));
    connect(HelpButton(), &QPushButton::clicked, this, [this] { ToggleHelp(); });

    // Both a click and an activation insert the word. UserRole holds the text to insert, which
    // differs from the shown text for row words and functions, since those also carry a hint.
    connect(lstWords, &QListWidget::itemClicked, this, [this](QListWidgetItem *it) { InsertWord(it->data(Qt::UserRole).toString()); });
    connect(lstWords, &QListWidget::itemActivated, this, [this](QListWidgetItem *it) { InsertWord(it->data(Qt::UserRole).toString()); });
    // Any change to the formula, name, type or decimals runs recheck again, which keeps the
    // message and the preview current.
    connect(memFormula, &QPlainTextEdit::textChanged, this, [this] { recheck(); });
    connect(edtLabel, &QLineEdit::textChanged, this, [this] { recheck(); });
    connect(cbxType, &QComboBox::currentIndexChanged, this, [this] { recheck(); });
    connect(spnXiaoshu, &QSpinBox::valueChanged, this, [this] { recheck(); });

    setTabOrder(edtLabel, cbxType);
    setTabOrder(cbxType, spnXiaoshu);
    setTabOrder(spnXiaoshu, edtDefault);
    setTabOrder(edtDefault, memFormula);
    setTabOrder(memFormula, lstWords);
    setTabOrder(lstWords, memNote);
    setTabOrder(memNote, chkTotal);
    setTabOrder(chkTotal, chkNoPayslip);
    // The word list is filled once, from the item's position as the fields first give it.
    fillWords();
    recheck();
    resize(640, 420);
    edtLabel->setFocus();
}

// Starts from Item, so members the form does not show (Id, FieldIndex, an existing TableName)
// carry over. The type is written only for a new item. The default comes from defaultOf, which
// gives null when the text is empty or not a number.
RgzAccountfield TgzItemEditFrm::Edited() const
{
    RgzAccountfield r = Item;
    r.FieldLabel = edtLabel->text().trimmed();
    if (r.Id <= 0)
        r.FieldType = cbxType->currentIndex() == 1 ? gzText : gzNumeric;
    r.Xiaoshu = spnXiaoshu->value();
    r.FieldFormula = memFormula->toPlainText();
    r.FieldNote = memNote->toPlainText();
    r.IsTotal = chkTotal->isChecked();
    defaultOf(&r.DefaultValue);
    r.NoPayslip = chkNoPayslip->isChecked();
    r.AcountId = m_account.Id;
    if (r.TableName.isEmpty())
        r.TableName = m_account.Acountable;
    return r;
}

// A new item gets Id -1 and is appended, so with three stored items k is 3. An existing item
// replaces the stored entry with the same Id and keeps that entry's FieldIndex, so editing the
// second of A, B, C gives k = 1. When no stored entry has that Id, k stays -1.
RgzAccountfields TgzItemEditFrm::itemsWithEdited(int *k) const
{
    RgzAccountfields after = m_before;
    RgzAccountfield probe = Edited();
    if (probe.Id <= 0) {
        probe.Id = -1;   // not stored yet: it comes last
        after.append(probe);
        *k = int(after.size()) - 1;
        return after;
    }
    *k = -1;
    for (int i = 0; i < after.size(); ++i)
        if (after.at(i).Id == probe.Id) {
            probe.FieldIndex = after.at(i).FieldIndex;
            after[i] = probe;
            *k = i;
        }
    return after;
}

// Only the items before position k are listed, which are the ones calculated before this item.
// Editing the third item (k = 2) lists the first two, and a new item lists every stored item. Row
// words and function words follow.
void TgzItemEditFrm::fillWords()
{
    lstWords->clear();
    int k = 0;
    const RgzAccountfields items = itemsWithEdited(&k);
    for (int i = 0; i < k; ++i) {
        auto *it = new QListWidgetItem(items.at(i).FieldLabel, lstWords);
        it->setData(Qt::UserRole, items.at(i).FieldLabel);
    }
    for (int w = 0; w < gzRowWordCount; ++w) {
        auto *it = new QListWidgetItem(QStringLiteral("%1  %2").arg(RowWordName(w), QString::fromUtf8(RowWordHints[w])), lstWords);
        it->setData(Qt::UserRole, RowWordName(w));
    }
    // The wage-tax functions, inserted with their opening bracket.
    static const char *const FunctionHints[] = {"按税率表算累计预扣税额", "全年一次性奖金的个税", "本年以前各月的合计",
                                                "本年截至本月的合计"};
    for (int f = 0; f < GzFunctionWords().size(); ++f) {
        // The word is inserted together with its opening bracket, and the list shows it closed, as
        // "word()" followed by its hint.
        const QString word = GzFunctionWords().at(f) + QLatin1Char('(');
        auto *it = new QListWidgetItem(QStringLiteral("%1)  %2").arg(word, QString::fromUtf8(FunctionHints[f])), lstWords);
        it->setData(Qt::UserRole, word);
    }
}

// The word goes in at the formula's cursor, and focus returns to the formula so typing can go on
// from there.
void TgzItemEditFrm::InsertWord(const QString &word)
{
    if (word.isEmpty())
        return;
    memFormula->insertPlainText(word);
    memFormula->setFocus();
}

// "12" gives 12.0 and true, an empty text gives null and true, and "abc" gives null and false.
bool TgzItemEditFrm::defaultOf(QVariant *value) const
{
    const QString text = edtDefault->text().trimmed();
    bool ok = true;
    const double d = text.toDouble(&ok);
    *value = text.isEmpty() || !ok ? QVariant() : QVariant(d);
    return text.isEmpty() || ok;
}

void TgzItemEditFrm::recheck()
{
    // A default is what a typed number starts with: a calculated or text item has none.
    edtDefault->setEnabled(cbxType->currentIndex() != 1 && memFormula->toPlainText().trimmed().isEmpty());
    // With k < 0 the edited item is not in the stored list, so there is nothing to check or
    // preview.
    int k = 0;
    const RgzAccountfields after = itemsWithEdited(&k);
    if (k < 0)
        return;
    const RgzAccountfield &me = after.at(k);
    // With an empty name the formula check is skipped. NewFormulaProblem receives the list before
    // and after the edit and this item's Id, which is -1 for a new item.
    QString problem = me.FieldLabel.isEmpty() ? QString() : NewFormulaProblem(m_before, after, me.Id);
    if (!problem.isEmpty()) {
        lblCheck->setStyleSheet(QStringLiteral("color: #c00000;"));
        // "\r\n" in the message is reduced to "\n", so the label breaks each line only once.
        lblCheck->setText(QString(problem).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        lblPreview->clear();
        return;
    }
    lblCheck->setStyleSheet(QStringLiteral("color: #006000;"));
    if (!me.HasFormula()) {
        lblCheck->setText(QStringLiteral("没有公式: 本项目的值在工资表中录入."));
        lblPreview->clear();
        return;
    }
    lblCheck->setText(QStringLiteral("公式正确."));
    // The preview calculates item k over the list that includes this edit, using the sample row.
    lblPreview->setText(PreviewFormula(m_sample, after, k).Text());
}

bool TgzItemEditFrm::HelpShown() const { return pnlHelp->isVisibleTo(this); }

// The panel's height is read before it is shown or hidden, and the window grows or shrinks by that
// amount. With a panel of 120 the window goes from 420 to 540 and back to 420, unless the user
// resized it in between.
void TgzItemEditFrm::ToggleHelp()
{
    const bool show = !HelpShown();
    const int h = pnlHelp->sizeHint().height();
    pnlHelp->setVisible(show);
    HelpButton()->setText(show ? QStringLiteral("帮助 ▲") : QStringLiteral("帮助 ▼"));
    resize(width(), height() + (show ? h : -h));
}

// Checks run in the order of the fields, and each failure moves focus to the field at fault and
// leaves the dialog open.
void TgzItemEditFrm::OkClick()
{
    if (edtLabel->text().trimmed().isEmpty()) {
        InfoMessage(QStringLiteral("项目名称必须填写"));
        edtLabel->setFocus();
        return;
    }
    if (cbxType->currentIndex() < 0) {
        InfoMessage(QStringLiteral("项目类型必须填写"));
        cbxType->setFocus();
        return;
    }
    QVariant def;
    // The default is checked only while its field is enabled, which means a numeric item without a
    // formula.
    if (edtDefault->isEnabled() && !defaultOf(&def)) {
        InfoMessage(QStringLiteral("默认值必须是数字, 不需要时请清空"));
        edtDefault->setFocus();
        edtDefault->selectAll();
        return;
    }
    // A formula that cannot be calculated on the preview's row would fail on every opening of
    // the sheet: it is refused with the preview's message.
    int k = 0;
    const RgzAccountfields after = itemsWithEdited(&k);
    if (k >= 0 && after.at(k).HasFormula()) {
        const TgzFormulaPreview preview = PreviewFormula(m_sample, after, k);
        // Only a problem in this item's own formula blocks saving. A problem in another item, or
        // one caused by the sample row's values (ProblemOfValues), still lets the item be saved.
        if (!preview.Problem.isEmpty() && preview.ProblemItem == k && !preview.ProblemOfValues) {
            InfoMessage(preview.Problem);
            memFormula->setFocus();
            return;
        }
    }
    RgzAccountfield r = Edited();
    bool saved = false;
    // saved stays false when there is no save function or it returns false; the dialog then stays
    // open.
    RunGuarded([&] { saved = m_save && m_save(r); });
    if (!saved)
        return;
    // The save function receives r by reference, so any change it makes (such as a new Id) is kept
    // in Item.
    Item = r;
    accept();
}
