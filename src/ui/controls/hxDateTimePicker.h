#pragma once
// ThxDateTimePicker: a date (or time) box (ThxDateEdit: typed as one text) with an optional tick
// box and a calendar button; an unticked box means "no value" (null), and so does an emptied
// box beside a tick box. Created unticked and set to now.
#include "ui/controls/hxDateEdit.h"

#include <QDateTime>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QToolButton;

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

    // Null while the tick box is shown and unticked (or the box emptied). Text in the box that
    // is no date raises EConvertError with its message ("\"2026-02-30\" 不是有效的日期.").
    QVariant AsDateTime() const;
    QVariant AsDate() const;
    QVariant AsTime() const;
    // Null unticks the box (or, without one, shows now); a value ticks it and is shown.
    void SetAsDateTime(const QVariant &v);
    void SetAsDate(const QVariant &v) { SetAsDateTime(v); }
    void SetAsTime(const QVariant &v);

    ThxDateEdit *Editor() const { return m_edit; }
    QCheckBox *CheckBox() const { return m_check; }

Q_SIGNALS:
    void Changed();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QCheckBox *m_check;
    ThxDateEdit *m_edit;
    QToolButton *m_drop;
    bool m_showCheck = true;
};
