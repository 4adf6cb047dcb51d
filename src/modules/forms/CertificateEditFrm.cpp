/*
 * Builds the certificate dialog from a declared layout and the certificate columns. A picture
 * panel beside the fields shows and edits the image bytes. m_image keeps the current bytes.
 * SetPicture updates both m_image and the label. EditPicture works on a copy and takes the result
 * only when the editor reports a change. Clicks reach the label through the event filter and
 * through the "..." button. CheckBuffer requires a certificate name and number.
 */
#include "modules/forms/CertificateEditFrm.h"

#include "system/EmpLabels.h"
#include "ui/controls/ImageDlgFrm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TEditLayout windowLayout()
{
    TEditLayout l;
    l.Caption = QStringLiteral("证照");
    l.Name = QStringLiteral("CertificateEditFrm");
    l.SaveRight = TCertificateSet::SaveRight;
    l.Controls = {
        {QStringLiteral("姓    名"), QStringLiteral("EmpName"), TCtl::ReadOnly},
        {EmpLabels.Caption(QStringLiteral("Code")), QStringLiteral("EmpCode"), TCtl::ReadOnly},
        {QStringLiteral("证照名称"), QStringLiteral("CertName"), TCtl::Combo, &TCertificateSet::CertNames},
        {QStringLiteral("证照号码"), QStringLiteral("CertCode"), TCtl::Edit},
        {QStringLiteral("发放机关"), QStringLiteral("CertOrgan"), TCtl::Edit},
        {QStringLiteral("生效日期"), QStringLiteral("ValidateFrom"), TCtl::Date},
        {QStringLiteral("失效日期"), QStringLiteral("ValidateTo"), TCtl::OptionalDate},
        {QStringLiteral("备注"), QStringLiteral("Notes"), TCtl::Memo},
    };
    return l;
}

} // namespace

// Returns a reference to one static function object, so an assignment to it changes the editor for
// every certificate dialog opened afterwards.
std::function<bool(QWidget *, QByteArray &)> &TCertificateEditFrm::PictureEditor()
{
    // The default editor is an image dialog, preloaded with the bytes and ".jpg". It replaces the
    // bytes and sets changed only inside the accept callback.
    static std::function<bool(QWidget *, QByteArray &)> editor = [](QWidget *parent, QByteArray &bytes) {
        TImageDlgFrm dlg(parent);
        dlg.SetPicture(bytes, QStringLiteral(".jpg"));
        bool changed = false;
        dlg.SetAcceptFn([&](const QByteArray &b, const QString &) {
            bytes = b;
            changed = true;
            return true;
        });
        // The dialog runs modally. Closing it without accepting returns false and leaves bytes as
        // they were.
        dlg.exec();
        return changed;
    };
    return editor;
}

TCertificateEditFrm::TCertificateEditFrm(const RCertificate &r, TSaveFn save, QWidget *parent)
    : TRecordDlg(windowLayout(), TCertificateSet::Def().Columns, r, std::move(save), parent)
{
    // The picture beside the fields: clicking it, its frame or "..." edits it.
    auto *pictureBox = new QVBoxLayout;
    auto *caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("证照图片"), Body()));
    caption->addStretch(1);
    m_pictureButton = new QPushButton(QStringLiteral("..."), Body());
    m_pictureButton->setAutoDefault(false);
    m_pictureButton->setFixedWidth(30);
    caption->addWidget(m_pictureButton);
    pictureBox->addLayout(caption);
    m_picture = new QLabel(Body());
    // The label is fixed at 240x180. SetPicture scales into 4 pixels less, keeping the aspect
    // ratio, so a 1000x500 image becomes 236x118.
    m_picture->setFixedSize(240, 180);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setToolTip(QStringLiteral("单击修改..."));
    m_picture->setCursor(Qt::PointingHandCursor);
    // The filter sends mouse releases on the label to eventFilter, which opens the editor.
    m_picture->installEventFilter(this);
    pictureBox->addWidget(m_picture);
    pictureBox->addStretch(1);
    BodyLayout()->addLayout(pictureBox);
    connect(m_pictureButton, &QPushButton::clicked, this, [this] { EditPicture(); });
    // The record's image is shown at once; an empty array shows the click hint.
    SetPicture(r.CertImage);
}

void TCertificateEditFrm::SetPicture(const QByteArray &bytes)
{
    m_image = bytes;
    QPixmap p;
    // An image that fails to load shows an empty box. Its bytes are still kept in m_image, and
    // because they are not empty the hint text is cleared as well.
    if (!bytes.isEmpty() && p.loadFromData(bytes))
        m_picture->setPixmap(p.scaled(m_picture->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_picture->setPixmap(QPixmap());
    m_picture->setText(bytes.isEmpty() ? QStringLiteral("单击修改...") : QString());
}

void TCertificateEditFrm::EditPicture()
{
    // The editor works on a copy, so m_image and the label change only when it reports a change.
    QByteArray bytes = m_image;
    if (PictureEditor()(this, bytes))
        SetPicture(bytes);
}

bool TCertificateEditFrm::eventFilter(QObject *o, QEvent *e)
{
    // The release is consumed here, so the base class never sees that click.
    if (o == m_picture && e->type() == QEvent::MouseButtonRelease) {
        EditPicture();
        return true;
    }
    return TRecordDlg::eventFilter(o, e);
}

bool TCertificateEditFrm::CheckBuffer()
{
    // Name and number must be filled before the dialog accepts the buffer.
    return RequireFilled({{QStringLiteral("CertName"), QStringLiteral("证件名称必须填写")},
                          {QStringLiteral("CertCode"), QStringLiteral("证件号码必须填写")}});
}
