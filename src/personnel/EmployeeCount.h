#pragma once
// Personnel statistics: the employees of a result counted by one attribute at a time (sex,
// department, post ... or age by the bands of table agecount), with each group's share.
#include "data/records/ClientDataSet.h"
#include "data/records/QuerySet.h"

#include <QVector>

struct RAgeBand {
    int Id = 0;
    QString ItemName;
    QVariant Agemin, Agemax;      // lower bound inclusive, upper bound exclusive
};

// The age bands (table agecount), edited in a grid and saved all at once.
class TAgecountSet : public TQuerySet {
    Q_OBJECT
public:
    TAgecountSet();
    int OpenBands();
    // Appends "新的年龄段" 20-30 in memory (saved by SaveBands).
    void AddBand();
    // Deletes the current band in the database; the row goes when one row was deleted or the
    // band was never saved.
    bool DeleteBand();
    // Saves every band in one transaction: new bands get max+1, the others are updated. A band
    // without both bounds or with the lower bound not below the upper one is refused with a
    // message (the current row moves to it) and nothing is written.
    bool SaveBands();
    QVector<RAgeBand> Bands() const;

    TField *IdFld, *ItemNameFld, *AgeminFld, *AgemaxFld, *QtyFld;
};

// The count table: one row per group of the chosen attribute, in key order.
class TEmployeeCount : public THxClientDataSet {
    Q_OBJECT
public:
    TEmployeeCount();

    // The employee set being counted; assigning it rebuilds the attribute list from its fields.
    TDataSet *SourceSet() const { return m_source; }
    void SetSourceSet(TDataSet *set);
    // Labels of the attributes the source set offers, in their fixed order.
    QStringList AttributeNames() const;
    // Builds the count table for the attribute with that label; an unknown label does nothing.
    void CountBy(const QString &alName);
    // Label of the attribute counted last.
    QString Attribute() const { return m_attribute; }
    // Employees in the source set (the base of the rates).
    int Total() const { return m_total; }
    // Sum of the counts (the footer's "合计:"); above Total when age bands overlap.
    int CountSum() const;

    TField *ItemField() const { return ItmFld; }
    TField *CountField() const { return CntFld; }

    // "66.67%": count / total with two decimals; "0.00%" for an empty total.
    static QString RateText(int count, int total);

    THxClientDataSet Attributes;   // Id, AlName, FldName, FldCode (empty for age)
    TField *ItmCdeFld, *ItmFld, *CntFld, *RateFld;

private:
    void appendRow(const QString &code, const QString &item, int count);
    TDataSet *m_source = nullptr;
    QString m_attribute;
    int m_total = 0;
};

// The in-service employees the operator may see, with the columns the statistics count by
// (and Age, the years since the birthday; null without one). The employee list hands its own
// set instead.
class TStatEmployeeSet : public TQuerySet {
    Q_OBJECT
public:
    TStatEmployeeSet();
    int OpenInService();
    TField *AgeFld, *BirthdayFld;
};
