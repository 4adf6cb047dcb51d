#include "ui/windows/GuiMessages.h"
#include "ui/icons/AppIcons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

TMessageLayout LayoutMessage(const QString &raw)
{
    TMessageLayout out;
    QString t = raw;
    // Leading breaks: "\r\n" or a lone "\r" (or "\n") each count as one line of space.
    int i = 0;
    while (i < t.size()) {
        if (t.at(i) == QLatin1Char('\r')) {
            i += (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\n')) ? 2 : 1;
            ++out.topLines;
        } else if (t.at(i) == QLatin1Char('\n')) {
            ++i;
            ++out.topLines;
        } else {
            break;
        }
    }
    t.remove(0, i);
    int j = t.size();
    while (j > 0 && t.at(j - 1) == QLatin1Char('\t')) {
        --j;
        ++out.rightTabs;
    }
    t.truncate(j);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Tabs and spaces left at the very end of a line are spacing too.
    while (!t.isEmpty() && (t.back() == QLatin1Char(' ') || t.back() == QLatin1Char('\t')))
        t.chop(1);
    out.text = t;
    return out;
}

QMessageBox *CreateMessageBox(TMessageHandler::Kind kind, const QString &caption, const QString &raw,
                              bool question, QWidget *parent)
{
    const TMessageLayout lay = LayoutMessage(raw);
    auto *box = new QMessageBox(parent ? parent : QApplication::activeWindow());
    box->setWindowTitle(caption);
    box->setTextFormat(Qt::PlainText);
    box->setText(lay.text);
    // The set's pictures; the style's own when they cannot be drawn.
    QString picture;
    switch (kind) {
    case TMessageHandler::Information:
        box->setIcon(question ? QMessageBox::Question : QMessageBox::Information);
        picture = question ? QStringLiteral("dialog-question") : QStringLiteral("dialog-information");
        break;
    case TMessageHandler::Warning: box->setIcon(QMessageBox::Warning); picture = QStringLiteral("dialog-warning"); break;
    case TMessageHandler::Error: box->setIcon(QMessageBox::Critical); picture = QStringLiteral("dialog-error"); break;
    }
    // The kind stays the box's (screen readers and the system sound go by it); only the
    // picture is replaced.
    const QPixmap pm = AppIcons::Message(picture, 40);
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label")); label && !pm.isNull())
        label->setPixmap(pm);
    QPushButton *ok = box->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    if (question) {
        QPushButton *cancel = box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box->setEscapeButton(cancel);
    } else {
        box->setEscapeButton(ok);
    }
    box->setDefaultButton(ok);
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        const QFontMetrics fm(label->font());
        // Half a line per leading break, two character widths per trailing tab.
        label->setContentsMargins(0, lay.topLines * fm.height() / 2, lay.rightTabs * fm.horizontalAdvance(QLatin1Char('M')) * 2, 0);
    }
    return box;
}

void TGuiMessages::Show(Kind kind, const QString &caption, const QString &text)
{
    QMessageBox *box = CreateMessageBox(kind, caption, text, false);
    box->exec();
    delete box;
}

bool TGuiMessages::Ask(Kind kind, const QString &caption, const QString &text)
{
    QMessageBox *box = CreateMessageBox(kind, caption, text, true);
    box->exec();
    const bool ok = box->buttonRole(box->clickedButton()) == QMessageBox::AcceptRole;
    delete box;
    return ok;
}
