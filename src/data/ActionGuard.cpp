#include "ActionGuard.h"

#include "data/engine/Database.h"
#include "hxLib.h"

bool RunGuarded(const std::function<void()> &action)
{
    // A transaction the action opened and did not close must not outlive it: it would hold its
    // locks and take the next action's writes into the same commit or rollback.
    const bool wasInTransaction = Session.InTransaction();
    auto rollBackLeftovers = [&] {
        if (wasInTransaction)
            return;
        while (Session.InTransaction())
            Session.RollbackTrans();
    };
    try {
        action();
        return true;
    } catch (const EAbort &) {
        rollBackLeftovers();
    } catch (const EDataSetClosed &) {
        rollBackLeftovers();
    } catch (const EDatabaseError &e) {
        rollBackLeftovers();
        InfoMessage(e.message());
    } catch (const std::exception &e) {
        rollBackLeftovers();
        InfoMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        rollBackLeftovers();
        InfoMessage(QStringLiteral("操作未能完成: 发生了未知的错误."));
    }
    return false;
}
