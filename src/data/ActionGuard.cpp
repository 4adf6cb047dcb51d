#include "ActionGuard.h"

#include "Database.h"
#include "hxLib.h"

bool RunGuarded(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const EAbort &) {
    } catch (const EDataSetClosed &) {
    } catch (const EDatabaseError &e) {
        InfoMessage(e.message());
    } catch (const std::exception &e) {
        InfoMessage(QString::fromUtf8(e.what()));
    }
    return false;
}
