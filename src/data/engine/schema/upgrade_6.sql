-- Payslips and the bank's salary transfer file: items that payslips leave out, and the layouts
-- of the transfer files with the two shipped ones.
alter table gz_accountfields add NoPayslip boolean;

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

insert into gz_bankformat (Id, Name, FileKind, Encoding, Delimiter, TitleRow, Columns, HeaderLine, TrailerLine) values (1, '通用文本', 0, 'GBK', ',', false, '[{"kind":"field","source":"工资帐号"},{"kind":"field","source":"姓名"},{"kind":"item","source":"实发工资","decimals":2}]', '', '');
insert into gz_bankformat (Id, Name, FileKind, Encoding, Delimiter, TitleRow, Columns, HeaderLine, TrailerLine) values (2, '通用Excel', 2, 'UTF-8', ',', true, '[{"kind":"field","source":"工资帐号"},{"kind":"field","source":"姓名"},{"kind":"item","source":"实发工资","decimals":2}]', '', '');
