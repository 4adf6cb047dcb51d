#pragma once
// Column storage of a record set. Each field keeps its values in one typed array plus a null
// mask: integers, booleans and dates as 64-bit numbers, floats as doubles, texts as QString (an
// empty text costs no allocation). Dates are kept as wall-clock time without a time zone
// (julian day and milliseconds of the day), which is what the database stores and what the
// program shows.
#include "data/records/FieldDef.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

class TDirectRows;

struct TColumnStore {
    enum Kind { None, Int, Dbl, Str, Bytes, Var };
    Kind kind = None;
    TFieldType type = ftVariant;
    std::vector<qint64> i;
    std::vector<double> d;
    std::vector<QString> s;
    std::vector<QByteArray> b;
    std::vector<QVariant> v;
    std::vector<bool> null;
    explicit TColumnStore(TFieldType t, bool stored);
    void clear();
    void reserve(size_t n);
    void pushNull();
    // value is already coerced to the field's type (or null)
    void set(size_t r, const QVariant &val);
    QVariant get(size_t r) const;
    void insertNullAt(size_t r);
    void erase(size_t r);
    template <typename T>
    static void permuteVec(std::vector<T> &vec, const std::vector<int> &order)
    {
        std::vector<T> out;
        out.reserve(vec.size());
        for (int k : order)
            out.push_back(std::move(vec[size_t(k)]));
        vec.swap(out);
    }
    void permute(const std::vector<int> &order);
    // Loads one database value (converted like TField::Coerce, but without the variant
    // detours for the common cases).
    void pushLoaded(const QVariant &val, const TField *f);
    // The same for a cell read straight from the engine: as pushLoaded(rows.Value(col)).
    void pushCell(const TDirectRows &rows, int col, const TField *f);
};
