-- Salary items: a typed item may carry the value a new salary row starts with (null: none).
alter table gz_accountfields add DefaultValue float;
