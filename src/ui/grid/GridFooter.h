#pragma once
// The footer row under a grid: one text per column (the column sums), drawn under its column
// and following the columns as they are resized, moved, hidden or scrolled sideways.
#include <QHash>
#include <QWidget>

class QTableView;

class TGridFooter : public QWidget {
    Q_OBJECT
public:
    explicit TGridFooter(QTableView *view, QWidget *parent = nullptr);

    void SetText(int logicalColumn, const QString &text);
    QString Text(int logicalColumn) const { return m_texts.value(logicalColumn); }
    void ClearTexts();

    // A sum as the footer shows it: "0" for integer fields, "0.##" for the others (at most two
    // decimals, no trailing zeros). Halves round away from zero on the decimal value, so 2.675
    // shows 2.68.
    static QString FormatSum(double value, bool integerField);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QTableView *m_view;
    QHash<int, QString> m_texts;
};
