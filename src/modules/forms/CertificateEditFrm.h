#pragma once
// "证照": one certificate in a modal dialog, with its picture. Opened with a record and a save
// function (the list's Save, or the profile's); "确定(&O)" closes it only when the save worked.
#include "modules/CertificateSet.h"
#include "ui/windows/BoundPanel.h"
#include "ui/windows/aFrm.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TDataBinding;

class TCertificateEditFrm : public TADlgFrm {
    Q_OBJECT
public:
    using TSaveFn = std::function<bool(RCertificate &)>;
    TCertificateEditFrm(const RCertificate &r, TSaveFn save, QWidget *parent = nullptr);
    ~TCertificateEditFrm() override;

    // The record as the controls hold it now (after a successful save: as saved).
    RCertificate Record() const;
    QWidget *Control(const QString &field) const { return m_panel.Control(field); }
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
    void OkClick() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    TSaveFn m_save;
    std::unique_ptr<TDataSet> m_row;
    TDataBinding *m_binding;
    TBoundPanel m_panel;
    QLabel *m_picture;
    QPushButton *m_pictureButton;
    QByteArray m_image;
};
