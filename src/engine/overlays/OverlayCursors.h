#pragma once
// The standard mouse cursors the draggable rectangle chooses. A cursor is compared
// by its shape, so two cursors are the same when they are the same standard cursor;
// an empty value stands for no cursor.
#include <Qt>
#include <optional>

using MouseCursor = std::optional<Qt::CursorShape>;

namespace OverlayCursors {

inline constexpr Qt::CursorShape ArrowNorthwestSoutheast = Qt::SizeFDiagCursor;
inline constexpr Qt::CursorShape ArrowNortheastSouthwest = Qt::SizeBDiagCursor;
inline constexpr Qt::CursorShape ArrowNorthSouth = Qt::SizeVerCursor;
inline constexpr Qt::CursorShape ArrowEastWest = Qt::SizeHorCursor;
inline constexpr Qt::CursorShape ArrowAllDirections = Qt::SizeAllCursor;
inline constexpr Qt::CursorShape StandardPointer = Qt::ArrowCursor;

}  // namespace OverlayCursors
