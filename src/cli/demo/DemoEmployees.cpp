// Sample company, first step: a department tree of three levels and the employees, with
// realistic names, dates, posts and pick-list values, a few who have left and photos for some.
#include "cli/Demo.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "personnel/Department.h"
#include "system/PickList.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QImage>

namespace {

// The last three are two-character surnames, which surnameOf in the sub-record step recognises.
const char *const kSurnames[] = {
    "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡", "郭", "何", "高",
    "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹", "彭", "曾", "肖", "田", "董", "袁",
    "潘", "于", "蒋", "蔡", "余", "杜", "叶", "程", "苏", "魏", "吕", "丁", "任", "沈", "姚", "卢", "姜", "崔",
    "钟", "谭", "陆", "汪", "范", "金", "石", "廖", "贾", "夏", "韦", "付", "方", "白", "邹", "孟", "熊", "秦",
    "欧阳", "司马", "上官"};
// Given names draw one or two characters from the list matching the employee's sex.
const char *const kMaleChars[] = {"伟", "强", "磊", "军", "洋", "勇", "杰", "涛", "明", "超", "刚", "平", "辉", "鹏",
                                  "华", "飞", "鑫", "波", "斌", "宇", "浩", "凯", "健", "俊", "帆", "帅", "旭", "宁",
                                  "龙", "林", "建", "国", "志", "文", "海", "东", "峰", "成", "立", "新"};
const char *const kFemaleChars[] = {"芳", "娜", "敏", "静", "丽", "艳", "娟", "霞", "秀", "玲", "桂", "英", "燕", "萍",
                                    "红", "玉", "兰", "琳", "雪", "婷", "慧", "颖", "倩", "琴", "晶", "佳", "欣", "悦",
                                    "洁", "梅", "莉", "蓉", "薇", "月", "凤", "洁", "爽", "宁", "璐", "瑶"};
const char *const kPlaces[] = {"北京市", "上海市", "天津市", "重庆市", "河北省石家庄市", "山西省太原市", "辽宁省沈阳市",
                               "吉林省长春市", "江苏省南京市", "江苏省苏州市", "浙江省杭州市", "浙江省宁波市",
                               "安徽省合肥市", "福建省福州市", "江西省南昌市", "山东省济南市", "山东省青岛市",
                               "河南省郑州市", "湖北省武汉市", "湖南省长沙市", "广东省广州市", "广东省深圳市",
                               "四川省成都市", "陕西省西安市", "云南省昆明市"};
const char *const kSchools[] = {"北京大学", "清华大学", "复旦大学", "浙江大学", "南京大学", "武汉大学", "中山大学",
                                "四川大学", "山东大学", "同济大学", "华中科技大学", "西安交通大学", "湖南大学",
                                "郑州大学", "苏州大学", "本市职业技术学院", "市第一中学"};
const char *const kMajors[] = {"计算机科学与技术", "会计学", "机械设计制造及其自动化", "市场营销", "工商管理",
                               "电子信息工程", "汉语言文学", "英语", "人力资源管理", "财务管理", "电气工程及其自动化",
                               "物流管理", "法学", "国际经济与贸易"};
const char *const kStreets[] = {"人民路", "解放路", "中山路", "建设路", "和平路", "新华路", "文化路", "长江路",
                                "黄河路", "光明街", "胜利街", "滨江大道"};

// A division with its departments; which departments get teams is decided by name suffix in run().
struct DeptSpec {
    const char *name;
    std::initializer_list<const char *> children;
};

// Top level: the company's divisions; under each its departments; under some of those teams.
const DeptSpec kDivisions[] = {
    {"总经理办公室", {"秘书处", "法务室"}},
    {"行政人事部", {"人事科", "行政科", "后勤保障科"}},
    {"财务部", {"会计科", "资金科", "审计室"}},
    {"市场营销部", {"华东销售处", "华南销售处", "华北销售处", "市场推广科", "客户服务中心"}},
    {"研发中心", {"软件开发部", "硬件开发部", "测试部", "产品设计部"}},
    {"生产制造部", {"一车间", "二车间", "三车间", "质量检验科", "设备动力科"}},
    {"采购物流部", {"采购科", "仓储科", "运输队"}},
};
// Every department whose name ends in 车间, 开发部 or 销售处 gets these three teams.
const char *const kTeams[] = {"一组", "二组", "三组"};

QString pick(QRandomGenerator &rng, const QStringList &list)
{
    // An empty list gives an empty string without drawing from the Rng, so an empty pick list also
    // changes every later random value.
    return list.isEmpty() ? QString() : list.at(int(rng.bounded(quint32(list.size()))));
}
template <size_t N>
QString pick(QRandomGenerator &rng, const char *const (&list)[N])
{
    // Draws exactly one Rng number per call.
    return QString::fromUtf8(list[rng.bounded(quint32(N))]);
}

// A plain portrait silhouette (head and shoulders) as JPEG; a handful of colour variants is
// enough for a sample company.
QByteArray portrait(int variant)
{
    // A 96×120 image painted one pixel at a time; each of the eight variants is encoded once in
    // run().
    const int w = 96, h = 120;
    QImage img(w, h, QImage::Format_RGB32);
    // The figure takes the opposite hue of the background, and its brightness varies by variant.
    // Variant 2 gives background hue 94, figure hue 274 and value 120 + 26 = 146.
    const QColor bg = QColor::fromHsv((variant * 47) % 360, 40, 235);
    const QColor fg = QColor::fromHsv((variant * 47 + 180) % 360, 90, 120 + (variant * 13) % 80);
    const QColor skin(236, 200, 170);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The head is an ellipse with radii 22 by 27 centred at (48, 46). The shoulders are an
            // ellipse with radii 44 by 50 centred at (48, 128), below the image, so only its top
            // arc shows. The head is tested last and so covers the shoulders.
            const double hx = (x - w / 2.0) / 22.0, hy = (y - 46.0) / 27.0;
            const double sx = (x - w / 2.0) / 44.0, sy = (y - 128.0) / 50.0;
            QColor c = bg;
            if (sx * sx + sy * sy <= 1.0)
                c = fg;
            if (hx * hx + hy * hy <= 1.0)
                c = skin;
            img.setPixel(x, y, c.rgb());
        }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", 85);
    return bytes;
}

QString idCode(QRandomGenerator &rng, const QDate &birthday, bool male)
{
    // Six digits from 110000 to 649999, the eight-digit birthday, then two random digits padded
    // with zeros; the string always has 16 digits here.
    QString s = QStringLiteral("%1%2%3")
                    .arg(110000 + rng.bounded(540000))
                    .arg(birthday.toString(QStringLiteral("yyyyMMdd")))
                    .arg(rng.bounded(100), 2, 10, QLatin1Char('0'));
    // The 17th digit is odd for men (1, 3, 5, 7 or 9) and even for women (0, 2, 4, 6 or 8).
    const int seq = int(rng.bounded(5)) * 2 + (male ? 1 : 0);
    s += QString::number(seq);
    // The check character of the national identity number.
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    // The weighted sum of the 17 digits, taken mod 11, indexes the check string: a remainder of 0
    // gives '1', and 2 gives 'X'.
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (s.at(i).unicode() - '0') * weights[i];
    return s + QString::fromLatin1("10X98765432").at(sum % 11);
}

void run(TDemoContext &c)
{
    QRandomGenerator &rng = c.Rng;

    // Departments: divisions 01.., departments 0101.., teams 010101..
    QStringList leafCodes;
    // Each department draws one Rng number for its telephone, a seven-digit number from 1000000 to
    // 9999998 after the fixed prefix.
    auto addDept = [&](const QString &code, const QString &name, const QString &manager) {
        Session.Execute(QStringLiteral("insert into department(Code, Name, Manager, Tel) values(:Code, :Name, :Manager, :Tel)"),
                        {MakeParam(QStringLiteral("Code"), code), MakeParam(QStringLiteral("Name"), name),
                         MakeParam(QStringLiteral("Manager"), manager),
                         MakeParam(QStringLiteral("Tel"), QStringLiteral("0571-8%1").arg(1000000 + rng.bounded(8999999)))});
    };
    int divNo = 0;
    for (const DeptSpec &d : kDivisions) {
        // Each level adds two digits: the first team of the second department of the third
        // division is "030201".
        const QString div = QStringLiteral("%1").arg(++divNo, 2, 10, QLatin1Char('0'));
        addDept(div, QString::fromUtf8(d.name), pick(rng, kSurnames) + pick(rng, kMaleChars));
        int depNo = 0;
        for (const char *child : d.children) {
            const QString dep = div + QStringLiteral("%1").arg(++depNo, 2, 10, QLatin1Char('0'));
            addDept(dep, QString::fromUtf8(child), pick(rng, kSurnames) + pick(rng, kFemaleChars));
            const bool teams = QString::fromUtf8(child).endsWith(QStringLiteral("车间"))
                               || QString::fromUtf8(child).endsWith(QStringLiteral("开发部"))
                               || QString::fromUtf8(child).endsWith(QStringLiteral("销售处"));
            // Departments with teams are not leaves themselves. Employees go only to leaf codes,
            // so divisions and team-holding departments never get employees directly.
            if (!teams) {
                leafCodes << dep;
                continue;
            }
            int teamNo = 0;
            for (const char *t : kTeams) {
                const QString team = dep + QStringLiteral("%1").arg(++teamNo, 2, 10, QLatin1Char('0'));
                addDept(team, QString::fromUtf8(t), QString());
                leafCodes << team;
            }
        }
    }
    DeptSet.Reload();

    TPickListSet lists;
    // Any of these lists may be empty; pick then yields empty strings, and the gangchi and jineng
    // handling below guards against empty lists.
    auto entries = [&](int index) { return TPickListSet::Entries(lists.ListByIndex(index)); };
    const QStringList folks = entries(0), diplomas = entries(1), posts = entries(2), titles = entries(3),
                      comeFroms = entries(5), parties = entries(6), degrees = entries(7), employTypes = entries(8),
                      reasons = entries(13), approvers = entries(9), gangchi = entries(25), gangchiBZ = entries(26),
                      jineng = entries(27), jinengBZ = entries(28);

    const QString insEmp = QStringLiteral(
        "insert into employee(Id, JoutId, Name, Sex, IsMry, Folk, Diploma, Degree, Party, JobTitle, Native, BirthPlace, "
        "IdCode, Birthday, Tel, Hukou, Address, Milivice, Stature, Bloodtype, School, GraduateDate, Specialty, Biography) "
        "values(:Id, :JoutId, :Name, :Sex, :IsMry, :Folk, :Diploma, :Degree, :Party, :JobTitle, :Native, :BirthPlace, "
        ":IdCode, :Birthday, :Tel, :Hukou, :Address, :Milivice, :Stature, :Bloodtype, :School, :GraduateDate, "
        ":Specialty, :Biography)");
    const QString insJoin = QStringLiteral(
        "insert into empjoin(EmpId, Code, BankId, YangBaoId, YiBaoId, JoinDate, EmployType, ComeFrom, Dutydate, "
        "DutyDeptId, DutyName, Gangchi, GangchiBZ, Jineng, JinengBZ) values(:EmpId, :Code, :BankId, :YangBaoId, "
        ":YiBaoId, :JoinDate, :EmployType, :ComeFrom, :Dutydate, :DutyDeptId, :DutyName, :Gangchi, :GangchiBZ, "
        ":Jineng, :JinengBZ)");
    const QString insOut = QStringLiteral(
        "insert into empjout(Id, EmpId, OutDutyDate, OutDeptId, OutDuty, Disdate, Distype, Disman, Dismarks) "
        "values(:Id, :EmpId, :OutDutyDate, :OutDeptId, :OutDuty, :Disdate, :Distype, :Disman, :Dismarks)");
    const QString insPhoto = QStringLiteral("insert into photo(EmpId, Ext, Photo) values(:EmpId, :Ext, :Photo)");

    // Eight portraits are encoded once and shared by index i mod 8.
    QVector<QByteArray> photos;
    for (int v = 0; v < 8; ++v)
        photos << portrait(v);

    // New ids, and the empjout ids below, continue after the highest existing Id.
    const int firstId = VarToInt(Session.SelectValue(QStringLiteral("select max(Id) from employee"))) + 1;
    int joutId = VarToInt(Session.SelectValue(QStringLiteral("select max(Id) from empjout")));
    const QDate today = QDate::currentDate();
    // Progress is printed about ten times: with 200 employees every 20th, and with fewer than 20
    // after every employee.
    const int step = qMax(1, c.Employees / 10);
    for (int i = 0; i < c.Employees; ++i) {
        const int id = firstId + i;
        // About 55% are men, and 60% get a two-character given name.
        const bool male = rng.bounded(100) < 55;
        QString name = pick(rng, kSurnames) + pick(rng, male ? kMaleChars : kFemaleChars);
        if (rng.bounded(100) < 60)
            name += pick(rng, male ? kMaleChars : kFemaleChars);
        // Ages run from 20 to 59 full years, minus up to 364 days.
        const QDate birthday = today.addYears(-(20 + int(rng.bounded(40)))).addDays(-int(rng.bounded(365)));
        // Joining falls within eight years after 1 January of the later of the year the employee
        // turns 19 and 1995. A date still in the future is replaced by one 0 to 299 days before
        // today.
        const QDate join = QDate(qMax(birthday.year() + 19, 1995), 1, 1).addDays(int(rng.bounded(365 * 8)));
        const QDate joinDate = join > today ? today.addDays(-int(rng.bounded(300))) : join;
        const QString diploma = pick(rng, diplomas);
        // Diplomas containing 中 or 小学 count as non-graduates, who get no school, graduation date,
        // specialty or degree; an empty diploma counts as a graduate.
        const bool graduate = !diploma.contains(QStringLiteral("中")) && !diploma.contains(QStringLiteral("小学"));
        // Native keeps the first three characters of the place: "河北省石家庄市" gives "河北省", while "北京市"
        // stays whole.
        const QString place = pick(rng, kPlaces);
        // A leaver's JoutId is set to the id of the empjout row inserted for them below.
        const bool left = i >= 12 && rng.bounded(100) < 4;   // the first few stay, so screenshots show them
        const QString dept = pick(rng, leafCodes);
        const QString post = pick(rng, posts);
        // qMax keeps the bound at least 1 when a list is empty; value() then returns an empty
        // string for the out-of-range index.
        const int g = int(rng.bounded(quint32(qMax(1, int(gangchi.size())))));
        const int k = int(rng.bounded(quint32(qMax(1, int(jineng.size())))));
        // A braced list evaluates its elements left to right, so the Rng draws happen in the order
        // written. Inserting, removing or reordering a parameter changes every later employee the
        // fixed seed produces. Marital status comes from the birth-year difference alone: more
        // than 27 counts as married.
        Session.Execute(insEmp, {
            MakeParam(QStringLiteral("Id"), id), MakeParam(QStringLiteral("JoutId"), left ? QVariant(joutId + 1) : QVariant()),
            MakeParam(QStringLiteral("Name"), name), MakeParam(QStringLiteral("Sex"), male ? QStringLiteral("男") : QStringLiteral("女")),
            MakeParam(QStringLiteral("IsMry"), today.year() - birthday.year() > 27 ? QStringLiteral("已婚") : QStringLiteral("未婚")),
            MakeParam(QStringLiteral("Folk"), rng.bounded(100) < 92 || folks.isEmpty() ? QStringLiteral("汉族") : pick(rng, folks)),
            MakeParam(QStringLiteral("Diploma"), diploma),
            MakeParam(QStringLiteral("Degree"), graduate && rng.bounded(100) < 70 ? pick(rng, degrees) : QString()),
            MakeParam(QStringLiteral("Party"), pick(rng, parties)),
            MakeParam(QStringLiteral("JobTitle"), rng.bounded(100) < 45 ? pick(rng, titles) : QString()),
            MakeParam(QStringLiteral("Native"), place.left(3)), MakeParam(QStringLiteral("BirthPlace"), place),
            MakeParam(QStringLiteral("IdCode"), idCode(rng, birthday, male)),
            MakeParam(QStringLiteral("Birthday"), birthday),
            MakeParam(QStringLiteral("Tel"), QStringLiteral("1%1%2").arg(3 + rng.bounded(6)).arg(100000000 + rng.bounded(899999999))),
            MakeParam(QStringLiteral("Hukou"), QString(place + pick(rng, kStreets) + QString::number(1 + rng.bounded(300)) + QStringLiteral("号"))),
            MakeParam(QStringLiteral("Address"), QString(QStringLiteral("杭州市") + pick(rng, kStreets) + QString::number(1 + rng.bounded(500)) + QStringLiteral("号"))),
            MakeParam(QStringLiteral("Milivice"), male && rng.bounded(100) < 8 ? QStringLiteral("退役") : QStringLiteral("未服兵役")),
            MakeParam(QStringLiteral("Stature"), male ? 165 + int(rng.bounded(20)) : 153 + int(rng.bounded(17))),
            MakeParam(QStringLiteral("Bloodtype"), QStringList{"A", "B", "AB", "O"}.at(int(rng.bounded(4)))),
            MakeParam(QStringLiteral("School"), graduate ? pick(rng, kSchools) : QString()),
            MakeParam(QStringLiteral("GraduateDate"), graduate ? QVariant(QDate(birthday.year() + 22, 7, 1)) : QVariant()),
            MakeParam(QStringLiteral("Specialty"), graduate ? pick(rng, kMajors) : QString()),
            MakeParam(QStringLiteral("Biography"),
                      QStringLiteral("%1年毕业后参加工作, %2年加入本公司.").arg(birthday.year() + 22).arg(joinDate.year())),
        });
        // Code is the Id padded to five digits, and Dutydate equals the join date. BankId appends
        // a twelve-digit number ending in 000 to 6222; the largest is 100000000000 + 899999998 ×
        // 1000 = 999999998000.
        Session.Execute(insJoin, {
            MakeParam(QStringLiteral("EmpId"), id), MakeParam(QStringLiteral("Code"), QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0'))),
            MakeParam(QStringLiteral("BankId"), QStringLiteral("6222%1").arg(100000000000LL + qint64(rng.bounded(899999999)) * 1000)),
            MakeParam(QStringLiteral("YangBaoId"), QStringLiteral("YB%1").arg(10000000 + id)),
            MakeParam(QStringLiteral("YiBaoId"), QStringLiteral("YL%1").arg(20000000 + id)),
            MakeParam(QStringLiteral("JoinDate"), joinDate), MakeParam(QStringLiteral("EmployType"), pick(rng, employTypes)),
            MakeParam(QStringLiteral("ComeFrom"), pick(rng, comeFroms)), MakeParam(QStringLiteral("Dutydate"), joinDate),
            MakeParam(QStringLiteral("DutyDeptId"), dept), MakeParam(QStringLiteral("DutyName"), post),
            MakeParam(QStringLiteral("Gangchi"), gangchi.value(g)),
            MakeParam(QStringLiteral("GangchiBZ"), gangchiBZ.isEmpty() ? QVariant() : QVariant(gangchiBZ.value(g % gangchiBZ.size()).toDouble())),
            MakeParam(QStringLiteral("Jineng"), jineng.value(k)),
            MakeParam(QStringLiteral("JinengBZ"), jinengBZ.isEmpty() ? QVariant() : QVariant(jinengBZ.value(k % jinengBZ.size()).toDouble())),
        });
        // The leaving date is 200 to 2199 days after joining, capped at today; OutDutyDate repeats
        // the join date.
        if (left) {
            ++joutId;
            Session.Execute(insOut, {
                MakeParam(QStringLiteral("Id"), joutId), MakeParam(QStringLiteral("EmpId"), id),
                MakeParam(QStringLiteral("OutDutyDate"), joinDate), MakeParam(QStringLiteral("OutDeptId"), dept),
                MakeParam(QStringLiteral("OutDuty"), post),
                MakeParam(QStringLiteral("Disdate"), qMin(today, joinDate.addDays(200 + int(rng.bounded(2000))))),
                MakeParam(QStringLiteral("Distype"), pick(rng, reasons)), MakeParam(QStringLiteral("Disman"), pick(rng, approvers)),
                MakeParam(QStringLiteral("Dismarks"), QStringLiteral("已办理工作交接.")),
            });
        }
        // The first twelve and every 40th employee get a photo: with 200 employees that is ids 0
        // to 11 plus 40, 80, 120 and 160, 16 in all. The picture goes as a separate blob
        // parameter.
        if (i < 12 || i % 40 == 0)
            Session.Execute(insPhoto, {MakeParam(QStringLiteral("EmpId"), id), MakeParam(QStringLiteral("Ext"), QStringLiteral(".jpg"))},
                            {MakeBlobParam(QStringLiteral("Photo"), photos.at(i % photos.size()))});
        if ((i + 1) % step == 0)
            c.Progress(QStringLiteral("职员 %1 / %2").arg(i + 1).arg(c.Employees));
    }
}

// Order 10 runs before every module step that reads employees.
TDemoRegistrar reg({10, QStringLiteral("部门与职员"), run,
                    QStringList{QStringLiteral("department"), QStringLiteral("employee"), QStringLiteral("empjoin"), QStringLiteral("empjout"), QStringLiteral("photo")}});

} // namespace
