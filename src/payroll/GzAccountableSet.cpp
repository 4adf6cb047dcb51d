/*
 * Holds one salary account set's sheet: its salary table's rows for the chosen months, each joined
 * with the employee's month record, with one column per item and formula items recalculated for
 * every row. The constructor builds the fixed columns, then fields for each item of the set.
 * OpenSheet and Reload read rows through readRows, which keeps the values read in m_read, while
 * calcRow computes each row through TgzRowCalc. SaveSheet writes only rows that differ from m_read
 * and merges in values other workstations stored since. It refuses to save while any row's
 * formulas fail. AddEmployee and RemoveRow insert or delete a month row together with its salary
 * row.
 */
#include "payroll/GzAccountableSet.h"

#include "data/ChangeLog.h"
#include "data/hxLib.h"
#include "payroll/GzDbs.h"
#include "personnel/Department.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

const QString P_Id = QStringLiteral("Id");
const QString P_YearX = QStringLiteral("YearX");
const QString P_MonthX = QStringLiteral("MonthX");
// From how many rows a save writes set-wise rather than row by row.
constexpr int SetwiseFrom = 20;

} // namespace

TgzAccountableSet::TgzAccountableSet(const RgzAccount &account, QObject *parent)
    : TQuerySet(parent), Account(account)
{
    SetName(QStringLiteral("gzAccountable"));
    // Appends each fixed field's name to FixedFields and passes the field through, so a
    // declaration and its marking read as one expression.
    auto fixed = [this](TField *f) {
        FixedFields += f->FieldName() + QLatin1Char(',');
        return f;
    };
    IdFld = fixed(AddField(ftInteger, QStringLiteral("Id"), -1, true));
    YearXFld = fixed(AddField(ftInteger, QStringLiteral("YearX"), -1, true, QStringLiteral("年")));
    MonthXFld = fixed(AddField(ftInteger, QStringLiteral("MonthX"), -1, true, QStringLiteral("月")));
    MonthempIdFld = fixed(AddField(ftInteger, QStringLiteral("MonthempId"), -1, false));
    EmpIdFld = fixed(AddField(ftInteger, QStringLiteral("EmpId"), -1, false));
    EmpNameFld = fixed(AddField(ftWideString, QStringLiteral("EmpName"), 50, true, QStringLiteral("姓名")));
    EmpCodeFld = fixed(AddField(ftWideString, QStringLiteral("EmpCode"), 50, true, QStringLiteral("档案号")));
    // The department id, name and path fields come from TDeptIdField, which m_dept holds and the
    // destructor deletes.
    m_dept = new TDeptIdField(this, QStringLiteral("EmpDeptId"), QStringLiteral("EmpDeptName"), QStringLiteral("EmpDeptPath"));
    EmpDeptIdFld = fixed(m_dept->Field());
    fixed(m_dept->NameFld());
    fixed(m_dept->PathFld());
    EmpDutyFld = fixed(AddField(ftWideString, QStringLiteral("EmpDuty"), 50, true, QStringLiteral("岗位")));
    EmployTypeFld = fixed(AddField(ftWideString, QStringLiteral("EmployType"), 50, true, QStringLiteral("用工形式")));
    JoindateFld = fixed(AddField(ftDateTime, QStringLiteral("Joindate"), -1, true, QStringLiteral("入职日期")));
    // Work age is a calculated field that calcRow fills.
    AgeOfWorkFld = fixed(AddCalcField(ftInteger, QStringLiteral("AgeOfWork"), -1, true, QStringLiteral("工龄")));
    GangchiFld = fixed(AddField(ftWideString, QStringLiteral("Gangchi"), 50, true, QStringLiteral("岗次")));
    GangchiBZFld = fixed(AddField(ftFloat, QStringLiteral("GangchiBZ"), -1, true, QStringLiteral("岗次标准")));
    JinengFld = fixed(AddField(ftWideString, QStringLiteral("Jineng"), 50, true, QStringLiteral("技能")));
    JinengBZFld = fixed(AddField(ftFloat, QStringLiteral("JinengBZ"), -1, true, QStringLiteral("技能标准")));
    GangchiBZFld->SetMoney();
    JinengBZFld->SetMoney();
    // The three account number fields are read from the join but are not marked fixed.
    BankIdFld = AddField(ftWideString, QStringLiteral("BankId"), 50, true, QStringLiteral("工资帐号"));
    YiBaoIdFld = AddField(ftWideString, QStringLiteral("YiBaoId"), 50, true, QStringLiteral("医保帐号"));
    YangBaoIdFld = AddField(ftWideString, QStringLiteral("YangBaoId"), 50, true, QStringLiteral("养保帐号"));

    // The item columns are built once, from the items stored when this sheet object is made.
    Items.OpenItems(Account.Id);
    const RgzAccountfields items = Items.Items();
    m_calc = std::make_unique<TgzRowCalc>(items);
    for (int k = 0; k < items.size(); ++k) {
        const RgzAccountfield &it = items.at(k);
        // Items that TgzRowCalc reports as having no column get no field, but they still keep slot
        // k in m_values.
        if (!m_calc->HasColumn(k))
            continue;
        // Integer items map to ftInteger, text items to a 50-character string, and numeric items
        // to float.
        const TFieldType type = it.FieldType == gzText ? ftWideString : it.FieldType == gzInteger ? ftInteger : ftFloat;
        const int size = type == ftWideString ? 50 : -1;
        TItemColumn c;
        c.item = it;
        c.slot = k;
        // A formula item gets two fields: the stored column f<Id>, and a calculated field f<Id>c
        // that carries the label and that calcRow fills. Only the calculated one is marked fixed.
        if (it.HasFormula()) {
            c.stored = AddField(type, it.FieldName, size, false, it.FieldLabel + QStringLiteral("物理"));
            c.shown = fixed(AddCalcField(type, it.FieldName + QLatin1Char('c'), size, true, it.FieldLabel));
            c.shown->SetDefaultDisplayWidth(75);
        } else {
            // A typed item stores and shows through a single field. Throughout this file, stored
            // == shown therefore marks a typed column.
            c.stored = c.shown = AddField(type, it.FieldName, size, true, it.FieldLabel);
            // Typed 20.25 into an item of one decimal: the row holds 20.3 from then on.
            if (type != ftWideString)
                c.stored->OnSetValue = [it](const QVariant &v) { return TgzRowCalc::Entered(it, v); };
        }
        if (type == ftFloat) {
            // Values show with the item's decimals, rounded as they are saved (0.125 -> 0.13);
            // a zero shows as an empty cell, so that the amounts stand out in the sheet.
            const int places = qBound(0, it.Xiaoshu, 12);
            const auto text = [places](const TField &, const QVariant &v) {
                const double d = VarToFloat(v);
                return v.isNull() || RoundShown(d, places) == 0 ? QString() : FormatShown(d, places);
            };
            c.stored->OnGetText = text;
            c.shown->OnGetText = text;
            c.stored->SetMoney(places);
            c.shown->SetMoney(places);
        }
        // Pay is covered for operators who may not see salaries (the words of text items are not).
        if (type != ftWideString) {
            c.stored->SetMask(TFieldMask::Money);
            c.shown->SetMask(TFieldMask::Money);
        }
        // m_totalCol indexes m_cols, not the item list, because items without a column are
        // skipped.
        if (k == m_calc->TotalItem())
            m_totalCol = int(m_cols.size());
        m_cols.push_back(std::move(c));
    }
    // MonthPayment and MonthTotal come from gz_monthemp in OpenSheet's query, not from the salary
    // table.
    MonthPaymentFld = AddField(ftFloat, QStringLiteral("MonthPayment"), -1, true, QStringLiteral("实发"));
    MonthPaymentFld->SetMask(TFieldMask::Money);
    MonthPaymentFld->SetMoney();
    m_monthTotal = AddField(ftFloat, QStringLiteral("MonthTotal"), -1, false);
    // Each row gets a problem text and the m_cols index of its failing column; a null text means
    // the row calculated.
    m_problem = AddCalcField(ftWideString, QStringLiteral("CalcProblem"), 500, false);
    m_problemItem = AddCalcField(ftInteger, QStringLiteral("CalcProblemItem"), -1, false);
    m_values.resize(size_t(items.size()));
    // Each row's calculated fields, the shown formula columns included, are filled by calcRow.
    SetOnCalcFields([this](TDataSet &) { calcRow(); });
}

TgzAccountableSet::~TgzAccountableSet() { delete m_dept; }

QString TgzAccountableSet::checkedTable(const QString &name)
{
    // The table name comes from data and is pasted into SQL text, so only gz_accoutable followed
    // by digits is accepted. Any other name throws.
    static const QRegularExpression re(QStringLiteral("^gz_accoutable[0-9]+$"));
    if (!re.match(name).hasMatch())
        throw EDatabaseError(QStringLiteral("账套表名无效: %1").arg(name));
    return name;
}

bool TgzAccountableSet::IsFixedColumn(const TField *field) const
{
    // The trailing comma makes the match cover a whole name: without it, f1 would match inside the
    // f12c entry.
    return field && FixedFields.contains(field->FieldName() + QLatin1Char(','));
}

void TgzAccountableSet::OpenSheet(int year, int month, const QString &deptCode, bool showStored, int empId,
                                  const QString &duty, const QString &employType)
{
    ShowStored = showStored;
        QString cond;
    TDBParameters params;
    // An empId of 0 or less leaves the employee unrestricted.
    if (empId > 0) {
        cond += QStringLiteral(" and e.Id=:EmpId");
        params.append(MakeParam(QStringLiteral("EmpId"), empId));
    }
    // A department code filters by prefix: code 01 also takes 0101 and 0102.
    if (!deptCode.isEmpty()) {
        cond += QStringLiteral(" and me.EmpDeptId like :DeptPrefix");
        params.append(MakeParam(QStringLiteral("DeptPrefix"), QString(deptCode + QLatin1Char('%'))));
    }
    if (!employType.isEmpty()) {
        cond += QStringLiteral(" and me.EmployType=:EmployType");
        params.append(MakeParam(QStringLiteral("EmployType"), employType));
    }
    if (!duty.isEmpty()) {
        cond += QStringLiteral(" and me.EmpDuty=:EmpDuty");
        params.append(MakeParam(QStringLiteral("EmpDuty"), duty));
    }
    // Year or month 0 leaves that part unrestricted, so 0 and 0 read every month.
    if (year != 0) {
        cond += QStringLiteral(" and m.YearX=:YearX");
        params.append(MakeParam(P_YearX, year));
    }
    if (month != 0) {
        cond += QStringLiteral(" and m.MonthX=:MonthX");
        params.append(MakeParam(P_MonthX, month));
    }
    // The operator's department rights are added as one more condition, and any parameters it
    // needs are appended to params.
    cond += PayrollRightsCondition(QStringLiteral("me.EmpDeptId"), params);
    // qMax maps a negative id to 0, the same "all employees" case as the filter above.
    m_calc->SetEmployee(qMax(0, empId));
    const QString sql = QStringLiteral(
        "select d.*, e.Name as EmpName, ej.Code as EmpCode, ej.BankId, ej.YiBaoId, ej.YangBaoId, me.EmpId, me.EmpDeptId, "
        "me.EmpDuty, me.EmployType, me.Joindate, me.Gangchi, me.GangchiBZ, me.Jineng, me.JinengBZ, me.MonthTotal, "
        "me.MonthPayment, m.YearX, m.MonthX from %1 d, gz_month m, gz_monthemp me, employee e, empjoin ej "
        "where d.MonthempId=me.Id and me.MonthId=m.Id and me.EmpId=e.Id and e.Id=ej.EmpId%2 "
        "order by m.YearX, m.MonthX, me.EmpDeptId, d.Id").arg(checkedTable(Account.Acountable), cond);
    // readRows resets the calculation state around the open, whatever reads the rows.
    readRows([&] { Open(sql, params); });
}

void TgzAccountableSet::Reload()
{
    if (!Active())
        return;
    // Unposted edits are dropped before the rows are read again through Refresh on IdFld.
    CancelEdits();
    readRows([this] { Refresh(IdFld); });
}

void TgzAccountableSet::readRows(const std::function<void()> &open)
{
    m_calc->Forget();   // earlier months and tax tables as they are stored now
    m_errors.clear();
    m_reported.clear();
    m_unrounded.clear();
    // m_opening holds back report's messages until every row is read. It is cleared again if
    // reading throws.
    m_opening = true;
    try {
        open();
    } catch (...) {
        m_opening = false;
        throw;
    }
    // Runs before the rounding below, so rows that get rounded differ from m_read and are written
    // by the next save.
    rememberRead();
    // Values stored with more decimals than their item holds (by an older version, another
    // program or a script) enter the sheet rounded, as typed ones do; the next save stores them so.
    if (!m_unrounded.isEmpty()) {
        // Flagged rows are found by key, because calcRow recorded keys, not positions.
        const QSet<int> ids(m_unrounded.cbegin(), m_unrounded.cend());
        const int keep = CurrentRow();
        DisableControls();
        // Each flagged row is edited, and every column that has OnSetValue is set to its own
        // value. This passes the value through Entered and rounds it.
        for (int r = 0; r < RecordCount(); ++r) {
            if (!ids.contains(VarToInt(CellValue(r, IdFld))))
                continue;
            MoveTo(r);
            Edit();
            for (const TItemColumn &c : m_cols)
                if (c.stored->OnSetValue)
                    c.stored->SetValue(c.stored->Value());
            Post();
        }
        MoveTo(keep);
        EnableControls();
        m_unrounded.clear();
    }
    m_opening = false;
    // Failures are gathered only after every row has calculated and are shown in one message. The
    // list replaces what report collected while reading.
    const QStringList failed = FailedRows();
    m_errors = failed;
    if (!failed.isEmpty())
        InfoMessage(GzFailedRowsText(QStringLiteral("以下行的公式无法计算 (出错的格子标为红色), 改正公式或数据之前工资表不能保存:"),
                                     failed));
}

// Maps each row key to the stored value of every item column, then MonthTotal and MonthPayment:
// nCols + 2 entries, the layout that rowValues and SaveSheet use. Formula columns come from their
// stored field, so a formula that now gives another result shows up as a difference.
void TgzAccountableSet::rememberRead()
{
    m_read.clear();
    const int count = RecordCount();
    m_read.reserve(count);
    for (int r = 0; r < count; ++r) {
        TRowValues v;
        v.reserve(m_cols.size() + 2);
        for (const TItemColumn &c : m_cols)
            v.push_back(CellValue(r, c.stored));
        v.push_back(CellValue(r, m_monthTotal));
        v.push_back(CellValue(r, MonthPaymentFld));
        m_read.insert(VarToInt(CellValue(r, IdFld)), std::move(v));
    }
}

// Builds the same facts that calcRow passes from the current record, but reads them from any row
// by index, for recalculation during a save.
TgzRowFacts TgzAccountableSet::factsOf(int row) const
{
    const QVariant joined = CellValue(row, JoindateFld);
    return {VarToInt(CellValue(row, YearXFld)), VarToInt(CellValue(row, MonthXFld)),
            joined.isNull() ? QDate() : VarToDate(joined), VarToStr(CellValue(row, EmpDutyFld)),
            VarToStr(CellValue(row, EmployTypeFld)), VarToInt(CellValue(row, EmpIdFld))};
}

void TgzAccountableSet::rowValues(int row, TRowValues &out) const
{
    // Typed values in the rows are as entered already (rounded when typed or read).
    out.clear();
    // Shown fields are used, so formula items give their calculated values.
    for (const TItemColumn &c : m_cols)
        out.push_back(CellValue(row, c.shown));
    // The gross total entry copies the total item's value, or 0 when there is no total item or its
    // cell is empty. Example: a total showing 5230 gives 5230 at index nCols.
    const QVariant total = m_totalCol >= 0 ? out[size_t(m_totalCol)] : QVariant();
    out.push_back(total.isNull() ? QVariant(0.0) : total);
    // Net pay, as entered in the sheet, is the last entry.
    out.push_back(CellValue(row, MonthPaymentFld));
}

void TgzAccountableSet::report(const QString &key, const QString &text)
{
    // The key is the item label plus the cause, so the same failure on many rows is reported once
    // until readRows clears m_reported.
    if (m_reported.contains(key))
        return;
    m_reported.insert(key);
    m_errors.append(text);
    if (!m_opening)   // while reading, OpenSheet shows them all at once
        InfoMessage(text);
}

void TgzAccountableSet::calcRow()
{
    const QDate joined = JoindateFld->IsNull() ? QDate() : JoindateFld->AsDate();
    // With ShowStored, formula items show their stored values and nothing is calculated; the work
    // age is still derived, directly from the row's year.
    if (ShowStored) {
        if (joined.isValid())
            AgeOfWorkFld->SetValue(YearXFld->AsInteger() - joined.year() + 1);
        for (const TItemColumn &c : m_cols)
            if (c.stored != c.shown) {
                const QVariant v = c.stored->Value();
                if (!v.isNull())
                    c.shown->SetValue(v);
            }
        return;
    }
    bool unrounded = false;
    for (const TItemColumn &c : m_cols) {
        if (c.stored != c.shown)
            continue;   // a formula item: calculated below
        QVariant &v = m_values[size_t(c.slot)];
        v = c.stored->Value();
        // While reading, a typed value that rounding would change flags the row for readRows to
        // round. Example: 3.14159 in an item with two decimals.
        if (m_opening && !unrounded && !v.isNull() && !GzSameValue(TgzRowCalc::Entered(c.item, v), v))
            unrounded = true;
    }
    if (unrounded)
        m_unrounded.append(IdFld->AsInteger());
    TgzRowFailure failure;
    int age = 0;
    // Calculate fills the formula slots of m_values and reports a failing item in failure and the
    // work age in age.
    m_calc->Calculate(m_values, {YearXFld->AsInteger(), MonthXFld->AsInteger(), joined, EmpDutyFld->AsString(),
                                 EmployTypeFld->AsString(), EmpIdFld->AsInteger()},
                      &failure, &age);
    if (joined.isValid())
        AgeOfWorkFld->SetValue(age);
    // Only non-null results are set into the shown fields of formula columns.
    for (size_t i = 0; i < m_cols.size(); ++i) {
        const TItemColumn &c = m_cols[i];
        if (c.stored == c.shown)
            continue;
        const QVariant &v = m_values[size_t(c.slot)];
        if (!v.isNull())
            c.shown->SetValue(v);
        // The failing slot is turned into its m_cols index, which RowProblemField and
        // RowProblemText read back.
        if (c.slot == failure.Item)
            m_problemItem->SetValue(int(i));
    }
    if (!failure.Failed())
        return;
    m_problem->SetValue(failure.Why);
    // Typing that makes a formula fail is said at once (once per item and cause).
    const QString item = m_calc->Items().at(failure.Item).FieldLabel;
    // Outside reading, the message appears at once, ending with the note that the sheet cannot be
    // saved until it is corrected.
    report(item + QLatin1Char('\n') + failure.Why,
           m_calc->RowFailureText(CurrentRow() + 1, EmpNameFld->AsString(), failure)
               + QStringLiteral("\r\n改正公式或数据之前工资表不能保存."));
}

QString TgzAccountableSet::RowProblem(int row) const { return VarToStr(CellValue(row, m_problem)); }

const TField *TgzAccountableSet::RowProblemField(int row) const
{
    // Null when the row calculated. Otherwise the result is the shown field of the failing column,
    // whose cell is marked.
    const QVariant i = CellValue(row, m_problemItem);
    return i.isNull() ? nullptr : m_cols.at(size_t(VarToInt(i))).shown;
}

QString TgzAccountableSet::RowProblemText(int row) const
{
    const QVariant why = CellValue(row, m_problem);
    if (why.isNull())
        return {};
    const int col = VarToInt(CellValue(row, m_problemItem));
    // Rebuilds the failure text from the stored column index and cause. Shown row numbers count
    // from 1.
    return m_calc->RowFailureText(row + 1, VarToStr(CellValue(row, EmpNameFld)), {m_cols.at(size_t(col)).slot, VarToStr(why)});
}

QStringList TgzAccountableSet::FailedRows() const
{
    QStringList out;
    if (!Active())
        return out;
    const int count = RecordCount();
    for (int r = 0; r < count; ++r)
        if (!CellValue(r, m_problem).isNull())
            out << RowProblemText(r);
    return out;
}

QString TgzAccountableSet::LastSaveText() const
{
    const int total = RecordCount();
    // Example: 3 rows written out of 40 gives the longer text; when all 40 are written, the short
    // one.
    if (m_lastSavedRows == total)
        return QStringLiteral("已保存 %1 行").arg(total);
    return QStringLiteral("已保存 %1 行 (共 %2 行, 其余未改动)").arg(m_lastSavedRows).arg(total);
}

QString TgzAccountableSet::ConflictText() const
{
    // Lists the conflicts that the last SaveSheet gathered.
    return GzFailedRowsText(QStringLiteral("其他用户在您读取工资表之后修改了以下数据, 工资表没有保存:"), m_conflicts);
}

QVector<TgzDifference> TgzAccountableSet::Differences() const
{
    QVector<TgzDifference> out;
    const int count = RecordCount();
    const int totalItem = m_calc->TotalItem();
    // The total's difference is formatted with the total item's decimals, or 2 without a total
    // item.
    const int totalPlaces = totalItem >= 0 ? m_calc->Items().at(totalItem).Xiaoshu : 2;
    for (int r = 0; r < count; ++r) {
        const QString name = VarToStr(CellValue(r, EmpNameFld));
        const QString why = RowProblem(r);
        // A failing row is listed once, with the failing item's stored value and the cause,
        // instead of its changes.
        if (!why.isEmpty()) {
            const TItemColumn &c = m_cols.at(size_t(VarToInt(CellValue(r, m_problemItem))));
            out.append({r, name, c.item.FieldLabel, m_calc->ValueText(c.slot, CellValue(r, c.stored)),
                        QStringLiteral("无法计算: ") + why});
            continue;
        }
        const auto known = m_read.constFind(VarToInt(CellValue(r, IdFld)));
        // Rows with nothing in m_read, such as rows appended by AddEmployee, are skipped.
        if (known == m_read.cend())
            continue;
        TRowValues now;
        rowValues(r, now);
        // Only item columns are compared here. The gross total is compared separately below, and
        // net pay is not listed.
        for (size_t i = 0; i < m_cols.size(); ++i) {
            const QVariant &was = known->at(i);
            if (GzSameValue(now[i], was))
                continue;
            // A stored value with more decimals than the item holds shows them all.
            const bool fits = GzSameValue(TgzRowCalc::Entered(m_cols[i].item, was), was);
            out.append({r, name, m_cols[i].item.FieldLabel,
                        fits ? m_calc->ValueText(m_cols[i].slot, was) : QString::number(VarToFloat(was), 'g', 15),
                        m_calc->ValueText(m_cols[i].slot, now[i])});
        }
        const size_t t = m_cols.size();
        if (!GzSameValue(now[t], known->at(t))) {
            auto text = [&](const QVariant &v) {
                return v.isNull() ? QStringLiteral("(空)") : FormatShown(VarToFloat(v), totalPlaces);
            };
            out.append({r, name, QStringLiteral("应发合计(月汇总)"), text(known->at(t)), text(now[t])});
        }
    }
    return out;
}

bool TgzAccountableSet::SaveSheet()
{
    m_conflicts.clear();
    if (!Active())
        return false;
    // Open edits are posted so that the comparison below includes them.
    PostEdits();
    // Any row whose formulas fail blocks the whole save.
    const QStringList failed = FailedRows();
    if (!failed.isEmpty()) {
        InfoMessage(GzFailedRowsText(QStringLiteral("以下行的公式无法计算, 工资表没有保存. 请改正公式或数据后再保存:"), failed));
        return false;
    }
    const QString table = checkedTable(Account.Acountable);
    // Row value layout: item columns at 0 to nCols - 1, the gross total at nCols, net pay at nCols
    // + 1. none is an all-null row for keys that were never read.
    const size_t nCols = m_cols.size(), iTotal = nCols, iPay = nCols + 1;
    const TRowValues none(nCols + 2);

    // The rows whose values differ from what was read: typed here, or calculated differently
    // from what is stored (a stale gross total, a changed formula, a value with more decimals).
    struct TPending {
        int row;
        int id;
        // mine holds the sheet's values, merged holds what is to be written, and write says
        // whether merged differs from what is stored now.
        TRowValues mine;
        TRowValues merged;
        bool write = false;
    };
    std::vector<TPending> pending;
    const int count = RecordCount();
    TRowValues v;
    v.reserve(nCols + 2);
    for (int r = 0; r < count; ++r) {
        rowValues(r, v);
        const int id = VarToInt(CellValue(r, IdFld));
        const auto known = m_read.constFind(id);
        // A row equal to what was read in every entry is left out; a row that was never read is
        // always pending.
        if (known != m_read.cend() && std::equal(v.begin(), v.end(), known->begin(), known->end(), GzSameValue))
            continue;
        pending.push_back({r, id, v, {}, false});
    }

    // One statement text for every row, so that it stays prepared.
    QString columns, assign;
    // Both lists follow m_cols order, so column i + 1 of the stored-values query is entry i of a
    // row.
    for (const TItemColumn &c : m_cols) {
        columns += QStringLiteral(", d.%1").arg(c.item.FieldName);
        assign += QStringLiteral(", %1=:%1").arg(c.item.FieldName);
    }
    // A set with no item columns writes no salary-table update, only gz_monthemp.
    const QString itemSql = assign.isEmpty() ? QString()
                                             : QStringLiteral("update %1 set %2 where Id=:Id").arg(table, assign.mid(2));
    const QString monthSql = QStringLiteral(
        "update gz_monthemp set MonthTotal=:MonthTotal, MonthPayment=:MonthPayment where Id=:Id");
    // Reads the key, every item column, MonthTotal and MonthPayment. Query value 0 is the key, and
    // value i + 1 is entry i.
    const QString storedSql = QStringLiteral("select d.Id%1, me.MonthTotal, me.MonthPayment from %2 d, gz_monthemp me "
                                             "where d.MonthempId=me.Id").arg(columns, table);

    const int keep = CurrentRow();
    DisableControls();
    // Restores the cursor and re-enables controls on every way out, including exceptions thrown
    // inside the transaction.
    struct Restore {
        TgzAccountableSet &s;
        int row;
        ~Restore()
        {
            s.MoveTo(row);
            s.EnableControls();
        }
    } restore{*this, keep};

    int written = 0;
    QStringList mergedFailures;
    const bool saved = AllOrNothing([&] {
        // A month locked meanwhile (here or at another workstation) is not written.
        QSet<QPair<int, int>> months;
        // The months of every row are checked, not only pending ones; one locked month stops the
        // whole save.
        for (int r = 0; r < count; ++r)
            months.insert({VarToInt(CellValue(r, YearXFld)), VarToInt(CellValue(r, MonthXFld))});
        for (const auto &ym : months)
            if (MonthLockedNow(ym.first, ym.second)) {
                ShowMonthLocked(ym.first, ym.second);
                return false;
            }
        // With nothing pending, the save still passes the lock check and counts as done, with 0
        // rows written.
        if (pending.empty())
            return true;
        // The rows as stored now; other savers of this set wait until this one is done.
        LockTable(table);
        // Both tables written below are locked before the stored values are read, so the
        // comparison holds until the writes.
        LockTable(QStringLiteral("gz_monthemp"));
        QHash<int, TRowValues> stored;
        auto readStored = [&](QSqlQuery &q) {
            while (q.next()) {
                TRowValues v(nCols + 2);
                for (size_t i = 0; i < nCols + 2; ++i)
                    v[i] = q.value(int(i) + 1);
                stored.insert(q.value(0).toInt(), std::move(v));
            }
        };
        // Up to 50 pending rows are read one by one by key. More are read month by month, which
        // also reads rows that are not pending.
        if (pending.size() <= 50) {
            const QString one = storedSql + QStringLiteral(" and d.Id=:Id");
            for (const TPending &p : pending) {
                QSqlQuery q = Session.Select(one, {MakeParam(P_Id, p.id)});
                readStored(q);
            }
        } else {
            const QString byMonth = storedSql + QStringLiteral(" and me.MonthId in (select Id from gz_month where "
                                                               "YearX=:YearX and MonthX=:MonthX)");
            for (const auto &ym : months) {
                QSqlQuery q = Session.Select(byMonth, {MakeParam(P_YearX, ym.first), MakeParam(P_MonthX, ym.second)});
                readStored(q);
            }
        }
        // A work vector indexed by item slot, used to recalculate rows that took in other
        // workstations' values.
        std::vector<QVariant> items(size_t(m_calc->Count()));
        for (TPending &p : pending) {
            const auto now = stored.constFind(p.id);
            // A pending row that is no longer stored aborts the whole save, naming its row number
            // and employee.
            if (now == stored.cend())
                throw EDatabaseError(QStringLiteral("第%1行 (%2) 保存失败, 工资表没有保存:\r\n该行已不存在, 请刷新工资表.")
                                         .arg(p.row + 1).arg(VarToStr(CellValue(p.row, EmpNameFld))));
            const auto known = m_read.constFind(p.id);
            // A row never read compares against all nulls, so each of its non-null values counts
            // as this sheet's change.
            const TRowValues &read = known == m_read.cend() ? none : *known;
            p.merged = p.mine;
            // Typed values: this sheet's change wins over what is stored only where it made one;
            // the same value changed at both places since it was read is a conflict.
            bool foreign = false;
            // Both the value read and the value stored now are rounded as typed values are before
            // comparing, so extra stored decimals do not count as a change. Net pay is compared
            // unrounded.
            auto merge = [&](size_t i, const RgzAccountfield *item) {
                const QVariant base = item ? TgzRowCalc::Entered(*item, read[i]) : read[i];
                const QVariant latest = item ? TgzRowCalc::Entered(*item, now->at(i)) : now->at(i);
                // When the sheet left this value unchanged, the stored value is taken. foreign
                // notes that it differs from the sheet's value.
                if (GzSameValue(p.mine[i], base)) {
                    foreign = foreign || !GzSameValue(latest, p.mine[i]);
                    p.merged[i] = latest;
                    return;
                }
                // A value changed here and also elsewhere to something different is a conflict,
                // and merged keeps the sheet's value. Example: read 100, typed 120, stored now 110
                // is a conflict; stored now 120 is not.
                if (!GzSameValue(latest, base) && !GzSameValue(latest, p.mine[i]))
                    m_conflicts << QStringLiteral("%1 的 %2 已被其他用户修改为 %3")
                                       .arg(VarToStr(CellValue(p.row, EmpNameFld)),
                                            item ? item->FieldLabel : MonthPaymentFld->DisplayLabel(),
                                            item ? m_calc->ValueText(m_cols[i].slot, latest)
                                                 : latest.isNull() ? QStringLiteral("(空)") : VarToStr(latest));
            };
            // Only typed columns and net pay are merged. Formula columns and the total keep the
            // sheet's values unless recalculated below.
            for (size_t i = 0; i < nCols; ++i)
                if (m_cols[i].stored == m_cols[i].shown)
                    merge(i, &m_cols[i].item);
            merge(iPay, nullptr);
            // The formula items and the gross total follow from the merged values; with
            // nothing merged from elsewhere they are what the sheet calculated already.
            if (foreign) {
                // Each column's merged value goes to its item slot.
                for (size_t i = 0; i < nCols; ++i)
                    items[size_t(m_cols[i].slot)] = p.merged[i];
                TgzRowFailure failure;
                if (!m_calc->Calculate(items, factsOf(p.row), &failure)) {
                    mergedFailures << m_calc->RowFailureText(p.row + 1, VarToStr(CellValue(p.row, EmpNameFld)), failure);
                    // A row that fails with the merged values is collected and skipped, and the
                    // save is refused once every row has been checked.
                    continue;
                }
                for (size_t i = 0; i < nCols; ++i)
                    p.merged[i] = items[size_t(m_cols[i].slot)];
                // The gross total is taken again from the recalculated items.
                p.merged[iTotal] = m_calc->Total(items);
            }
            // A row is written only where merged differs from what is stored now, so values
            // already saved identically elsewhere are not written again.
            p.write = !std::equal(p.merged.begin(), p.merged.end(), now->begin(), now->end(), GzSameValue);
        }
        // Conflicts stay in m_conflicts for ConflictText; nothing is written.
        if (!m_conflicts.isEmpty())
            return false;
        if (!mergedFailures.isEmpty()) {
            InfoMessage(GzFailedRowsText(QStringLiteral("其他用户保存的数据使以下行的公式无法计算, 工资表没有保存. "
                                                        "请刷新工资表后再修改:"), mergedFailures));
            return false;
        }
        const int toWrite = int(std::count_if(pending.begin(), pending.end(), [](const TPending &p) { return p.write; }));
        // The history: one row per typed value that changes (the items typed into and the net
        // pay); formula items and the gross total follow from them and are not repeated.
        QVector<RChange> history;
        for (const TPending &p : pending) {
            if (!p.write)
                continue;
            const auto now = stored.constFind(p.id);
            const QVariant emp = CellValue(p.row, EmpIdFld);
            for (size_t i = 0; i < nCols + 2; ++i) {
                // Skipped: the total, formula columns, and values equal to the stored ones.
                if (i == iTotal || (i < nCols && m_cols[i].stored != m_cols[i].shown) || GzSameValue(p.merged[i], now->at(i)))
                    continue;
                const bool item = i < nCols;
                // Item changes are logged against the salary-table row and net pay against the
                // gz_monthemp row, with the stored value as the old text and the merged value as
                // the new.
                history << RChange{item ? table : QStringLiteral("gz_monthemp"),
                                   QString::number(item ? p.id : VarToInt(CellValue(p.row, MonthempIdFld))), emp,
                                   item ? m_cols[i].item.FieldLabel : QStringLiteral("MonthPayment"),
                                   TChangeLog::ValueText(now->at(i)), TChangeLog::ValueText(p.merged[i]),
                                   ChangeAction::Update};
            }
        }
        // More than SetwiseFrom (20) rows go set-wise; 20 or fewer go row by row below.
        if (toWrite > SetwiseFrom) {
            // Many rows (a month typed through, or saved for the first time): set-wise, a chunk
            // of rows per statement. Every row was read above under the lock, so each is there.
            QStringList columns, types{QStringLiteral("integer")};
            for (const TItemColumn &c : m_cols) {
                columns << c.item.FieldName;
                types << (c.item.IsTextItem() ? QStringLiteral("varchar(50)")
                                              : c.item.FieldType == gzInteger ? QStringLiteral("integer") : QStringLiteral("float"));
            }
            std::vector<QVariantList> items, months;
            items.reserve(size_t(toWrite));
            months.reserve(size_t(toWrite));
            for (const TPending &p : pending) {
                if (!p.write)
                    continue;
                QVariantList row{p.id};
                for (size_t i = 0; i < nCols; ++i)
                    row << p.merged[i];
                items.push_back(std::move(row));
                // Each month row carries the gz_monthemp key, the gross total and the net pay.
                months.push_back({CellValue(p.row, MonthempIdFld), p.merged[iTotal], p.merged[iPay]});
            }
            // OnProgress receives the total number of steps and the steps done: two steps here,
            // the item table and gz_monthemp.
            if (OnProgress)
                OnProgress(2, 0);
            // The number of rows updated must equal toWrite. Any shortfall throws, and the whole
            // save is undone.
            if (!columns.isEmpty() && UpdateRowsSetwise(table, P_Id, columns, types, items) != toWrite)
                throw EDatabaseError(QStringLiteral("工资表没有保存: 有的行已不存在, 请刷新工资表后再保存."));
            if (OnProgress)
                OnProgress(2, 1);
            if (UpdateRowsSetwise(QStringLiteral("gz_monthemp"), P_Id, {QStringLiteral("MonthTotal"), QStringLiteral("MonthPayment")},
                                  {QStringLiteral("integer"), QStringLiteral("float"), QStringLiteral("float")}, months) != toWrite)
                throw EDatabaseError(QStringLiteral("工资表没有保存: 有的员工的月工资记录已不存在, 请刷新工资表后再保存."));
            // The history is written in the same transaction, after both updates.
            TChangeLog::Write(history);
            if (OnProgress)
                OnProgress(2, 2);
            written = toWrite;
            return true;
        }
        TDBParameters params;
        params.reserve(int(nCols) + 1);
        int done = 0;
        for (const TPending &p : pending) {
            if (!p.write)
                continue;
            // Builds the error for this row, naming its row number (counted from 1) and the
            // employee.
            const auto rowFailed = [&](const QString &why) {
                return EDatabaseError(QStringLiteral("第%1行 (%2) 保存失败, 工资表没有保存:\r\n%3")
                                          .arg(p.row + 1).arg(VarToStr(CellValue(p.row, EmpNameFld)), why));
            };
            try {
                if (!itemSql.isEmpty()) {
                    params.clear();
                    for (size_t i = 0; i < nCols; ++i)
                        params.append(MakeParam(m_cols[i].item.FieldName, p.merged[i]));
                    params.append(MakeParam(P_Id, p.id));
                    // Each statement must update exactly one row.
                    if (Session.Execute(itemSql, params) != 1)
                        throw rowFailed(QStringLiteral("该行已不存在"));
                }
                if (Session.Execute(monthSql, {MakeParam(QStringLiteral("MonthTotal"), p.merged[iTotal]),
                                               MakeParam(QStringLiteral("MonthPayment"), p.merged[iPay]),
                                               MakeParam(P_Id, CellValue(p.row, MonthempIdFld))}) != 1)
                    throw rowFailed(QStringLiteral("该员工的月工资记录已不存在"));
            } catch (const EDatabaseError &e) {
                // Errors that already carry a row text (they start with 第) are passed on as they
                // are. Any other database error is wrapped with this row's number and name.
                if (e.message().startsWith(QStringLiteral("第")))
                    throw;
                throw rowFailed(e.message());
            }
            ++written;
            if (OnProgress)
                OnProgress(toWrite, ++done);
        }
        TChangeLog::Write(history);
        return true;
    });
    // A refused or failed save leaves the sheet and m_read as they were, so the same rows stay
    // pending.
    if (!saved)
        return false;
    // The sheet now shows the rows as stored, other workstations' values included.
    for (TPending &p : pending) {
        bool differs = false;
        for (size_t i = 0; i < nCols + 2 && !differs; ++i)
            differs = !GzSameValue(p.merged[i], p.mine[i]);
        // Only rows whose merged values differ from the sheet's are edited. Only typed columns and
        // net pay are set; formula columns follow from calcRow.
        if (differs) {
            MoveTo(p.row);
            Edit();
            for (size_t i = 0; i < nCols; ++i)
                if (m_cols[i].stored == m_cols[i].shown)
                    m_cols[i].stored->SetValue(p.merged[i]);
            MonthPaymentFld->SetValue(p.merged[iPay]);
            Post();
        }
        // m_read takes the merged values, so saved rows no longer differ and the next save skips
        // them.
        m_read.insert(p.id, std::move(p.merged));
    }
    // LastSaveText reports this count against the sheet's row count.
    m_lastSavedRows = written;
    return true;
}

bool TgzAccountableSet::AddEmployee(int year, int month, const RgzAccount &account, int empId)
{
    const QString table = checkedTable(account.Acountable);
    const TDBParameters ym{MakeParam(P_YearX, year), MakeParam(P_MonthX, month)};
    int monthempId = 0, rowId = 0;
    // Defaults are read before the transaction, from the items as stored.
    const TgzRowDefaults defaults = GzRowDefaults(account.Id);
    const bool added = AllOrNothing([&] {
        // A locked month refuses the addition.
        if (MonthLockedNow(year, month)) {
            ShowMonthLocked(year, month);
            return false;
        }
        // gz_monthemp is locked before the duplicate check, so two additions of the same employee
        // to one month cannot both pass it.
        LockTable(QStringLiteral("gz_monthemp"));
        TDBParameters p = ym;
        p.append(MakeParam(QStringLiteral("EmpId"), empId));
        // An employee who already has a month row for that month is refused, whichever set the row
        // belongs to.
        if (VarToInt(Session.SelectValue(QStringLiteral("select me.Id from gz_monthemp me, gz_month m where me.MonthId=m.Id "
                                                        "and m.YearX=:YearX and m.MonthX=:MonthX and me.EmpId=:EmpId"), p)) > 0) {
            InfoMessage(QStringLiteral("该员工已存在,不允许重复添加"));
            return false;
        }
        const int monthId = VarToInt(Session.SelectValue(
            QStringLiteral("select Id from gz_month where YearX=:YearX and MonthX=:MonthX"), ym));
        if (monthId <= 0) {
            InfoMessage(QStringLiteral("该月工资已不存在, 不能添加"));
            return false;
        }
        // The month row's key is drawn under the lock. The insert below copies the employment from
        // empjoin; it fails, undoing everything, when the employee has no empjoin row.
        monthempId = NewKey(QStringLiteral("gz_monthemp"), P_Id);
        // The employee's employment as it is now is frozen into the month row.
        if (!ExecuteOne(QStringLiteral("insert into gz_monthemp(Id, MonthId, EmpId, EmpDeptId, EmpDuty, EmployType, Joindate, "
                                       "Gangchi, GangchiBZ, Jineng, JinengBZ) select :Id, :MonthId, EmpId, DutyDeptId, "
                                       "DutyName, EmployType, JoinDate, Gangchi, GangchiBZ, Jineng, JinengBZ from empjoin "
                                       "where EmpId=:EmpId"),
                        {MakeParam(P_Id, monthempId), MakeParam(QStringLiteral("MonthId"), monthId),
                         MakeParam(QStringLiteral("EmpId"), empId)}))
            return false;
        LockTable(table);
        rowId = NewKey(table, P_Id);
        // The salary row starts with the item defaults. Example: with Columns ", f12" the
        // statement becomes insert into T(Id, MonthempId, f12)values(:Id, :MonthempId, :Df12).
        return ExecuteOne(QStringLiteral("insert into %1(Id, MonthempId%2)values(:Id, :MonthempId%3)").arg(table, defaults.Columns, defaults.Values),
                          TDBParameters{MakeParam(P_Id, rowId), MakeParam(QStringLiteral("MonthempId"), monthempId)} + defaults.Params);
    });
    // When the sheet is not open, nothing more is done; otherwise the new row is appended in
    // memory.
    if (!added || !Active())
        return added;
    // The new row in memory, as the sheet would read it.
    TSqlSet one;
    one.Open(QStringLiteral("select me.*, e.Name as EmpName, ej.Code as EmpCode, ej.BankId, ej.YiBaoId, ej.YangBaoId "
                            "from gz_monthemp me, employee e, empjoin ej where me.EmpId=e.Id and ej.EmpId=e.Id and me.Id=:Id"),
             {MakeParam(P_Id, monthempId)});
    // The appended row has no entry in m_read, so SaveSheet treats all its values as this sheet's
    // changes.
    Append();
    IdFld->SetValue(rowId);
    YearXFld->SetValue(year);
    MonthXFld->SetValue(month);
    MonthempIdFld->SetValue(monthempId);
    // Fields are copied by name from the month row's query; a field the query lacks is left empty.
    for (TField *f : {EmpIdFld, EmpNameFld, EmpCodeFld, EmpDeptIdFld, EmpDutyFld, EmployTypeFld, JoindateFld, GangchiFld,
                      GangchiBZFld, JinengFld, JinengBZFld, BankIdFld, YiBaoIdFld, YangBaoIdFld})
        if (TField *src = one.FindField(f->FieldName()))
            f->SetValue(src->Value());
    // Parameter names are D plus the field name, so mid(1) turns Df12 back into f12.
    for (const TDBParameter &p : defaults.Params)
        if (TField *f = FindField(p.Name.mid(1)))
            f->SetValue(p.Value);
    Post();
    return true;
}

bool TgzAccountableSet::RemoveRow(const QString &tableName, int id)
{
    // The name is checked before it is pasted into any statement.
    const QString table = checkedTable(tableName);
    return AllOrNothing([&] {
        TSqlSet row;
        row.Open(QStringLiteral("select d.MonthempId, m.YearX, m.MonthX from %1 d, gz_monthemp me, gz_month m "
                                "where d.MonthempId=me.Id and me.MonthId=m.Id and d.Id=:Id").arg(table),
                 {MakeParam(P_Id, id)});
        // A key with no salary row returns false and deletes nothing.
        if (row.IsEmpty())
            return false;
        const int year = row.FieldByName(P_YearX)->AsInteger(), month = row.FieldByName(P_MonthX)->AsInteger();
        if (MonthLockedNow(year, month)) {
            ShowMonthLocked(year, month);
            return false;
        }
        // The salary row is deleted first, then its month row. Each must delete exactly one row;
        // otherwise neither deletion is kept.
        return ExecuteOne(QStringLiteral("delete from %1 where Id=:Id").arg(table), {MakeParam(P_Id, id)})
            && ExecuteOne(QStringLiteral("delete from gz_monthemp where Id=:Id"),
                          {MakeParam(P_Id, row.FieldByName(QStringLiteral("MonthempId"))->AsInteger())});
    });
}
