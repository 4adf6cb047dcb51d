/*
 * Declares the transfer list window and the profile frame; both edit records through
 * TPostmoveEditFrm.
 */
#pragma once
// "调职查询": the transfers, searched at once; the profile's "调职记录".
#include "modules/forms/PostmoveEditFrm.h"
#include "ui/windows/EmpRecordFra.h"
#include "ui/windows/ModuleListFrm.h"

// The searched list of all transfers.
class TPostmoveListFrm : public TModuleEditList<TPostmoveSet, TPostmoveWhere, TPostmoveEditFrm> {
public:
    explicit TPostmoveListFrm(QWidget *parent = nullptr);
};

class TEmpPostmoveFra : public TEmpModuleEditFra<TPostmoveSet, TPostmoveWhere, TPostmoveEditFrm> {
public:
    // Uses the set's profile layout key and links to the module "transfer.list".
    explicit TEmpPostmoveFra(QWidget *parent = nullptr)
        : TEmpModuleEditFra(TPostmoveSet::ProfileLayoutKey, QStringLiteral("transfer.list"), parent) {}
};
