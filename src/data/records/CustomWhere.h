#pragma once
// TCustomWhere: a one-row in-memory record whose fields are the search criteria of one list.
// The list window binds its criteria controls to the row (ui/DataBinding.h); the table set's
// Search turns the filled criteria into WHERE text with TCriteria.
//
//   class TContractWhere : public TCustomWhere {
//   public:
//       TContractWhere() {
//           IdFld = AddFieldDef(ftInteger, "Id", 0);
//           EmpNameFld = AddFieldDef(ftWideString, "EmpName", 50);
//           Signdate1Fld = AddFieldDef(ftDateTime, "Signdate1", 0);
//           CreateDataSet();                  // opens with the first, empty row
//       }
//       TField *IdFld, *EmpNameFld, *Signdate1Fld;
//   };
//
//   where.FlushEdits();
//   TCriteria c;
//   c.KeyEquals("c.ContractId", where.IdFld).Contains("e.Name", where.EmpNameFld)
//    .DateFrom("c.Signdate", where.Signdate1Fld);
//   set.Open(TCriteria::AppendTo(listSql, c.Text()));
#include "data/records/ClientDataSet.h"

class TCustomWhere : public THxClientDataSet {
    Q_OBJECT
public:
    explicit TCustomWhere(QObject *parent = nullptr);
    // Opens the table and appends the one row (insert state).
    void CreateDataSet() override;
    // Drops pending and entered criteria: the row is replaced by a new empty one, and bound
    // controls show empty criteria. Derived records set their defaults after calling this.
    virtual void Reset();
};

// Single quotes doubled, for text placed between single quotes in SQL.
QString QuotedSqlText(const QString &text);

// Criteria text in the order the conditions are added; every fragment begins with " and ".
// A condition counts only when its field is set: keys when greater than 0, texts when not
// empty, dates and numbers when not null. Typed text has its quotes doubled, so O'Brien is
// searched for, never part of the statement.
class TCriteria {
public:
    // " and <column>=<n>" (key criteria: > 0)
    TCriteria &KeyEquals(const QString &column, const TField *f);
    // " and <column> like '%<text>%'" (like is the engine's case-insensitive operator)
    TCriteria &Contains(const QString &column, const TField *f);
    // "<column> like '%<text>%'" matching the text literally on both engines: the one place
    // that writes a contains-condition (Contains and conditions joined with "or" use it).
    static QString ContainsCondition(const QString &column, const QString &text);
    // " and <column>='<text>'"
    TCriteria &TextEquals(const QString &column, const TField *f);
    // " and <column>>=<date literal>" / " and <column><=<date literal>"
    TCriteria &DateFrom(const QString &column, const TField *f);
    TCriteria &DateTo(const QString &column, const TField *f);
    // " and <column><op><date literal>" / " and <column><op><number>" when not null
    TCriteria &DateCompare(const QString &column, const QString &op, const TField *f);
    TCriteria &NumberCompare(const QString &column, const QString &op, const TField *f);
    // A module-specific fragment, taken as it is (it must begin with " and ").
    TCriteria &Add(const QString &fragment);

    QString Text() const { return m_text; }
    bool IsEmpty() const { return m_text.isEmpty(); }

    // Appends criteria to list SQL: as they are when the SQL has a WHERE clause of its own,
    // otherwise with the first " and " (only the first) replaced by " where ".
    static QString AppendTo(const QString &listSql, const QString &criteria);
    // The first " and " replaced by " where " (for SQL known to have no WHERE).
    static QString AsWhere(const QString &criteria);
    // Does the SQL have a WHERE of its own (outside parentheses and quotes)?
    static bool HasWhere(const QString &sql);

private:
    QString m_text;
};
