/*
 * Hands one coordinator pointer to all three window accessors, null included.
 */
#include "windows/clsFloatingWindows.h"

clsFloatingWindows::clsFloatingWindows(clsRasterizationManager *manager)
    : mAutoCheck(manager), mTextDiffs(manager), mAnnotations(manager)
{
}

clsFloatingWindows::~clsFloatingWindows() = default;
