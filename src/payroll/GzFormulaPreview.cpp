/*
 * Builds the formula preview of a payroll sheet. LoadPreviewSample takes the newest stored row the
 * user's rights allow from the account's table, together with that employee's earlier-month sums
 * for the year. PreviewFormula then recomputes the items in order up to the chosen one. It fills
 * one value array laid out as item slots, then row words, then one earlier-month sum per item,
 * which is the layout the compiled formulas index. Text turns the outcome into the line shown to
 * the user.
 */
#include "payroll/GzFormulaPreview.h"

#include "data/hxLib.h"
#include "payroll/GzDbs.h"
#include "payroll/GzRowCalc.h"
#include "payroll/GzYearToDate.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <optional>

QString TgzFormulaPreview::Text() const
{
    // who names the sample's employee and month, or says that no data is stored.
    const QString who = HasSample ? QStringLiteral("%1 (%2年%3月)").arg(EmpName).arg(Year).arg(Month)
                                  : QStringLiteral("没有已存的工资数据, 各项目按0计算");
    // A problem replaces the result, so the inputs are not shown with it.
    if (!Problem.isEmpty())
        return QStringLiteral("预览 %1: %2").arg(who, Problem);
    QString text = QStringLiteral("预览 %1: 结果 = %2").arg(who, Result.isEmpty() ? QStringLiteral("(空)") : Result);
    if (!Inputs.isEmpty())
        text += QStringLiteral("\n其中 ") + Inputs;
    return text;
}

TgzPreviewSample LoadPreviewSample(const RgzAccount &account)
{
    TgzPreviewSample s;
    // The table name is pasted into the SQL text, so it must be gz_accoutable followed only by
    // digits; any other name returns an empty sample with Found false.
    static const QRegularExpression tableName(QStringLiteral("^gz_accoutable[0-9]+$"));
    if (!tableName.match(account.Acountable).hasMatch())
        return s;
    TDBParameters params;
    const QString rights = PayrollRightsCondition(QStringLiteral("me.EmpDeptId"), params);
    // top 1 with this ordering picks the first row by Id of the newest year and month among the
    // rows the rights condition allows.
    QSqlQuery q = Session.Select(QStringLiteral("select top 1 t.*, e.Name as PreviewName, me.EmpId as PreviewEmp, "
                                                "me.EmpDuty as PreviewDuty, "
                                                "me.EmployType as PreviewType, me.Joindate as PreviewJoin, "
                                                "m.YearX as PreviewYear, m.MonthX as PreviewMonth "
                                                "from %1 t, gz_monthemp me, gz_month m, employee e "
                                                "where t.MonthempId=me.Id and me.MonthId=m.Id and me.EmpId=e.Id%2 "
                                                "order by m.YearX desc, m.MonthX desc, t.Id")
                                     .arg(account.Acountable, rights),
                                 params);
    if (!q.next())
        return s;
    const QSqlRecord row = q.record();
    s.Found = true;
    s.EmpName = VarToStr(row.value(QStringLiteral("PreviewName")));
    s.Year = VarToInt(row.value(QStringLiteral("PreviewYear")));
    s.Month = VarToInt(row.value(QStringLiteral("PreviewMonth")));
    s.Joindate = row.value(QStringLiteral("PreviewJoin"));
    s.Duty = VarToStr(row.value(QStringLiteral("PreviewDuty")));
    s.EmployType = VarToStr(row.value(QStringLiteral("PreviewType")));
    // Item columns are named f plus the item id, so column f12 holds item 12 and the captured id
    // keys Values.
    static const QRegularExpression itemColumn(QStringLiteral("^[fF]([0-9]+)$"));
    for (int i = 0; i < row.count(); ++i) {
        const QRegularExpressionMatch m = itemColumn.match(row.fieldName(i));
        if (m.hasMatch())
            s.Values.insert(m.captured(1).toInt(), row.value(i));
    }
    // The employee's earlier months of the year, as the sheet reads them (numbers only).
    RgzAccountfields numeric;
    QStringList columns;
    // Only numeric items that have a stored column are read as year to date, and numeric is filled
    // in the same order as columns, so Sums[i] belongs to numeric[i].
    for (const RgzAccountfield &f : TgzAccountfieldsSet::ReadItems(account.Id))
        if (!f.IsTextItem() && s.Values.contains(f.Id)) {
            numeric.append(f);
            columns << f.FieldName;
        }
    const int empId = VarToInt(row.value(QStringLiteral("PreviewEmp")));
    TgzYearToDate ytd(account.Acountable, columns, true);
    ytd.SetEmployee(empId);
    const TgzYearToDate::TEmployee &e = ytd.Of(s.Year, s.Month, empId);
    s.EarlierMonths = e.EarlierMonths;
    s.Deduction = e.Deduction;
    // The bound stops the loop if Sums has fewer entries than numeric.
    for (int i = 0; i < numeric.size() && size_t(i) < e.Sums.size(); ++i)
        s.Earlier.insert(numeric.at(i).Id, e.Sums[size_t(i)]);
    return s;
}

TgzFormulaPreview PreviewFormula(const TgzPreviewSample &sample, const RgzAccountfields &items, int k)
{
    TgzFormulaPreview out;
    out.HasSample = sample.Found;
    out.EmpName = sample.EmpName;
    out.Year = sample.Year;
    out.Month = sample.Month;
    // An out-of-range k returns only the sample header, with an empty Result and no problem.
    if (k < 0 || k >= items.size())
        return out;
    const int words = int(items.size());
    // Layout example: with 5 items, slots 0 to 4 are the items, the row words follow from slot 5,
    // and item 2's earlier-month sum sits at 5 + gzRowWordCount + 2.
    std::vector<TgzValue> vars(size_t(words + gzRowWordCount + words));
    std::optional<TgzTaxTables> tax;
    const QDate joined = sample.Joindate.isNull() ? QDate() : VarToDateTime(sample.Joindate).date();
    GzSetRowWords(&vars[size_t(words)], sample.Year, sample.Month, joined, sample.Duty, sample.EmployType);
    // The year to date of the sample's employee; an item not stored yet has no earlier months.
    vars[size_t(words + gzMonthsThisYear)] = TgzValue::Number(sample.EarlierMonths + 1);
    vars[size_t(words + gzDeduction)] = TgzValue::Number(sample.Deduction);
    // An item with no stored earlier sum reads the default value, 0.
    for (int i = 0; i < words; ++i)
        vars[size_t(words + gzRowWordCount + i)] = TgzValue::Number(sample.Earlier.value(items.at(i).Id));

    auto setSlot = [&](int i, const QVariant &v) {
        vars[size_t(i)] = items.at(i).IsTextItem() ? TgzValue::String(VarToStr(v)) : TgzValue::Number(VarToFloat(v));
    };
    auto shown = [&](int i, const QVariant &v) {
        if (v.isNull())
            return QString();
        return items.at(i).IsTextItem() ? VarToStr(v) : FormatShown(VarToFloat(v), qBound(0, items.at(i).Xiaoshu, 12));
    };
    // Items are computed in order because a formula may only read items before it, so every slot
    // is filled before a later formula reads it.
    for (int i = 0; i <= k; ++i) {
        const RgzAccountfield &it = items.at(i);
        if (!it.HasFormula()) {
            // A typed item: its stored value as it enters the sheet (an item not stored yet has none).
            const QVariant v = TgzRowCalc::Entered(it, sample.Values.value(it.Id));
            setSlot(i, v);
            if (i == k)
                out.Result = shown(i, v);
            continue;
        }
        TgzFormula f;
        // FormulaProblem compiles item i into f; any message stops the preview at that item.
        const QString problem = FormulaProblem(items, i, &f);
        if (!problem.isEmpty()) {
            out.Problem = problem;
            out.ProblemItem = i;
            return out;
        }
        TgzValue result;
        QString why;
        QVariant value;
        // The tax tables are loaded once, and only when some formula needs them.
        if (f.UsesTaxTables() && !tax)
            tax = TgzTaxTables::ForYear(sample.Year);
        // The slot receives GzItemValue's converted value, not the raw result, so later items see
        // the value the sheet would store.
        if (!f.Evaluate(vars.data(), result, &why, tax ? &*tax : nullptr) || !GzItemValue(it, result, &value, &why)) {
            out.Problem = QStringLiteral("项目 %1 无法计算: %2").arg(it.FieldLabel, why);
            out.ProblemItem = i;
            // Another row may well have a divisor; a text where a number belongs fails on every row.
            out.ProblemOfValues = why == QStringLiteral("除数为零");
            return out;
        }
        setSlot(i, value);
        if (i == k) {
            out.Result = shown(i, value);
            QStringList inputs;
            // Each slot the formula reads is named by its block: an item label, a row word, or
            // 上月累计 of the item for the earlier-sums block.
            for (int s : f.UsedSlots())
                inputs << QStringLiteral("%1=%2").arg(s < words ? items.at(s).FieldLabel
                                                      : s < words + gzRowWordCount ? RowWordName(s - words)
                                                      : QStringLiteral("上月累计(%1)").arg(items.at(s - words - gzRowWordCount).FieldLabel),
                                                      vars[size_t(s)].ToText());
            out.Inputs = inputs.join(QStringLiteral(", "));
        }
    }
    return out;
}
