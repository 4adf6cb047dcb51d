-- Functions the stored SQL calls that the server engine lacks under these names.
create or replace function month(timestamp) returns integer as $$
  select cast(extract(month from $1) as integer)
$$ language sql immutable;

create or replace function day(timestamp) returns integer as $$
  select cast(extract(day from $1) as integer)
$$ language sql immutable;

create or replace function year(timestamp) returns integer as $$
  select cast(extract(year from $1) as integer)
$$ language sql immutable;

create or replace function len(text) returns integer as $$
  select length(rtrim($1))
$$ language sql immutable;

-- datediff(part, a, b): boundaries of the unit between a and b.
create or replace function datediff(text, timestamp, timestamp) returns bigint as $$
declare
  p text := lower(trim($1));
begin
  if $2 is null or $3 is null then return null; end if;
  if p in ('yyyy','yy','year') then
    return extract(year from $3) - extract(year from $2);
  elsif p in ('q','qq','quarter') then
    return (extract(year from $3)*4 + floor((extract(month from $3)-1)/3))
         - (extract(year from $2)*4 + floor((extract(month from $2)-1)/3));
  elsif p in ('m','mm','month') then
    return (extract(year from $3)*12 + extract(month from $3)) - (extract(year from $2)*12 + extract(month from $2));
  elsif p in ('d','dd','day','y','dy','dayofyear') then
    return cast($3 as date) - cast($2 as date);
  elsif p in ('ww','wk','week','w') then
    return ((cast($3 as date) - extract(dow from $3)::int) - (cast($2 as date) - extract(dow from $2)::int)) / 7;
  elsif p in ('h','hh','hour') then
    return floor(extract(epoch from date_trunc('hour', $3)) / 3600) - floor(extract(epoch from date_trunc('hour', $2)) / 3600);
  elsif p in ('n','mi','minute') then
    return floor(extract(epoch from date_trunc('minute', $3)) / 60) - floor(extract(epoch from date_trunc('minute', $2)) / 60);
  elsif p in ('s','ss','second') then
    return floor(extract(epoch from date_trunc('second', $3))) - floor(extract(epoch from date_trunc('second', $2)));
  end if;
  raise exception 'datediff: unknown interval ''%''', $1;
end
$$ language plpgsql immutable;
