#pragma once
// Lays a template out over its data into pages and paints any page on demand with QPainter.
// The same pages go to the preview, the printer and every export. Laying out measures only
// stretching texts; nothing is painted or held as pictures until a page is asked for, so a
// 10,000-row list costs its row entries, not its page images.
#include "report/RptTemplate.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QFont;
class TDataSet;
class TField;

// What a template reads while rendering: named data sets (d0, d1 ..., u) and variables.
// The data sets stay owned by their callers.
class TRptData {
public:
    void AddDataSet(const QString &name, TDataSet *set) { m_sets.append({name, set}); }
    void ClearDataSets() { m_sets.clear(); }
    const QList<QPair<QString, TDataSet *>> &DataSets() const { return m_sets; }
    TDataSet *DataSet(const QString &name) const;       // case-insensitive; nullptr when unknown
    // Variables keep their order; setting an existing name replaces its value.
    void SetVariable(const QString &name, const QString &value);
    const QList<QPair<QString, QString>> &Variables() const { return m_vars; }
    bool Variable(const QString &name, QString *value) const;
private:
    QList<QPair<QString, TDataSet *>> m_sets;
    QList<QPair<QString, QString>> m_vars;
};

// One band as placed on a page: which row it shows, the rows its aggregates cover, where.
struct TRptPlaced {
    int band = 0;          // index into the template's bands
    int row = -1;          // row of the band's data set (-1: none)
    int first = 0, last = -1;   // aggregate range (rows of the first master band)
    int line = 0;          // 1-based number of the row in its band ([Line])
    double y = 0;          // mm from the paper's top
    double h = 0;          // mm, after stretching
};

class TRptDocument {
public:
    // Keeps copies of the template and of the data description; the data sets must outlive it.
    TRptDocument(TRptTemplate tpl, TRptData data);
    ~TRptDocument();

    const TRptTemplate &Template() const { return m_tpl; }
    const TRptData &Data() const { return m_data; }
    QSizeF PageSizeMm() const { return {m_tpl.page.width, m_tpl.page.height}; }
    bool Landscape() const { return m_tpl.page.landscape; }

    // Lays out every page (once); the number of pages (at least 1): the pages of the rows
    // times the column sets.
    int PageCount();
    // The bands placed on a page (a page of a later column set places the same bands as the
    // page of the first set over the same rows).
    const std::vector<TRptPlaced> &PageBands(int page);
    // The pages over the rows (one column set's pages).
    int RowPageCount();
    // Number of column sets (1 when the template has none) and the set a page prints (1-based).
    int ColumnSets() const { return m_sets; }
    int PageColumnSet(int page);
    // Whether an object prints on a page (its column set is the page's, or it has none).
    bool Shows(const TRptObject &o, int page);

    // Paints page (0-based) with the painter's origin at the paper's top left; scale = device
    // units per millimetre. The painter's state is restored afterwards.
    void RenderPage(int page, QPainter &p, double scale);
    // The page as a picture of the given resolution (white paper).
    QImage PageImage(int page, double dpi);

    // The text of one object as it prints for a placed band (expressions evaluated).
    QString ObjectText(const TRptObject &o, const TRptPlaced &at, int page);
    // The value of one expression (without brackets) for a placed band.
    QString Evaluate(const QString &expr, const TRptPlaced &at, int page);

    // Draws one object into r (layout units: 1/10 mm) for a placed band.
    void DrawObject(QPainter &p, const TRptObject &o, const QRectF &r, const TRptPlaced &at, int page);

    // Font of a text object in layout units (1/10 mm). Bold takes the family's real bold face;
    // a family without one prints regular (a painted-on bold smears Chinese characters).
    static QFont ObjectFont(const TRptObject &o);
    // The font a text is drawn with in a box of width x height layout units: the object's font,
    // made smaller when the text would not fit (never below one pixel), so nothing is cut.
    static QFont FittingFont(const TRptObject &o, const QString &text, double width, double height);
    static QString DefaultFontFamily();

private:
    struct Row;
    void layout();
    double bandHeight(int band, const TRptPlaced &at);
    QString fieldText(TDataSet *set, const QString &field, int row);
    QString aggregate(const QString &fn, const QString &arg, const TRptPlaced &at);
    bool splitField(const QString &expr, QString *set, QString *field) const;
    TDataSet *bandSet(int band) const;
    QImage pictureOf(const TRptObject &o, const TRptPlaced &at);

    TRptTemplate m_tpl;
    TRptData m_data;
    bool m_laidOut = false;
    std::vector<std::vector<TRptPlaced>> m_pages;
    QHash<QString, QImage> m_fileImages;
    int m_master = -1;          // index of the first master band
    int m_sets = 1;             // column sets
};
