-- Wage tax: the bracket table with the brackets from 2019, the employees' 专项附加扣除
-- (monthly deductions), and the pick list of their kinds.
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

insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (1, '综合所得', 2019, 36000, 3, 0);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (2, '综合所得', 2019, 144000, 10, 2520);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (3, '综合所得', 2019, 300000, 20, 16920);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (4, '综合所得', 2019, 420000, 25, 31920);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (5, '综合所得', 2019, 660000, 30, 52920);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (6, '综合所得', 2019, 960000, 35, 85920);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (7, '综合所得', 2019, null, 45, 181920);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (8, '年终奖', 2019, 3000, 3, 0);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (9, '年终奖', 2019, 12000, 10, 210);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (10, '年终奖', 2019, 25000, 20, 1410);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (11, '年终奖', 2019, 35000, 25, 2660);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (12, '年终奖', 2019, 55000, 30, 4410);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (13, '年终奖', 2019, 80000, 35, 7160);
insert into gz_taxrate (Id, Kind, FromYear, Upper, Rate, QuickDeduction) values (14, '年终奖', 2019, null, 45, 15160);
insert into options (Key, Label, List) select coalesce(max(Key), -1) + 1, '专项附加扣除', '子女教育
3岁以下婴幼儿照护
赡养老人
住房贷款利息
住房租金
继续教育' from options;
