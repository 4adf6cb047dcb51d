-- Rows of a newly created database, run after tables.sql on both engines: explicit column
-- lists and keys, true/false for flags. A pick list literal spans several lines (one entry per
-- line, LF between entries); no text holds a semicolon, so a statement ends exactly where a
-- line ends with one.

-- The superuser, empty password. HasRight passes "sa" whatever its rights text holds; the text
-- still lists every right so the row says what it means. XRights null: no department limits.
insert into operator (LoginId, Password, Name, Contact, Note, Rights, XRights) values
  ('sa', '', '系统管理员', '', '', ',9,,10,,11,,13,,14,,22,,23,,39,,43,,42,,16,,17,,25,,26,,27,,28,,33,,29,,34,,30,,32,,31,,36,,35,,37,,38,,50,,49,,41,,40,,44,,45,,52,,51,,54,,46,,47,,48,,0,,6,,53,,10000,,100001,,10002,,10003,,10004,,10008,,10006,,10005,,10007,', null);

-- Options. A text option carries Vint 0, Vfloat 0, Vbool true; an integer option an empty Vstr,
-- Vfloat 0, Vbool true; a flag an empty Vstr, Vint 0, Vfloat 0 - the same shape the store writes.
-- 0: feedback form at exit, off. 1: tip of the day at start-up, on.
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (0, 0, '', 0, false);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (1, 0, '', 0, true);
-- 17 to 24: groups of the employee list's tree (department, title, post, education, marriage,
-- political status, source, employment form), all shown.
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (17, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (18, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (19, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (20, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (21, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (22, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (23, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (24, 0, '', 0, true);
-- 101 to 118: captions of S1-S12, F1-F3, D1-D3; empty shows the column name.
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (101, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (102, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (103, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (104, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (105, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (106, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (107, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (108, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (109, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (110, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (111, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (112, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (113, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (114, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (115, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (116, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (117, 0, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (118, 0, '', 0, true);
-- 122 contract and 123 certificate reminder days.
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (122, 30, '', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (123, 30, '', 0, true);
-- 125 to 128: captions of the employee code, post, political status and employment form.
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (125, 0, '档案号', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (126, 0, '岗位', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (127, 0, '政貌', 0, true);
insert into keyvalue (KeyId, Vint, Vstr, Vfloat, Vbool) values (128, 0, '用工形式', 0, true);

-- Pick lists. Key = position, so ListByIndex(i) is the row with Key i while the shipped rows
-- stand. The positional lists carry their caption as Label too, which is how the profile
-- editor finds education, marriage, title, source and degree. Positions 12, 14 and 16 to 24
-- are reserved and empty. 29 to 31 are the assessment lists, found by Label only.
insert into options (Key, Label, List) values (0, '民族', '汉族
蒙古族
回族
藏族
维吾尔族
苗族
彝族
壮族
布依族
朝鲜族
满族
侗族
瑶族
白族
土家族
哈尼族
哈萨克族
傣族
黎族
傈僳族
佤族
畲族
高山族
拉祜族
水族
东乡族
纳西族
景颇族
柯尔克孜族
土族
达斡尔族
仫佬族
羌族
布朗族
撒拉族
毛南族
仡佬族
锡伯族
阿昌族
普米族
塔吉克族
怒族
乌孜别克族
俄罗斯族
鄂温克族
德昂族
保安族
裕固族
京族
塔塔尔族
独龙族
鄂伦春族
赫哲族
门巴族
珞巴族
基诺族');
insert into options (Key, Label, List) values (1, '学历', '博士研究生
硕士研究生
大学本科
大学专科
中专
技校
高中
初中
小学');
insert into options (Key, Label, List) values (2, '岗位', '总经理
副总经理
部门经理
部门副经理
主管
职员
工程师
技术员
会计
出纳
文员
销售代表
采购员
司机
保安
操作工');
insert into options (Key, Label, List) values (3, '职称', '高级工程师
工程师
助理工程师
技术员
高级会计师
会计师
助理会计师
会计员
高级经济师
经济师
助理经济师
高级技师
技师
无');
insert into options (Key, Label, List) values (4, '婚姻', '未婚
已婚
离异
丧偶');
insert into options (Key, Label, List) values (5, '来源', '社会招聘
校园招聘
人才市场
网络招聘
内部推荐
劳务派遣
部队转业
其他');
insert into options (Key, Label, List) values (6, '政貌', '中共党员
中共预备党员
共青团员
民主党派
无党派人士
群众');
insert into options (Key, Label, List) values (7, '学位', '博士
硕士
学士
无');
insert into options (Key, Label, List) values (8, '用工形式', '正式工
合同工
临时工
劳务派遣
实习生
退休返聘
兼职');
insert into options (Key, Label, List) values (9, '批准人', '总经理
副总经理
人事经理
部门经理');
insert into options (Key, Label, List) values (10, '调职原因', '工作需要
晋升
降职
轮岗
个人申请
机构调整
考核调整');
insert into options (Key, Label, List) values (11, '奖惩类别', '嘉奖
记功
记大功
通报表扬
奖金
晋级
警告
严重警告
记过
记大过
降级
撤职
留用察看
通报批评
罚款
开除');
insert into options (Key, Label, List) values (12, '合同类别', '固定期限劳动合同
无固定期限劳动合同
以完成一定工作任务为期限的劳动合同
劳务合同
实习协议');
insert into options (Key, Label, List) values (13, '离职类型', '辞职
辞退
合同到期
自动离职
退休
开除
调出
其他');
insert into options (Key, Label, List) values (14, '证照类别', '身份证
毕业证
学位证
职称证书
职业资格证书
驾驶证
健康证');
insert into options (Key, Label, List) values (15, '休假类型', '年假
事假
病假
婚假
产假
陪产假
丧假
探亲假
工伤假
调休');
insert into options (Key, Label, List) values (16, '家庭关系', '父亲
母亲
配偶
儿子
女儿
兄弟
姐妹');
insert into options (Key, Label, List) values (17, '培训类别', '岗前培训
在岗培训
技能培训
管理培训
安全培训
外派培训');
insert into options (Key, Label, List) values (18, '性别', '男
女');
insert into options (Key, Label, List) values (19, '血型', 'A型
B型
AB型
O型');
insert into options (Key, Label, List) values (20, '健康状况', '健康
良好
一般
较差');
insert into options (Key, Label, List) values (21, '户口性质', '城镇户口
农村户口');
insert into options (Key, Label, List) values (22, '外语语种', '英语
日语
德语
法语
俄语
韩语');
insert into options (Key, Label, List) values (23, '外语水平', '大学英语四级
大学英语六级
专业八级
熟练
一般');
insert into options (Key, Label, List) values (24, '计算机水平', '全国计算机等级一级
全国计算机等级二级
全国计算机等级三级
熟练
一般');
insert into options (Key, Label, List) values (25, '岗次', '一岗
二岗
三岗
四岗
五岗
六岗
七岗
八岗
九岗
十岗');
insert into options (Key, Label, List) values (26, '岗次标准', '800
1000
1200
1500
1800
2100
2500
3000
3500
4000');
insert into options (Key, Label, List) values (27, '技能', '初级
中级
高级
技师
高级技师');
insert into options (Key, Label, List) values (28, '技能标准', '100
200
300
500
800');
insert into options (Key, Label, List) values (29, '考核类别', '年度考核
季度考核
月度考核
试用期考核
专项考核
晋升考核');
insert into options (Key, Label, List) values (30, '考核等级', '优秀
良好
合格
基本合格
不合格');
insert into options (Key, Label, List) values (31, '考核期间', '年度
上半年
下半年
第一季度
第二季度
第三季度
第四季度');
insert into options (Key, Label, List) values (32, '专项附加扣除', '子女教育
3岁以下婴幼儿照护
赡养老人
住房贷款利息
住房租金
继续教育');

-- Wage-tax brackets from 2019: the cumulative withholding table and the annual bonus table (by
-- a twelfth of the bonus).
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

-- Backup plan 0 ("不备份"), no directory yet.
insert into backup (TypeId, BackDir) values (0, '');

-- Age bands of the statistics: lower bound counts, upper bound does not.
insert into agecount (Id, ItemName, Agemin, Agemax, Qty) values (1, '20岁以下', 0, 20, 0);
insert into agecount (Id, ItemName, Agemin, Agemax, Qty) values (2, '20-29岁', 20, 30, 0);
insert into agecount (Id, ItemName, Agemin, Agemax, Qty) values (3, '30-39岁', 30, 40, 0);
insert into agecount (Id, ItemName, Agemin, Agemax, Qty) values (4, '40-49岁', 40, 50, 0);
insert into agecount (Id, ItemName, Agemin, Agemax, Qty) values (5, '50-59岁', 50, 60, 0);
insert into agecount (Id, ItemName, Agemin, Agemax, Qty) values (6, '60岁及以上', 60, 200, 0);
insert into gz_bankformat (Id, Name, FileKind, Encoding, Delimiter, TitleRow, Columns, HeaderLine, TrailerLine) values (1, '通用文本', 0, 'GBK', ',', false, '[{"kind":"field","source":"工资帐号"},{"kind":"field","source":"姓名"},{"kind":"item","source":"实发工资","decimals":2}]', '', '');
insert into gz_bankformat (Id, Name, FileKind, Encoding, Delimiter, TitleRow, Columns, HeaderLine, TrailerLine) values (2, '通用Excel', 2, 'UTF-8', ',', true, '[{"kind":"field","source":"工资帐号"},{"kind":"field","source":"姓名"},{"kind":"item","source":"实发工资","decimals":2}]', '', '');
