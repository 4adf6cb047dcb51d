-- The change history of records, logins, exports, prints, restores and clearings.
-- changelog: the change history: who changed which field of which record from what to what and
-- when (one row per changed field), and logins, exports, prints, restores and clearings (one row
-- each). Written by the program in the transaction of the change; never edited or deleted by it
create table changelog (
  Id integer primary key,
  At datetime,
  LoginId varchar(50),
  TableName varchar(50),
  RecordId varchar(50),
  EmpId integer,
  Field varchar(50),
  OldValue text,
  NewValue text,
  Action varchar(10)
);
create index changelog_empid on changelog (EmpId);
create index changelog_at on changelog (At);
