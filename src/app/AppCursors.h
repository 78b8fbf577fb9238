#pragma once
#include <QCursor>

// The two shared mouse cursors, drawn here: a cross for picking points (hot
// spot 8, 8) and a crop mark for drawing rectangles (hot spot 4, 13).
namespace AppCursors {
QCursor crossCursor();
QCursor cropCursor();
}
