#pragma once
// ThxDateTimePicker: a date (or time) editor with an optional tick box; an unticked box means
// "no value" (null). Created unticked and set to now.
#include <QDateTime>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QDateTimeEdit;

class ThxDateTimePicker : public QWidget {
    Q_OBJECT
public:
    enum TKind { dtkDate, dtkTime, dtkDateTime };
    explicit ThxDateTimePicker(QWidget *parent = nullptr, TKind kind = dtkDate);

    // The tick box that makes the value optional (shown by default).
    bool ShowCheckbox() const { return m_showCheck; }
    void SetShowCheckbox(bool on);
    bool Checked() const;
    void SetChecked(bool on);

    // Null while the tick box is shown and unticked.
    QVariant AsDateTime() const;
    QVariant AsDate() const;
    QVariant AsTime() const;
    // Null unticks the box (or, without one, shows now); a value ticks it and is shown.
    void SetAsDateTime(const QVariant &v);
    void SetAsDate(const QVariant &v) { SetAsDateTime(v); }
    void SetAsTime(const QVariant &v);

    QDateTimeEdit *Editor() const { return m_edit; }
    QCheckBox *CheckBox() const { return m_check; }

Q_SIGNALS:
    void Changed();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QCheckBox *m_check;
    QDateTimeEdit *m_edit;
    bool m_showCheck = true;
};
