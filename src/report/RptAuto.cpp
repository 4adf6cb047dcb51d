#include "report/RptAuto.h"

#include "data/records/DataSet.h"
#include "data/records/FieldDef.h"

TRptTemplate RptAutoTemplate(const TDataSet *set, const QString &title, const QString &dataSetName)
{
    TRptTemplate t;
    t.title = title;
    QList<TField *> fields = set ? set->VisibleFields() : QList<TField *>();
    // Screen pixels of the grid column width to millimetres, with room for short captions.
    QList<double> widths;
    double total = 0;
    for (TField *f : fields) {
        const double w = qBound(12.0, f->DisplayWidth() * 25.4 / 96.0, 90.0);
        widths << w;
        total += w;
    }
    double fontSize = 9;
    if (total > t.page.BodyWidth())
        t.page.SetLandscape(true);
    if (total > t.page.BodyWidth()) {
        const double k = t.page.BodyWidth() / total;
        for (double &w : widths)
            w *= k;
        fontSize = qMax(6.0, 9 * k);
        total = t.page.BodyWidth();
    }
    const double body = t.page.BodyWidth();
    const double x0 = total < body ? (body - total) / 2 : 0;

    TRptBand head = RptBand(TRptBandType::ReportTitle, 18);
    TRptObject caption = RptText(0, 0, body, 10, QStringLiteral("[Title]"), 16, Qt::AlignCenter);
    caption.bold = true;
    head.objects.push_back(caption);
    head.objects.push_back(RptText(0, 10, body, 6, QStringLiteral("[u_Company]"), 10, Qt::AlignCenter));
    t.bands.push_back(head);

    if (fields.isEmpty()) {
        TRptBand none = RptBand(TRptBandType::Summary, 10);
        none.objects.push_back(RptText(0, 2, body, 6, QStringLiteral("没有可打印的数据."), 10, Qt::AlignCenter));
        t.bands.push_back(none);
    } else {
        TRptBand columns = RptBand(TRptBandType::PageHeader, 7);
        TRptBand data = RptBand(TRptBandType::MasterData, 6);
        data.dataSet = dataSetName;
        data.stretch = true;
        double x = x0;
        for (int i = 0; i < fields.size(); ++i) {
            TField *f = fields[i];
            TRptObject c = RptText(x, 0, widths[i], 7, f->DisplayName(), fontSize, Qt::AlignCenter);
            c.bold = true;
            c.borders = QStringLiteral("ltrb");
            c.fill = QColor(0xe8, 0xe8, 0xe8);
            c.wordWrap = true;
            columns.objects.push_back(c);
            const Qt::Alignment align = (f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            TRptObject v = RptText(x, 0, widths[i], 6, QStringLiteral("[%1.\"%2\"]").arg(dataSetName, f->FieldName()),
                                fontSize, align);
            v.borders = QStringLiteral("ltrb");
            v.wordWrap = true;
            v.stretch = true;
            data.objects.push_back(v);
            x += widths[i];
        }
        t.bands.push_back(columns);
        t.bands.push_back(data);
        TRptBand sum = RptBand(TRptBandType::Summary, 8);
        sum.objects.push_back(RptText(x0, 1, total, 6, QStringLiteral("共 [COUNT()] 条记录"), 9));
        t.bands.push_back(sum);
    }
    TRptBand foot = RptBand(TRptBandType::PageFooter, 8);
    foot.objects.push_back(RptText(0, 2, body / 2, 6, QStringLiteral("打印日期: [Date]"), 8));
    foot.objects.push_back(RptText(body / 2, 2, body / 2, 6, QStringLiteral("第 [Page] 页 / 共 [TotalPages] 页"), 8,
                                Qt::AlignRight | Qt::AlignVCenter));
    t.bands.push_back(foot);
    t.SortBands();
    return t;
}
