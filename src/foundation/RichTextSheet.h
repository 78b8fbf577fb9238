#pragma once
// Style sheets rebuilt from what the viewers allow, for modRichTextBounds. Qt matches
// every selector against every element and, for what it inherits, against each of the
// element's ancestors too, walking up the ancestors once more for every descendant or
// child step of the selector (deep nesting under many selectors holds the layout for
// minutes), and a length set in a sheet is laid out as given (huge margins take tens
// of seconds; benchmarks/README.md has the measurements). So a sheet keeps only rules
// whose selectors are one element, one class or element.class (grouped or not), at
// most kMaxSelectors of them, and of their declarations only the properties below,
// each value read, checked and written anew, every length clamped to what a page of
// help can use, font sizes and families within the page's font budget (RichTextFonts). Comments, at-rules (imports, media, fonts) and anything else are left
// out, and what is left out is counted.
#include "foundation/RichTextFonts.h"

#include <QString>
#include <QStringView>

namespace modRichTextBounds::sheet {

// Selectors kept at most in one sheet (the <style> elements of a page count as one);
// later rules are left out.
inline constexpr int kMaxSelectors = 64;
// Declarations kept at most in one rule or style attribute.
inline constexpr int kMaxDeclarations = 24;
// The largest lengths kept, in pixels (a point is 4/3 px, an em 16 px, an ex 8 px):
// margins and paddings; border widths; widths; font sizes.
inline constexpr double kMaxSpacingPx = 96;
inline constexpr double kMaxBorderPx = 8;
inline constexpr double kMaxWidthPx = 2048;
inline constexpr double kMaxFontPx = 96;
inline constexpr double kMinFontPx = 1;

// The elements a selector may name: those a rebuilt page may hold.
bool isSelectableElement(QStringView name);
// A class name as a selector or a class attribute may hold it.
bool isClassName(QStringView name);

class SheetRebuild {
public:
    // fonts: the page's font budget, which font sizes and families are kept within.
    explicit SheetRebuild(fonts::FontBudget *fonts = nullptr) : fonts(fonts) {}
    // A style sheet's text (its entities already read) rebuilt; empty when nothing of
    // it is kept.
    QString rules(QStringView css);
    // A style attribute's declarations rebuilt; empty when none is kept.
    QString declarations(QStringView css);

    int rulesLeftOut = 0;         // rules, at-rules and selectors
    int declarationsLeftOut = 0;
    int lengthsClamped = 0;

private:
    QString block(QStringView body);
    QString declaration(const QString &property, QStringView value);

    fonts::FontBudget *fonts;
    int selectorsLeft = kMaxSelectors;
};

}  // namespace modRichTextBounds::sheet
