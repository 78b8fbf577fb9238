#pragma once
// What the page renderers need of the comparison coordinator, reached through one
// place so the coordinator can plug itself in when it is made:
// - where finished results go (its picReady), callable from any thread;
// - the page objects of the documents on display, for the page-box outlines;
// - its colour profiles, for the picture renderer's managed colour.
// Renderers take these from here unless they were given their own (tests do).
#include "model/clsRasterizationResult.h"

#include <QImage>
#include <functional>

class ifDisplayedPageSource;

namespace modRenderServices {

using ResultSink = std::function<void(const clsRasterizationResult &)>;

// Installs the coordinator's picReady; an empty sink removes it. Set it before the
// first render starts; any thread may hand results over meanwhile.
void setResultSink(ResultSink sink);
// Hands a result to the installed sink; without one the result is dropped with a
// log line.
void picReady(const clsRasterizationResult &result);

// The coordinator as the outlines see it (main thread only); null when none is set.
void setDisplayedPageSource(const ifDisplayedPageSource *source);
const ifDisplayedPageSource *displayedPageSource();

// A colour transform applied in place to a rendered page picture.
using ColorTransform = std::function<void(QImage &)>;
// The coordinator's colour profiles as a transform: empty while it holds no profile
// set (then pictures are rendered without colour management). Main thread only.
using ColorProfiles = std::function<ColorTransform()>;
void setColorProfiles(ColorProfiles profiles);
ColorTransform colorTransform();

}  // namespace modRenderServices
