/*
 * Binds one spin box of 0 to 100 days to one integer option. LoadOptions reads the value from
 * KeyValues under m_key. SaveOptions writes it back and throws EDatabaseError when SetInt fails,
 * so it returns true only after a successful write.
 */
#include "DaysOptionFra.h"

#include "data/engine/Database.h"
#include "system/hxProj.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TDaysOptionFra::TDaysOptionFra(const QString &caption, const QString &boxCaption, int key, QWidget *parent)
    : TOptionFrame(parent), m_key(key)
{
    setWindowTitle(caption);
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(boxCaption, this);
    m_days = new QSpinBox(this);
    m_days->setObjectName(QStringLiteral("spnDays"));
    m_days->setRange(0, 100);
    m_days->setSingleStep(1);
    label->setBuddy(m_days);
    row->addWidget(label);
    row->addWidget(m_days);
    row->addWidget(new QLabel(QStringLiteral("天"), this));
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

// QSpinBox clamps a stored value outside 0 to 100 to the nearest limit.
void TDaysOptionFra::LoadOptions() { m_days->setValue(KeyValues.GetInt(m_key)); }

bool TDaysOptionFra::SaveOptions()
{
    if (!KeyValues.SetInt(m_key, m_days->value()))
        throw EDatabaseError(QStringLiteral("选项 %1 没有保存.").arg(m_key));
    return true;
}
