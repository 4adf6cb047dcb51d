#pragma once
// The program's message handler: InfoMessage, ConfirmDelete and the other user messages of
// the data code appear as modal message boxes with the system's button texts ("确定", "取消").
//
// Message texts carry their layout in the text itself: a leading "\r" or "\r\n" asks for space
// above the text, trailing tabs for space to its right. The box shows the text without those
// characters and turns them into margins instead, so nothing prints as a stray glyph.
#include "data/hxLib.h"

#include <QString>

class QMessageBox;
class QWidget;

struct TMessageLayout {
    QString text;       // what the box shows: inner "\r\n"/"\r" become line breaks
    int topLines = 0;   // leading line breaks, shown as a top margin
    int rightTabs = 0;  // trailing tabs, shown as a right margin
};

TMessageLayout LayoutMessage(const QString &raw);

// Builds the box (not shown) for a message: caption, icon, text with its margins and the
// buttons "确定" (and "取消" for a question). Tests inspect it; the handler runs it.
QMessageBox *CreateMessageBox(TMessageHandler::Kind kind, const QString &caption, const QString &raw,
                              bool question, QWidget *parent = nullptr);

class TGuiMessages : public TMessageHandler {
public:
    void Show(Kind kind, const QString &caption, const QString &text) override;
    bool Ask(Kind kind, const QString &caption, const QString &text) override;
};
