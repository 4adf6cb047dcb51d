// Sample family members, work history and education of every employee, consistent with what
// the employee record says (age, marriage, school, join date), written through the sets; two
// scanned documents in the picture gallery of the employees with a photo; and, once every
// module has written its samples, what the employee the profile's screenshots show still
// lacks of a reward and of the documents, so that every section of his profile has rows.
#include "cli/Demo.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "data/records/InsertBatch.h"
#include "personnel/EmpPicture.h"
#include "personnel/EmpSubRecordSet.h"
#include "modules/RewardSet.h"

#include <QBuffer>
#include <QColor>
#include <QDate>
#include <QImage>
#include <QSqlQuery>

namespace {

const char *const kCompanies[] = {"华光机械厂", "新世纪贸易有限公司", "东方电子科技公司", "江南纺织集团",
                                  "宏达建筑工程公司", "蓝天软件有限公司", "长城物流有限公司", "明珠大酒店"};
const char *const kDuties[] = {"职员", "技术员", "业务员", "主管", "会计", "文员", "工程师"};
const char *const kEmployers[] = {"退休", "个体经营", "市第二医院 护士", "区教育局 科员", "本市供电公司 工程师",
                                  "自由职业", "市第一中学 教师", "务农"};
const char *const kGiven[] = {"建国", "秀英", "志强", "桂兰", "国华", "玉珍", "德明", "淑芬", "永红", "海燕"};
const char *const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "周", "吴", "徐"};

// Each call draws exactly one number from the Rng, so adding or removing a pick shifts every later
// random value.
template <size_t N>
QString pick(TDemoContext &c, const char *const (&from)[N]) { return QString::fromUtf8(from[c.Rng.bounded(quint32(N))]); }

QDateTime day(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// The three compound surnames are matched first, so "欧阳娜" gives "欧阳"; any other name gives its
// first character. Father and child take this surname, while mother and spouse get a random one.
QString surnameOf(const QString &name)
{
    for (const char *s : {"欧阳", "司马", "上官"})
        if (name.startsWith(QString::fromUtf8(s)))
            return name.left(2);
    return name.left(1);
}

void relation(TRelationshipSet &set, int emp, const QString &name, const QString &rel, const QDate &birthday,
              const QString &work)
{
    TRelationshipData r;
    r.EmpId = emp;
    r.Name = name;
    r.Relation = rel;
    // An invalid birthday is stored as null instead of a date.
    r.Birthday = birthday.isValid() ? QVariant(day(birthday)) : QVariant();
    r.CompanyDuty = work;
    set.Save(r);
}

// A page as a scanner delivers it: paper, a coloured heading band, a seal and lines of text.
QByteArray scannedPage(int variant)
{
    // A 240×170 page filled with off-white paper; the pixels below are painted over it one by one.
    const int w = 240, h = 170;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(250, 248, 240));
    // The band's hue steps by 97 degrees per variant: variant 1 gives hue 97, and variant 4 gives
    // 388 mod 360 = 28.
    const QColor band = QColor::fromHsv((variant * 97) % 360, 120, 200);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool border = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
            const bool heading = y >= 14 && y < 34 && x >= 20 && x < w - 20;
            // Text strokes are 3 pixels tall every 14 rows from y 50 to 139. Their right end is
            // shortened by 0, 30 or 60 pixels by (y/14) mod 3; at y 50 that is 0, so the line runs
            // to x 215.
            const bool line = y >= 50 && y < 140 && (y - 50) % 14 < 3 && x >= 24 && x < w - 24 - ((y / 14) % 3) * 30;
            // The seal is a ring of radius 22 centred at (190, 130), drawn where the normalised
            // distance r is between 0.7 and 1.
            const double sx = (x - (w - 50)) / 22.0, sy = (y - (h - 40)) / 22.0;
            const double r = sx * sx + sy * sy;
            // Border and heading win over the seal, and the seal over the text lines.
            if (border || heading)
                img.setPixel(x, y, band.rgb());
            else if (r <= 1.0 && r >= 0.7)
                img.setPixel(x, y, QColor(200, 40, 40).rgb());
            else if (line)
                img.setPixel(x, y, QColor(120, 120, 130).rgb());
        }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // Unlike the certificate cards, pages are not cached: every call draws and encodes a new JPEG.
    img.save(&buf, "JPG", 85);
    return bytes;
}

// Two pages per employee; variant is advanced by reference, so consecutive pages, even across
// employees, get consecutive hues.
void addDocuments(int emp, int &variant)
{
    for (const char *subject : {"身份证复印件", "毕业证书"}) {
        REmpimg img;
        img.EmpId = emp;
        img.Ext = QStringLiteral(".jpg");
        img.Subject = QString::fromUtf8(subject);
        img.Picture = scannedPage(variant++);
        InsertImage(img);
    }
}

void addDocuments()
{
    QList<int> withPhoto;
    // The photo rows come from the order-10 employee step, so only employees given a photo there
    // get these gallery documents.
    QSqlQuery q = Session.Select(QStringLiteral("select EmpId from photo order by EmpId"));
    while (q.next())
        withPhoto << q.value(0).toInt();
    int variant = 0;
    for (int emp : withPhoto)
        addDocuments(emp, variant);
}

bool has(const QString &table, int emp, const QString &column = QStringLiteral("EmpId"))
{
    // The table and column names are spliced into the SQL text; only the employee id is a bound
    // parameter.
    return VarToInt(Session.SelectValue(QStringLiteral("select count(*) from %1 where %2=:E").arg(table, column),
                                        {MakeParam(QStringLiteral("E"), emp)})) > 0;
}

void completeSample(TDemoContext &)
{
    // Runs at order 45, after the steps with lower order, so the chosen employee is scored on what
    // those steps wrote.
    const int emp = DemoSampleEmployee();
    // Starts at 100, away from the numbering that addDocuments() begins at 0.
    int variant = 100;
    if (!has(QStringLiteral("empimages"), emp))
        addDocuments(emp, variant);
    // The reward is dated three months before today and is stored through TRewardSet::StoreReward.
    if (!has(QStringLiteral("rewards"), emp)) {
        RReward r;
        r.EmpId = emp;
        r.Title = QStringLiteral("嘉奖");
        r.GrantDate = day(QDate::currentDate().addMonths(-3));
        r.Reasons = QStringLiteral("年度工作表现突出");
        r.Contents = QStringLiteral("通报表扬, 发放奖金");
        r.Sanctionman = QStringLiteral("总经理");
        TRewardSet::StoreReward(r);
    }
}

void addSubRecords(TDemoContext &c)
{
    TRelationshipSet relations;
    TEducationSet schooling;
    TWorkstorySet work;
    relations.SearchKey(-1);   // empty lists to append to
    schooling.SearchKey(-1);
    work.SearchKey(-1);
    // The new rows go many to a statement.
    TInsertBatch batch({relations.Table().Table, schooling.Table().Table, work.Table().Table});
    // Unlike DemoEmployeesInService, this query has no JoutId test, so employees who have left get
    // family, schooling and work history too.
    QSqlQuery q = Session.Select(QStringLiteral(
        "select e.Id, e.Name, e.Sex, e.Birthday, e.IsMry, e.Diploma, e.School, ej.JoinDate "
        "from employee e, empjoin ej where e.Id=ej.EmpId order by e.Id"));
    const QDate today = QDate::currentDate();
    while (q.next()) {
        const int id = q.value(0).toInt();
        const QString name = q.value(1).toString(), school = q.value(6).toString(), diploma = q.value(5).toString();
        const bool male = q.value(2).toString() == QStringLiteral("男");
        // Employees without a usable birthday are treated as 30 years old, and those without a
        // join date as having joined two years ago.
        const QDate born = VarToDate(q.value(3)).isValid() ? VarToDate(q.value(3)) : today.addYears(-30);
        const QDate joined = VarToDate(q.value(7)).isValid() ? VarToDate(q.value(7)) : today.addYears(-2);
        const QString surname = surnameOf(name);

        // Parents, and a spouse and child for the married.
        relation(relations, id, surname + pick(c, kGiven), QStringLiteral("父亲"), born.addYears(-(25 + int(c.Rng.bounded(8)))).addDays(int(c.Rng.bounded(365))),
                 pick(c, kEmployers));
        // The father is 25 to 32 years older than the employee and the mother 23 to 30, each
        // shifted by up to 364 days.
        relation(relations, id, pick(c, kSurnames) + pick(c, kGiven), QStringLiteral("母亲"),
                 born.addYears(-(23 + int(c.Rng.bounded(8)))).addDays(int(c.Rng.bounded(365))), pick(c, kEmployers));
        if (q.value(4).toString() == QStringLiteral("已婚")) {
            // The spouse is born between two years before and two years after the employee, plus
            // up to 299 days.
            relation(relations, id, pick(c, kSurnames) + pick(c, kGiven), male ? QStringLiteral("妻子") : QStringLiteral("丈夫"),
                     born.addYears(int(c.Rng.bounded(5)) - 2).addDays(int(c.Rng.bounded(300))), pick(c, kEmployers));
            // The child is born when the employee is 26 to 31; dates still in the future are
            // skipped, so young married employees have no child row.
            const QDate child = born.addYears(26 + int(c.Rng.bounded(6))).addDays(int(c.Rng.bounded(365)));
            if (child < today)
                relation(relations, id, surname + pick(c, kGiven), c.Rng.bounded(2) ? QStringLiteral("儿子") : QStringLiteral("女儿"),
                         child, QStringLiteral("学生"));
        }

        // Schooling: secondary school, then the school the record names.
        TEducationData e;
        e.EmpId = id;
        // Secondary school runs from 1 September of the year the employee turns 12 to 1 July of
        // the year they turn 18, taken from the birth year only.
        e.BeginDate = day(QDate(born.year() + 12, 9, 1));
        e.EndDate = day(QDate(born.year() + 18, 7, 1));
        e.School = QStringLiteral("市第%1中学").arg(QStringList{"一", "二", "三", "五", "八"}.at(int(c.Rng.bounded(5))));
        e.Major = QStringLiteral("高中");
        e.Attester = pick(c, kSurnames) + QStringLiteral("老师");
        schooling.Save(e);
        // Work history starts at 18, or at 22 when the record names a school; that school then
        // gets a second education row covering ages 18 to 22, with the diploma as its major.
        int workFrom = born.year() + 18;
        if (!school.isEmpty()) {
            TEducationData u;
            u.EmpId = id;
            u.BeginDate = day(QDate(born.year() + 18, 9, 1));
            u.EndDate = day(QDate(born.year() + 22, 7, 1));
            u.School = school;
            u.Major = diploma;
            u.Attester = pick(c, kSurnames) + QStringLiteral("教授");
            schooling.Save(u);
            workFrom = born.year() + 22;
        }

        // Earlier employers between leaving school and joining the company.
        QDate from(workFrom, 8, 1);
        // At most three earlier jobs, each started only while two years after its start still fall
        // before joining. Each ends at the earlier of 30 days before joining and 2 to 5 years
        // after its start, and the next begins 15 days later. For example, from 2000-08-01 with
        // joining on 2004-06-01, a three-year draw caps the first job at 2004-05-02. The next
        // start, 2004-05-17, plus two years is not before joining, so the loop stops.
        for (int k = 0; k < 3 && from.addYears(2) < joined; ++k) {
            const QDate to = qMin(joined.addDays(-30), from.addYears(2 + int(c.Rng.bounded(4))));
            TWorkstoryData w;
            w.EmpId = id;
            w.BeginDate = day(from);
            w.EndDate = day(to);
            w.Company = pick(c, kCompanies);
            w.Duty = pick(c, kDuties);
            w.Attester = pick(c, kSurnames) + pick(c, kGiven);
            work.Save(w);
            from = to.addDays(15);
        }
    }
    // The batched relationship, education and workstory rows are written out here, before the
    // gallery pictures are inserted.
    batch.Flush();
    addDocuments();
}

// Order 12 places this after the employees (10) and before the contracts (20).
TDemoRegistrar reg({12, QStringLiteral("家庭、工作经历与学习简历"), addSubRecords,
                    QStringList{QStringLiteral("relationship"), QStringLiteral("education"), QStringLiteral("workstory"), QStringLiteral("empimages")}});
// The empty table list means no statistics refresh follows this step, unless it runs last.
TDemoRegistrar regSample({45, QStringLiteral("档案示例"), completeSample, QStringList()});

} // namespace

int DemoSampleEmployee()
{
    // Gallery and photo count least: the documents are added to whoever is chosen. Each kind
    // of record is read once as the set of employees who have one (a lookup per employee and
    // kind took a second on the server with ten thousand employees).
    const char *const kinds[][2] = {{"contracts", "EmpId"}, {"certificates", "EmpId"}, {"postmove", "EmpId"},
                                    {"rewards", "EmpId"},   {"vacation", "EmpId"},     {"tests", "EmpId"},
                                    {"Trains", "TrnEmpid"}, {"Zpapply", "EmpId"},      {"emptrials", "EmpId"},
                                    {"workstory", "EmpId"}, {"relationship", "EmpId"}, {"education", "EmpId"},
                                    {"photo", "EmpId"}};
    // One left join per kind, each on the distinct employee ids of that table, so every employee
    // row stays single and just gains a match or a null per kind.
    QString joins;
    QStringList score;
    int k = 0;
    for (const auto &kind : kinds) {
        const QString alias = QStringLiteral("k%1").arg(++k);
        joins += QStringLiteral(" left join (select distinct %1 as EmpId from %2) %3 on %3.EmpId=e.Id")
                     .arg(QString::fromLatin1(kind[1]), QString::fromLatin1(kind[0]), alias);
        // Each kind present scores 2 and a photo scores 1. An employee with contracts, rewards and
        // a photo scores 2 + 2 + 1 = 5.
        score << QStringLiteral("case when %1.EmpId is null then 0 else %2 end")
                     .arg(alias)
                     .arg(qstrcmp(kind[0], "photo") == 0 ? 1 : 2);
    }
    // Only employees in service are ranked; the highest score wins, and ties go to the lowest Id.
    const int id = VarToInt(Session.SelectValue(
        QStringLiteral("select top 1 e.Id from employee e%1 where e.JoutId is null order by %2 desc, e.Id")
            .arg(joins, score.join(QLatin1String(" + ")))));
    // A result that is not above zero, such as when no employee is in service, falls back to 1.
    return id > 0 ? id : 1;
}
