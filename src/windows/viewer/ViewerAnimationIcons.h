#pragma once
// The pictures of the animation button: the idle picture (Segment_Icon_Stop) and the
// eight steps of the running one (Segment_Icon_Animate .. Segment_Icon_Animate_3_5),
// our own drawings of a ring of eight segments with one lit segment going round.
// Each is drawn on first use and kept. Main thread only.
#include <QImage>
#include <QString>

namespace modViewerAnimationIcons {

// The resource name of a step 0..7; the idle picture's name otherwise.
QString iconName(qint64 position);
// The picture of a step 0..7, or the idle picture for any other value.
QImage icon(qint64 position);

}  // namespace modViewerAnimationIcons
