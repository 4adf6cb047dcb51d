#include "ui/controls/hxDateTimePicker.h"

#include "ui/controls/hxEdit.h"

#include "data/hxLib.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>

ThxDateTimePicker::ThxDateTimePicker(QWidget *parent, TKind kind) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    m_check = new QCheckBox(this);
    m_edit = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    switch (kind) {
    case dtkDate:
        m_edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        m_edit->setCalendarPopup(true);
        break;
    case dtkTime:
        m_edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        break;
    case dtkDateTime:
        m_edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        m_edit->setCalendarPopup(true);
        break;
    }
    lay->addWidget(m_check);
    lay->addWidget(m_edit, 1);
    setFocusProxy(m_edit);
    // One line high whatever room the form has, so the labels beside it stay level.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    SetEditColor(m_edit, Qt::white);
    m_edit->installEventFilter(this);
    m_check->setChecked(false);
    m_edit->setEnabled(false);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        Q_EMIT Changed();
    });
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, [this] { Q_EMIT Changed(); });
}

void ThxDateTimePicker::SetShowCheckbox(bool on)
{
    m_showCheck = on;
    m_check->setVisible(on);
    m_edit->setEnabled(!on || m_check->isChecked());
}

bool ThxDateTimePicker::Checked() const { return !m_showCheck || m_check->isChecked(); }

void ThxDateTimePicker::SetChecked(bool on) { m_check->setChecked(on); }

QVariant ThxDateTimePicker::AsDateTime() const
{
    if (!Checked())
        return QVariant();
    return WallClock(m_edit->date(), m_edit->time());
}

QVariant ThxDateTimePicker::AsDate() const
{
    if (!Checked())
        return QVariant();
    return m_edit->date();
}

QVariant ThxDateTimePicker::AsTime() const
{
    if (!Checked())
        return QVariant();
    return m_edit->time();
}

void ThxDateTimePicker::SetAsDateTime(const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        m_edit->setDateTime(QDateTime::currentDateTime());
        m_check->setChecked(false);
        return;
    }
    QDateTime dt;
    switch (v.typeId()) {
    case QMetaType::QDate: dt = WallClock(v.toDate()); break;
    case QMetaType::QDateTime: dt = v.toDateTime(); break;
    default: dt = ParseDateTime(v.toString());
    }
    // Date and time as shown on the wall, whatever zone the value carries.
    m_edit->setDate(dt.date());
    m_edit->setTime(dt.time());
    m_check->setChecked(true);
}

void ThxDateTimePicker::SetAsTime(const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        SetAsDateTime(QVariant());
        return;
    }
    m_edit->setTime(v.toTime());
    m_check->setChecked(true);
}

bool ThxDateTimePicker::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_edit) {
        if (e->type() == QEvent::FocusIn)
            SetEditColor(m_edit, clAqua);
        else if (e->type() == QEvent::FocusOut)
            SetEditColor(m_edit, Qt::white);
    }
    return QWidget::eventFilter(o, e);
}
