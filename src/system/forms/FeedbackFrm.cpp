/*
 * Shows the feedback dialog: explanatory text, a comment memo, six contact edits prefilled from
 * CompanyInfo and a checkbox for the prompt on exit. OK builds an RFeedback from the widgets and
 * posts its Message() as the form field "Data" to Endpoint() under a wait cursor. On success it
 * thanks the operator and closes. On failure it shows the server's reply, or a fixed message when
 * the reply is empty, and stays open for another try.
 */
#include "FeedbackFrm.h"

#include "config/IniFile.h"
#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "system/Httper.h"
#include "system/hxProj.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// Shared by every instance of the dialog; it stays empty until SetEndpoint is called.
QString g_endpoint;
}

void TFeedbackFrm::SetEndpoint(const QString &url) { g_endpoint = url; }
// An empty string, whether never set or set explicitly, falls back to THttper::DefaultEndpoint for
// the cfg.ini path.
QString TFeedbackFrm::Endpoint() { return g_endpoint.isEmpty() ? THttper::DefaultEndpoint(CfgIniPath()) : g_endpoint; }

TFeedbackFrm::TFeedbackFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("FeedbackFrm"));
    setWindowTitle(QStringLiteral("用户反馈表"));
    auto *v = new QVBoxLayout(Body());
    // bold is used for the "感谢" line and the contact heading.
    auto text = [&](const QString &t, bool bold = false) {
        auto *l = new QLabel(t, Body());
        l->setWordWrap(true);
        if (bold)
            l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        v->addWidget(l);
    };
    text(QStringLiteral("您安装使用澄岳软件，希望本软件能满足您的要求，并给您的工作带来一份轻松愉快。"));
    text(QStringLiteral("感谢"), true);
    text(QStringLiteral("为进一步改进和提高本公司产品的质量和售后服务工作，我们殷切期望您对本公司产品的使用情况提出宝贵意见和建议。"));
    text(QStringLiteral("请参考以下几个主题发表您的看法或意见："));
    text(QStringLiteral("1.您希望添加哪些新功能\n2.现有功能哪些是做得不够好，需要改进或是无用的，可以删除\n"
                        "3.与您曾经用过的软件相比较，哪些是值得借鉴的\n4.您希望本公司将来研制哪一类软件\n5.本类软件，您的心理价位是多少"));
    text(QStringLiteral("我们在今后的工作中会充分参考您所给予的宝贵资料，不断地改进我们的产品和服务质量。"
                        "如果您对我们的产品感到满意，请向您的朋友推荐。再次表达我们的谢意！"));
    memComment = new QPlainTextEdit(Body());
    memComment->setObjectName(QStringLiteral("memComment"));
    memComment->setMinimumHeight(90);
    // The stretch factor of 1 gives the memo all the spare height when the dialog is resized.
    v->addWidget(memComment, 1);
    text(QStringLiteral("请留下您的联系方式(不是必须)"), true);
    auto *form = new QFormLayout;
    auto edit = [&](const QString &caption, const char *name, QLineEdit *&field) {
        field = new QLineEdit(Body());
        field->setObjectName(QLatin1String(name));
        form->addRow(caption, field);
    };
    edit(QStringLiteral("用户名称："), "edtCompany", edtCompany);
    edit(QStringLiteral("通信地址："), "edtAddress", edtAddress);
    edit(QStringLiteral("邮政编码："), "edtZip", edtZip);
    edit(QStringLiteral("联系人："), "edtLinkman", edtLinkman);
    edit(QStringLiteral("联系电话："), "edtTel", edtTel);
    edit(QStringLiteral("E-mail："), "edtEmail", edtEmail);
    v->addLayout(form);
    chkPrompt = new QCheckBox(QStringLiteral("退出系统时请显示此反馈表单"), Body());
    chkPrompt->setObjectName(QStringLiteral("chkPrompt"));
    chkPrompt->setChecked(KeyValues.FeedbackPrompt());
    v->addWidget(chkPrompt);
    // The option is written as soon as the box is clicked, so Cancel does not undo it. Qt's
    // clicked signal is not emitted by setChecked, so the initial value is not written back.
    connect(chkPrompt, &QCheckBox::clicked, this, [](bool on) { RunGuarded([on] { KeyValues.SetFeedbackPrompt(on); }); });

    // The e-mail edit has no company field to copy and starts empty.
    edtCompany->setText(CompanyInfo.CompanyName);
    edtAddress->setText(CompanyInfo.Address);
    edtZip->setText(CompanyInfo.Zip);
    edtLinkman->setText(CompanyInfo.Manager);
    edtTel->setText(CompanyInfo.Tel);
    // Puts the contact edits right after the memo in the focus chain, and the memo gets the
    // initial focus.
    setTabOrder(memComment, edtCompany);
    memComment->setFocus();
    resize(520, 640);
}

RFeedback TFeedbackFrm::Feedback() const
{
    RFeedback f;
    f.Company = edtCompany->text();
    f.Address = edtAddress->text();
    f.Zip = edtZip->text();
    f.Linkman = edtLinkman->text();
    f.LinkTel = edtTel->text();
    f.Email = edtEmail->text();
    f.Comment = memComment->toPlainText();
    return f;
}

void TFeedbackFrm::OkClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString reply;
    // PostForm returns before the cursor is restored, so the wait cursor covers the whole post.
    const bool ok = THttper().PostForm({{QStringLiteral("Data"), Feedback().Message()}}, Endpoint(), &reply);
    QApplication::restoreOverrideCursor();
    if (ok) {
        MessageHandler()->Show(TMessageHandler::Information, AppTitleText, QStringLiteral(":) 反馈成功！谢谢您的支持！"));
        accept();
        return;
    }
    // The dialog is not accepted, so everything typed stays in place for a retry.
    MessageHandler()->Show(TMessageHandler::Warning, AppTitleText,
                           reply.isEmpty() ? QStringLiteral("对不起,发送失败,请检查网络后重试,或者发电子邮件到 support@chengyue.example 与我们联系.")
                                           : reply);
}
