#pragma once
// The plain records an employee travels in between the employee set, its windows and every
// module that records something for an employee. REmployees is what the pick dialog hands out.
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>
#include <array>

// The person (table employee). Dates and the free numbers are variants: null when unknown.
struct REmployee {
    int Id = 0;                    // 0 or less: not saved yet
    QString Name, NickName, Sex, IsMry, Folk, Diploma, Degree, Party, JobTitle, Native, BirthPlace, Hukou,
        Bloodtype, Religion, Milivice, IdCode;
    QVariant Birthday, GraduateDate;
    int Stature = 0;
    QString Tel, Address, School, Specialty, Biography, SocialRelation, Rewards, Techtitles, Training, OtherNote;
    std::array<QString, 12> S;     // S1 .. S12
    std::array<QVariant, 3> F;     // F1 .. F3 (number or null)
    std::array<QVariant, 3> D;     // D1 .. D3 (date or null)
    QByteArray Photo;              // JPEG bytes of table photo; empty: no photo
    // The stored employee and employment as they were read (TEmployeeSet::StoredStamp): a save
    // that carries it is refused when another workstation changed them since. Empty: saved
    // without that check (import, sample data, new employees).
    QString ReadStamp;
};

// The employment (table empjoin).
struct REmpjoin {
    int EmpId = 0;
    QString Code, BankId, YangBaoId, YiBaoId, ComeFrom, EmployType;
    QString DutyDeptId;            // department code
    QString DutyDeptPath;          // its path, for display
    QString DutyName;
    QVariant JoinDate;
    int AgeOfWork = 0;             // calendar years since joining, the joining year counted; display only
    QString Gangchi, Jineng;
    QVariant GangchiBZ, JinengBZ;  // number or null
    QVariant Dutydate;             // date of taking the current post (a transfer sets it)
};

// One leaving (empjout) with its re-entry (empback).
struct REmpback {
    int Id = 0;                    // empjout.Id; 0 for a leaving not yet saved
    int EmpId = 0;
    QString EmpCode, EmpName;
    QVariant OutDutydate;          // join date of the employment that ended
    QString OutDeptId, OutDeptPath, OutDuty;
    QVariant Disdate;
    QString Distype, Disman, Dismarks;
    int JoutId = 0;                // empback.JoutId; non-zero when the leaving has a re-entry
    QVariant Backdate;
    QString BackDeptId, BackDeptPath, BackDuty, Backman, Backmarks;
};

// The probation (emptrials).
struct REmpTrial {
    int EmpId = 0;
    int TryId = 0;                 // non-zero when a probation row exists
    QString Code, Name, TryJob;
    QVariant TryDate1, TryDate2;
    double TryWage = 0;
    QString TryPlan;
    QVariant TestDate;
    QString Testman, TryResult;
};

// One picture of the gallery (empimages): the file bytes in the format its extension names.
struct REmpimg {
    int Id = 0;
    int EmpId = 0;
    QString Ext;                   // lower case with the dot: ".jpg"
    QString Subject;
    QByteArray Picture;
    int Stored = 0;                // -1 read from the database, 0 just added
};
using REmpimgs = QVector<REmpimg>;

struct REmployees {
    REmployee Employee;
    REmpjoin Empjoin;
    REmpback Empback;
    REmpTrial EmpTrial;
    REmpimgs Empimgs;
};
Q_DECLARE_METATYPE(REmployees)
