#include "engine/coordinator/CheckPairVerdict.h"

namespace modCheckPairVerdict {

Verdict of(bool sameInputs, Drawing drawing, const QString &failure)
{
    switch (drawing) {
    case Drawing::Drawn:
        return {Kind::Compare, {}};
    case Drawing::Failed:
        return {sameInputs ? Kind::NoDifference : Kind::Error, failure};
    case Drawing::Skipped:
        break;
    }
    // Only a pair known to draw alike is left undrawn; any other was never looked at,
    // which no row may call equal.
    return {sameInputs ? Kind::NoDifference : Kind::Error, {}};
}

}  // namespace modCheckPairVerdict
