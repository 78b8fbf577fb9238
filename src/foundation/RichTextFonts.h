#pragma once
// The fonts a page asks for, for modRichTextBounds: each font size and each family the
// layout meets costs it a font of its own (thousands of them take seconds:
// benchmarks/README.md), so a page keeps its first kMaxFontSizes sizes and
// kMaxFontFamilies families; later declarations of others are left out (their text
// shows in the font around it). Read in style sheets, style attributes and the face
// of <font>.
#include "foundation/RichTextTags.h"

#include <QSet>
#include <QString>
#include <QStringView>

namespace modRichTextBounds::fonts {

inline constexpr int kMaxFontSizes = 64;
inline constexpr int kMaxFontFamilies = 64;

class FontBudget {
public:
    // A style sheet's text in a page (its entities read first) as it is to be read.
    QString sheet(QStringView css);
    // A style sheet's own text as it is to be read.
    QString declarations(QStringView css)
    {
        bool changed = false;
        return declarations(css, &changed);
    }
    // The tag at start as it is to be read; a null string when it stays as written.
    QString tag(QStringView page, qsizetype start, const tags::Tag &tag);

    int leftOut = 0;

private:
    QString declarations(QStringView css, bool *changed);
    bool admit(const QString &property, QStringView value);

    QSet<QString> sizes, families;
};

}  // namespace modRichTextBounds::fonts
