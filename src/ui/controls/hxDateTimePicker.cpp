/*
 * Builds a row of tick box, date editor and calendar button, and turns the editor's contents into
 * null, a date/time value or a conversion error. The tick box gates the editor: its toggled
 * handler enables or disables the editor and the button together. Both that handler and any edit
 * of the value emit Changed. An event filter on the tick box lets a digit typed there tick it and
 * start the entry. Setters write the editor first and tick the box afterwards, so when the tick's
 * Changed fires the editor already holds the new value.
 */
#include "ui/controls/hxDateTimePicker.h"

#include "ui/controls/hxDateEdit.h"

#include "data/hxLib.h"
#include "data/records/ConvertError.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

ThxDateTimePicker::ThxDateTimePicker(QWidget *parent, TKind kind) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    m_check = new QCheckBox(this);
    // Any kind other than dtkTime or dtkDateTime falls through to a date-only editor.
    m_edit = new ThxDateEdit(this, kind == dtkTime ? ThxDateEdit::Time
                                   : kind == dtkDateTime ? ThxDateEdit::DateTime
                                                         : ThxDateEdit::Date);
    m_edit->SetEmptyAllowed(true);
    // The calendar is a mouse's way in; from the keyboard F4 opens it.
    m_drop = new QToolButton(this);
    m_drop->setArrowType(Qt::DownArrow);
    m_drop->setFocusPolicy(Qt::NoFocus);
    m_drop->setToolTip(QStringLiteral("日历 (F4)"));
    // Time-only pickers have no calendar, so the button stays hidden for them.
    m_drop->setVisible(kind != dtkTime);
    connect(m_drop, &QToolButton::clicked, m_edit, &ThxDateEdit::PopupCalendar);
    lay->addWidget(m_check);
    lay->addWidget(m_edit, 1);
    lay->addWidget(m_drop);
    setFocusProxy(m_edit);
    // One line high whatever room the form has, so the labels beside it stay level.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Starts unticked, so the editor and button start disabled to match; from then on the toggled
    // handler keeps the three in step.
    m_check->setChecked(false);
    m_edit->setEnabled(false);
    m_drop->setEnabled(false);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        m_drop->setEnabled(on);
        Q_EMIT Changed();
    });
    connect(m_edit, &ThxDateEdit::dateTimeChanged, this, [this] { Q_EMIT Changed(); });
    m_check->installEventFilter(this);
}

bool ThxDateTimePicker::eventFilter(QObject *o, QEvent *e)
{
    // A digit typed on the unticked box ticks it and begins the date: no Space needed first.
    if (o == m_check && e->type() == QEvent::KeyPress && !m_check->isChecked()) {
        const QString t = static_cast<QKeyEvent *>(e)->text();
        if (t.size() == 1 && t.at(0).isDigit()) {
            m_check->setChecked(true);
            m_edit->StartTyping(t);
            // Consuming the key keeps the tick box from also acting on it.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void ThxDateTimePicker::SetShowCheckbox(bool on)
{
    m_showCheck = on;
    m_check->setVisible(on);
    // Without a tick box the box always holds a date: emptying it is a mistake.
    m_edit->SetEmptyAllowed(on);
    // With no tick box the editor is always enabled; with one it follows the tick.
    m_edit->setEnabled(!on || m_check->isChecked());
    m_drop->setEnabled(m_edit->isEnabled());
}

bool ThxDateTimePicker::Checked() const { return !m_showCheck || m_check->isChecked(); }

void ThxDateTimePicker::SetChecked(bool on) { m_check->setChecked(on); }

QVariant ThxDateTimePicker::AsDateTime() const
{
    // An unticked, visible tick box means null before the text is looked at at all.
    if (!Checked())
        return QVariant();
    if (!m_edit->Acceptable())
        throw EConvertError(m_edit->RefusalText());
    const QDateTime dt = m_edit->dateTime();
    // Acceptable text can still hold no date (an emptied box), which reads as null.
    return dt.isValid() ? QVariant(dt) : QVariant();
}

QVariant ThxDateTimePicker::AsDate() const
{
    const QVariant v = AsDateTime();
    return v.isNull() ? QVariant() : QVariant(v.toDateTime().date());
}

QVariant ThxDateTimePicker::AsTime() const
{
    const QVariant v = AsDateTime();
    return v.isNull() ? QVariant() : QVariant(v.toDateTime().time());
}

void ThxDateTimePicker::SetAsDateTime(const QVariant &v)
{
    // Resets the editor to the current moment, so a later tick starts from now rather than from
    // the old value.
    if (v.isNull() || !v.isValid()) {
        m_edit->setDateTime(QDateTime::currentDateTime());
        m_check->setChecked(false);
        return;
    }
    QDateTime dt;
    switch (v.typeId()) {
    case QMetaType::QDate: dt = WallClock(v.toDate()); break;
    case QMetaType::QDateTime: dt = v.toDateTime(); break;
    // Any other type, such as a string, has its text run through the shared date/time parser.
    default: dt = ParseDateTime(v.toString());
    }
    m_edit->setDateTime(dt);
    m_check->setChecked(true);
}

void ThxDateTimePicker::SetAsTime(const QVariant &v)
{
    if (v.isNull() || !v.isValid()) {
        SetAsDateTime(QVariant());
        return;
    }
    // Only the time part is replaced; the editor keeps whatever date it held.
    m_edit->setTime(v.toTime());
    m_check->setChecked(true);
}
