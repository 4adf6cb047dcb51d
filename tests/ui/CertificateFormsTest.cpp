// The certificate list and its modal dialog: required fields, right 43, the picture and the
// reminder line.
#include "ui/ModuleFormsFixture.h"
#include "modules/forms/CertificateEditFrm.h"
#include "modules/forms/CertificateHint.h"
#include "modules/forms/CertificateListFrm.h"
#include "session/Operator.h"
#include "support/TestEngine.h"
#include "ui/grid/hxDBGrids.h"
#include "ui/windows/MdiHost.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// jpeg encodes a small 40x30 filled image as JPEG in memory, giving the dialog picture bytes it
// can decode into a pixmap.
QByteArray jpeg()
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return bytes;
}

class CertificateFormsTest : public ModuleFormsTest {
protected:
    void SetUp() override
    {
        ModuleFormsTest::SetUp();
        // PictureEditor() returns an assignable hook. It is saved here and restored in TearDown so
        // a hook set by one test does not carry into the next.
        savedEditor = TCertificateEditFrm::PictureEditor();
    }
    void TearDown() override
    {
        TCertificateEditFrm::PictureEditor() = savedEditor;
        ModuleFormsTest::TearDown();
    }
    // type finds the field's line edit, either the control itself or one inside it, then focuses
    // it and types the text.
    void type(TCertificateEditFrm &d, const QString &field, const QString &text)
    {
        QWidget *c = d.Control(field);
        QLineEdit *e = qobject_cast<QLineEdit *>(c);
        if (!e)
            e = c->findChild<QLineEdit *>();
        ASSERT_TRUE(e) << field.toStdString();
        e->setFocus();
        TypeText(e, text);
    }
    // count reads the number of rows in certificates straight from the database.
    int count() { return VarToInt(Session.SelectValue("select count(*) from certificates")); }
    std::function<bool(QWidget *, QByteArray &)> savedEditor;
};

TEST_P(CertificateFormsTest, DialogRequiresNameAndNumberThenSavesThePicture)
{
    TCertificateSet set;
    set.SearchKey(-1);
    int saves = 0;
    // The save callback counts its calls so the test can show that failed checks never reach it.
    TCertificateEditFrm d(NewCertificate(1, "A001", "张三"), [&](RCertificate &r) {
        ++saves;
        return set.Save(r);
    });
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    // The name is checked before the number. Each message carries the leading "\r\n" and trailing
    // "\t" that LayoutMessage turns into margins.
    EXPECT_EQ(msgs.texts().last(), "\r\n证件名称必须填写\t");
    type(d, "CertName", "驾驶证");
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_EQ(msgs.texts().last(), "\r\n证件号码必须填写\t");
    EXPECT_EQ(saves, 0);

    // Clicking the picture opens the image dialog; what it returns replaces the picture.
    const QByteArray picture = jpeg();
    // Whatever the hook writes to bytes, when it returns true, becomes the dialog's picture.
    TCertificateEditFrm::PictureEditor() = [&](QWidget *, QByteArray &bytes) {
        bytes = picture;
        return true;
    };
    QTest::mouseClick(d.PictureFrame(), Qt::LeftButton);
    EXPECT_EQ(d.Picture(), picture);
    EXPECT_FALSE(d.PictureFrame()->pixmap().isNull());

    type(d, "CertCode", "330100123");
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(count(), 1);
    RCertificate back;
    // ReadComplete reads record 1 back from the database, so these checks see what was stored.
    ASSERT_TRUE(TCertificateSet::ReadComplete<TCertificateSet>(1, back));
    EXPECT_EQ(back.CertImage, picture);
    EXPECT_EQ(back.CertName, "驾驶证");

    // "清除" in the image dialog: stored as NULL.
    TCertificateEditFrm again(back, [&](RCertificate &r) { return set.Save(r); });
    // The hook clears the bytes and returns true, so the picture is emptied and the save writes
    // NULL.
    TCertificateEditFrm::PictureEditor() = [](QWidget *, QByteArray &bytes) {
        bytes.clear();
        return true;
    };
    QTest::mouseClick(again.PictureButton(), Qt::LeftButton);
    QTest::mouseClick(again.OkButton(), Qt::LeftButton);
    EXPECT_EQ(VarToInt(Session.SelectValue("select count(*) from certificates where CertImage is null")), 1);
}

TEST_P(CertificateFormsTest, RightsAndTheListWindow)
{
    CurrentOperator.LoginId = "clerk";
    CurrentOperator.Rights = "";
    // This clerk has empty rights, so OK must refuse with a message naming right 43 and leave the
    // dialog not accepted.
    TCertificateEditFrm d(NewCertificate(1, "A001", "张三"), [](RCertificate &) { return true; });
    type(d, "CertName", "驾驶证");
    type(d, "CertCode", "1");
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(msgs.texts().last().contains("(43)"));
    EXPECT_NE(d.result(), QDialog::Accepted);

    CurrentOperator.LoadOperator("sa");
    // The certificate is valid until three days from today, inside the 30-day reminder window set
    // below.
    Session.Execute("insert into certificates(Id, EmpId, CertCode, CertName, ValidateTo) values(1, 1, 'X1', '电工证', :T)",
                    {MakeParam("T", DayFromToday(3))});
    // Running desk entry "108" opens the list as an MDI child, found by scanning MDIChildren.
    TModuleRegistry::Run(TModuleRegistry::ByDesk("108"));
    QList<TCertificateListFrm *> lists;
    for (QWidget *w : MDIChildren())
        if (auto *l = dynamic_cast<TCertificateListFrm *>(w))
            lists << l;
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists.first()->windowTitle(), "证照库");
    EXPECT_EQ(lists.first()->Grid()->RowCount(), 1);

    // Editing opens the dialog on the current row; it is modal, answered when it shows.
    QString seen;
    // ActEdit opens the dialog modally, so a zero-delay timer inside its loop reads the record and
    // rejects.
    QTimer::singleShot(0, [&] {
        if (auto *dlg = qobject_cast<TCertificateEditFrm *>(QApplication::activeModalWidget())) {
            seen = dlg->Record().CertCode;
            dlg->reject();
        }
    });
    lists.first()->ActEdit->trigger();
    EXPECT_EQ(seen, "X1");

    // With ReminderDaysKey at 30, the certificate expiring in three days is counted.
    KeyValues.SetInt(TCertificateSet::ReminderDaysKey, 30);
    TCertificateHint hint;
    ASSERT_TRUE(hint.CheckHint());
    EXPECT_EQ(hint.Text, "证照到期有 1 份");
}

} // namespace

INSTANTIATE_ENGINES(CertificateFormsTest);
