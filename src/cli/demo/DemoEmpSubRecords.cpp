// Sample family members, work history and education of every employee, consistent with what
// the employee record says (age, marriage, school, join date), written through the sets.
#include "cli/Demo.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "personnel/EmpSubRecordSet.h"

#include <QDate>
#include <QSqlQuery>

namespace {

const char *const kCompanies[] = {"华光机械厂", "新世纪贸易有限公司", "东方电子科技公司", "江南纺织集团",
                                  "宏达建筑工程公司", "蓝天软件有限公司", "长城物流有限公司", "明珠大酒店"};
const char *const kDuties[] = {"职员", "技术员", "业务员", "主管", "会计", "文员", "工程师"};
const char *const kEmployers[] = {"退休", "个体经营", "市第二医院 护士", "区教育局 科员", "本市供电公司 工程师",
                                  "自由职业", "市第一中学 教师", "务农"};
const char *const kGiven[] = {"建国", "秀英", "志强", "桂兰", "国华", "玉珍", "德明", "淑芬", "永红", "海燕"};
const char *const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "赵", "周", "吴", "徐"};

template <size_t N>
QString pick(TDemoContext &c, const char *const (&from)[N]) { return QString::fromUtf8(from[c.Rng.bounded(quint32(N))]); }

QDateTime day(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

QString surnameOf(const QString &name)
{
    for (const char *s : {"欧阳", "司马", "上官"})
        if (name.startsWith(QString::fromUtf8(s)))
            return name.left(2);
    return name.left(1);
}

void relation(int emp, const QString &name, const QString &rel, const QDate &birthday, const QString &work)
{
    TRelationshipData r;
    r.EmpId = emp;
    r.Name = name;
    r.Relation = rel;
    r.Birthday = birthday.isValid() ? QVariant(day(birthday)) : QVariant();
    r.CompanyDuty = work;
    TRelationshipSet::SaveRecord(r);
}

void addSubRecords(TDemoContext &c)
{
    QSqlQuery q = Session.Select(QStringLiteral(
        "select e.Id, e.Name, e.Sex, e.Birthday, e.IsMry, e.Diploma, e.School, ej.JoinDate "
        "from employee e, empjoin ej where e.Id=ej.EmpId order by e.Id"));
    const QDate today = QDate::currentDate();
    while (q.next()) {
        const int id = q.value(0).toInt();
        const QString name = q.value(1).toString(), school = q.value(6).toString(), diploma = q.value(5).toString();
        const bool male = q.value(2).toString() == QStringLiteral("男");
        const QDate born = VarToDate(q.value(3)).isValid() ? VarToDate(q.value(3)) : today.addYears(-30);
        const QDate joined = VarToDate(q.value(7)).isValid() ? VarToDate(q.value(7)) : today.addYears(-2);
        const QString surname = surnameOf(name);

        // Parents, and a spouse and child for the married.
        relation(id, surname + pick(c, kGiven), QStringLiteral("父亲"), born.addYears(-(25 + int(c.Rng.bounded(8)))).addDays(int(c.Rng.bounded(365))),
                 pick(c, kEmployers));
        relation(id, pick(c, kSurnames) + pick(c, kGiven), QStringLiteral("母亲"),
                 born.addYears(-(23 + int(c.Rng.bounded(8)))).addDays(int(c.Rng.bounded(365))), pick(c, kEmployers));
        if (q.value(4).toString() == QStringLiteral("已婚")) {
            relation(id, pick(c, kSurnames) + pick(c, kGiven), male ? QStringLiteral("妻子") : QStringLiteral("丈夫"),
                     born.addYears(int(c.Rng.bounded(5)) - 2).addDays(int(c.Rng.bounded(300))), pick(c, kEmployers));
            const QDate child = born.addYears(26 + int(c.Rng.bounded(6))).addDays(int(c.Rng.bounded(365)));
            if (child < today)
                relation(id, surname + pick(c, kGiven), c.Rng.bounded(2) ? QStringLiteral("儿子") : QStringLiteral("女儿"),
                         child, QStringLiteral("学生"));
        }

        // Schooling: secondary school, then the school the record names.
        TEducationData e;
        e.EmpId = id;
        e.BeginDate = day(QDate(born.year() + 12, 9, 1));
        e.EndDate = day(QDate(born.year() + 18, 7, 1));
        e.School = QStringLiteral("市第%1中学").arg(QStringList{"一", "二", "三", "五", "八"}.at(int(c.Rng.bounded(5))));
        e.Major = QStringLiteral("高中");
        e.Attester = pick(c, kSurnames) + QStringLiteral("老师");
        TEducationSet::SaveRecord(e);
        int workFrom = born.year() + 18;
        if (!school.isEmpty()) {
            TEducationData u;
            u.EmpId = id;
            u.BeginDate = day(QDate(born.year() + 18, 9, 1));
            u.EndDate = day(QDate(born.year() + 22, 7, 1));
            u.School = school;
            u.Major = diploma;
            u.Attester = pick(c, kSurnames) + QStringLiteral("教授");
            TEducationSet::SaveRecord(u);
            workFrom = born.year() + 22;
        }

        // Earlier employers between leaving school and joining the company.
        QDate from(workFrom, 8, 1);
        for (int k = 0; k < 3 && from.addYears(2) < joined; ++k) {
            const QDate to = qMin(joined.addDays(-30), from.addYears(2 + int(c.Rng.bounded(4))));
            TWorkstoryData w;
            w.EmpId = id;
            w.BeginDate = day(from);
            w.EndDate = day(to);
            w.Company = pick(c, kCompanies);
            w.Duty = pick(c, kDuties);
            w.Attester = pick(c, kSurnames) + pick(c, kGiven);
            TWorkstorySet::SaveRecord(w);
            from = to.addDays(15);
        }
    }
}

TDemoRegistrar reg({12, QStringLiteral("家庭、工作经历与学习简历"), addSubRecords});

} // namespace
