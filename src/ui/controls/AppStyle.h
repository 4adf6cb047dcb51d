#pragma once
// The program's look over the platform style: the labels of every form stand right-aligned
// beside their fields, in the form layouts as in the hand-made grids of the edit windows.
#include <QProxyStyle>

class TAppStyle : public QProxyStyle {
    Q_OBJECT
public:
    TAppStyle();
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    // Installs the look on the running application (the program, the screenshot tool, tests).
    static void Install();
};
