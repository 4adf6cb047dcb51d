/*
 * Keeps the age bands stored in the agecount table, editable through TAgecountSet, and counts the
 * rows of a source data set by one attribute in TEmployeeCount. The result is a row per group or
 * band, with a count and its percentage of all source rows. TStatEmployeeSet is a source built for
 * this: in-service employees with the attribute fields and an age calculated from the birthday.
 * SetSourceSet must come before CountBy, because it fills the Attributes rows that CountBy looks
 * up by caption. The "Age" attribute has no key field, so CountBy counts it by reading the bands
 * itself.
 */
#include "personnel/EmployeeCount.h"

#include "data/hxLib.h"
#include "personnel/Department.h"
#include "personnel/Empback.h"
#include "system/EmpLabels.h"

#include <QHash>
#include <algorithm>

namespace {

// All Chinese captions and messages pass through here, so the literals are read as UTF-8.
QString str(const char *s) { return QString::fromUtf8(s); }

// Thrown out of the InTransaction body when an update finds no row or an insert yields no key, and
// caught after it, so SaveBands returns false.
struct EBandRowMissed {};

// label is the fallback caption when the source field's own is empty; nullptr means the renamable
// caption from EmpLabels. shown is the field whose text names a group. key is the field rows are
// grouped by; an empty key means counting by age bands.
struct RAttribute { const char *label; const char *shown; const char *key; };

// The attributes in their fixed order; the label is the source field's own where it has one.
const RAttribute AttributeTable[] = {
    {"性别", "Sex", "Sex"},
    {"婚否", "IsMry", "IsMry"},
    {"所在部门", "DutyDeptPath", "DutyDeptId"},
    {nullptr, "DutyName", "DutyName"},
    {"民族", "Folk", "Folk"},
    {"学历", "Diploma", "Diploma"},
    {"学位", "Degree", "Degree"},
    {nullptr, "Party", "Party"},
    {"职称", "JobTitle", "JobTitle"},
    {"籍贯", "Native", "Native"},
    {"聘用来源", "ComeFrom", "ComeFrom"},
    {"所学专业", "Specialty", "Specialty"},
    {nullptr, "EmployType", "EmployType"},
    {"年龄", "Age", ""},
};

} // namespace

// ---- TAgecountSet -----------------------------------------------------------------------------

TAgecountSet::TAgecountSet()
{
    // Id 0 marks a band not yet stored: DeleteBand only drops such a row and SaveBands inserts it.
    IdFld = AddField(ftInteger, QStringLiteral("Id"), -1, false);
    ItemNameFld = AddField(ftWideString, QStringLiteral("ItemName"), 50, true, str("年龄段"));
    AgeminFld = AddField(ftInteger, QStringLiteral("Agemin"), -1, true, str("年龄下限"));
    AgemaxFld = AddField(ftInteger, QStringLiteral("Agemax"), -1, true, str("年龄上限"));
    QtyFld = AddField(ftInteger, QStringLiteral("Qty"), -1, true, str("人数"));
    // Qty is for display only; SaveBands writes just ItemName, Agemin and Agemax.
    QtyFld->SetReadOnly(true);
}

int TAgecountSet::OpenBands()
{
    return Open(QStringLiteral("select * from agecount order by Id"));
}

void TAgecountSet::AddBand()
{
    Append();
    // Keeping Id at 0 leaves the band new until SaveBands gives it a key.
    IdFld->SetValue(0);
    ItemNameFld->SetValue(str("新的年龄段"));
    AgeminFld->SetValue(20);
    AgemaxFld->SetValue(30);
    Post();
}

bool TAgecountSet::DeleteBand()
{
    if (!Active() || IsEmpty())
        return false;
    // A stored band is deleted in the table first, and its row stays unless exactly one row was
    // deleted.
    PostEdits();
    const int id = IdFld->AsInteger();
    if (id > 0 && Session.Execute(QStringLiteral("delete from agecount where Id=:Id"), {MakeParam("Id", id)}) != 1)
        return false;
    RemoveRow();
    return true;
}

bool TAgecountSet::SaveBands()
{
    PostEdits();
    // Every band needs both bounds with the lower below the upper: 20 and 30 pass, while 30 and 30
    // is refused and the cursor moves to that row.
    for (int row = 0; row < RecordCount(); ++row) {
        const QVariant lo = CellValue(row, AgeminFld), hi = CellValue(row, AgemaxFld);
        if (lo.isNull() || hi.isNull() || VarToInt(lo) >= VarToInt(hi)) {
            MoveTo(row);
            InfoMessage(str("年龄段\"%1\"的年龄下限必须小于年龄上限").arg(VarToStr(CellValue(row, ItemNameFld))));
            return false;
        }
    }
    // Keys go into the rows only once everything is stored, so a failed save leaves new bands new.
    QVector<QPair<int, int>> newIds;   // row, key
    try {
        InTransaction([&] {
            for (int row = 0; row < RecordCount(); ++row) {
                TDBParameters p{MakeParam("ItemName", CellValue(row, ItemNameFld)), MakeParam("Agemin", CellValue(row, AgeminFld)),
                                MakeParam("Agemax", CellValue(row, AgemaxFld))};
                // Rows with a key are updated; the others get a new key from InsertWithNewKey,
                // where 0 means the insert failed.
                const int id = VarToInt(CellValue(row, IdFld));
                if (id > 0) {
                    p << MakeParam("Id", id);
                    if (Session.Execute(QStringLiteral("update Agecount set ItemName=:ItemName, Agemin=:Agemin, Agemax=:Agemax where Id=:Id"),
                                        p) != 1)
                        throw EBandRowMissed{};
                } else {
                    const int key = InsertWithNewKey(QStringLiteral("agecount"), QStringLiteral("Id"), [&](int k) {
                        // Each attempt gets its own copy of the shared parameters with the key
                        // added.
                        TDBParameters q = p;
                        q << MakeParam("Id", k);
                        return Session.Execute(QStringLiteral("insert into agecount(Id, ItemName, Agemin, Agemax)"
                                                              "values(:Id,:ItemName,:Agemin,:Agemax)"), q);
                    });
                    if (key == 0)
                        throw EBandRowMissed{};
                    newIds.append({row, key});
                }
            }
        });
    } catch (const EBandRowMissed &) {
        return false;
    }
    // Assigning keys moves through the rows, so the current row is restored afterwards, with
    // display updates held off meanwhile.
    const int cur = CurrentRow();
    DisableControls();
    for (const auto &[row, key] : newIds) {
        MoveTo(row);
        Edit();
        IdFld->SetValue(key);
        Post();
    }
    MoveTo(cur);
    EnableControls();
    return true;
}

// Bounds stay QVariant so that CountBy can tell a null bound from zero.
QVector<RAgeBand> TAgecountSet::Bands() const
{
    QVector<RAgeBand> bands;
    for (int row = 0; row < RecordCount(); ++row)
        bands.append({VarToInt(CellValue(row, IdFld)), VarToStr(CellValue(row, ItemNameFld)), CellValue(row, AgeminFld),
                      CellValue(row, AgemaxFld)});
    return bands;
}

// ---- TEmployeeCount ---------------------------------------------------------------------------

TEmployeeCount::TEmployeeCount()
{
    // The hidden code orders the rows and keeps groups apart when two of them show the same text.
    ItmCdeFld = AddFieldDef(ftWideString, QStringLiteral("ItmCde"), 50, false);
    ItmFld = AddFieldDef(ftWideString, QStringLiteral("Itm"), 50, true, str("项目"));
    CntFld = AddFieldDef(ftInteger, QStringLiteral("Cnt"), 0, true, str("人数"));
    RateFld = AddFieldDef(ftWideString, QStringLiteral("Rate"), 50, true, str("比例"));
    // Department paths and pick-list texts are long; the numbers are short.
    ItmFld->SetDisplayWidth(220);
    RateFld->SetDisplayWidth(70);
    RateFld->SetRightAligned(true);
    CreateDataSet();
    // Attributes gets one row per AttributeTable entry, which SetSourceSet fills in.
    Attributes.AddFieldDef(ftInteger, QStringLiteral("Id"), 0);
    Attributes.AddFieldDef(ftWideString, QStringLiteral("AlName"), 50);
    Attributes.AddFieldDef(ftWideString, QStringLiteral("FldName"), 50);
    Attributes.AddFieldDef(ftWideString, QStringLiteral("FldCode"), 50);
    Attributes.CreateDataSet();
}

// 3 of 8 gives "37.50%"; with a total of 0 every rate is "0.00%".
QString TEmployeeCount::RateText(int count, int total)
{
    const double rate = total > 0 ? double(count) * 100.0 / double(total) : 0.0;
    return QString::asprintf("%.2f%%", rate);
}

void TEmployeeCount::SetSourceSet(TDataSet *set)
{
    m_source = set;
    Attributes.DeleteAllRows();
    if (!set)
        return;
    int id = 0;
    for (const RAttribute &a : AttributeTable) {
        const TField *f = set->FindField(QString::fromLatin1(a.shown));
        // The caption comes from the source field, then the table's label, then EmpLabels for
        // entries without a label. A field missing from the source leaves AlName empty, so
        // AttributeNames hides it and CountBy cannot select it.
        QString label = f ? f->DisplayLabel() : QString();
        if (label.isEmpty() && f && a.label)
            label = str(a.label);
        if (label.isEmpty() && !a.label)
            label = EmpLabels.Caption(QString::fromLatin1(a.shown));
        Attributes.Append();
        Attributes.FieldByName(QStringLiteral("Id"))->SetValue(++id);
        Attributes.FieldByName(QStringLiteral("AlName"))->SetValue(f ? label : QString());
        Attributes.FieldByName(QStringLiteral("FldName"))->SetValue(QString::fromLatin1(a.shown));
        Attributes.FieldByName(QStringLiteral("FldCode"))->SetValue(QString::fromLatin1(a.key));
        Attributes.Post();
    }
    Attributes.First();
}

QStringList TEmployeeCount::AttributeNames() const
{
    QStringList names;
    const TField *al = Attributes.FieldByName(QStringLiteral("AlName"));
    for (int row = 0; row < Attributes.RecordCount(); ++row) {
        const QString n = VarToStr(Attributes.CellValue(row, al));
        if (!n.isEmpty())
            names << n;
    }
    return names;
}

int TEmployeeCount::CountSum() const
{
    int sum = 0;
    for (int row = 0; row < RecordCount(); ++row)
        sum += VarToInt(CellValue(row, CntFld));
    return sum;
}

void TEmployeeCount::appendRow(const QString &code, const QString &item, int count)
{
    Append();
    ItmCdeFld->SetValue(code);
    ItmFld->SetValue(item);
    CntFld->SetValue(count);
    RateFld->SetValue(RateText(count, m_total));
    Post();
}

void TEmployeeCount::CountBy(const QString &alName)
{
    // An empty or unknown caption, or no source, leaves the previous rows as they were.
    const int a = alName.isEmpty() ? -1 : Attributes.FindRow(QStringLiteral("AlName"), alName);
    if (a < 0 || !m_source)
        return;
    const QString shown = VarToStr(Attributes.CellValue(a, Attributes.FieldByName(QStringLiteral("FldName"))));
    const QString key = VarToStr(Attributes.CellValue(a, Attributes.FieldByName(QStringLiteral("FldCode"))));
    const TField *shownFld = m_source->FindField(shown);
    const TField *keyFld = key.isEmpty() ? nullptr : m_source->FindField(key);
    if (!shownFld)
        return;

    DisableControls();
    DeleteAllRows();
    m_attribute = alName;
    ItmFld->SetDisplayLabel(alName);
    // The total is set before any row is appended, because appendRow computes each rate from it.
    // It counts every source row, including those that fall in no band.
    m_total = m_source->RecordCount();

    if (key.isEmpty()) {
        // Age bands may overlap or leave gaps: an age counts in every band that holds it, and
        // an employee without a birthday counts in none (but stays in the total).
        TAgecountSet bands;
        bands.OpenBands();
        const QVector<RAgeBand> list = bands.Bands();
        QVector<int> counts(list.size(), 0);
        for (int row = 0; row < m_total; ++row) {
            const QVariant v = m_source->CellValue(row, shownFld);
            if (v.isNull())
                continue;
            const int age = VarToInt(v);
            // Agemin is inclusive and Agemax exclusive, so a 20–30 band holds ages 20 to 29 and
            // age 30 falls only in a band starting at 30. A band with a null bound counts no one.
            for (int b = 0; b < list.size(); ++b)
                if (!list[b].Agemin.isNull() && !list[b].Agemax.isNull() && VarToInt(list[b].Agemin) <= age
                    && age < VarToInt(list[b].Agemax))
                    ++counts[b];
        }
        // The band's position, padded to four digits (e.g. "0003"), becomes its code, so sorting
        // by code keeps table order.
        for (int b = 0; b < list.size(); ++b)   // codes keep the bands in table order
            appendRow(QStringLiteral("%1").arg(b, 4, 10, QLatin1Char('0')), list[b].ItemName, counts[b]);
    } else {
        struct Group { QString code, item; int count; };
        QVector<Group> groups;
        QHash<QString, int> index;
        for (int row = 0; row < m_total; ++row) {
            // Null and empty text are one group.
            const QString code = VarToStr(m_source->CellValue(row, keyFld));
            auto it = index.constFind(code);
            if (it != index.constEnd()) {
                ++groups[*it].count;
                continue;
            }
            index.insert(code, groups.size());
            groups.append({code, VarToStr(m_source->CellValue(row, shownFld)), 1});
        }
        // Codes compare as text, so "10" sorts before "9".
        std::sort(groups.begin(), groups.end(), [](const Group &x, const Group &y) { return x.code < y.code; });
        for (const Group &g : groups)
            appendRow(g.code, g.item, g.count);
    }
    First();
    EnableControls();
}

// ---- TStatEmployeeSet -------------------------------------------------------------------------

TStatEmployeeSet::TStatEmployeeSet()
{
    // Each attribute becomes a visible text field of 50 characters under its caption.
    auto text = [this](const char *name, const QString &label) {
        return AddField(ftWideString, QString::fromLatin1(name), 50, true, label);
    };
    AddField(ftInteger, QStringLiteral("Id"), -1, false);
    text("Sex", str("性别"));
    text("IsMry", str("婚否"));
    // Adds DutyDeptId with its name and path fields, captioned by the path, which matches the
    // "DutyDeptPath" entry in AttributeTable.
    TDeptIdField dept(this, QStringLiteral("DutyDeptId"), QStringLiteral("DutyDeptName"), QStringLiteral("DutyDeptPath"));
    dept.PathFld()->SetDisplayLabel(str("所在部门"));
    text("DutyName", EmpLabels.Caption(QStringLiteral("DutyName")));
    text("Folk", str("民族"));
    text("Diploma", str("学历"));
    text("Degree", str("学位"));
    text("Party", EmpLabels.Caption(QStringLiteral("Party")));
    text("JobTitle", str("职称"));
    text("Native", str("籍贯"));
    text("ComeFrom", str("聘用来源"));
    text("Specialty", str("所学专业"));
    text("EmployType", EmpLabels.Caption(QStringLiteral("EmployType")));
    BirthdayFld = AddField(ftDateTime, QStringLiteral("Birthday"), -1, false);
    AgeFld = AddCalcField(ftInteger, QStringLiteral("Age"), -1, true, str("年龄"));
    // The year is read once, at construction. Age is the difference in years, so a birthday late
    // in the year still counts the full difference, and an invalid birthday gives a null age.
    const int thisYear = QDate::currentDate().year();
    SetOnCalcFields([this, thisYear](TDataSet &) {
        const QDate d = VarToDate(BirthdayFld->Value());
        AgeFld->SetValue(d.isValid() ? QVariant(thisYear - d.year()) : QVariant());
    });
}

int TStatEmployeeSet::OpenInService()
{
    // Only employees whose JoutId is null are in service. The left join keeps employees without an
    // empjoin row, with a null department. The text DeptLimitCriteria builds for j.DutyDeptId goes
    // before the ordering by Id.
    return Open(QStringLiteral(
                    "select e.Id, e.Sex, e.IsMry, e.Folk, e.Diploma, e.Degree, e.Party, e.JobTitle, e.Native, e.Specialty,"
                    " e.Birthday, j.DutyDeptId, j.DutyName, j.ComeFrom, j.EmployType"
                    " from employee e left join empjoin j on e.Id=j.EmpId where e.JoutId is null")
                + DeptLimitCriteria(QStringLiteral("j.DutyDeptId")) + QStringLiteral(" order by e.Id"));
}
