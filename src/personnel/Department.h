#pragma once
// The department tree. A department is identified by a hierarchical code, two characters per
// level ("01", "0100", "010003"); its parent is the code without the last two characters, and a
// department with everything below it is selected by `like code%`. The path of a department is
// the concatenation of the names of its code's prefixes. One in-memory set of all departments
// (`DeptSet`) serves the whole program; names and paths of codes are looked up in it.
#include "data/records/ClientDataSet.h"

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVector>

struct RDepartment {
    QString FatherCode;     // parent's code, empty at top level
    QString FatherPath;     // parent's path text
    QString Code;
    QString Name;
    QString Manager;
    QString Tel;
    QString Fax;
    QString Address;
    QString Note;
    int FatherIdx = 0;      // 1-based position of the parent in code order, 0 at top level
    QString Path;
};
Q_DECLARE_METATYPE(RDepartment)

// One node of a department tree, in code order; Parent is the index of the parent node or -1.
struct TDeptNode {
    RDepartment Rec;
    int Parent = -1;
};

class TDepartmentSet : public THxClientDataSet {
    Q_OBJECT
public:
    explicit TDepartmentSet(QObject *parent = nullptr);

    TField *CodeFld() const { return m_code; }
    TField *NameFld() const { return m_name; }
    TField *NoteFld() const { return m_note; }
    TField *FatherIndexFld() const { return m_fatherIdx; }
    TField *PathFld() const { return m_path; }

    // Reads every department in code order and computes every path; positions on the first row.
    void Reload();
    // Allocates the code under FatherCode, inserts the row and on success stores the new code in
    // the record. True when exactly one row was inserted. A parent that has a child "99" takes
    // no further child: a message says so and nothing is inserted.
    bool AppendDept(RDepartment &dept);
    // Updates the descriptive columns of the row with the record's code; true on one row.
    bool UpdateDept(const RDepartment &dept);
    // Deletes the department with its whole sub-tree in one statement; returns the rows deleted.
    // Refused (EDatabaseError naming what still uses it, nothing deleted) while employees or
    // other records refer to the department or one below it.
    int DeleteDept(const QString &code);
    // The path text of a code from the rows last read.
    QString DeptPathOf(const QString &code) const;

    // The next child code under a parent, from the greatest code among its direct children;
    // empty when that child is "99" already. A suffix that is not two decimal digits raises an
    // error.
    static QString NextChildCode(const QString &fatherCode, const QString &greatestChild);

    // The rows last read, in code order (also the rows of the data set).
    int Count() const { return m_rows.size(); }
    const RDepartment &Row(int i) const { return m_rows[i]; }
    const QVector<RDepartment> &Rows() const { return m_rows; }
    int IndexOf(const QString &code) const { return m_index.value(code, -1); }
    QString NameOf(const QString &code) const;
    QString PathOf(const QString &code) const;

    using TDataSet::Locate;
    bool Locate(const QString &code);
    // The current row with FatherCode = its code without the last two characters, FatherPath empty.
    RDepartment AsData() const;

    // The tree of the rows last read: a node's parent is the FatherIdx-th node before it (so a
    // department whose parent code has no row hangs under the department sorting last before
    // that code, or at top level when there is none).
    QVector<TDeptNode> TreeNodes() const;

    // Forgets every row (another database was connected).
    void Clear();

private:
    QString usageOf(const QString &code) const;
    QVector<RDepartment> m_rows;
    QHash<QString, int> m_index;
    TField *m_code, *m_name, *m_manager, *m_tel, *m_fax, *m_address, *m_note, *m_fatherIdx, *m_path;
};

// A department-code field of a record set ("部门编码", width 50) with its two lookups into the
// shared department set: the name ("部门名称") and the path ("所在部门"). A code without a
// department shows empty name and path; a reload of the shared set shows at once.
class TDeptIdField {
public:
    TDeptIdField(TDataSet *set, const QString &codeField, const QString &nameField, const QString &pathField,
                 bool visible = true);
    TField *Field() const { return m_field; }
    TField *NameFld() const { return m_nameFld; }
    TField *PathFld() const { return m_pathFld; }

private:
    TField *m_field, *m_nameFld, *m_pathFld;
};

// The shared department set of the program.
extern TDepartmentSet &DeptSet;

// Message of a refused delete; the reason follows it.
extern const QString DeptDeleteFailedText;
