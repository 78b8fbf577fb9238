#pragma once
// The cursors of the picture view's tools. The hands and arrows are Qt's standard
// shapes; Linux has no magnifier cursors, so the two magnifiers are our own drawings
// (bitmap cursors, made once). Cursors are compared by what they show: the same
// standard shape, or the same drawing.
#include <QCursor>
#include <optional>

namespace modToolCursors {

const QCursor &MagnifyLarger();   // magnifier with a plus: the zoom-in tool
const QCursor &MagnifySmaller();  // magnifier with a minus: the zoom-out tool
inline QCursor HandOpen() { return QCursor(Qt::OpenHandCursor); }
inline QCursor HandClosed() { return QCursor(Qt::ClosedHandCursor); }
inline QCursor FingerPointer() { return QCursor(Qt::PointingHandCursor); }
inline QCursor StandardPointer() { return QCursor(Qt::ArrowCursor); }
inline QCursor ArrowNorthSouth() { return QCursor(Qt::SizeVerCursor); }
inline QCursor ArrowEastWest() { return QCursor(Qt::SizeHorCursor); }

bool sameCursor(const QCursor &a, const QCursor &b);
bool sameCursor(const std::optional<QCursor> &a, const QCursor &b);

}  // namespace modToolCursors
