#pragma once
// Whether a raster record would ask for page pictures the renderer refuses (above
// its pixel bound): checked before the control window hands a scale over, so the
// user hears why instead of seeing blank pictures.
#include <QString>
#include <optional>

class clsPDFRasterParams;
class clsRasterizationManager;

namespace modRenderSizeCheck {

// The problem with the current page pair at params' factor and scales, or none.
// Without both documents nothing is rendered, so nothing is too large.
std::optional<QString> renderSizeProblem(const clsRasterizationManager &coordinator, const clsPDFRasterParams &params);

}  // namespace modRenderSizeCheck
