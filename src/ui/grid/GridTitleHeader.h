#pragma once
// The column titles of a grid. Titles wrap onto more lines when a caption does not fit, and
// several columns may carry a sort marker at once (ascending or descending), drawn with the
// column's place in the sort order when more than one column is marked.
#include <QHeaderView>
#include <QList>

class TGridTitleHeader : public QHeaderView {
    Q_OBJECT
public:
    enum TMarker { NoMarker, UpMarker, DownMarker };

    explicit TGridTitleHeader(QWidget *parent = nullptr);

    TMarker Marker(int logical) const;
    // Setting a marker on an unmarked column puts it last in the marking order; NoMarker
    // takes it out.
    void SetMarker(int logical, TMarker marker);
    void ClearMarkers();
    // Marked columns in marking order.
    QList<int> MarkedColumns() const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    struct Mark { int logical; TMarker marker; };
    QList<Mark> m_marks;
};
