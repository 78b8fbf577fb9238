#pragma once
// The fixed texts of the text differences window: the panes' syntax definition, the
// difference count and the font name a text run is drawn with.
#include <QString>
#include <cstdint>

namespace DiffWinTexts {

// The panes' syntax definition: no symbols, no keywords, black text, and the block
// markers that let long pages fold.
QString getQRVLLangDef();

// "No text differences detected", "1 text difference found", or "<n> text" and
// "differences found" on two lines.
QString differenceCountText(int64_t count);

// A subset font's name without its tag: the part between the first and the second
// "+"; a name without "+" comes back unchanged.
QString stripSubsetFontPrefix(const QString &fontName);

}  // namespace DiffWinTexts
