/*
 * Turns a row's tag into a code from 1 to 4: 3 stays 3, while 7, 0 or no tag give 4.
 */
#include "windows/controller/ControllerHelpers.h"

namespace ControllerHelpers {

int64_t alignBoxForRowTag(const QVariant &tag)
{
    bool ok = false;
    const int64_t code = tag.isValid() ? tag.toLongLong(&ok) : 0;
    return ok && code >= 1 && code <= 4 ? code : 4;
}

}  // namespace ControllerHelpers
