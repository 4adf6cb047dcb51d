// Sample contracts and certificates: every employee in service has a labour contract (a few
// without fixed term, some ending within the reminder days, some already expired and renewed),
// and about a third hold a certificate with a scanned picture.
#include "cli/Demo.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "data/records/InsertBatch.h"
#include "modules/CertificateSet.h"
#include "modules/ContractSet.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>

namespace {

QDateTime day(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// A card-like picture in the certificate's colour (drawn without fonts, so no display is needed).
// The draws are those of every card (the rest of the sample follows from them); the picture is
// one of twelve shades, each made once: encoding a picture for every certificate took most of
// this step.
QByteArray cardPicture(QRandomGenerator &rng)
{
    const int hue = int(rng.bounded(360));
    int lines[5];
    for (int &l : lines)
        l = int(rng.bounded(80));
    static QHash<int, QByteArray> made;
    const int shade = hue / 30;
    const auto known = made.constFind(shade);
    if (known != made.cend())
        return *known;
    QImage img(360, 240, QImage::Format_RGB32);
    const QColor base = QColor::fromHsv(shade * 30 + 15, 60, 235);
    img.fill(base);
    QPainter p(&img);
    p.setPen(QPen(base.darker(160), 4));
    p.drawRect(8, 8, 343, 223);
    p.fillRect(24, 40, 90, 120, base.darker(125));   // the photo
    p.setPen(QPen(base.darker(180), 3));
    for (int i = 0; i < 5; ++i)
        p.drawLine(135, 52 + i * 26, 330 - lines[i], 52 + i * 26);
    p.setBrush(QColor(200, 40, 40, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(290, 185), 34, 34);         // the seal
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 80);
    made.insert(shade, bytes);
    return bytes;
}

void addContracts(TDemoContext &c)
{
    const QList<TDemoEmployee> emps = DemoEmployeesInService();
    TContractSet contracts;
    contracts.SearchKey(-1);   // an empty list to append to
    TCertificateSet certs;
    certs.SearchKey(-1);
    // The new rows go many to a statement.
    TInsertBatch batch({contracts.Table().Table, certs.Table().Table});
    const QDate today = QDate::currentDate();
    const QStringList certNames = {QStringLiteral("机动车驾驶证"), QStringLiteral("会计从业资格证"), QStringLiteral("电工操作证"),
                                   QStringLiteral("英语六级证书"), QStringLiteral("职称证书")};
    const QStringList organs = {QStringLiteral("市公安局交通管理局"), QStringLiteral("市财政局"), QStringLiteral("市安全生产监督管理局"),
                                QStringLiteral("全国大学英语考试委员会"), QStringLiteral("市人力资源和社会保障局")};
    int n = 0;
    for (const TDemoEmployee &e : emps) {
        ++n;
        RContract r;
        r.EmpId = e.Id;
        r.ContractNo = QStringLiteral("HT%1%2").arg(e.Joined.year()).arg(n, 4, 10, QLatin1Char('0'));
        r.ContractName = QStringLiteral("劳动合同书");
        r.Signdate = r.Validate = day(e.Joined);
        const int kind = int(c.Rng.bounded(10));
        if (kind == 0) {
            r.ContractType = QStringLiteral("无固定期限");
        } else if (kind <= 2) {
            // Ending within the next four weeks: the reminder lists them.
            r.ContractType = QStringLiteral("固定期限");
            r.Validate = r.Signdate = day(today.addYears(-3).addDays(int(c.Rng.bounded(28)) + 1));
            r.Invalidate = day(today.addDays(int(c.Rng.bounded(28)) + 1));
        } else {
            r.ContractType = QStringLiteral("固定期限");
            r.Invalidate = day(e.Joined.addYears(3).addDays(-1));
            if (VarToDate(r.Invalidate) < today) {
                // The first term ended: that contract stays on file and a renewal follows.
                RContract first = r;
                contracts.Save(first);
                r.ContractId = 0;
                r.ContractNo += QStringLiteral("-续");
                r.ContractName = QStringLiteral("劳动合同续签书");
                const QDate from = VarToDate(first.Invalidate).addDays(1);
                r.Signdate = r.Validate = day(from);
                r.Invalidate = day(std::max(from.addYears(3), today.addDays(60 + int(c.Rng.bounded(700)))).addDays(-1));
            }
        }
        r.Contractmarks = kind == 0 ? QStringLiteral("连续工作满十年, 签订无固定期限合同") : QString();
        contracts.Save(r);

        if (c.Rng.bounded(3) == 0) {
            const int k = int(c.Rng.bounded(certNames.size()));
            RCertificate cert;
            cert.EmpId = e.Id;
            cert.CertName = certNames.at(k);
            cert.CertOrgan = organs.at(k);
            cert.CertCode = QStringLiteral("%1%2").arg(330100 + k).arg(e.Id * 7919 % 1000000, 6, 10, QLatin1Char('0'));
            const QDate from = e.Joined.addDays(-int(c.Rng.bounded(2000)));
            cert.ValidateFrom = day(from);
            if (k == 3 || k == 4)
                cert.ValidateTo = QVariant();   // valid without end
            else if (c.Rng.bounded(4) == 0)
                cert.ValidateTo = day(today.addDays(int(c.Rng.bounded(25)) + 1));
            else
                cert.ValidateTo = day(from.addYears(6 + int(c.Rng.bounded(4))));
            cert.CertImage = cardPicture(c.Rng);
            certs.Save(cert);
        }
    }
}

TDemoRegistrar reg({20, QStringLiteral("合同与证照"), addContracts, QStringList{QStringLiteral("contracts"), QStringLiteral("certificates")}});

} // namespace
