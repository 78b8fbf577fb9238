#pragma once
// The fonts a page asks for, for modRichTextBounds: each font size and each family the
// layout meets costs it a font of its own (thousands of them take seconds:
// benchmarks/README.md), so a page keeps its first kMaxFontSizes sizes and
// kMaxFontFamilies families, in its style sheets and style attributes alike; later
// declarations of others are left out (their text shows in the font around it).
#include <QSet>
#include <QString>
#include <QStringView>

namespace modRichTextBounds::fonts {

inline constexpr int kMaxFontSizes = 64;
inline constexpr int kMaxFontFamilies = 64;

class FontBudget {
public:
    // A font-size or font-family declaration's value (as rebuilt) is kept: one kept
    // before, or a new one while there is room.
    bool admit(QStringView property, QStringView value);

    int leftOut = 0;

private:
    QSet<QString> sizes, families;
};

}  // namespace modRichTextBounds::fonts
