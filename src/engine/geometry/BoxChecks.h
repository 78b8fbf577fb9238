#pragma once
// Checks on values that come from a file before the geometry computes with them.
#include <cstdint>
#include <optional>

#include <QString>

#include "platform/pdflib/PdfTypes.h"

namespace modAlignmentGeometry {

// Far beyond any real page (the format's own limit is 14400 units), near enough
// that turning, scaling and rounding to four decimals stay exact and finite.
inline constexpr double kMaxCoordinate = 1.0e9;
// Results beyond this are refused rather than handed to a renderer.
inline constexpr double kMaxResultCoordinate = 1.0e12;
// Scales beyond this are treated as damaged settings.
inline constexpr double kMaxScale = 1.0e6;

// Finite edges within kMaxCoordinate and a non-zero width and height.
bool isUsableRect(const PdfRect &rect);

// The page's box of that code when it has a usable one. A box that is there but
// unusable (degenerate, not finite, absurdly large) is logged under `who` and
// counts as missing, so the caller's media-box fallback applies.
std::optional<PdfRect> usableBox(const PdfPageBoxes &page, std::int64_t code, const QString &who);

// The scale when it is a finite value in (0, kMaxScale]; otherwise 1, the
// built-in default, with a log line under `who`.
double usableScale(double scale, const QString &who);

// Finite edges within kMaxResultCoordinate.
bool isFiniteResult(const PdfRect &rect);

} // namespace modAlignmentGeometry
