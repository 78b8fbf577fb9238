/*
 * Forwards to modDisplayProfile; a derived role overrides this to answer differently.
 */
#include "engine/coordinator/ifDisplayProfileRole.h"

#include "engine/coordinator/modDisplayProfile.h"

std::optional<QByteArray> ifDisplayProfileRole::displayProfile(QWidget *window)
{
    return modDisplayProfile::iccProfileForWindow(window);
}
