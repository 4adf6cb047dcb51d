#pragma once
// Module windows over a fresh database: "sa" logged in, an MDI area, two employees, and an
// employee pick dialog that answers with `pick`.
#include "modules/ModuleTestData.h"
#include "session/Operator.h"
#include "support/TestEngine.h"
#include "ui/windows/EmpPicker.h"
#include "ui/windows/MdiHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>

// Types text (any characters, not only what QTest's key table knows) into the focused widget.
inline void TypeText(QWidget *w, const QString &text)
{
    w->setFocus();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

class ModuleFormsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ResetAppObjects();
        LoadAppObjects();
        CurrentOperator.LoadOperator("sa");
        SetMdiArea(&area);
        area.resize(1000, 700);
        AddTestEmployee(1, QStringLiteral("张三"), QStringLiteral("A001"));
        AddTestEmployee(2, QStringLiteral("李四"), QStringLiteral("A002"));
        savedPicker = EmployeePicker();
        EmployeePicker() = [this](QWidget *, int, const TEmpPickedFn &picked) { EXPECT_TRUE(picked(pick)); };
    }
    void TearDown() override
    {
        EmployeePicker() = savedPicker;
        for (QWidget *w : MDIChildren())
            delete w;
        SetMdiArea(nullptr);
        CurrentOperator.Clear();
        ResetAppObjects();
        EngineTest::TearDown();
    }
    // The open MDI children of a class.
    template <class T>
    QList<T *> windows()
    {
        QList<T *> out;
        for (QWidget *w : MDIChildren())
            if (auto *t = dynamic_cast<T *>(w))
                out << t;
        return out;
    }

    QMdiArea area;
    TPickedEmployee pick{1, QStringLiteral("A001"), QStringLiteral("张三")};
    TEmpPicker savedPicker;
};
