#pragma once
// The row-number column of a grid: each row shows its 1-based position, whatever the model
// says, and optionally a marker on the current row. Rows have one fixed height so that a
// grid of 100,000 rows lays out and scrolls without measuring each row.
#include <QHeaderView>

class TGridRowHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TGridRowHeader(QWidget *parent = nullptr);

    // Marks the current row with a triangle (the row indicator).
    void SetShowIndicator(bool show);
    bool ShowIndicator() const { return m_indicator; }
    void SetCurrentRow(int row);
    // Row numbers on (the default) or off (the indicator alone).
    void SetShowNumbers(bool show);
    bool ShowNumbers() const { return m_numbers; }

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    bool m_indicator = false;
    bool m_numbers = true;
    int m_current = -1;
};
