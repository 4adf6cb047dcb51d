#pragma once
// The module registry: every module window says once what opens it. The desk, the main menu,
// the employee list and the profile only name commands; what a command opens (and which right
// it needs) comes from the module that registered it, so a new module touches no shell code.
//
//   // in the module's forms/ source:
//   ORG_REGISTER_MODULE(contractList, [] {
//       TModuleEntry e;
//       e.Key = QStringLiteral("contract.list");
//       e.Caption = QStringLiteral("合同库");
//       e.Right = 27;
//       e.DeskCodes = {QStringLiteral("109")};
//       e.MenuItems = {QStringLiteral("人事/合同记录")};
//       e.EmpListActions = {QStringLiteral("合同")};
//       e.Open = [](const TOpenArgs &a) { TContractListFrm::Open(a); };
//       return e;
//   }());
//
// Commands that nobody registered answer "该功能尚未提供".
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TEmpRecordFra;

// What the opener knows: the employee of the list row or profile (0 when none) and the window
// that asked.
struct TOpenArgs {
    int EmpId = 0;
    QString EmpCode;
    QString EmpName;
    QWidget *Parent = nullptr;
    // Called by the opened window after it changed the employee's own data (a leaving, a
    // probation, a transfer), so that the list row or profile that opened it shows the change.
    std::function<void()> Changed;
};

struct TModuleEntry {
    QString Key;                 // unique, e.g. "contract.list"
    QString Caption;             // the window's caption (also the text of its commands)
    int Right = -1;              // checked before opening; -1: none
    QStringList DeskCodes;       // desk buttons ("109") or drop-down items ("101/招聘项目")
    QStringList MenuItems;       // main-menu items as "menu/item" ("人事/合同记录", "工资/工资表")
    QStringList EmpListActions;  // actions of the employee list ("离职", "调职记录")
    QStringList ProfileSections; // sections of the employee profile ("合同管理")
    std::function<void(const TOpenArgs &)> Open;
    // The frame the profile's sections named in ProfileSections show (the employee's records of
    // the module), made the first time such a section is shown; null: none. The profile embeds
    // every registered frame and knows none (see personnel/forms/EmponEditFrm.h).
    std::function<TEmpRecordFra *(QWidget *parent)> ProfileFrame;
};

class TModuleRegistry {
public:
    // Adds or replaces (same Key) an entry; what the new entry leaves empty keeps the old value.
    static void Register(const TModuleEntry &e);
    static void Unregister(const QString &key);
    static const QList<TModuleEntry> &Entries();

    static const TModuleEntry *ByKey(const QString &key);
    static const TModuleEntry *ByDesk(const QString &code);
    static const TModuleEntry *ByMenu(const QString &menuItem);
    static const TModuleEntry *ByEmpListAction(const QString &action);
    static const TModuleEntry *ByProfileSection(const QString &section);

    // Checks the entry's right (the refusal message stops the action), then opens. A null
    // entry says "该功能尚未提供". Call inside a guarded action (RunGuarded).
    static void Run(const TModuleEntry *e, const TOpenArgs &args = {});
    static bool IsProvided(const TModuleEntry *e) { return e && e->Open; }
};

struct TModuleRegistration {
    explicit TModuleRegistration(const TModuleEntry &e) { TModuleRegistry::Register(e); }
};

#define ORG_REGISTER_MODULE(name, entry) \
    static const TModuleRegistration orgModuleRegistration_##name(entry)
