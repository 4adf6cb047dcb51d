/*
 * Fills the two print datasets from a sheet in one pass. The constructor picks the gross column
 * (an IsTotal item) and the net column (by label), defines identical head and pay fields in both
 * datasets, and then for each chosen row appends a Slips row. For each shown item with a non-empty
 * value it also appends a Lines row. FileName reads a slip's head values back from Slips.
 */
#include "payroll/GzPayslip.h"

#include "data/hxLib.h"
#include "payroll/GzAccountableSet.h"
#include "payroll/GzAmountWords.h"

namespace {

// The first three head fields are text and the last two integers (see addHead). The order must
// match the head[] array in the constructor.
const QStringList HeadFields{QStringLiteral("EmpCode"), QStringLiteral("EmpName"), QStringLiteral("DeptName"),
                             QStringLiteral("YearX"), QStringLiteral("MonthX")};
const QStringList HeadLabels{QStringLiteral("档案号"), QStringLiteral("姓名"), QStringLiteral("部门"), QStringLiteral("年"),
                             QStringLiteral("月")};
// The order must match the pay[] array in the constructor.
const QStringList PayFields{QStringLiteral("Gross"), QStringLiteral("Net"), QStringLiteral("GrossWords"),
                            QStringLiteral("NetWords")};

// An item's value as the sheet shows it: numbers with the item's decimals, a zero as empty.
QString shownText(const RgzAccountfield &item, const QVariant &v)
{
    if (v.isNull())
        return {};
    if (item.IsTextItem())
        return VarToStr(v).trimmed();
    // The decimals are clamped to 0..12. A value of 0.004 with 2 places rounds to 0 and shows
    // empty.
    const int places = item.FieldType == gzInteger ? 0 : qBound(0, item.Xiaoshu, 12);
    const double d = VarToFloat(v);
    return RoundShown(d, places) == 0 ? QString() : FormatShown(d, places);
}

void addHead(THxClientDataSet &set)
{
    for (int i = 0; i < HeadFields.size(); ++i)
        set.AddFieldDef(i < 3 ? ftWideString : ftInteger, HeadFields.at(i), 100, true, HeadLabels.at(i));
}

} // namespace

TgzPayslipData::TgzPayslipData(const TgzAccountableSet &sheet, QVector<int> rows)
    : Slips(std::make_unique<THxClientDataSet>()), Lines(std::make_unique<THxClientDataSet>())
{
    THxClientDataSet &Slips = *this->Slips;
    THxClientDataSet &Lines = *this->Lines;
    Slips.SetName(QStringLiteral("payslips"));
    Lines.SetName(QStringLiteral("payslipLines"));
    // An empty list means every row of the sheet, 0 to RecordCount-1.
    if (rows.isEmpty())
        for (int r = 0; r < sheet.RecordCount(); ++r)
            rows.append(r);

    const TgzAccountableSet::TItemColumn *gross = nullptr, *net = nullptr;
    QVector<const TgzAccountableSet::TItemColumn *> shown;
    for (const auto &c : sheet.ItemColumns()) {
        // The last IsTotal item wins as gross. For net, a label exactly "实发工资" always wins;
        // otherwise the first label containing "实发" is used. So "实发A" then "实发B" gives "实发A".
        if (c.item.IsTotal)
            gross = &c;
        if (c.item.FieldLabel == QLatin1String("实发工资") || (!net && c.item.FieldLabel.contains(QStringLiteral("实发"))))
            net = &c;
        if (!c.item.NoPayslip)
            shown.append(&c);
    }
    GrossLabel = gross ? gross->item.FieldLabel : QString();
    // Without a net item, the sheet's MonthPaymentFld supplies both the label and the values.
    NetLabel = net ? net->item.FieldLabel : sheet.MonthPaymentFld->DisplayLabel();

    addHead(Slips);
    for (const auto *c : shown) {
        Items.append({c->item.FieldName, c->item.FieldLabel});
        Slips.AddFieldDef(ftWideString, c->item.FieldName, 100, true, c->item.FieldLabel);
    }
    addHead(Lines);
    Lines.AddFieldDef(ftWideString, QStringLiteral("ItemLabel"), 50, true, QStringLiteral("项目"));
    Lines.AddFieldDef(ftWideString, QStringLiteral("ItemValue"), 100, true, QStringLiteral("金额"));
    for (THxClientDataSet *set : {&Slips, &Lines}) {
        // Without a gross-total item the gross fields stay hidden (and empty).
        set->AddFieldDef(ftWideString, PayFields.at(0), 50, gross != nullptr, GrossLabel.isEmpty() ? QStringLiteral("应发合计") : GrossLabel);
        set->AddFieldDef(ftWideString, PayFields.at(1), 50, true, NetLabel);
        set->AddFieldDef(ftWideString, PayFields.at(2), 100, gross != nullptr, QStringLiteral("应发大写"));
        set->AddFieldDef(ftWideString, PayFields.at(3), 100, true, QStringLiteral("实发大写"));
        set->CreateDataSet();
    }

    const TField *dept = sheet.FieldByName(QStringLiteral("EmpDeptName"));
    for (int r : rows) {
        const QVariant head[] = {sheet.CellValue(r, sheet.EmpCodeFld), sheet.CellValue(r, sheet.EmpNameFld),
                                 sheet.CellValue(r, dept), sheet.CellValue(r, sheet.YearXFld),
                                 sheet.CellValue(r, sheet.MonthXFld)};
        const QVariant grossValue = gross ? sheet.CellValue(r, gross->shown) : QVariant();
        const QVariant netValue = sheet.CellValue(r, net ? net->shown : sheet.MonthPaymentFld);
        // The fallback net value is formatted with 2 decimals, and a zero is not blanked as
        // shownText would blank it.
        const QString pay[] = {gross ? shownText(gross->item, grossValue) : QString(),
                               net ? shownText(net->item, netValue) : (netValue.isNull() ? QString() : FormatShown(VarToFloat(netValue), 2)),
                               gross ? GzAmountInWords(VarToFloat(grossValue)) : QString(),
                               GzAmountInWords(VarToFloat(netValue))};
        // This writes into whichever dataset row was just appended, so it must follow Append.
        auto fillCommon = [&](THxClientDataSet &set) {
            for (int i = 0; i < HeadFields.size(); ++i)
                set.FieldByName(HeadFields.at(i))->SetValue(head[i]);
            for (int i = 0; i < PayFields.size(); ++i)
                set.FieldByName(PayFields.at(i))->SetValue(pay[i]);
        };
        Slips.Append();
        fillCommon(Slips);
        // An item that shows empty, a zero included, stays an empty field in Slips and gets no
        // Lines row.
        for (const auto *c : shown) {
            const QString text = shownText(c->item, sheet.CellValue(r, c->shown));
            Slips.FieldByName(c->item.FieldName)->SetValue(text);
            if (text.isEmpty())
                continue;
            Lines.Append();
            fillCommon(Lines);
            Lines.FieldByName(QStringLiteral("ItemLabel"))->SetValue(c->item.FieldLabel);
            Lines.FieldByName(QStringLiteral("ItemValue"))->SetValue(text);
            Lines.Post();
        }
        Slips.Post();
    }
    // Both datasets are left on their first row for printing.
    Slips.First();
    Lines.First();
}

QString TgzPayslipData::FileName(int slip) const
{
    const THxClientDataSet &Slips = *this->Slips;
    const QString code = VarToStr(Slips.CellValue(slip, Slips.FieldByName(QStringLiteral("EmpCode")))).trimmed();
    const QString name = VarToStr(Slips.CellValue(slip, Slips.FieldByName(QStringLiteral("EmpName")))).trimmed();
    const int year = VarToInt(Slips.CellValue(slip, Slips.FieldByName(QStringLiteral("YearX"))));
    const int month = VarToInt(Slips.CellValue(slip, Slips.FieldByName(QStringLiteral("MonthX"))));
    // For example, a name "A/B" becomes "A_B". Control characters below 32 are replaced as well.
    QString file = QStringLiteral("%1_%2_%3年%4月工资条.pdf").arg(code, name).arg(year).arg(month);
    static const QString bad = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : file)
        if (bad.contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    return file;
}
