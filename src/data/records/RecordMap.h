#pragma once
// TRecordMap<R>: the columns of a module, each declared once: field class, name, width, label
// and the member of the plain record R it travels in. From these declarations follow the
// fields of the table set, the copy between a row and a record (both ways), the insert and
// update statements with their parameters, and the maximum length of the edit controls (the
// edit window's buffer row is built from the same map).
//
//   TRecordMap<RContract> m;
//   m.Stored(ftInteger, "ContractId", 0, "ContractId", &RContract::ContractId)
//    .Stored(ftInteger, "EmpId", 0, "", &RContract::EmpId, false)
//    .Joined(ftWideString, "EmpName", 50, "姓名", &RContract::EmpName)   // read, never written
//    .Shown(ftWideString, "EmpSex", 20, "性别")                          // list column only
//    .Stored(ftWideString, "ContractNo", 50, "合同编号", &RContract::ContractNo)
//    .Calculated(ftInteger, "Validays", 0, "有效期");
//
// Record members may be int, double, bool, QString, QByteArray (binary content, empty = NULL)
// or QVariant (nullable values such as dates).
#include "data/records/DataSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

enum class TColumnUse {
    Stored,      // a column of the module's table: read, inserted and updated
    Joined,      // read from the list query into the record (employee code, name), never written
    Shown,       // a column of the list only; the record does not carry it
    Calculated   // computed per row by the set's calculate-fields handler
};

// How a record member and a field value convert into each other.
namespace RecordValues {
inline void Read(const TField &f, int &m) { m = f.AsInteger(); }
inline void Read(const TField &f, double &m) { m = f.AsFloat(); }
inline void Read(const TField &f, bool &m) { m = f.AsBoolean(); }
inline void Read(const TField &f, QString &m) { m = f.AsString(); }
inline void Read(const TField &f, QByteArray &m) { m = f.AsBytes(); }
inline void Read(const TField &f, QVariant &m) { m = f.Value(); }
template <class M>
QVariant Write(const M &m) { return QVariant::fromValue(m); }
inline QVariant Write(const QByteArray &b) { return b.isEmpty() ? QVariant() : QVariant(b); }
inline QVariant Write(const QVariant &v) { return v; }
} // namespace RecordValues

struct TColumnDecl {
    TFieldType Type = ftWideString;
    QString Name;
    int Size = 0;          // characters of a text column (the database column's width)
    QString Label;
    TColumnUse Use = TColumnUse::Stored;
    bool Visible = true;
    bool HasMember = false;
};

template <class R>
class TRecordMap {
public:
    struct TColumn : TColumnDecl {
        std::function<void(const TField &, R &)> Read;
        std::function<QVariant(const R &)> Write;
    };

    template <class M>
    TRecordMap &Stored(TFieldType type, const QString &name, int size, const QString &label, M R::*member,
                       bool visible = true)
    {
        return add(type, name, size, label, TColumnUse::Stored, visible, member);
    }
    template <class M>
    TRecordMap &Joined(TFieldType type, const QString &name, int size, const QString &label, M R::*member,
                       bool visible = true)
    {
        return add(type, name, size, label, TColumnUse::Joined, visible, member);
    }
    TRecordMap &Shown(TFieldType type, const QString &name, int size, const QString &label, bool visible = true)
    {
        m_cols.push_back(decl(type, name, size, label, TColumnUse::Shown, visible));
        return *this;
    }
    TRecordMap &Calculated(TFieldType type, const QString &name, int size, const QString &label)
    {
        m_cols.push_back(decl(type, name, size, label, TColumnUse::Calculated, true));
        return *this;
    }

    const std::vector<TColumn> &Columns() const { return m_cols; }
    const TColumn *Find(const QString &name) const
    {
        for (const TColumn &c : m_cols)
            if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }
    void SetLabel(const QString &name, const QString &label)
    {
        for (TColumn &c : m_cols)
            if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
                c.Label = label;
    }

    // The stored columns' names in declaration order (the key among them).
    QStringList StoredNames() const
    {
        QStringList out;
        for (const TColumn &c : m_cols)
            if (c.Use == TColumnUse::Stored)
                out << c.Name;
        return out;
    }

    // Declares the columns as fields of a set (closed): data fields through addData, calculated
    // ones as calculated fields.
    void DeclareFields(TDataSet &set, const std::function<TField *(const TColumnDecl &)> &addData) const
    {
        for (const TColumn &c : m_cols) {
            TField *f = c.Use == TColumnUse::Calculated
                ? set.AddCalcField(c.Type, c.Name, c.Size, c.Visible, c.Label)
                : addData(c);
            if (f->IsText() && c.Type != ftMemo)
                f->SetSize(c.Size);
        }
    }

    // Current row (or its buffer) -> record; fields the set lacks leave their member as it is.
    void ReadRow(const TDataSet &set, R &r) const
    {
        for (const TColumn &c : m_cols)
            if (c.HasMember)
                if (const TField *f = set.FindField(c.Name))
                    c.Read(*f, r);
    }
    // Record -> the row buffer (the row is being edited or inserted).
    void WriteRow(TDataSet &set, const R &r) const
    {
        for (const TColumn &c : m_cols)
            if (c.HasMember)
                if (TField *f = set.FindField(c.Name))
                    f->SetValue(c.Write(r));
    }

private:
    static TColumn decl(TFieldType type, const QString &name, int size, const QString &label, TColumnUse use,
                        bool visible)
    {
        TColumn c;
        c.Type = type;
        c.Name = name;
        c.Size = size;
        c.Label = label;
        c.Use = use;
        c.Visible = visible;
        return c;
    }
    template <class M>
    TRecordMap &add(TFieldType type, const QString &name, int size, const QString &label, TColumnUse use,
                    bool visible, M R::*member)
    {
        TColumn c = decl(type, name, size, label, use, visible);
        c.HasMember = true;
        c.Read = [member](const TField &f, R &r) { RecordValues::Read(f, r.*member); };
        c.Write = [member](const R &r) { return RecordValues::Write(r.*member); };
        m_cols.push_back(std::move(c));
        return *this;
    }
    std::vector<TColumn> m_cols;
};
