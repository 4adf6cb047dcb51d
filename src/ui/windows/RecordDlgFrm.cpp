/*
 * Builds a modal dialog around a one-row buffer of the record's columns and a panel of controls
 * bound to it. On "确定" it checks the save right, moves the typing into the buffer, then runs the
 * subclass's check and save, and accepts only when both succeed.
 */
#include "ui/windows/RecordDlgFrm.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "session/Operator.h"
#include "ui/controls/DataBinding.h"

#include <QHBoxLayout>

TRecordDlgFrm::TRecordDlgFrm(const TEditLayout &layout, const std::vector<TColumnDecl> &columns, QWidget *parent)
    : TADlgFrm(parent), m_layout(layout), m_row(NewRecordRow(columns))
{
    setWindowTitle(layout.Caption);
    setObjectName(layout.Name);
    // The row is put into edit mode before the binding, so the controls can write into it.
    m_row->Edit();
    m_binding = new TDataBinding(m_row.get(), this);
    m_body = new QHBoxLayout(Body());
    m_body->setContentsMargins(0, 0, 0, 0);
    m_panel = BuildBoundPanel(Body(), m_row.get(), m_binding, layout.Controls, 1);
    m_body->addWidget(m_panel.Panel, 1);
    if (m_panel.First)
        m_panel.First->setFocus();
}

TRecordDlgFrm::~TRecordDlgFrm() = default;

void TRecordDlgFrm::Flush() const
{
    m_binding->Flush();
}

void TRecordDlgFrm::Reload()
{
    m_binding->Reload();
}

void TRecordDlgFrm::OkClick()
{
    RunGuarded([this] {
        if (m_layout.SaveRight >= 0)
            CheckRight(m_layout.SaveRight);
        Flush();
        // SaveBuffer runs only when CheckBuffer passes; on either false the dialog stays open.
        if (CheckBuffer() && SaveBuffer())
            accept();
    });
}

bool TRecordDlgFrm::RequireFilled(std::initializer_list<std::pair<QString, QString>> fieldMessages)
{
    for (const auto &[field, message] : fieldMessages)
        if (m_row->FieldByName(field)->AsString().trimmed().isEmpty()) {
            InfoMessage(message);
            if (QWidget *w = Control(field))
                w->setFocus();
            return false;
        }
    return true;
}
