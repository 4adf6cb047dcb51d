-- Tables of the personnel database, written once for both engines.
-- Type words are neutral and mapped by the session's dialect before running; see README.md.
-- Keys are handed out by the program (max+1), so no key column generates values itself.
-- References between tables are checked by the program, not by constraints: the data
-- clearing deletes in its own order and must not trip over them.

-- operator: people who log in; "sa" is the built-in superuser
create table operator (
  LoginId varchar(50) primary key not null,
  Password varchar(50),
  Name varchar(50),
  Contact varchar(50),
  Note text,
  Rights text,
  XRights text
);

-- keyvalue: numbered options, one kind of value per key
create table keyvalue (
  KeyId integer primary key,
  Vint integer,
  Vstr text,
  Vfloat float,
  Vbool boolean
);

-- options: pick lists of the drop-down boxes, one entry per line, addressed by position or by Label
create table options (
  Key integer primary key,
  Label varchar(50),
  List text
);

-- Company: the one row of company information
create table Company (
  Id integer primary key,
  CompanyName varchar(50),
  Manager varchar(50),
  Tel varchar(50),
  Fax varchar(50),
  Address varchar(50),
  Zip varchar(50),
  Profile text,
  UseCount integer,
  Updated boolean
);

-- backup: the one row of the automatic backup plan
create table backup (
  TypeId integer,
  BackDir varchar(255)
);

-- report: print templates by report group
create table report (
  Id integer primary key,
  GrpId integer,
  Title varchar(50),
  Fr3File blob
);

-- link: entries of the tools menu
create table link (
  Id integer primary key,
  GroupId integer,
  Title varchar(50),
  lpFile varchar(255),
  lpParameters varchar(255),
  Note varchar(255)
);

-- department: the organisation tree, two code characters per level
create table department (
  Code varchar(50) primary key not null,
  Name varchar(30),
  Manager varchar(30),
  Tel varchar(30),
  Fax varchar(30),
  Address varchar(50),
  Note varchar(50)
);

-- employee: the person; JoutId points to the leaving in force, null while in service
create table employee (
  Id integer primary key,
  JoutId integer,
  Name varchar(50),
  NickName varchar(30),
  Sex varchar(20),
  IsMry varchar(50),
  Folk varchar(50),
  Diploma varchar(50),
  Degree varchar(10),
  Party varchar(20),
  JobTitle varchar(20),
  Native varchar(40),
  BirthPlace varchar(50),
  IdCode varchar(50),
  Birthday datetime,
  Tel varchar(50),
  Hukou varchar(50),
  Address varchar(150),
  Milivice varchar(20),
  Stature integer,
  Bloodtype varchar(10),
  Religion varchar(20),
  School varchar(50),
  GraduateDate datetime,
  Specialty varchar(50),
  Biography text,
  SocialRelation text,
  Rewards text,
  Techtitles text,
  Training text,
  OtherNote text,
  S1 varchar(50),
  S2 varchar(50),
  S3 varchar(50),
  S4 varchar(50),
  S5 varchar(50),
  S6 varchar(50),
  S7 varchar(50),
  S8 varchar(50),
  S9 varchar(50),
  S10 varchar(50),
  S11 varchar(50),
  S12 varchar(50),
  F1 float,
  F2 float,
  F3 float,
  D1 datetime,
  D2 datetime,
  D3 datetime
);

-- empjoin: the employment of an employee, one row each
create table empjoin (
  EmpId integer primary key,
  Code varchar(50),
  BankId varchar(50),
  YangBaoId varchar(50),
  YiBaoId varchar(50),
  JoinDate datetime,
  EmployType varchar(50),
  ComeFrom varchar(50),
  Dutydate datetime,
  DutyDeptId varchar(50),
  DutyName varchar(50),
  Gangchi varchar(50),
  GangchiBZ float,
  Jineng varchar(50),
  JinengBZ float
);
create unique index empjoin_code on empjoin (Code) where Code <> '';

-- empjout: leavings; an employee may have several over time
create table empjout (
  Id integer primary key,
  EmpId integer,
  OutDutyDate datetime,
  OutDeptId varchar(50),
  OutDuty varchar(50),
  Disdate datetime,
  Distype varchar(20),
  Disman varchar(20),
  Dismarks text
);

-- emptrials: the probation of an employee, at most one each
create table emptrials (
  EmpId integer primary key,
  TryJob varchar(50),
  TryDate1 datetime,
  TryDate2 datetime,
  TryWage float,
  TryPlan text,
  TestDate datetime,
  Testman varchar(30),
  TryResult text
);

-- photo: the JPEG photo of an employee
create table photo (
  EmpId integer primary key,
  Ext varchar(10),
  Photo blob
);

-- empimages: any number of pictures of an employee
create table empimages (
  Id integer primary key,
  EmpId integer,
  Subject varchar(30),
  Ext varchar(50),
  Photo blob
);

-- relationship: family and social relations of an employee
create table relationship (
  Id integer primary key,
  EmpId integer,
  Name varchar(30),
  Relation varchar(20),
  Birthday datetime,
  CompanyDuty varchar(150),
  Note text
);

-- workstory: work history of an employee
create table workstory (
  Id integer primary key,
  EmpId integer,
  BeginDate datetime,
  EndDate datetime,
  Company varchar(50),
  Duty varchar(50),
  Attester varchar(30),
  Note text
);

-- education: education history of an employee; Major holds the level reached
create table education (
  Id integer primary key,
  EmpId integer,
  BeginDate datetime,
  EndDate datetime,
  School varchar(50),
  Major varchar(50),
  Attester varchar(30),
  Note text
);

-- empback: re-entries, one per leaving that ended
create table empback (
  JoutId integer primary key,
  Backdate datetime,
  BackDeptId varchar(50),
  BackDuty varchar(50),
  Backman varchar(20),
  Backmarks text
);

-- agecount: age bands of the statistics; lower bound inclusive, upper bound exclusive
create table agecount (
  Id integer primary key,
  ItemName varchar(50),
  Agemin integer,
  Agemax integer,
  Qty integer
);

-- contracts: labour contracts; Invalidate null means no fixed term
create table contracts (
  ContractId integer primary key,
  EmpId integer,
  ContractNo varchar(50),
  ContractName varchar(50),
  ContractType varchar(50),
  Signdate datetime,
  Validate datetime,
  Invalidate datetime,
  Contractmarks text
);

-- certificates: licences and certificates with a scanned JPEG
create table certificates (
  Id integer primary key,
  EmpId integer,
  CertCode varchar(50),
  CertName varchar(50),
  CertOrgan varchar(50),
  ValidateFrom datetime,
  ValidateTo datetime,
  Notes text,
  CertImage blob
);

-- postmove: transfers between departments and posts
create table postmove (
  Id integer primary key,
  EmpId integer,
  MoveDate datetime,
  DeptId1 varchar(50),
  DeptId2 varchar(50),
  DeptName1 varchar(250),
  DeptName2 varchar(250),
  Duty1 varchar(50),
  Duty2 varchar(50),
  Sanctionman varchar(50),
  MoveReason varchar(250),
  MoveNote text
);

-- vacation: leave taken; Termdate null while the leave is open
create table vacation (
  Id integer primary key,
  EmpId integer,
  Appdate datetime,
  Typ varchar(50),
  Bgndate datetime,
  Endate datetime,
  Sanctionman varchar(50),
  Remarks text,
  Termdate datetime
);

-- rewards: rewards and penalties, with a possible revocation
create table rewards (
  Id integer primary key,
  EmpId integer,
  Title varchar(10),
  Contents text,
  Reasons varchar(150),
  GrantDate datetime,
  CancelDate datetime,
  CancelReason varchar(150),
  SanctionDept varchar(50),
  Sanctionman varchar(30),
  Notes varchar(250)
);

-- tests: assessments of employees
create table tests (
  Id integer primary key,
  EmpId integer,
  TesType varchar(50),
  TesTerm varchar(50),
  Testday datetime,
  Tesmark float,
  Tesgrade varchar(50),
  TesOpinion text,
  Tesman varchar(50),
  Tesnote varchar(50)
);

-- TrainOrgans: training providers
create table TrainOrgans (
  OrganId integer primary key,
  Organization varchar(50),
  Organtype varchar(50),
  Tel varchar(50),
  Fax varchar(50),
  Website varchar(50),
  Addr varchar(50),
  Linkman varchar(50),
  LinkmanTel varchar(50),
  LinkmanEmail varchar(50),
  Notes text
);

-- TrainCourses: training courses; OrganId 0 means no provider
create table TrainCourses (
  CourseId integer primary key,
  CourseName varchar(50),
  CourseType varchar(50),
  OrganId integer,
  ForDept varchar(50),
  ForObject varchar(50),
  BeginDate datetime,
  EndDate datetime,
  CourseHours integer,
  CourseFund float,
  CourseNotes text
);

-- Trains: training records, one employee on one course
create table Trains (
  TrnId integer primary key,
  TrnEmpid integer,
  TrnEmpdept varchar(50),
  TrnCourseId integer,
  TrnPoint float,
  TrnGrade varchar(50),
  TrnComment text,
  TrnNotes text,
  TrnLogdate datetime
);

-- Zpjobs: job openings
create table Zpjobs (
  Id integer primary key,
  JobName varchar(50),
  Requirement text,
  InviteWay varchar(50),
  ForDept varchar(50),
  Amount integer,
  Confirmday datetime,
  Beginday datetime,
  Enday datetime,
  Notes text
);

-- Zpapply: interview records, at most one per person
create table Zpapply (
  EmpId integer primary key,
  JobId integer,
  Faceday datetime,
  Faceman varchar(50),
  FaceContent text,
  FaceResult text,
  Checkman varchar(50),
  Checkday datetime,
  CheckWords varchar(50),
  Notes text
);

-- gz_account: salary account sets; Acountable names the set's own salary table
create table gz_account (
  Id integer primary key,
  AcountName varchar(50),
  AcountNotes text,
  Acountable varchar(50),
  Active boolean,
  Architect varchar(50),
  Architime datetime
);

-- gz_accountfields: salary items; item n is column f<n> of its set's salary table
create table gz_accountfields (
  Id integer primary key,
  AcountId integer,
  FieldType integer,
  FieldLabel varchar(50),
  FieldIndex integer,
  FieldFormula text,
  FieldNote text,
  IsTotal boolean,
  Xiaoshu integer,
  DefaultValue float,
  NoPayslip boolean
);

-- gz_month: payroll months
create table gz_month (
  Id integer primary key,
  YearX integer,
  MonthX integer,
  Locked boolean
);
-- a month exists once: two workstations creating the same month cannot both succeed
create unique index gz_month_yearmonth on gz_month (YearX, MonthX);

-- gz_monthemp: one employee in one payroll month, frozen at creation; salary rows point here
create table gz_monthemp (
  Id integer primary key,
  MonthId integer,
  EmpId integer,
  EmpDeptId varchar(50),
  EmpDuty varchar(50),
  EmployType varchar(50),
  Joindate datetime,
  Gangchi varchar(50),
  GangchiBZ float,
  Jineng varchar(50),
  JinengBZ float,
  MonthTotal float,
  MonthPayment float
);

-- gz_accountemp: the account set of each employee; AccountId null means none
create table gz_accountemp (
  EmpId integer primary key,
  AccountId integer
);

-- gz_operatorights: operators configured for payroll, with the all-departments flag
create table gz_operatorights (
  LoginId varchar(50) primary key not null,
  AllDepts boolean
);

-- gz_operatordepts: departments whose salary rows an operator may see
create table gz_operatordepts (
  Id integer primary key,
  LoginId varchar(50),
  DeptId varchar(50)
);

-- gz_taxrate: wage-tax brackets by kind ('综合所得' cumulative, '年终奖' annual bonus) and the
-- year from which they apply; Upper null is the last bracket, Rate in percent
create table gz_taxrate (
  Id integer primary key,
  Kind varchar(20),
  FromYear integer,
  Upper float,
  Rate float,
  QuickDeduction float
);

-- empdeduction: an employee's 专项附加扣除 per month; BeginDate and EndDate are
-- the first days of their months, EndDate null for open-ended
create table empdeduction (
  Id integer primary key,
  EmpId integer,
  Kind varchar(50),
  Amount float,
  BeginDate datetime,
  EndDate datetime,
  Notes text
);

-- gz_bankformat: layouts of the banks' salary transfer files; Columns is a JSON array of the
-- columns in order, FileKind 0 delimited text, 1 fixed width, 2 .xlsx
create table gz_bankformat (
  Id integer primary key,
  Name varchar(50),
  FileKind integer,
  Encoding varchar(20),
  Delimiter varchar(10),
  TitleRow boolean,
  Columns text,
  HeaderLine text,
  TrailerLine text
);

-- syscols: saved grid layouts by layout key
create table syscols (
  F02 integer primary key,
  F06 text
);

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
