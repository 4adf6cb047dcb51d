#pragma once
// The reminder "本月生日有 %d 人": employees in service (and visible to the operator) born in
// the current month; opens the employee list searched the same way.
#include "ui/windows/HintFra.h"

class TBirthdayHint : public THintObject {
public:
    bool CheckHint() override;
    void OpenHint() override;
};
