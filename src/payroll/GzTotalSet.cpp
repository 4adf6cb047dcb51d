/*
 * Builds read-only payroll totals. Each total first loads its objects (employees, departments,
 * account sets or employment types) in display order. It then runs one grouped query over the
 * stored month rows, restricted by PayrollRightsCondition, and adds each result row into the
 * matching object's bucket. Groups that match no known department or employee go into one extra
 * final row. publish then rebuilds the dataset through refill, one row per object, and sets
 * InTotal so that GrandTotal adds each amount once even though parent departments repeat their
 * children's sums.
 */
#include "payroll/GzTotalSet.h"

#include "data/hxLib.h"
#include "payroll/GzDbs.h"
#include "payroll/GzFormula.h"
#include "personnel/Department.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// Index 0 is January, matching sum[0] in addMonth; MonthNames give the field names, MonthLabels
// the shown labels.
const char *const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const MonthLabels[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                     "七月", "八月", "九月", "十月", "十一月", "十二月"};

// Money as the totals show it: empty for none, else two decimals.
QString moneyText(const TField &, const QVariant &v)
{
    // A null value is a sum that GzRoundedSum turned into "none", so the cell stays blank instead
    // of showing 0.00.
    return v.isNull() ? QString() : QString::number(VarToFloat(v), 'f', 2);
}

// The year and month bounds on gz_month (alias m), as parameters.
QString periodCondition(const TgzPeriod &p, TDBParameters &params)
{
    // Every piece starts with " and " so it can follow an existing where clause; a bound of 0 adds
    // neither text nor parameter, e.g. {Y, 0, 0, 0} adds only the Year1 lower bound and its one
    // parameter.
    QString cond;
    auto bound = [&](int value, const char *text, const char *name) {
        if (value == 0)
            return;
        cond += QString::fromLatin1(text);
        params.append(MakeParam(QString::fromLatin1(name), value));
    };
    bound(p.Year1, " and m.YearX >= :Year1", "Year1");
    bound(p.Year2, " and m.YearX <= :Year2", "Year2");
    bound(p.Month1, " and m.MonthX >= :Month1", "Month1");
    bound(p.Month2, " and m.MonthX <= :Month2", "Month2");
    return cond;
}

// Which departments a month row's department code counts in: every department whose code
// begins the row's code (a department includes everything below it). A code that no
// department begins counts in none: the caller puts it into the final row.
class TDeptRollup {
public:
    // Indices are positions in codes, which loadDepartments keeps equal to positions in its
    // objects vector.
    explicit TDeptRollup(const QStringList &codes)
    {
        for (int i = 0; i < codes.size(); ++i)
            m_index.insert(codes.at(i), i);
        m_root.resize(codes.size());
        for (int i = 0; i < codes.size(); ++i)
            m_root[i] = targetsOf(codes.at(i), false).isEmpty();
    }
    // Departments a code counts in (memoised: a sheet has few distinct codes).
    const QVector<int> &Targets(const QString &code)
    {
        // Each distinct code is resolved once per total; later rows with the same code reuse the
        // cached list.
        auto it = m_cache.constFind(code);
        if (it == m_cache.constEnd())
            it = m_cache.insert(code, targetsOf(code, true));
        return *it;
    }
    // A department no other department of the list includes: the grand total adds these.
    bool IsRoot(int i) const { return m_root.at(i); }

private:
    QVector<int> targetsOf(const QString &code, bool withItself) const
    {
        QVector<int> out;
        // Prefix lengths 1..size include the code itself, 1..size-1 exclude it. With departments
        // "01" and "0102", code "010203" maps to both, code "0102" with itself maps to both, and
        // without itself only to "01", so "0102" is not a root.
        const int last = withItself ? int(code.size()) : int(code.size()) - 1;
        for (int len = 1; len <= last; ++len) {
            // One hash lookup per prefix length, so the cost follows the code's length, not the
            // number of departments.
            const auto it = m_index.constFind(code.left(len));
            if (it != m_index.constEnd())
                out.append(*it);
        }
        return out;
    }
    QHash<QString, int> m_index;
    QHash<QString, QVector<int>> m_cache;
    QVector<bool> m_root;
};

// The departments as objects of a total, in code order (their path or name), each marked
// whether a grand total adds it; returns how month-row codes roll up into them.
template <class TObj>
TDeptRollup loadDepartments(QVector<TObj> &objects, bool withPath)
{
    QStringList codes;
    // Ordered by Code so parents come before their children, and object i always matches codes[i].
    QSqlQuery d = Session.Select(QStringLiteral("select Code, Name from department order by Code"));
    while (d.next()) {
        codes << VarToStr(d.value(0));
        // With paths (ItemsByDepartment), the path is shown and the name is used only when the
        // path is empty.
        const QString path = withPath ? DeptSet.PathOf(codes.last()) : QString();
        objects.append(TObj{codes.last(), path.isEmpty() ? VarToStr(d.value(1)) : path});
    }
    TDeptRollup rollup(codes);
    for (int i = 0; i < objects.size(); ++i)
        objects[i].root = rollup.IsRoot(i);
    return rollup;
}

// Every employee (left or not) as objects of a total in code order, those of a department
// (and below) when one is given; returns the object of each employee Id.
template <class TObj>
QHash<int, int> loadEmployees(QVector<TObj> &objects, const QString &deptCode = QString())
{
    // Maps employee Id to the index of its object, for matching the grouped rows.
    QHash<int, int> byEmp;
    TDBParameters params;
    QString cond;
    if (!deptCode.isEmpty()) {
        // A prefix match on the department code takes in sub-departments as well.
        cond = QStringLiteral(" and ej.DutyDeptId like :DeptPrefix");
        params.append(MakeParam(QStringLiteral("DeptPrefix"), QString(deptCode + QLatin1Char('%'))));
    }
    QSqlQuery e = Session.Select(QStringLiteral("select ej.Code, e.Name, e.Id from employee e, empjoin ej "
                                                "where e.Id=ej.EmpId%1 order by ej.Code, e.Id").arg(cond),
                                 params);
    while (e.next()) {
        // The object index is taken before the append, so it points at the object appended next.
        byEmp.insert(VarToInt(e.value(2)), int(objects.size()));
        objects.append(TObj{VarToStr(e.value(0)), VarToStr(e.value(1))});
    }
    return byEmp;
}

} // namespace

QString GzOrphanDeptName() { return QStringLiteral("(部门已不存在)"); }
QString GzOrphanEmpName() { return QStringLiteral("(职员已不存在)"); }

QVariant GzRoundedSum(double value)
{
    // Sums that round to zero become null, so e.g. 0.004 shows as an empty cell, not 0.00.
    const double r = RoundShown(value, 2);
    return r == 0 ? QVariant() : QVariant(r);
}

// ---------------------------------------------------------------------------------------------
// TgzTotalSet

bool TgzTotalSet::InGrandTotal(int row) const { return VarToBool(CellValue(row, InTotalFld)); }

double TgzTotalSet::GrandTotal(const TField *f) const
{
    // Only rows flagged InTotal are added, so a parent department and its children are not counted
    // twice.
    double sum = 0;
    for (int r = 0; r < RecordCount(); ++r)
        if (InGrandTotal(r))
            sum += VarToFloat(CellValue(r, f));
    return sum;
}

void TgzTotalSet::finishFields()
{
    // InTotal is added after each subclass's own fields, which makes it last; CreateDataSet must
    // come after every AddFieldDef, so subclass constructors call this at their end.
    InTotalFld = AddFieldDef(ftBoolean, QStringLiteral("InTotal"), 0, false);
    CreateDataSet();
}

void TgzTotalSet::refill(int count, const std::function<void(int)> &fillRow)
{
    // If Append, fillRow or Post throws, the pending edit is cancelled, the controls are enabled
    // again and the exception goes on to the caller.
    DisableControls();
    try {
        DeleteAllRows();
        for (int i = 0; i < count; ++i) {
            Append();
            fillRow(i);
            Post();
            DoProgress(count, i + 1);
        }
        First();
    } catch (...) {
        CancelEdits();
        EnableControls();
        throw;
    }
    EnableControls();
}

// ---------------------------------------------------------------------------------------------
// TgzTotalByMonthSet

TgzTotalByMonthSet::TgzTotalByMonthSet(QObject *parent) : TgzTotalSet(parent)
{
    SetName(QStringLiteral("gzTotalByMonth"));
    ItemIdFld = AddFieldDef(ftWideString, QStringLiteral("ItemId"), 50, false, QStringLiteral("项目编码"));
    ItemNameFld = AddFieldDef(ftWideString, QStringLiteral("ItemName"), 100, true, QStringLiteral("项目名称"));
    ItemNameFld->SetDisplayWidth(140);
    for (int m = 0; m < 12; ++m) {
        MonthFld[size_t(m)] = AddFieldDef(ftFloat, QString::fromLatin1(MonthNames[m]), 0, true, QString::fromUtf8(MonthLabels[m]));
        MonthFld[size_t(m)]->SetMask(TFieldMask::Money);
        MonthFld[size_t(m)]->OnGetText = moneyText;
        MonthFld[size_t(m)]->SetMoney();
    }
    TotFld = AddFieldDef(ftFloat, QStringLiteral("Tot"), 0, true, QStringLiteral("合计"));
    TotFld->SetMask(TFieldMask::Money);
    TotFld->OnGetText = moneyText;
    TotFld->SetMoney();
    finishFields();
}

void TgzTotalByMonthSet::publish(const QVector<TObject> &objects)
{
    // Rows follow the order of objects; objects with no groups get null sums from GzRoundedSum(0)
    // and show as empty.
    refill(int(objects.size()), [&](int i) {
        const TObject &o = objects.at(i);
        ItemIdFld->SetValue(o.id);
        ItemNameFld->SetValue(o.name);
        for (int m = 0; m < 12; ++m)
            MonthFld[size_t(m)]->SetValue(GzRoundedSum(o.sum[size_t(m)]));
        TotFld->SetValue(GzRoundedSum(o.sum[12]));
        InTotalFld->SetValue(o.root);
    });
}

namespace {

// Adds one grouped base row (month, amount) into an object's bucket.
template <class TObj>
void addMonth(TObj &o, int month, double amount)
{
    // A month outside 1..12 still goes into the year total at index 12, only no month column gets
    // it.
    if (month >= 1 && month <= 12)
        o.sum[size_t(month - 1)] += amount;
    o.sum[12] += amount;
    o.any = true;
}

} // namespace

void TgzTotalByMonthSet::TotalByEmployee(int year1, int year2)
{
    StartTiming();
    QVector<TObject> objects;
    // Every employee gets a row, including those with no pay in the period or outside the
    // operator's rights.
    const QHash<int, int> byEmp = loadEmployees(objects);
    TDBParameters params;
    // Month bounds are 0, so whole years are taken between year1 and year2.
    const QString cond = periodCondition({year1, year2, 0, 0}, params) + PayrollRightsCondition(QStringLiteral("me.EmpDeptId"), params);
    QSqlQuery q = Session.Select(QStringLiteral("select me.EmpId, m.MonthX, sum(me.MonthTotal) from gz_monthemp me, gz_month m "
                                                "where me.MonthId=m.Id%1 group by me.EmpId, m.MonthX").arg(cond), params);
    // Collects groups whose EmpId matches no employee; it is appended only when it received a
    // group, and root defaults to true, so it counts in the grand total.
    TObject orphan{QString(), GzOrphanEmpName()};
    while (q.next()) {
        const auto it = byEmp.constFind(VarToInt(q.value(0)));
        addMonth(it == byEmp.constEnd() ? orphan : objects[*it], VarToInt(q.value(1)), VarToFloat(q.value(2)));
    }
    if (orphan.any)
        objects.append(orphan);
    publish(objects);
    StopTiming();
}

void TgzTotalByMonthSet::TotalByDepartment(int year1, int year2)
{
    StartTiming();
    QVector<TObject> objects;
    TDeptRollup rollup = loadDepartments(objects, false);
    TDBParameters params;
    const QString cond = periodCondition({year1, year2, 0, 0}, params) + PayrollRightsCondition(QStringLiteral("me.EmpDeptId"), params);
    QSqlQuery q = Session.Select(QStringLiteral("select me.EmpDeptId, m.MonthX, sum(me.MonthTotal) from gz_monthemp me, gz_month m "
                                                "where me.MonthId=m.Id%1 group by me.EmpDeptId, m.MonthX").arg(cond), params);
    TObject orphan{QString(), GzOrphanDeptName()};
    while (q.next()) {
        const int month = VarToInt(q.value(1));
        const double amount = VarToFloat(q.value(2));
        // A group's amount goes into every department on its code's prefix chain, e.g. code
        // "010203" adds to "01", "0102" and "010203"; an empty chain sends it to the orphan row.
        const QVector<int> &targets = rollup.Targets(VarToStr(q.value(0)));
        if (targets.isEmpty())
            addMonth(orphan, month, amount);
        for (int t : targets)
            addMonth(objects[t], month, amount);
    }
    if (orphan.any)
        objects.append(orphan);
    publish(objects);
    StopTiming();
}

void TgzTotalByMonthSet::TotalByAccount(int year1, int year2)
{
    StartTiming();
    QVector<TObject> objects;
    // One query per account set; a set with an empty table name still gets a row, with empty sums.
    for (const RgzAccount &a : TgzAccountSet::AllAccounts()) {
        TObject o{QString::number(a.Id), a.AcountName};
        if (!a.Acountable.isEmpty()) {
            TDBParameters params;
            const QString cond = periodCondition({year1, year2, 0, 0}, params)
                               + PayrollRightsCondition(QStringLiteral("me.EmpDeptId"), params);
            // Joining the set's own salary table by MonthempId keeps only the month rows that
            // belong to this set.
            QSqlQuery q = Session.Select(QStringLiteral("select m.MonthX, sum(me.MonthTotal) from gz_monthemp me, gz_month m, %1 t "
                                                        "where me.MonthId=m.Id and me.Id=t.MonthempId%2 group by m.MonthX")
                                             .arg(a.Acountable, cond),
                                         params);
            while (q.next())
                addMonth(o, VarToInt(q.value(0)), VarToFloat(q.value(1)));
        }
        objects.append(o);
    }
    publish(objects);
    StopTiming();
}

// ---------------------------------------------------------------------------------------------
// TgzTotalByItemSet

TgzTotalByItemSet::TgzTotalByItemSet(const RgzAccount &account, QObject *parent) : TgzTotalSet(parent), Account(account)
{
    SetName(QStringLiteral("gzTotalByItem"));
    // Only numeric and integer items become columns; Items, ItemFlds and the sum columns of
    // groups() all follow this order.
    for (const RgzAccountfield &f : TgzAccountfieldsSet::ReadItems(account.Id))
        if (f.FieldType == gzNumeric || f.FieldType == gzInteger)
            Items.append(f);
    ObjectIdFld = AddFieldDef(ftWideString, QStringLiteral("ObjectId"), 50, true, QStringLiteral("编码"));
    ObjectNameFld = AddFieldDef(ftWideString, QStringLiteral("ObjectName"), 150, true, QStringLiteral("项目"));
    ObjectNameFld->SetDisplayWidth(160);
    for (const RgzAccountfield &f : Items) {
        TField *fld = AddFieldDef(f.FieldType == gzInteger ? ftInteger : ftFloat, f.FieldName, 0, true, f.FieldLabel);
        fld->SetMask(TFieldMask::Money);
        // Amounts with the item's decimals (whole numbers for integer items).
        const int places = f.FieldType == gzInteger ? 0 : qBound(0, f.Xiaoshu, 12);
        fld->OnGetText = [places](const TField &, const QVariant &v) {
            return v.isNull() ? QString() : FormatShown(VarToFloat(v), places);
        };
        fld->SetMoney(places);
        ItemFlds.append(fld);
    }
    AmountFld = AddFieldDef(ftFloat, QStringLiteral("Amount"), 0, true, QStringLiteral("合计"));
    AmountFld->SetMask(TFieldMask::Money);
    AmountFld->OnGetText = moneyText;
    AmountFld->SetMoney();
    RenchiFld = AddFieldDef(ftInteger, QStringLiteral("Renchi"), 0, true, QStringLiteral("人次"));
    finishFields();
}

QSqlQuery TgzTotalByItemSet::groups(const QString &keyColumn, const QString &extraCondition, const TDBParameters &extraParams,
                                    const TgzPeriod &period) const
{
    // Column layout: 0 the key, 1..n the item sums, n+1 the gross total, n+2 the count; with 3
    // items, the gross total is column 4 and the count column 5, as addGroup reads them.
    QString sums;
    for (const RgzAccountfield &f : Items)
        sums += QStringLiteral(", sum(t.%1)").arg(f.FieldName);
    sums += QStringLiteral(", sum(me.MonthTotal), count(*)");
    TDBParameters params = extraParams;
    const QString cond = extraCondition + periodCondition(period, params)
                       + PayrollRightsCondition(QStringLiteral("me.EmpDeptId"), params);
    // Grouping and ordering by the key column, so groups come in key order, which
    // ItemsByEmployType keeps as its row order.
    return Session.Select(QStringLiteral("select %1%2 from gz_month m, gz_monthemp me, %3 t "
                                         "where m.Id=me.MonthId and me.Id=t.MonthempId%4 group by %1 order by %1")
                              .arg(keyColumn, sums, Account.Acountable, cond),
                          params);
}

void TgzTotalByItemSet::addGroup(TObject &o, const QSqlQuery &q) const
{
    // The buckets are sized on first use to the item count plus one for the gross total.
    if (o.sum.isEmpty())
        o.sum.fill(0, Items.size() + 1);
    // The bound i <= Items.size() takes in the gross total, read from q.value(n+1).
    for (int i = 0; i <= Items.size(); ++i)
        o.sum[i] += VarToFloat(q.value(i + 1));
    // count(*) counts the month rows of the group, added up as the 人次 column.
    o.renchi += VarToInt64(q.value(Items.size() + 2));
    o.any = true;
}

void TgzTotalByItemSet::publish(const QVector<TObject> &objects)
{
    refill(int(objects.size()), [&](int i) {
        const TObject &o = objects.at(i);
        ObjectIdFld->SetValue(o.id);
        ObjectNameFld->SetValue(o.name);
        // Objects that received no group keep their sum cells null, showing code and name only.
        if (o.any) {
            for (int k = 0; k < Items.size(); ++k)
                ItemFlds[k]->SetValue(GzRoundedSum(o.sum[k]));
            AmountFld->SetValue(GzRoundedSum(o.sum[Items.size()]));
            RenchiFld->SetValue(o.renchi);
        }
        InTotalFld->SetValue(o.root);
    });
}

void TgzTotalByItemSet::ItemsByDepartment(const TgzPeriod &period)
{
    StartTiming();
    QVector<TObject> objects;
    TDeptRollup rollup = loadDepartments(objects, true);
    // No extra condition: every department's rows are grouped and then rolled up by code prefix.
    QSqlQuery q = groups(QStringLiteral("me.EmpDeptId"), QString(), {}, period);
    TObject orphan{QString(), GzOrphanDeptName()};
    while (q.next()) {
        const QVector<int> &targets = rollup.Targets(VarToStr(q.value(0)));
        if (targets.isEmpty())
            addGroup(orphan, q);
        for (int t : targets)
            addGroup(objects[t], q);
    }
    if (orphan.any)
        objects.append(orphan);
    publish(objects);
    StopTiming();
}

void TgzTotalByItemSet::ItemsByEmployee(const TgzPeriod &period, const QString &deptCode)
{
    StartTiming();
    QVector<TObject> objects;
    const QHash<int, int> byEmp = loadEmployees(objects, deptCode);
    // With a department only its employees' rows are grouped, not the whole company's.
    QString cond;
    TDBParameters params;
    if (!deptCode.isEmpty()) {
        // Same prefix rule as loadEmployees, applied to the employees' current department via
        // empjoin, not to the month row's department.
        cond = QStringLiteral(" and me.EmpId in (select EmpId from empjoin where DutyDeptId like :DeptPrefix)");
        params.append(MakeParam(QStringLiteral("DeptPrefix"), QString(deptCode + QLatin1Char('%'))));
    }
    QSqlQuery q = groups(QStringLiteral("me.EmpId"), cond, params, period);
    // Without a department every group has its row: those of employees deleted since go last.
    TObject orphan{QString(), GzOrphanEmpName()};
    while (q.next()) {
        const auto it = byEmp.constFind(VarToInt(q.value(0)));
        if (it != byEmp.constEnd())
            addGroup(objects[*it], q);
        else if (deptCode.isEmpty())
            addGroup(orphan, q);
    }
    if (orphan.any)
        objects.append(orphan);
    publish(objects);
    StopTiming();
}

void TgzTotalByItemSet::ItemsByEmployType(const TgzPeriod &period, const QString &deptCode)
{
    StartTiming();
    QString cond;
    TDBParameters params;
    if (!deptCode.isEmpty()) {
        // Here the filter uses the department stored on each month row, so rows count by where the
        // employee was paid.
        cond = QStringLiteral(" and me.EmpDeptId like :DeptPrefix");
        params.append(MakeParam(QStringLiteral("DeptPrefix"), QString(deptCode + QLatin1Char('%'))));
    }
    QVector<TObject> objects;
    QSqlQuery q = groups(QStringLiteral("me.EmployType"), cond, params, period);
    while (q.next()) {
        // The id is a running number 1, 2, … in query order; the name is the employment type
        // itself, and each group becomes its own object.
        TObject o{QString::number(objects.size() + 1), VarToStr(q.value(0))};
        addGroup(o, q);
        objects.append(o);
    }
    publish(objects);
    StopTiming();
}
