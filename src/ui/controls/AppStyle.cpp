/*
 * Wraps the platform style so form-layout labels are right-aligned and vertically centred, and
 * passes every other style hint to the base style.
 */
#include "ui/controls/AppStyle.h"

#include <QApplication>

TAppStyle::TAppStyle() : QProxyStyle() {}

int TAppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                         QStyleHintReturn *returnData) const
{
    if (hint == SH_FormLayoutLabelAlignment)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void TAppStyle::Install()
{
    // Skips when the current style is already a TAppStyle, so repeated calls install no second
    // proxy.
    if (!qobject_cast<TAppStyle *>(QApplication::style()))
        QApplication::setStyle(new TAppStyle);
}
