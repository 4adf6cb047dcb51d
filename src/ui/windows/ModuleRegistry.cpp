/*
 * Keeps one process-wide list of module entries, filled by static registrations and searched by
 * the shell's command names. Register folds a second entry with the same key into the first, so a
 * planned entry and the module's own can run in either order. Lookups return the first match in
 * registration order as a pointer into the list, valid until the list next changes. Run checks the
 * right before it asks whether an opener exists.
 */
#include "ModuleRegistry.h"

#include "data/hxLib.h"
#include "session/Operator.h"

namespace {

QList<TModuleEntry> &entries()
{
    // A function-local static is built on first use, so registrations running from other files'
    // static initializers find it whatever their order.
    static QList<TModuleEntry> list;
    return list;
}

// Linear scan: when two entries claim the same desk code or menu item, the one registered earlier
// answers; null when none matches.
const TModuleEntry *find(const std::function<bool(const TModuleEntry &)> &match)
{
    for (const TModuleEntry &e : entries())
        if (match(e))
            return &e;
    return nullptr;
}

} // namespace

void TModuleRegistry::Register(const TModuleEntry &e)
{
    for (TModuleEntry &old : entries())
        if (old.Key == e.Key) {
            // The module's own entry (the one with an opener) decides what it sets, whatever the
            // order in which the registrations ran; what it leaves empty the other entry (the
            // planned one) gives. Two entries alike: the later one decides.
            const bool newDecides = e.Open || !old.Open;
            // Example: a planned entry with Right 27 and no opener, then the module's entry with
            // an opener and Right -1. newDecides is true, merged starts as the module's entry, and
            // Right -1 < 0 takes 27 from the planned one.
            TModuleEntry merged = newDecides ? e : old;
            const TModuleEntry &other = newDecides ? old : e;
            if (merged.Caption.isEmpty()) merged.Caption = other.Caption;
            if (merged.Right < 0) merged.Right = other.Right;
            if (merged.DeskCodes.isEmpty()) merged.DeskCodes = other.DeskCodes;
            if (merged.MenuItems.isEmpty()) merged.MenuItems = other.MenuItems;
            if (merged.EmpListActions.isEmpty()) merged.EmpListActions = other.EmpListActions;
            if (merged.ProfileSections.isEmpty()) merged.ProfileSections = other.ProfileSections;
            if (!merged.ProfileFrame) merged.ProfileFrame = other.ProfileFrame;
            // Replaced in place, so the entry keeps its position and its rank in lookups.
            old = merged;
            return;
        }
    entries().append(e);
}

void TModuleRegistry::Unregister(const QString &key)
{
    // Register keeps one entry per key, so this drops at most one.
    entries().removeIf([&](const TModuleEntry &e) { return e.Key == key; });
}

const QList<TModuleEntry> &TModuleRegistry::Entries() { return entries(); }

const TModuleEntry *TModuleRegistry::ByKey(const QString &key)
{
    return find([&](const TModuleEntry &e) { return e.Key == key; });
}

const TModuleEntry *TModuleRegistry::ByDesk(const QString &code)
{
    return find([&](const TModuleEntry &e) { return e.DeskCodes.contains(code); });
}

const TModuleEntry *TModuleRegistry::ByMenu(const QString &menuItem)
{
    return find([&](const TModuleEntry &e) { return e.MenuItems.contains(menuItem); });
}

const TModuleEntry *TModuleRegistry::ByEmpListAction(const QString &action)
{
    return find([&](const TModuleEntry &e) { return e.EmpListActions.contains(action); });
}

const TModuleEntry *TModuleRegistry::ByProfileSection(const QString &section)
{
    return find([&](const TModuleEntry &e) { return e.ProfileSections.contains(section); });
}

void TModuleRegistry::Run(const TModuleEntry *e, const TOpenArgs &args)
{
    // The right is checked even for a command with no opener, so a refused operator is stopped
    // before the "not provided" message.
    if (e && e->Right >= 0)
        CheckRight(e->Right, true);
    // Covers a null entry and an entry with no opener, such as a planned one no module has taken
    // over.
    if (!IsProvided(e)) {
        InfoMessage(QStringLiteral("该功能尚未提供"));
        return;
    }
    e->Open(args);
}
