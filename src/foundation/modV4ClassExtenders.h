#pragma once
// The extension operations (called on a rectangle, a text, a file, a window or a
// control in the program's older form) as free functions with the object first.
#include "foundation/modV4Geometry.h"
#include "foundation/modV4TextHelpers.h"
#include "foundation/modV4WindowPlacement.h"
