#pragma once
// Little CMS over ICC profile bytes: names, re-saving, the built-in sRGB profile and
// the transform that brings a rendered picture to the display's colours.
#include "engine/coordinator/clsColorProfileSet.h"
#include "pdf/rendering/modRenderServices.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace modColorProfiles {

// The profile's description; none when the bytes are not a profile Little CMS opens.
std::optional<QString> profileName(const QByteArray &icc);
// The profile opened and saved back to memory; none when it cannot be opened, empty
// when it opens but saves to nothing.
std::optional<QByteArray> resaved(const QByteArray &icc);
// An sRGB profile made by Little CMS.
QByteArray makeSRGBProfile();
// The transform from the set's RGB input profile (sRGB when it has none) to its
// device profile; empty without a set or a device profile, or when they cannot be
// joined.
modRenderServices::ColorTransform colorTransformFor(const std::optional<clsColorProfileSet> &set);

}  // namespace modColorProfiles
