#pragma once
// The company information: the one row of table Company, used by reports, the about box and
// the start-up prompt.
#include <QString>

class TCompany {
public:
    int Id = 0;
    QString CompanyName;
    QString Manager;
    QString Tel;
    QString Fax;
    QString Address;
    QString Zip;
    QString Profile;
    int UseCount = 0;        // read, never written
    bool Updated = false;    // written back as read

    // The first row of "select * from Company"; an empty table gives Id 0 and empty texts.
    void LoadCompany();
    // Updates the row with this Id, or inserts it when there is none. True when exactly one row
    // was written; statement errors propagate.
    bool SaveCompany();
};
