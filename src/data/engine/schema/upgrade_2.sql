-- gz_month: a month exists once. Months created twice before this version are merged into
-- the first of them (the sheets already showed both together, as they select by year and month).
update gz_monthemp set MonthId = (select min(m2.Id) from gz_month m1, gz_month m2
  where m1.Id = gz_monthemp.MonthId and m2.YearX = m1.YearX and m2.MonthX = m1.MonthX)
  where MonthId in (select m1.Id from gz_month m1, gz_month m2
    where m2.YearX = m1.YearX and m2.MonthX = m1.MonthX and m2.Id < m1.Id);
delete from gz_month where exists (select 1 from gz_month m2
  where m2.YearX = gz_month.YearX and m2.MonthX = gz_month.MonthX and m2.Id < gz_month.Id);
create unique index gz_month_yearmonth on gz_month (YearX, MonthX);
