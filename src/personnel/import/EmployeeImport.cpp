/*
 * Maps the columns of one sheet onto employee fields ("targets"), converts the cells and checks
 * them before writing new employees. The call order is SetSheet, then a mapping (PresetMapping,
 * SetSource or ApplyMappingText), then LoadPreview; SetText and DeleteRows edit the preview, and
 * Import comes last. m_values holds one vector per target, indexed by sheet row. m_rows lists the
 * sheet rows still shown, and every public row argument is an index into it. Check fills m_issues
 * and m_issueAt. Import rereads the database under table locks, checks again, and writes every row
 * or none.
 */
#include "personnel/import/EmployeeImport.h"

#include "data/ChangeLog.h"
#include "data/engine/Database.h"
#include "personnel/Department.h"
#include "personnel/EmpRecords.h"
#include "personnel/Employee.h"

#include <QSqlQuery>

namespace {

// Returns a target's index from its field name, or -1 for an unknown name. The name table is built
// once. Each thread also caches per literal address, so every literal is compared by text only the
// first time it is seen.
int T(const char *field)
{
    // Called with literals for every cell of an import: found by the literal's address after
    // the first time.
    thread_local QHash<const char *, int> byAddress;
    if (const auto it = byAddress.constFind(field); it != byAddress.constEnd())
        return *it;
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QVector<TImportTarget> &t = EmployeeImportTargets();
        for (int i = 0; i < t.size(); ++i)
            h.insert(t[i].field, i);
        return h;
    }();
    return *byAddress.insert(field, index.value(QString::fromLatin1(field), -1));
}

// These are thrown inside Import's transaction and caught at its end, where each becomes its own
// outcome and message.
struct TRowRefused {
    int row;
};
struct TImportCancelled {};
struct TImportRefused {};

} // namespace

// One source per target, where -1 means no column; m_values starts with one empty vector per
// target.
TEmployeeImport::TEmployeeImport() : m_source(TargetCount(), -1), m_values(TargetCount()) {}

// A new sheet drops every mapping and everything derived from the old rows.
void TEmployeeImport::SetSheet(TSheetData sheet)
{
    m_sheet = std::move(sheet);
    m_source.fill(-1);
    m_rows.clear();
    m_values = QVector<QVector<QVariant>>(TargetCount());
    m_convError.clear();
    m_issues.clear();
    m_issueAt.clear();
}

QStringList TEmployeeImport::Captions()
{
    QStringList captions;
    for (int t = 0; t < TargetCount(); ++t)
        captions << Target(t).Caption();
    return captions;
}

// An invalid target is ignored, and a column outside the sheet's titles unmaps the target.
void TEmployeeImport::SetSource(int target, int column)
{
    if (target >= 0 && target < TargetCount())
        m_source[target] = column >= 0 && column < m_sheet.titles.size() ? column : -1;
}

// Each target takes the first column whose title equals its caption, ignoring case. Targets with
// no match are unmapped, so any earlier mapping is lost.
void TEmployeeImport::PresetMapping()
{
    for (int t = 0; t < TargetCount(); ++t) {
        m_source[t] = -1;
        const QString caption = Target(t).Caption();
        for (int c = 0; c < m_sheet.titles.size(); ++c)
            if (m_sheet.titles[c].compare(caption, Qt::CaseInsensitive) == 0) {
                m_source[t] = c;
                break;
            }
    }
}

// Works on a copy and stores it only when every pair is valid, so one bad pair leaves the mapping
// unchanged. Full-width commas and equals signs are accepted. A title matches the last column of
// that title, ignoring case. A field is matched by its internal name first, then by caption. For
// example, "Code No=Code,Extra=" maps the column "Code No" to Code and unmaps every target fed by
// "Extra".
bool TEmployeeImport::ApplyMappingText(const QString &text, QString *error)
{
    QVector<int> source = m_source;
    QString normalized = text;
    normalized.replace(u'，', u',').replace(u'＝', u'=');
    for (const QString &pair : normalized.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        const QString title = pair.left(eq).trimmed();
        const QString field = eq < 0 ? QString() : pair.mid(eq + 1).trimmed();
        int column = -1;
        for (int c = 0; c < m_sheet.titles.size(); ++c)
            if (m_sheet.titles[c].compare(title, Qt::CaseInsensitive) == 0)
                column = c;
        // With no '=' the whole pair was taken as the title; that is reported before the missing
        // column.
        if (eq < 0 || column < 0) {
            if (error)
                *error = eq < 0 ? QStringLiteral("对应关系\"%1\"应写成 标题=字段.").arg(pair.trimmed())
                                : QStringLiteral("工作表中没有标题为\"%1\"的列. 已有的列: %2")
                                      .arg(title, m_sheet.titles.join(QStringLiteral(", ")));
            return false;
        }
        if (field.isEmpty()) {
            for (int &s : source)
                if (s == column)
                    s = -1;
            continue;
        }
        int target = EmployeeImportTargetIndex(field);
        for (int t = 0; target < 0 && t < TargetCount(); ++t)
            if (Target(t).Caption().compare(field, Qt::CaseInsensitive) == 0)
                target = t;
        if (target < 0) {
            if (error)
                *error = QStringLiteral("\"%1\"不是可以导入的职员字段.").arg(field);
            return false;
        }
        source[target] = column;
    }
    m_source = source;
    return true;
}

QStringList TEmployeeImport::MissingRequired() const
{
    QStringList missing;
    // Name, Code and DutyDeptId must each have a column before anything can be imported.
    for (const char *f : {"Name", "Code", "DutyDeptId"})
        if (Source(T(f)) < 0)
            missing << Target(T(f)).Caption();
    return missing;
}

void TEmployeeImport::loadLookups()
{
    m_existingCodes.clear();
    // The file numbers already in the database are trimmed, as Check compares them with trimmed
    // cell text.
    QSqlQuery q = Session.Select(QStringLiteral("select Code from empjoin"));
    while (q.next())
        m_existingCodes.insert(q.value(0).toString().trimmed());
    DeptSet.Reload();
    m_lookupsLoaded = true;
}

bool TEmployeeImport::LoadPreview(const TImportProgress &progress)
{
    const int count = int(m_sheet.rows.size());
    m_rows.clear();
    m_rows.reserve(count);
    m_values = QVector<QVector<QVariant>>(TargetCount());
    m_convError.clear();
    m_issues.clear();
    m_issueAt.clear();
    // Only mapped targets get a full-length vector. Unmapped ones stay empty, so Value gives null
    // for them.
    for (int t = 0; t < TargetCount(); ++t)
        if (m_source[t] >= 0)
            m_values[t].resize(count);
    for (int r = 0; r < count; ++r) {
        // Progress is asked every 500 rows. On cancel, m_rows is emptied and the preview shows no
        // rows.
        if (progress && r % 500 == 0 && !progress(r, count)) {
            m_rows.clear();
            return false;
        }
        m_rows.append(r);
        const TSheetRow &cells = m_sheet.rows[r];
        for (int t = 0; t < TargetCount(); ++t) {
            if (m_source[t] < 0)
                continue;
            // A failed conversion stores its message under sheet row r times 64 plus the target,
            // and leaves the value null.
            TConverted v = TCellConverter::Convert(cells.value(m_source[t]), Target(t));
            if (!v.error.isEmpty())
                m_convError.insert(qint64(r) * 64 + t, v.error);
            else
                m_values[t][r] = std::move(v.value);
        }
    }
    loadLookups();
    Check();
    return true;
}

QVariant TEmployeeImport::Value(int row, int target) const
{
    const QVector<QVariant> &col = m_values[target];
    const int id = m_rows[row];
    // The id test gives null for a target whose vector was never sized.
    return id < col.size() ? col[id] : QVariant();
}

QString TEmployeeImport::Text(int row, int target) const
{
    // A cell that failed to convert shows the original sheet cell, so the user sees what was
    // rejected.
    if (m_convError.contains(key(row, target)))
        return TCellConverter::Text(m_sheet.rows[m_rows[row]].value(m_source[target]));
    return TCellConverter::Text(Value(row, target));
}

QString TEmployeeImport::DeptPath(int row) const
{
    const QString code = Text(row, T("DutyDeptId"));
    return code.isEmpty() ? QString() : DeptSet.PathOf(code);
}

bool TEmployeeImport::SetText(int row, int target, const QString &text, QString *error)
{
    const TConverted v = TCellConverter::Convert(text, Target(target));
    if (!v.error.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(Target(target).Caption(), v.error);
        return false;
    }
    // A target mapped after loading still has an empty vector, so it is grown to the sheet's size
    // first. SetText does not rerun Check; the issues stay as they were until Check is called.
    QVector<QVariant> &col = m_values[target];
    if (col.size() < m_sheet.rows.size())
        col.resize(m_sheet.rows.size());
    col[m_rows[row]] = v.value;
    m_convError.remove(key(row, target));
    return true;
}

void TEmployeeImport::DeleteRows(QList<int> rows)
{
    // Removing from the highest index down keeps the lower indices pointing at the same rows.
    // Removing duplicates stops one index from taking out a second row. For example, [1,3,1]
    // becomes [3,1].
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows)
        if (r >= 0 && r < m_rows.size())
            m_rows.removeAt(r);
    Check();
}

// A row with no value and no failed cell in any target counts as blank. Check and Import both pass
// over it.
bool TEmployeeImport::Skipped(int row) const
{
    for (int t = 0; t < TargetCount(); ++t)
        if (!Value(row, t).isNull() || m_convError.contains(key(row, t)))
            return false;
    return true;
}

QString TEmployeeImport::columnName(int target) const
{
    const int c = Source(target);
    return c >= 0 ? m_sheet.titles[c] : Target(target).Caption();
}

QString TEmployeeImport::where(int row, int target) const
{
    return QStringLiteral("第%1行 \"%2\"列").arg(SheetRow(row)).arg(columnName(target));
}

// Lookups are loaded only if no load has happened yet; Import reloads them itself under its locks.
// If one cell gets two issues, m_issueAt points to the later one, while both stay in the list.
int TEmployeeImport::Check()
{
    if (!m_lookupsLoaded)
        loadLookups();
    m_issues.clear();
    m_issueAt.clear();
    auto add = [this](int row, int target, const QString &text) {
        m_issueAt.insert(key(row, target), int(m_issues.size()));
        m_issues.append({row, target, QStringLiteral("%1: %2").arg(where(row, target), text)});
    };
    const int name = T("Name"), code = T("Code"), dept = T("DutyDeptId");
    QHash<QString, int> firstOfCode;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (Skipped(r))
            continue;
        for (int t = 0; t < TargetCount(); ++t)
            if (const auto it = m_convError.constFind(key(r, t)); it != m_convError.constEnd())
                add(r, t, it.value());
        // A cell that failed to convert already has its issue, so it is not also reported as
        // empty.
        if (!m_convError.contains(key(r, name)) && Text(r, name).isEmpty())
            add(r, name, QStringLiteral("%1必须填写").arg(Target(name).Caption()));
        // A file number is checked against the database first, then against earlier rows of the
        // sheet. Only the first row with a number is recorded, so rows 2 and 5 both holding "A01"
        // make row 5 refer back to row 2.
        if (!m_convError.contains(key(r, code))) {
            const QString c = Text(r, code);
            if (c.isEmpty())
                add(r, code, QStringLiteral("%1必须填写").arg(Target(code).Caption()));
            else if (m_existingCodes.contains(c))
                add(r, code, TEmployeeSet::DuplicateCodeText(c));
            else if (firstOfCode.contains(c))
                add(r, code, QStringLiteral("%1\"%2\"与第%3行重复")
                                 .arg(Target(code).Caption(), c).arg(SheetRow(firstOfCode.value(c))));
            else
                firstOfCode.insert(c, r);
        }
        if (!m_convError.contains(key(r, dept))) {
            const QString d = Text(r, dept);
            if (d.isEmpty())
                add(r, dept, QStringLiteral("%1必须填写").arg(Target(dept).Caption()));
            else if (DeptSet.IndexOf(d) < 0)
                add(r, dept, QStringLiteral("没有编码为\"%1\"的部门").arg(d));
        }
    }
    return int(m_issues.size());
}

QString TEmployeeImport::IssueAt(int row, int target) const
{
    const int i = m_issueAt.value(key(row, target), -1);
    return i < 0 ? QString() : m_issues[i].text;
}

QString TEmployeeImport::IssuesText(int limit) const
{
    QStringList lines;
    for (int i = 0; i < m_issues.size() && i < limit; ++i)
        lines << m_issues[i].text;
    // With a limit of 20 and 25 issues, the text is 20 lines plus one line counting the 5 left
    // out.
    if (m_issues.size() > limit)
        lines << QStringLiteral("……另有%1处问题").arg(m_issues.size() - limit);
    return lines.join(u'\n');
}

TImportOutcome TEmployeeImport::Import(const TImportProgress &progress)
{
    TImportOutcome out;
    QVector<int> rows;
    // rows holds shown-row indices, not sheet rows.
    for (int r = 0; r < m_rows.size(); ++r)
        if (!Skipped(r))
            rows.append(r);
    if (rows.isEmpty()) {
        out.result = TImportOutcome::NothingToImport;
        out.message = QStringLiteral("没有可导入的数据: 工作表中没有填有内容的行.");
        return out;
    }
    auto str = [this](int row, const char *f) { return Text(row, T(f)); };
    auto val = [this](int row, const char *f) { return Value(row, T(f)); };
    int current = -1;
    try {
        // Any one issue found by this second Check refuses the whole import.
        InTransaction([&] {
            // What the database holds is checked again under the write lock, so that another
            // import or workstation cannot slip the same file numbers in between (the order
            // of the locks is the one a single employee save takes).
            Session.LockTable(QStringLiteral("employee"));
            Session.LockTable(QStringLiteral("empjoin"));
            loadLookups();
            if (Check() > 0)
                throw TImportRefused{};
            // The locks hold to the end of the transaction: the keys of all rows are taken
            // from one read, the file numbers were checked above for the whole sheet.
            TNewEmployeeWriter writer;
            // The history of the new employees goes in a few statements after the last.
            TChangeLog::Batched([&] {
                for (int i = 0; i < rows.size(); ++i) {
                    // current always names the row being written, so a database error can report
                    // it.
                    const int r = current = rows[i];
                    REmployee e;
                    REmpjoin j;
                    e.Name = str(r, "Name");
                    e.NickName = str(r, "NickName");
                    e.Sex = str(r, "Sex");
                    e.IsMry = str(r, "IsMry");
                    e.Folk = str(r, "Folk");
                    e.Diploma = str(r, "Diploma");
                    e.Degree = str(r, "Degree");
                    e.Party = str(r, "Party");
                    e.JobTitle = str(r, "JobTitle");
                    e.Native = str(r, "Native");
                    e.BirthPlace = str(r, "BirthPlace");
                    e.IdCode = str(r, "IdCode");
                    e.Birthday = val(r, "Birthday");
                    e.Tel = str(r, "Tel");
                    e.Hukou = str(r, "Hukou");
                    e.Address = str(r, "Address");
                    e.Milivice = str(r, "Milivice");
                    e.Stature = val(r, "Stature").toInt();
                    e.Bloodtype = str(r, "Bloodtype");
                    e.Religion = str(r, "Religion");
                    e.School = str(r, "School");
                    e.GraduateDate = val(r, "GraduateDate");
                    e.Specialty = str(r, "Specialty");
                    e.OtherNote = str(r, "OtherNote");
                    // This relies on S1 to S12, and on F1 to F3 and D1 to D3, being consecutive
                    // targets.
                    for (int k = 0; k < 12; ++k)
                        e.S[size_t(k)] = Text(r, T("S1") + k);
                    for (int k = 0; k < 3; ++k) {
                        e.F[size_t(k)] = Value(r, T("F1") + k);
                        e.D[size_t(k)] = Value(r, T("D1") + k);
                    }
                    j.Code = str(r, "Code");
                    j.DutyDeptId = str(r, "DutyDeptId");
                    j.DutyName = str(r, "DutyName");
                    j.JoinDate = val(r, "Joindate");
                    j.BankId = str(r, "BankId");
                    j.YangBaoId = str(r, "YangBaoId");
                    j.YiBaoId = str(r, "YiBaoId");
                    j.EmployType = str(r, "EmployType");
                    j.ComeFrom = str(r, "ComeFrom");
                    j.Gangchi = str(r, "Gangchi");
                    j.GangchiBZ = val(r, "GangchiBZ");
                    j.Jineng = str(r, "Jineng");
                    j.JinengBZ = val(r, "JinengBZ");
                    if (!writer.Add(e, j))
                        throw TRowRefused{r};
                    // firstId is the Id the first row's record holds after writer.Add.
                    if (i == 0)
                        out.firstId = e.Id;
                    if (progress && (i + 1) % 200 == 0 && !progress(i + 1, int(rows.size())))
                        throw TImportCancelled{};
                }
                // A failure while flushing the writer's pending rows is laid to the last row
                // added.
                if (!writer.Flush())
                    throw TRowRefused{current};
            });
            Session.RefreshStatistics({QStringLiteral("employee"), QStringLiteral("empjoin")});
        });
    } catch (const TRowRefused &refused) {
        out.result = TImportOutcome::Failed;
        out.message = QStringLiteral("没有完全导入成功, 请检查数据后重试.\n第%1行没有保存成功, "
                                     "已导入的行全部撤销, 数据库没有改变.")
                          .arg(SheetRow(refused.row));
        out.firstId = 0;
        return out;
    } catch (const TImportRefused &) {
        out.result = TImportOutcome::Refused;
        out.message = QStringLiteral("有%1处问题, 没有导入任何职员. 请改正以下各处后再导入:\n%2")
                          .arg(m_issues.size()).arg(IssuesText());
        return out;
    } catch (const TImportCancelled &) {
        out.result = TImportOutcome::Cancelled;
        out.message = QStringLiteral("导入已取消, 没有导入任何职员.");
        out.firstId = 0;
        return out;
    } catch (const EDatabaseError &err) {
        out.result = TImportOutcome::Failed;
        out.message = QStringLiteral("没有完全导入成功, 请检查数据后重试.\n第%1行保存时数据库报告错误, "
                                     "已导入的行全部撤销, 数据库没有改变:\n%2")
                          .arg(current >= 0 ? SheetRow(current) : 0).arg(err.message());
        out.firstId = 0;
        return out;
    }
    // A last progress call reports the full count, because inside the loop it is only called every
    // 200 rows.
    if (progress)
        progress(int(rows.size()), int(rows.size()));
    out.result = TImportOutcome::Imported;
    out.imported = int(rows.size());
    out.message = QStringLiteral("导入成功,建议打开该资料表查阅!");
    return out;
}
