#pragma once
// "证照": one certificate in a modal dialog, with its picture. Opened with a record and a save
// function (the list's Save, or the profile's); "确定(&O)" closes it only when the save worked.
#include "modules/CertificateSet.h"
#include "ui/windows/RecordDlgFrm.h"

#include <functional>

class QLabel;
class QPushButton;

class TCertificateEditFrm : public TRecordDlg<RCertificate> {
    Q_OBJECT
public:
    TCertificateEditFrm(const RCertificate &r, TSaveFn save, QWidget *parent = nullptr);

    QLabel *PictureFrame() const { return m_picture; }
    QPushButton *PictureButton() const { return m_pictureButton; }
    QByteArray Picture() const { return m_image; }
    void SetPicture(const QByteArray &bytes);
    // Opens the image dialog on the current picture; a confirmed picture replaces it.
    void EditPicture();

    // How the picture is edited: the image dialog; gets the bytes, answers whether they were
    // changed (tests replace it).
    static std::function<bool(QWidget *parent, QByteArray &bytes)> &PictureEditor();

protected:
    bool CheckBuffer() override;
    void CompleteRecord(RCertificate &r) const override { r.CertImage = m_image; }
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLabel *m_picture;
    QPushButton *m_pictureButton;
    QByteArray m_image;
};
