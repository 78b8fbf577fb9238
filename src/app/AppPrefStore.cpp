/*
 * Forwards preference calls to the shared store in modV4Globals::gThePrefs and tests the pointer
 * on each call, so with no store has and saveOK return false, get returns an invalid QVariant and
 * put drops the value.
 */
#include "app/AppPrefStore.h"

#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"

namespace AppPrefStore {

bool exists()
{
    return modV4Globals::gThePrefs != nullptr;
}

bool has(const QString &key)
{
    return modV4Globals::gThePrefs && modV4Globals::gThePrefs->hasPref(key);
}

QVariant get(const QString &key)
{
    return modV4Globals::gThePrefs ? modV4Globals::gThePrefs->getPref(key) : QVariant();
}

void put(const QString &key, const QVariant &value)
{
    if (modV4Globals::gThePrefs)
        modV4Globals::gThePrefs->putPref(key, value);
}

bool saveOK()
{
    return modV4Globals::gThePrefs && modV4Globals::gThePrefs->savePrefsOK();
}

}  // namespace AppPrefStore
