/*
 * Lists the change history in the changelog table for browsing and filtering. TChangeLogWhere
 * declares the filters, which the query set turns into SQL text. TChangeLogSet::Search appends
 * that text and the operator's department limit to one select over changelog, with employee and
 * empjoin left-joined for the code and name. The stored table and field names are shown through
 * TableCaption and FieldCaption. The old and new values pass through a FieldMask picked per row in
 * the calculated fields. Tables, Fields and Operators return the distinct stored values for the
 * filter choices.
 */
#include "system/ChangeLogSet.h"

#include "data/engine/Database.h"
#include "data/hxLib.h"
#include "session/OperatorRightSet.h"
#include "system/EmpLabels.h"

#include <QHash>

// The filters name columns through the aliases c and e, and Search uses the same aliases, so
// renaming either side breaks the criteria. CreateDataSet runs once all filters are declared.
TChangeLogWhere::TChangeLogWhere(QObject *parent) : TModuleWhere(parent)
{
    EmpIdFld = Key(QStringLiteral("EmpId"), QStringLiteral("c.EmpId"));
    EmpNameFld = Contains(QStringLiteral("EmpName"), 50, QStringLiteral("e.Name"));
    LoginIdFld = Equals(QStringLiteral("LoginId"), 50, QStringLiteral("c.LoginId"));
    TableNameFld = Equals(QStringLiteral("TableName"), 50, QStringLiteral("c.TableName"));
    FieldFld = Equals(QStringLiteral("Field"), 50, QStringLiteral("c.Field"));
    At1Fld = DateFrom(QStringLiteral("At1"), QStringLiteral("c.At"));
    // Up to the end of the day given.
    At2Fld = Custom(ftDateTime, QStringLiteral("At2"), 0, [](TCriteria &c, const TField *f) {
        // A null At2 adds no condition. For a day D the clause is c.At < D+1, so entries at any
        // time on D itself are still included.
        if (!f->IsNull())
            c.Add(QStringLiteral(" and c.At<%1").arg(Session.DateLiteral(VarToDate(f->Value()).addDays(1))));
    });
    ActionFld = Equals(QStringLiteral("Action"), 10, QStringLiteral("c.Action"));
    CreateDataSet();
}

TChangeLogSet::TChangeLogSet(QObject *parent) : TQuerySet(parent)
{
    SetName(QStringLiteral("TChangeLogSet"));
    // These fields follow the columns and aliases of Search's select (EmpCode and EmpName come
    // from the joins), so a field added here needs its column there.
    IdFld = AddField(ftInteger, QStringLiteral("Id"), -1, false, QStringLiteral("序号"));
    AtFld = AddField(ftDateTime, QStringLiteral("At"), -1, true, QStringLiteral("时间"));
    // At is displayed through DateTimeText, not the raw variant.
    AtFld->OnGetText = [](const TField &, const QVariant &v) { return DateTimeText(VarToDateTime(v)); };
    AtFld->SetDisplayWidth(150);
    LoginIdFld = AddField(ftWideString, QStringLiteral("LoginId"), 50, true, QStringLiteral("操作员"));
    ActionFld = AddField(ftWideString, QStringLiteral("Action"), 10, true, QStringLiteral("动作"));
    ActionFld->SetDisplayWidth(50);
    TableNameFld = AddField(ftWideString, QStringLiteral("TableName"), 50, true, QStringLiteral("数据表"));
    // Only the displayed text is translated; Value() keeps the stored table name. An unknown name
    // is shown as stored.
    TableNameFld->OnGetText = [](const TField &, const QVariant &v) { return TableCaption(VarToStr(v)); };
    RecordIdFld = AddField(ftWideString, QStringLiteral("RecordId"), 50, true, QStringLiteral("记录号"));
    RecordIdFld->SetDisplayWidth(50);
    EmpIdFld = AddField(ftInteger, QStringLiteral("EmpId"), -1, false, QStringLiteral("EmpId"));
    EmpCodeFld = AddField(ftWideString, QStringLiteral("EmpCode"), 50, true, EmpLabels.Caption(QStringLiteral("Code")));
    EmpNameFld = AddField(ftWideString, QStringLiteral("EmpName"), 50, true, QStringLiteral("姓名"));
    FieldFld = AddField(ftWideString, QStringLiteral("Field"), 50, true, QStringLiteral("字段"));
    // Only the displayed text is translated; Value() keeps the stored field name.
    FieldFld->OnGetText = [](const TField &, const QVariant &v) { return FieldCaption(VarToStr(v)); };
    // OldValue and NewValue hold the unmasked stored text. The grid shows OldText and NewText,
    // which are derived from them.
    OldValueFld = AddField(ftMemo, QStringLiteral("OldValue"), -1, false, QStringLiteral("原值"));
    NewValueFld = AddField(ftMemo, QStringLiteral("NewValue"), -1, false, QStringLiteral("新值"));
    // The values as the operator may see them: an ID number or a salary in the history is
    // covered as it is everywhere else.
    OldTextFld = AddCalcField(ftMemo, QStringLiteral("OldText"), 0, true, QStringLiteral("原值"));
    NewTextFld = AddCalcField(ftMemo, QStringLiteral("NewText"), 0, true, QStringLiteral("新值"));
    OldTextFld->SetDisplayWidth(160);
    NewTextFld->SetDisplayWidth(160);
    // The calculated fields are rebuilt for each row. Each row can have a different mask, because
    // the mask depends on that row's table and field.
    SetOnCalcFields([this](TDataSet &) {
        // The stored names (AsString would give the captions).
        const TFieldMask mask = ValueMask(VarToStr(TableNameFld->Value()), VarToStr(FieldFld->Value()));
        OldTextFld->SetValue(FieldMask::Shown(mask, OldValueFld->AsString()));
        NewTextFld->SetValue(FieldMask::Shown(mask, NewValueFld->AsString()));
    });
}

// Table names are compared in lowercase. Any table starting with gz_accoutable, and gz_monthemp,
// gets the Money mask for every field. employee and empjoin get a mask chosen by column. For
// example, ("GZ_MonthEmp", "MonthTotal") gives Money, while ("contracts", "ContractNo") gives
// None.
TFieldMask TChangeLogSet::ValueMask(const QString &table, const QString &field)
{
    const QString t = table.toLower();
    if (t.startsWith(QLatin1String("gz_accoutable")) || t == QLatin1String("gz_monthemp"))
        return TFieldMask::Money;
    if (t == QLatin1String("employee") || t == QLatin1String("empjoin"))
        return FieldMask::OfColumn(field);
    return TFieldMask::None;
}

void TChangeLogSet::Search(TChangeLogWhere &where)
{
    // Rows of no employee (logins, exports, settings) are shown whatever the departments.
    const QString depts = CurrentOperatorRight.EmpDeptCondition(QStringLiteral("ej.DutyDeptId"));
    QString limit;
    if (!depts.isEmpty())
        limit = QStringLiteral(" and (c.EmpId is null or exists (select 1 from empjoin ej where ej.EmpId=c.EmpId%1))").arg(depts);
    // At most MaxRows rows are returned, newest first by Id. "where 1=1" lets the criteria and the
    // limit each be appended as " and ..." text. The left joins keep rows whose EmpId is null or
    // has no employee record.
    Open(QStringLiteral("select top %1 c.Id, c.At, c.LoginId, c.Action, c.TableName, c.RecordId, c.EmpId, "
                        "ej.Code as EmpCode, e.Name as EmpName, c.Field, c.OldValue, c.NewValue "
                        "from changelog c left join employee e on e.Id=c.EmpId left join empjoin ej on ej.EmpId=c.EmpId "
                        "where 1=1%2%3 order by c.Id desc")
             .arg(MaxRows)
             .arg(where.Criteria(), limit));
}

QString TChangeLogSet::TableCaption(const QString &table)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("employee"), QStringLiteral("职员")},
        {QStringLiteral("empjoin"), QStringLiteral("职员任职")},
        {QStringLiteral("empjout"), QStringLiteral("离职")},
        {QStringLiteral("empback"), QStringLiteral("复职")},
        {QStringLiteral("photo"), QStringLiteral("照片")},
        {QStringLiteral("empimages"), QStringLiteral("图片")},
        {QStringLiteral("relationship"), QStringLiteral("社会关系")},
        {QStringLiteral("workstory"), QStringLiteral("工作经历")},
        {QStringLiteral("education"), QStringLiteral("学习经历")},
        {QStringLiteral("department"), QStringLiteral("部门")},
        {QStringLiteral("contracts"), QStringLiteral("合同")},
        {QStringLiteral("certificates"), QStringLiteral("证照")},
        {QStringLiteral("postmove"), QStringLiteral("调职")},
        {QStringLiteral("vacation"), QStringLiteral("休假")},
        {QStringLiteral("rewards"), QStringLiteral("奖惩")},
        {QStringLiteral("tests"), QStringLiteral("考核")},
        {QStringLiteral("trains"), QStringLiteral("培训记录")},
        {QStringLiteral("traincourses"), QStringLiteral("培训课程")},
        {QStringLiteral("trainorgans"), QStringLiteral("培训机构")},
        {QStringLiteral("zpjobs"), QStringLiteral("招聘项目")},
        {QStringLiteral("zpapply"), QStringLiteral("应聘")},
        {QStringLiteral("emptrials"), QStringLiteral("试用")},
        {QStringLiteral("empdeduction"), QStringLiteral("专项附加扣除")},
        {QStringLiteral("operator"), QStringLiteral("操作员")},
        {QStringLiteral("gz_account"), QStringLiteral("工资帐套")},
        {QStringLiteral("gz_accountfields"), QStringLiteral("工资项目")},
        {QStringLiteral("gz_monthemp"), QStringLiteral("月份工资")},
        {QStringLiteral("gz_operatorights"), QStringLiteral("工资权限")},
        {QStringLiteral("gz_operatordepts"), QStringLiteral("工资权限部门")},
    };
    // Lookup is by lowercase name. Every gz_accoutable* table shares one caption, so that prefix
    // is checked before the table lookup. An unmatched name comes back as given, not lowercased.
    const QString key = table.toLower();
    if (key.startsWith(QLatin1String("gz_accoutable")))
        return QStringLiteral("工资表");
    return names.value(key, table);
}

QString TChangeLogSet::FieldCaption(const QString &field)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("Password"), QStringLiteral("密码")},
        {QStringLiteral("Rights"), QStringLiteral("权限")},
        {QStringLiteral("XRights"), QStringLiteral("高级权限")},
        {QStringLiteral("MonthTotal"), QStringLiteral("应发合计")},
        {QStringLiteral("MonthPayment"), QStringLiteral("实发工资")},
        {QStringLiteral("JoutId"), QStringLiteral("离职记录")},
        {QStringLiteral("Id"), QStringLiteral("编号")},
        {QStringLiteral("EmpId"), QStringLiteral("职员编号")},
        {QStringLiteral("AcountId"), QStringLiteral("帐套")},
        {QStringLiteral("AccountId"), QStringLiteral("帐套")},
        {QStringLiteral("AcountName"), QStringLiteral("帐套名称")},
        {QStringLiteral("FieldLabel"), QStringLiteral("项目名称")},
        {QStringLiteral("FieldFormula"), QStringLiteral("计算公式")},
        {QStringLiteral("ContractNo"), QStringLiteral("合同编号")},
        {QStringLiteral("ContractType"), QStringLiteral("合同类别")},
        {QStringLiteral("Subject"), QStringLiteral("名称")},
        {QStringLiteral("LoginId"), QStringLiteral("登陆名")},
        // The employee's columns as the profile names them (those the operators may rename
        // come from the field labels).
        {QStringLiteral("Sex"), QStringLiteral("性别")},
        {QStringLiteral("Folk"), QStringLiteral("民族")},
        {QStringLiteral("Diploma"), QStringLiteral("文化程度")},
        {QStringLiteral("Birthday"), QStringLiteral("出生日期")},
        {QStringLiteral("BirthPlace"), QStringLiteral("出生地")},
        {QStringLiteral("Native"), QStringLiteral("籍贯")},
        {QStringLiteral("Hukou"), QStringLiteral("户口地址")},
        {QStringLiteral("Address"), QStringLiteral("居住地址")},
        {QStringLiteral("IsMry"), QStringLiteral("婚姻状况")},
        {QStringLiteral("JobTitle"), QStringLiteral("职称")},
        {QStringLiteral("DutyDeptId"), QStringLiteral("所在部门")},
        {QStringLiteral("JoinDate"), QStringLiteral("入职日期")},
        {QStringLiteral("Dutydate"), QStringLiteral("任职日期")},
        {QStringLiteral("ComeFrom"), QStringLiteral("聘用来源")},
        {QStringLiteral("GraduateDate"), QStringLiteral("毕业日期")},
        {QStringLiteral("School"), QStringLiteral("毕业学校")},
        {QStringLiteral("Degree"), QStringLiteral("获得学位")},
        {QStringLiteral("Religion"), QStringLiteral("宗教信仰")},
        {QStringLiteral("Milivice"), QStringLiteral("兵役状况")},
        {QStringLiteral("Stature"), QStringLiteral("身高")},
        {QStringLiteral("Bloodtype"), QStringLiteral("血型")},
        {QStringLiteral("Gangchi"), QStringLiteral("岗次")},
        {QStringLiteral("GangchiBZ"), QStringLiteral("岗次标准")},
        {QStringLiteral("Jineng"), QStringLiteral("技能")},
        {QStringLiteral("JinengBZ"), QStringLiteral("技能标准")},
        {QStringLiteral("Biography"), QStringLiteral("个人简历")},
        {QStringLiteral("SocialRelation"), QStringLiteral("社会关系")},
        {QStringLiteral("Techtitles"), QStringLiteral("职称评定")},
        {QStringLiteral("OtherNote"), QStringLiteral("备注")},
    };
    // An empty field returns at once and never reaches EmpLabels.
    if (field.isEmpty())
        return field;
    // Unlike table names, field names are matched with their exact case. "Password" finds 密码, but
    // "password" falls through to EmpLabels.Caption.
    const auto it = names.constFind(field);
    if (it != names.cend())
        return *it;
    return EmpLabels.Caption(field);
}

// GROUP BY yields one entry per name, in sorted order, and blank names are left out.
QStringList TChangeLogSet::Tables() { return DistinctValues(QStringLiteral("select TableName from changelog where TableName<>'' group by TableName order by TableName")); }

QStringList TChangeLogSet::Fields() { return DistinctValues(QStringLiteral("select Field from changelog where Field<>'' group by Field order by Field")); }

// Unlike Tables and Fields, this list does not exclude blank LoginId values.
QStringList TChangeLogSet::Operators() { return DistinctValues(QStringLiteral("select LoginId from changelog group by LoginId order by LoginId")); }
