/*
 * Keeps every department row in m_rows in code order, with a code-to-position hash, and mirrors
 * the rows into this client data set for grids and lookup fields. Names, paths and parent
 * positions are derived in memory from the sorted codes. Append, update and delete write through
 * Session and then call Reload, so the rows, the hash and the data set follow the table again.
 * Append allocates the next child code under a table lock inside a transaction and retries once if
 * the code was taken meanwhile. Delete checks the referencing tables first, then removes the whole
 * sub-tree with one `like code%` statement.
 */
#include "Department.h"

#include "data/ChangeLog.h"
#include "data/engine/Database.h"
#include "data/engine/SqlDialect.h"
#include "data/hxLib.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

// Never deleted, so the shared set stays valid until the process exits, whatever the order in
// which other statics are destroyed.
TDepartmentSet &DeptSet = *new TDepartmentSet;

const QString DeptDeleteFailedText = QStringLiteral(
    "删除类别失败，可能的原因是该类别下已有资料，这种情况是不能被删除的.\r\n"
    "如果是初始使用，请选择“文件”菜单里的初始数据功能来清除. 系统描述如下:\r\n");

TDepartmentSet::TDepartmentSet(QObject *parent) : THxClientDataSet(parent)
{
    SetName(QStringLiteral("DepartmentSet"));
    m_code = AddFieldDef(ftWideString, QStringLiteral("Code"), 50, true, QStringLiteral("编码"));
    m_name = AddFieldDef(ftWideString, QStringLiteral("Name"), 30, true, QStringLiteral("类别名称"));
    m_manager = AddFieldDef(ftWideString, QStringLiteral("Manager"), 30, true, QStringLiteral("联系人"));
    m_tel = AddFieldDef(ftWideString, QStringLiteral("Tel"), 30, true, QStringLiteral("电话"));
    m_fax = AddFieldDef(ftWideString, QStringLiteral("Fax"), 30, true, QStringLiteral("传真"));
    m_address = AddFieldDef(ftWideString, QStringLiteral("Address"), 50, true, QStringLiteral("地址"));
    m_note = AddFieldDef(ftWideString, QStringLiteral("Note"), 50, true, QStringLiteral("备注"));
    m_fatherIdx = AddFieldDef(ftInteger, QStringLiteral("FatherIdx"), 0, true, QStringLiteral("父节点位置"));
    m_path = AddFieldDef(ftMemo, QStringLiteral("Path"), 0, true, QStringLiteral("类别全称"));
    CreateDataSet();
}

// Clears the vector, the hash and the data set together; afterwards NameOf, PathOf and IndexOf
// find nothing.
void TDepartmentSet::Clear()
{
    m_rows.clear();
    m_index.clear();
    DeleteAllRows();
}

void TDepartmentSet::Reload()
{
    // Results are built in locals and moved into the members only after the read. If the query
    // throws, the previous rows and index stay.
    QVector<RDepartment> rows;
    QHash<QString, int> index;
    QSqlQuery q = Session.Select(QStringLiteral(
        "select Code, Name, Manager, Tel, Fax, Address, [Note] from department a order by a.code"));
    while (q.next()) {
        RDepartment d;
        d.Code = VarToStr(q.value(0));
        d.Name = VarToStr(q.value(1));
        d.Manager = VarToStr(q.value(2));
        d.Tel = VarToStr(q.value(3));
        d.Fax = VarToStr(q.value(4));
        d.Address = VarToStr(q.value(5));
        d.Note = VarToStr(q.value(6));
        rows.append(d);
    }
    // Code order decides the tree: a node's FatherIdx counts the codes up to and including its
    // parent's code (0 at the top level). Counted here over the sorted codes instead of with a
    // subquery per row.
    std::sort(rows.begin(), rows.end(), [](const RDepartment &a, const RDepartment &b) { return a.Code < b.Code; });
    // The rows are sorted again with QString ordering because upper_bound below needs exactly that
    // order, which the database collation need not give.
    QStringList codes;
    codes.reserve(rows.size());
    for (const RDepartment &d : std::as_const(rows))
        codes << d.Code;
    for (int i = 0; i < rows.size(); ++i) {
        RDepartment &d = rows[i];
        const QString parent = d.Code.left(qMax(0, d.Code.size() - 2));
        // Counts the codes sorting at or before the parent code. Example: with codes 01, 0100,
        // 0101 and 02, code 0101 has parent 01, giving 1, the first row. Code 01 has parent "",
        // giving 0, top level.
        d.FatherIdx = int(std::upper_bound(codes.cbegin(), codes.cend(), parent) - codes.cbegin());
        index.insert(d.Code, i);
    }
    m_rows = std::move(rows);
    m_index = std::move(index);
    // Paths are computed only after m_index is in place, because DeptPathOf looks names up through
    // it.
    for (RDepartment &d : m_rows)
        d.Path = DeptPathOf(d.Code);

    // The same rows as a data set, for grids and the lookups of TDeptIdField.
    DisableControls();
    // EnableControls runs on both the normal and the throwing path, so the set never stays
    // disabled after a failed fill.
    try {
        DeleteAllRows();
        for (const RDepartment &d : std::as_const(m_rows)) {
            Append();
            m_code->SetValue(d.Code);
            m_name->SetValue(d.Name);
            m_manager->SetValue(d.Manager);
            m_tel->SetValue(d.Tel);
            m_fax->SetValue(d.Fax);
            m_address->SetValue(d.Address);
            m_note->SetValue(d.Note);
            m_fatherIdx->SetValue(d.FatherIdx);
            m_path->SetValue(d.Path);
            Post();
        }
        First();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

QString TDepartmentSet::DeptPathOf(const QString &code) const
{
    // n counts two-character levels. Example: 010003 gives the names of 01, 0100 and 010003 joined
    // with no separator. A prefix without a row adds nothing.
    const int n = code.size() / 2;
    if (n <= 1)
        return NameOf(code);
    QString path;
    for (int k = 1; k <= n; ++k)
        path += NameOf(code.left(2 * k));
    return path;
}

QString TDepartmentSet::NameOf(const QString &code) const
{
    const int i = m_index.value(code, -1);
    return i < 0 ? QString() : m_rows[i].Name;
}

QString TDepartmentSet::PathOf(const QString &code) const
{
    const int i = m_index.value(code, -1);
    return i < 0 ? QString() : m_rows[i].Path;
}

bool TDepartmentSet::Locate(const QString &code)
{
    const int i = m_index.value(code, -1);
    // The row position in m_rows is used as the data set position; this relies on Reload appending
    // the rows in m_rows order.
    return i >= 0 && MoveTo(i);
}

RDepartment TDepartmentSet::AsData() const
{
    // CurrentRow indexes m_rows under the same matching order. With no row or a cursor out of
    // range, an empty record is returned.
    const int cur = CurrentRow();
    if (cur < 0 || cur >= m_rows.size())
        return RDepartment();
    RDepartment d = m_rows[cur];
    d.FatherCode = d.Code.left(qMax(0, d.Code.size() - 2));
    d.FatherPath.clear();
    return d;
}

QVector<TDeptNode> TDepartmentSet::TreeNodes() const
{
    QVector<TDeptNode> nodes;
    nodes.reserve(m_rows.size());
    for (const RDepartment &row : m_rows) {
        TDeptNode node;
        node.Rec = row;
        node.Rec.FatherCode.clear();
        node.Rec.FatherPath.clear();
        const int k = row.FatherIdx;
        // A parent sorts before its children, so FatherIdx normally points at a node already
        // appended. The bound check keeps out any other value, and such a node stays at top level.
        if (k > 0 && k <= nodes.size()) {
            node.Parent = k - 1;
            node.Rec.FatherCode = nodes[k - 1].Rec.Code;
            node.Rec.FatherPath = nodes[k - 1].Rec.Path;
        }
        nodes.append(node);
    }
    return nodes;
}

QString TDepartmentSet::NextChildCode(const QString &fatherCode, const QString &greatestChild)
{
    // Example: father 01 with greatest child 0107 gives 0108, no child yet gives 0100, and 0199
    // gives empty. The isDigit checks also reject suffixes such as "+1" that toInt alone would
    // accept.
    if (greatestChild.isEmpty())
        return fatherCode + QStringLiteral("00");
    const QString suffix = greatestChild.right(2);
    bool ok = false;
    const int n = suffix.toInt(&ok, 10);
    if (!ok || suffix.size() != 2 || !suffix[0].isDigit() || !suffix[1].isDigit())
        throw std::runtime_error(QStringLiteral("'%1' 不是有效的部门编码(下级编码必须是两位数字).").arg(greatestChild).toStdString());
    if (n >= 99)
        return QString();
    return fatherCode + QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
}

bool TDepartmentSet::AppendDept(RDepartment &dept)
{
    QString code;
    bool full = false;
    auto insert = [&] {
        // The lock is taken before the greatest child is read, so the read and the insert see the
        // same set of children.
        Session.LockTable(QStringLiteral("department"));
        QSqlQuery q = Session.Select(QStringLiteral("select Code from department where Code like :Father order by Code desc"),
                                     {MakeParam(QStringLiteral("Father"), QString(dept.FatherCode + QStringLiteral("__")))});
        const QString greatest = q.next() ? VarToStr(q.value(0)) : QString();
        q.finish();
        code = NextChildCode(dept.FatherCode, greatest);
        if (code.isEmpty()) {
            full = true;
            return false;
        }
        return WatchedWrite(QStringLiteral("department"), QStringLiteral("Code"), code, [&] {
            return Session.Execute(QStringLiteral("insert into department(Code,Name,Manager,Tel,Fax,Address,[Note])"
                                                  "values(:Code,:Name,:Manager,:Tel,:Fax,:Address,:Note)"),
                                   {MakeParam(QStringLiteral("Code"), code), MakeParam(QStringLiteral("Name"), dept.Name),
                                    MakeParam(QStringLiteral("Manager"), dept.Manager), MakeParam(QStringLiteral("Tel"), dept.Tel),
                                    MakeParam(QStringLiteral("Fax"), dept.Fax), MakeParam(QStringLiteral("Address"), dept.Address),
                                    MakeParam(QStringLiteral("Note"), dept.Note)})
                == 1;
        });
    };
    bool ok = false;
    try {
        ok = InTransaction(insert);
    } catch (const EDatabaseError &e) {
        // Another workstation took the code between our read and insert: read again once.
        if (!e.isUniqueViolation() || Session.InTransaction())
            throw;
        ok = InTransaction(insert);
    }
    // A full parent returns before Reload, since nothing was written.
    if (full) {
        InfoMessage(QStringLiteral("该部门下已有100个下级部门,不能再添加."));
        return false;
    }
    if (ok)
        dept.Code = code;
    // Reload runs even when the insert affected no row, so the in-memory rows match the table
    // either way.
    Reload();
    return ok;
}

bool TDepartmentSet::UpdateDept(const RDepartment &dept)
{
    // The code is used only in the where clause and is never changed, so the tree's shape is
    // untouched.
    const int n = WatchedWrite(QStringLiteral("department"), QStringLiteral("Code"), dept.Code, [&] {
        return Session.Execute(
            QStringLiteral("update department set Name=:Name, Manager=:Manager, Tel=:Tel, Fax=:Fax, Address=:Address, [Note]=:Note where Code=:Code"),
            {MakeParam(QStringLiteral("Name"), dept.Name), MakeParam(QStringLiteral("Manager"), dept.Manager),
             MakeParam(QStringLiteral("Tel"), dept.Tel), MakeParam(QStringLiteral("Fax"), dept.Fax),
             MakeParam(QStringLiteral("Address"), dept.Address), MakeParam(QStringLiteral("Note"), dept.Note),
             MakeParam(QStringLiteral("Code"), dept.Code)});
    });
    Reload();
    return n == 1;
}

// What still refers to the department or one below it, as text for the refusal; empty when
// nothing does.
QString TDepartmentSet::usageOf(const QString &code) const
{
    struct Use {
        const char *table;
        const char *column;
        const char *what;
    };
    static const Use uses[] = {
        {"empjoin", "DutyDeptId", "职员"},
        {"empjout", "OutDeptId", "离职记录"},
        {"empback", "BackDeptId", "复职记录"},
        {"postmove", "DeptId1", "调职记录(原部门)"},
        {"postmove", "DeptId2", "调职记录(新部门)"},
        {"gz_monthemp", "EmpDeptId", "月份工资记录"},
        {"gz_operatordepts", "DeptId", "工资权限"},
    };
    QStringList found;
    // Each check uses `like code%`, so references to any department below the one given are
    // counted too. Example output: "职员 3 条".
    for (const Use &u : uses) {
        const int n = VarToInt(Session.SelectValue(
            QStringLiteral("select count(*) from %1 where %2 like :Code").arg(QLatin1String(u.table), QLatin1String(u.column)),
            {MakeParam(QStringLiteral("Code"), QString(code + QLatin1Char('%')))}));
        if (n > 0)
            found << QStringLiteral("%1 %2 条").arg(QString::fromUtf8(u.what)).arg(n);
    }
    if (found.isEmpty())
        return QString();
    return QStringLiteral("部门 %1 及其下级部门仍被使用: %2.").arg(code, found.join(QStringLiteral(", ")));
}

int TDepartmentSet::DeleteDept(const QString &code)
{
    // An empty code would match every department.
    if (code.isEmpty())
        return 0;
    const int n = InTransaction([&] {
        // The department table stays locked through both the usage check and the delete.
        Session.LockTable(QStringLiteral("department"));
        const QString used = usageOf(code);
        if (!used.isEmpty())
            throw EDatabaseError(used, used);
        const TDBParameters p{MakeParam(QStringLiteral("Code"), QString(code + QLatin1Char('%')))};
        // The watch is set up with the same condition and parameters before the delete, and
        // records its result after it.
        TRowWatch watch(QStringLiteral("department"), QStringLiteral("Code"), QStringLiteral("Code like :Code"), p);
        // One statement removes the department and every code starting with it. Example: 01 also
        // removes 0100 and 010003.
        const int gone = Session.Execute(QStringLiteral("delete from department where Code like :Code"), p);
        watch.Record();
        return gone;
    });
    Reload();
    return n;
}

// Both lookups match the code field against DeptSet's Code column: one returns its Name, the other
// its Path.
TDeptIdField::TDeptIdField(TDataSet *set, const QString &codeField, const QString &nameField, const QString &pathField,
                           bool visible)
{
    m_field = set->AddDataField(ftWideString, codeField, 50, visible, QStringLiteral("部门编码"));
    m_nameFld = set->AddLookupField(ftWideString, nameField, codeField, &DeptSet, QStringLiteral("Code"),
                                    QStringLiteral("Name"), true, QStringLiteral("部门名称"));
    m_pathFld = set->AddLookupField(ftWideString, pathField, codeField, &DeptSet, QStringLiteral("Code"),
                                    QStringLiteral("Path"), true, QStringLiteral("所在部门"));
}
