#include "ui/windows/EditPanelKeys.h"

#include "data/ActionGuard.h"
#include "data/hxLib.h"
#include "ui/controls/hxEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>

TEditPanelKeys::TEditPanelKeys(QWidget *panel, std::function<void()> save, std::function<void()> cancel)
    : QObject(panel), m_panel(panel), m_save(std::move(save)), m_cancel(std::move(cancel))
{
    // Shortcuts of the panel work only while it is shown and holds the focus.
    auto *saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), panel);
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, [this] {
        // A field's pending text belongs to the save: leave it the way a click on "保存" would.
        if (QWidget *fw = QApplication::focusWidget())
            fw->clearFocus();
        if (m_save)
            m_save();
    });
    auto *escKey = new QShortcut(QKeySequence(Qt::Key_Escape), panel);
    escKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escKey, &QShortcut::activated, this, [this] { EscapePressed(); });
    panel->installEventFilter(this);
}

QStringList TEditPanelKeys::values() const
{
    QStringList out;
    for (const QWidget *w : m_panel->findChildren<QWidget *>()) {
        if (const auto *e = qobject_cast<const QLineEdit *>(w))
            out << e->text();
        else if (const auto *c = qobject_cast<const QComboBox *>(w))
            out << c->currentText();
        else if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && b->isCheckable())
            out << QString::number(b->isChecked());
        else if (const auto *m = qobject_cast<const QPlainTextEdit *>(w))
            out << m->toPlainText();
        else if (const auto *t = qobject_cast<const QTextEdit *>(w))
            out << t->toPlainText();
    }
    return out;
}

void TEditPanelKeys::MarkClean() { m_clean = values(); }

bool TEditPanelKeys::Modified() const { return values() != m_clean; }

void TEditPanelKeys::EscapePressed()
{
    RunGuarded([this] {
        if (Modified() && !MessageHandler()->Ask(TMessageHandler::Warning, QStringLiteral("确认"),
                                                 QStringLiteral("\r\n确定要放弃所做的修改吗?\t\t")))
            return;
        if (m_cancel)
            m_cancel();
    });
}

bool TEditPanelKeys::eventFilter(QObject *o, QEvent *e)
{
    // Enter that no field took for itself arrives here on its way to the window.
    if (o == m_panel && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        QWidget *fw = QApplication::focusWidget();
        if (enter && fw && m_panel->isAncestorOf(fw) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // A push button is pressed by the window, as in every dialog.
            if (qobject_cast<QPushButton *>(fw))
                return false;
            MoveFocusOnEnter(fw, k);
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}
