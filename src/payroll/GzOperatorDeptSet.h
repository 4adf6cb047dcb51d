#pragma once
// Payroll rights: which departments' salary rows each operator may see. An operator either
// sees every department (gz_operatorights.AllDepts) or only the departments listed for him in
// gz_operatordepts (exact codes, no sub-departments). "sa" sees everything.
#include <QString>
#include <QVector>

struct Rgz_operatoright {
    QString LoginId;
    bool AllDepts = true;
};
using Rgz_operatorights = QVector<Rgz_operatoright>;

struct Rgz_operatordept {
    int Id = 0;              // 0: not stored yet
    QString LoginId;
    QString DeptId;          // department code
    QString DeptName;        // for display
};
using Rgz_operatordepts = QVector<Rgz_operatordept>;

class Tgz_operatordeptSet {
public:
    // Both tables; a department entry whose department is gone is left out.
    static void LoadPayrollRights(Rgz_operatorights &rights, Rgz_operatordepts &depts);
    // Stores both arrays as they are (department rows missing from the array go), all or
    // nothing. New department entries get their Id. False when a statement did not touch the
    // one row it had to; nothing is changed then.
    static bool SavePayrollRights(Rgz_operatorights &rights, Rgz_operatordepts &depts);
};
