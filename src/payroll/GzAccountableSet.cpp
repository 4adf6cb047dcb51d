#include "payroll/GzAccountableSet.h"

#include "data/hxLib.h"
#include "payroll/GzDbs.h"
#include "personnel/Department.h"

#include <QRegularExpression>
#include <cmath>

namespace {

const QString P_Id = QStringLiteral("Id");
const QString P_YearX = QStringLiteral("YearX");
const QString P_MonthX = QStringLiteral("MonthX");

} // namespace

TgzAccountableSet::TgzAccountableSet(const RgzAccount &account, QObject *parent)
    : TQuerySet(parent), Account(account)
{
    SetName(QStringLiteral("gzAccountable"));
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
    m_dept = new TDeptIdField(this, QStringLiteral("EmpDeptId"), QStringLiteral("EmpDeptName"), QStringLiteral("EmpDeptPath"));
    EmpDeptIdFld = fixed(m_dept->Field());
    fixed(m_dept->NameFld());
    fixed(m_dept->PathFld());
    EmpDutyFld = fixed(AddField(ftWideString, QStringLiteral("EmpDuty"), 50, true, QStringLiteral("岗位")));
    EmployTypeFld = fixed(AddField(ftWideString, QStringLiteral("EmployType"), 50, true, QStringLiteral("用工形式")));
    JoindateFld = fixed(AddField(ftDateTime, QStringLiteral("Joindate"), -1, true, QStringLiteral("入职日期")));
    AgeOfWorkFld = fixed(AddCalcField(ftInteger, QStringLiteral("AgeOfWork"), -1, true, QStringLiteral("工龄")));
    GangchiFld = fixed(AddField(ftWideString, QStringLiteral("Gangchi"), 50, true, QStringLiteral("岗次")));
    GangchiBZFld = fixed(AddField(ftFloat, QStringLiteral("GangchiBZ"), -1, true, QStringLiteral("岗次标准")));
    JinengFld = fixed(AddField(ftWideString, QStringLiteral("Jineng"), 50, true, QStringLiteral("技能")));
    JinengBZFld = fixed(AddField(ftFloat, QStringLiteral("JinengBZ"), -1, true, QStringLiteral("技能标准")));
    BankIdFld = AddField(ftWideString, QStringLiteral("BankId"), 50, true, QStringLiteral("工资帐号"));
    YiBaoIdFld = AddField(ftWideString, QStringLiteral("YiBaoId"), 50, true, QStringLiteral("医保帐号"));
    YangBaoIdFld = AddField(ftWideString, QStringLiteral("YangBaoId"), 50, true, QStringLiteral("养保帐号"));

    Items.OpenItems(Account.Id);
    const RgzAccountfields items = Items.Items();
    for (int k = 0; k < items.size(); ++k) {
        const RgzAccountfield &it = items.at(k);
        TFieldType type;
        switch (it.FieldType) {
        case gzNumeric: type = ftFloat; break;
        case gzText: type = ftWideString; break;
        case gzInteger: type = ftInteger; break;
        default: continue;
        }
        const int size = type == ftWideString ? 50 : -1;
        TItemColumn c;
        c.item = it;
        c.slot = k;
        if (it.HasFormula()) {
            c.stored = AddField(type, it.FieldName, size, false, it.FieldLabel + QStringLiteral("物理"));
            c.shown = fixed(AddCalcField(type, it.FieldName + QLatin1Char('c'), size, true, it.FieldLabel));
            c.shown->SetDisplayWidth(75);
            c.problem = FormulaProblem(items, k, &c.formula);
        } else {
            c.stored = c.shown = AddField(type, it.FieldName, size, true, it.FieldLabel);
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
        }
        m_cols.push_back(std::move(c));
    }
    MonthPaymentFld = AddField(ftFloat, QStringLiteral("MonthPayment"), -1, true, QStringLiteral("实发"));
    m_monthTotal = AddField(ftFloat, QStringLiteral("MonthTotal"), -1, false);
    // Slots follow the item list (items without a field keep an empty slot), then the row words.
    m_slots.resize(size_t(items.size() + gzRowWordCount));
    SetOnCalcFields([this](TDataSet &) { calcRow(); });
}

TgzAccountableSet::~TgzAccountableSet() { delete m_dept; }

QString TgzAccountableSet::checkedTable(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^gz_accoutable[0-9]+$"));
    if (!re.match(name).hasMatch())
        throw EDatabaseError(QStringLiteral("账套表名无效: %1").arg(name));
    return name;
}

bool TgzAccountableSet::IsFixedColumn(const TField *field) const
{
    return field && FixedFields.contains(field->FieldName() + QLatin1Char(','));
}

void TgzAccountableSet::OpenSheet(int year, int month, const QString &deptCode, bool showStored, int empId,
                                  const QString &duty, const QString &employType)
{
    ShowStored = showStored;
    QString cond;
    TDBParameters params;
    if (empId > 0) {
        cond += QStringLiteral(" and e.Id=:EmpId");
        params.append(MakeParam(QStringLiteral("EmpId"), empId));
    }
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
    if (year != 0) {
        cond += QStringLiteral(" and m.YearX=:YearX");
        params.append(MakeParam(P_YearX, year));
    }
    if (month != 0) {
        cond += QStringLiteral(" and m.MonthX=:MonthX");
        params.append(MakeParam(P_MonthX, month));
    }
    cond += PayrollRightsCondition(QStringLiteral("me.EmpDeptId"), params);
    const QString sql = QStringLiteral(
        "select d.*, e.Name as EmpName, ej.Code as EmpCode, ej.BankId, ej.YiBaoId, ej.YangBaoId, me.EmpId, me.EmpDeptId, "
        "me.EmpDuty, me.EmployType, me.Joindate, me.Gangchi, me.GangchiBZ, me.Jineng, me.JinengBZ, me.MonthTotal, "
        "me.MonthPayment, m.YearX, m.MonthX from %1 d, gz_month m, gz_monthemp me, employee e, empjoin ej "
        "where d.MonthempId=me.Id and me.MonthId=m.Id and me.EmpId=e.Id and e.Id=ej.EmpId%2 "
        "order by m.YearX, m.MonthX, me.EmpDeptId, d.Id").arg(checkedTable(Account.Acountable), cond);
    m_errors.clear();
    m_reported.clear();
    m_opening = true;
    try {
        Open(sql, params);
    } catch (...) {
        m_opening = false;
        throw;
    }
    m_opening = false;
    rememberSaved();
    if (!m_errors.isEmpty())
        InfoMessage(m_errors.join(QStringLiteral("\r\n\r\n")));
}

namespace {
// A value as SaveSheet writes it: numbers rounded to the item's decimals.
QVariant savedForm(const TgzAccountableSet::TItemColumn &c, const QVariant &v)
{
    if (v.isNull() || c.item.IsTextItem())
        return v;
    return RoundShown(VarToFloat(v), qBound(0, c.item.Xiaoshu, 12));
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const int ta = a.typeId(), tb = b.typeId();
    if (ta == QMetaType::QString || tb == QMetaType::QString)
        return a.toString() == b.toString();
    return VarToFloat(a) == VarToFloat(b);
}
} // namespace

std::vector<QVariant> TgzAccountableSet::rowValues(int row) const
{
    std::vector<QVariant> out;
    out.reserve(m_cols.size() + 2);
    for (const TItemColumn &c : m_cols)
        out.push_back(savedForm(c, CellValue(row, c.stored)));
    out.push_back(CellValue(row, m_monthTotal));
    out.push_back(CellValue(row, MonthPaymentFld));
    return out;
}

void TgzAccountableSet::rememberSaved()
{
    m_saved.clear();
    const int count = RecordCount();
    m_saved.reserve(count);
    for (int r = 0; r < count; ++r)
        m_saved.insert(VarToInt(CellValue(r, IdFld)), rowValues(r));
}

void TgzAccountableSet::report(const QString &key, const QString &text)
{
    if (m_reported.contains(key))
        return;
    m_reported.insert(key);
    m_errors.append(text);
    if (!m_opening)   // while reading, OpenSheet shows them all at once
        InfoMessage(text);
}

void TgzAccountableSet::calcRow()
{
    const size_t nItems = m_slots.size() - gzRowWordCount;
    const QDate joined = JoindateFld->IsNull() ? QDate() : JoindateFld->AsDate();
    const int age = GzSetRowWords(&m_slots[nItems], YearXFld->AsInteger(), MonthXFld->AsInteger(), joined,
                                  EmpDutyFld->AsString(), EmployTypeFld->AsString());
    if (joined.isValid())
        AgeOfWorkFld->SetValue(age);

    bool halted = false;   // after a failing formula the row's later formula items stay empty
    auto setSlot = [&](size_t s, const TItemColumn &c, const QVariant &v) {
        if (c.item.IsTextItem())
            m_slots[s] = TgzValue::String(VarToStr(v));
        else
            m_slots[s] = TgzValue::Number(VarToFloat(v));
    };
    for (const TItemColumn &c : m_cols) {
        const size_t s = size_t(c.slot);
        if (!c.item.HasFormula()) {
            setSlot(s, c, c.stored->Value());
            continue;
        }
        if (ShowStored) {
            const QVariant v = c.stored->Value();
            if (!v.isNull())
                c.shown->SetValue(v);
            setSlot(s, c, v);
            continue;
        }
        setSlot(s, c, QVariant());
        if (halted)
            continue;
        if (!c.problem.isEmpty()) {
            report(c.problem, c.problem);
            halted = true;
            continue;
        }
        TgzValue result;
        QString why;
        QVariant value;
        const bool ok = c.formula.Evaluate(m_slots.data(), result, &why) && GzItemValue(c.item, result, &value, &why);
        if (!ok) {
            report(c.item.FieldLabel + QLatin1Char('\n') + why,
                   QStringLiteral("项目 %1 的公式有误: %2\r\n公式: %3\r\n职员: %4")
                       .arg(c.item.FieldLabel, why, c.item.FieldFormula, EmpNameFld->AsString()));
            halted = true;
            continue;
        }
        if (!value.isNull())
            c.shown->SetValue(value);
        setSlot(s, c, value);
    }
}

bool TgzAccountableSet::SaveSheet()
{
    if (!Active())
        return false;
    PostEdits();
    const QString table = checkedTable(Account.Acountable);
    // One statement text for every row, so it stays prepared.
    QString assign;
    for (const TItemColumn &c : m_cols)
        assign += QStringLiteral(", %1=:%1").arg(c.item.FieldName);
    const QString itemSql = assign.isEmpty() ? QString()
                                             : QStringLiteral("update %1 set %2 where Id=:Id").arg(table, assign.mid(2));
    const QString monthSql = QStringLiteral(
        "update gz_monthemp set MonthTotal=:MonthTotal, MonthPayment=:MonthPayment where Id=:Id");
    const int count = RecordCount();
    const int keep = CurrentRow();
    DisableControls();
    struct Restore {
        TgzAccountableSet &s;
        int row;
        ~Restore()
        {
            s.MoveTo(row);
            s.EnableControls();
        }
    } restore{*this, keep};

    std::vector<std::pair<int, std::vector<QVariant>>> written;
    const bool saved = AllOrNothing([&] {
        // A month locked meanwhile (here or at another workstation) is not written.
        QSet<QPair<int, int>> months;
        for (int r = 0; r < count; ++r)
            months.insert({VarToInt(CellValue(r, YearXFld)), VarToInt(CellValue(r, MonthXFld))});
        for (const auto &ym : months)
            if (MonthLockedNow(ym.first, ym.second)) {
                ShowMonthLocked(ym.first, ym.second);
                return false;
            }
        TDBParameters params;
        params.reserve(int(m_cols.size()) + 1);
        std::vector<QVariant> values;
        for (int r = 0; r < count; ++r) {
            params.clear();
            values.clear();
            QVariant total;
            for (const TItemColumn &c : m_cols) {
                const QVariant v = savedForm(c, CellValue(r, c.shown));
                if (c.item.IsTotal)
                    total = v;
                params.append(MakeParam(c.item.FieldName, v));
                values.push_back(v);
            }
            values.push_back(total);
            values.push_back(CellValue(r, MonthPaymentFld));
            const int rowId = VarToInt(CellValue(r, IdFld));
            const auto known = m_saved.constFind(rowId);
            if (known != m_saved.cend()
                && std::equal(values.begin(), values.end(), known->begin(), known->end(), sameValue)) {
                if (OnProgress)
                    OnProgress(count, r + 1);
                continue;
            }
            written.emplace_back(rowId, values);
            const auto rowFailed = [&](const QString &why) {
                return EDatabaseError(QStringLiteral("第%1行 (%2) 保存失败, 工资表没有保存:\r\n%3")
                                          .arg(r + 1).arg(VarToStr(CellValue(r, EmpNameFld)), why));
            };
            try {
                if (!itemSql.isEmpty()) {
                    params.append(MakeParam(P_Id, CellValue(r, IdFld)));
                    if (Session.Execute(itemSql, params) != 1)
                        throw rowFailed(QStringLiteral("该行已不存在"));
                }
                if (Session.Execute(monthSql, {MakeParam(QStringLiteral("MonthTotal"), total.isNull() ? QVariant() : total),
                                               MakeParam(QStringLiteral("MonthPayment"), CellValue(r, MonthPaymentFld)),
                                               MakeParam(P_Id, CellValue(r, MonthempIdFld))}) != 1)
                    throw rowFailed(QStringLiteral("该员工的月工资记录已不存在"));
            } catch (const EDatabaseError &e) {
                if (e.message().startsWith(QStringLiteral("第")))
                    throw;
                throw rowFailed(e.message());
            }
            if (OnProgress)
                OnProgress(count, r + 1);
        }
        return true;
    });
    if (saved) {
        for (auto &w : written)
            m_saved.insert(w.first, std::move(w.second));
        m_lastSavedRows = int(written.size());
    }
    return saved;
}

bool TgzAccountableSet::AddEmployee(int year, int month, const RgzAccount &account, int empId)
{
    const QString table = checkedTable(account.Acountable);
    const TDBParameters ym{MakeParam(P_YearX, year), MakeParam(P_MonthX, month)};
    int monthempId = 0, rowId = 0;
    const bool added = AllOrNothing([&] {
        if (MonthLockedNow(year, month)) {
            ShowMonthLocked(year, month);
            return false;
        }
        LockTable(QStringLiteral("gz_monthemp"));
        TDBParameters p = ym;
        p.append(MakeParam(QStringLiteral("EmpId"), empId));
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
        return ExecuteOne(QStringLiteral("insert into %1(Id, MonthempId)values(:Id, :MonthempId)").arg(table),
                          {MakeParam(P_Id, rowId), MakeParam(QStringLiteral("MonthempId"), monthempId)});
    });
    if (!added || !Active())
        return added;
    // The new row in memory, as the sheet would read it.
    TSqlSet one;
    one.Open(QStringLiteral("select me.*, e.Name as EmpName, ej.Code as EmpCode, ej.BankId, ej.YiBaoId, ej.YangBaoId "
                            "from gz_monthemp me, employee e, empjoin ej where me.EmpId=e.Id and ej.EmpId=e.Id and me.Id=:Id"),
             {MakeParam(P_Id, monthempId)});
    Append();
    IdFld->SetValue(rowId);
    YearXFld->SetValue(year);
    MonthXFld->SetValue(month);
    MonthempIdFld->SetValue(monthempId);
    for (TField *f : {EmpIdFld, EmpNameFld, EmpCodeFld, EmpDeptIdFld, EmpDutyFld, EmployTypeFld, JoindateFld, GangchiFld,
                      GangchiBZFld, JinengFld, JinengBZFld, BankIdFld, YiBaoIdFld, YangBaoIdFld})
        if (TField *src = one.FindField(f->FieldName()))
            f->SetValue(src->Value());
    Post();
    return true;
}

bool TgzAccountableSet::RemoveRow(const QString &tableName, int id)
{
    const QString table = checkedTable(tableName);
    return AllOrNothing([&] {
        TSqlSet row;
        row.Open(QStringLiteral("select d.MonthempId, m.YearX, m.MonthX from %1 d, gz_monthemp me, gz_month m "
                                "where d.MonthempId=me.Id and me.MonthId=m.Id and d.Id=:Id").arg(table),
                 {MakeParam(P_Id, id)});
        if (row.IsEmpty())
            return false;
        const int year = row.FieldByName(P_YearX)->AsInteger(), month = row.FieldByName(P_MonthX)->AsInteger();
        if (MonthLockedNow(year, month)) {
            ShowMonthLocked(year, month);
            return false;
        }
        return ExecuteOne(QStringLiteral("delete from %1 where Id=:Id").arg(table), {MakeParam(P_Id, id)})
            && ExecuteOne(QStringLiteral("delete from gz_monthemp where Id=:Id"),
                          {MakeParam(P_Id, row.FieldByName(QStringLiteral("MonthempId"))->AsInteger())});
    });
}
