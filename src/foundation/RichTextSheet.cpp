/*
 * Turns CSS text into a new, smaller CSS text that holds only recognised selectors, properties and
 * values. Both public entry points first strip comments, because the scanners below know strings
 * and brackets but not comments. rules then cuts the text into preludes and bodies and filters
 * each prelude's selectors, while block cuts a body into declarations and hands each to
 * declaration, which picks a check by the property's Kind. The scanners work on positions and
 * return the text's size when they run off the end, so unclosed input still terminates. Counters,
 * the selector allowance and the font budget belong to the object and carry over from call to
 * call.
 */
#include "foundation/RichTextSheet.h"

#include "foundation/RichTextAllowed.h"

#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace modRichTextBounds::sheet {

namespace {

using allowed::isAny;

// Plain range tests, because QChar::isLetter and QChar::isDigit also take characters far beyond
// ASCII.
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isHexDigit(QChar c) { return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool isNameChar(QChar c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'-' || c == u'_'; }

// Only ASCII letters, digits, '-' and '_' pass, at most 64 of them and with no digit in front, so
// an accepted word can be written back without quotes or escapes. The emptiness test has to come
// first, as word[0] is read after it.
bool isIdentifier(QStringView word)
{
    return !word.isEmpty() && word.size() <= 64 && (isAsciiLetter(word[0]) || word[0] == u'_' || word[0] == u'-') &&
           std::all_of(word.begin(), word.end(), isNameChar);
}

// Where the quoted string or the comment that starts at i ends, or i.
qsizetype pastStringOrComment(QStringView css, qsizetype i)
{
    if (css[i] == u'"' || css[i] == u'\'') {
        qsizetype j = i + 1;
        // A backslash takes the next character with it, so in "a\"b" the middle quote does not end
        // the string. That step can carry j beyond the text, which is why the result is capped at
        // the size; an unclosed string likewise runs to the end.
        while (j < css.size() && css[j] != css[i])
            j += css[j] == u'\\' ? 2 : 1;
        return std::min(j + 1, css.size());
    }
    if (css.sliced(i).startsWith(u"/*")) {
        const qsizetype end = css.indexOf(u"*/", i + 2);
        return end < 0 ? css.size() : end + 2;
    }
    return i;
}

// The sheet without its comments (a comment reads as a space), strings kept whole.
QString withoutComments(QStringView css)
{
    QString out;
    out.reserve(css.size());
    for (qsizetype i = 0; i < css.size();) {
        const qsizetype past = pastStringOrComment(css, i);
        if (past == i) {
            out += css[i++];
        } else {
            out += css[i] == u'/' ? QStringView(u" ") : css.sliced(i, past - i);
            i = past;
        }
    }
    return out;
}

// Where the text from i up to the first of `stops` outside strings and brackets ends.
qsizetype scanTo(QStringView css, qsizetype i, QStringView stops)
{
    int depth = 0;
    while (i < css.size()) {
        const QChar c = css[i];
        // Tested before the depth changes, so a bracket can itself be a stop: rules asks for '{'
        // and '}' this way. Inside brackets the stops are ignored, so the commas of "rgb(1,2,3)"
        // do not split anything.
        if (depth == 0 && stops.contains(c))
            return i;
        if (c == u'"' || c == u'\'') {
            i = pastStringOrComment(css, i);
            continue;
        }
        depth += c == u'(' || c == u'[' || c == u'{' ? 1 : c == u')' || c == u']' || c == u'}' ? -1 : 0;
        // A stray closing bracket must not push the depth below zero, or no later stop would be
        // seen at depth zero.
        depth = std::max(depth, 0);
        ++i;
    }
    return i;
}

// Past the block whose '{' is at i.
qsizetype pastBlock(QStringView css, qsizetype i)
{
    int depth = 0;
    while (i < css.size()) {
        if (css[i] == u'"' || css[i] == u'\'') {
            i = pastStringOrComment(css, i);
            continue;
        }
        depth += css[i] == u'{' ? 1 : css[i] == u'}' ? -1 : 0;
        ++i;
        if (depth == 0)
            return i;
    }
    return css.size();
}

// A value's words: split at white space outside strings and brackets.
QStringList words(QStringView value)
{
    QStringList out;
    for (qsizetype i = 0; i < value.size();) {
        while (i < value.size() && value[i].isSpace())
            ++i;
        if (i >= value.size())
            break;
        qsizetype end = i;
        int depth = 0;
        // White space inside round brackets belongs to the word, so "1px solid rgb(1, 2, 3)" gives
        // three words, the last with its spaces.
        while (end < value.size() && (depth > 0 || !value[end].isSpace())) {
            if (value[end] == u'"' || value[end] == u'\'') {
                end = pastStringOrComment(value, end);
                continue;
            }
            depth += value[end] == u'(' ? 1 : value[end] == u')' ? -1 : 0;
            ++end;
        }
        out << value.sliced(i, end - i).toString();
        i = end;
    }
    return out;
}

// The syntax a property's value must follow. The plural kinds take one to four words, for
// shorthands that set several sides at once; the singular ones take a single word of the same
// sort.
enum class Kind {
    Colour, Colours, FontWeight, FontStyle, FontSize, FontFamily, TextDecoration, TextAlign, VerticalAlign,
    Spacing, Spacings, Border, BorderWidth, BorderWidths, BorderStyle, BorderStyles, Width
};

// Compares exactly, so the property must already be in lower case, as block makes it. A property
// that is not in the table leaves *kind untouched and is refused, so adding a row here is what
// lets a new one through.
bool kindOf(QStringView property, Kind *kind)
{
    static const std::pair<const char16_t *, Kind> table[] = {
        {u"color", Kind::Colour}, {u"background-color", Kind::Colour}, {u"border-color", Kind::Colours},
        {u"border-top-color", Kind::Colour}, {u"border-right-color", Kind::Colour},
        {u"border-bottom-color", Kind::Colour}, {u"border-left-color", Kind::Colour},
        {u"font-weight", Kind::FontWeight}, {u"font-style", Kind::FontStyle}, {u"font-size", Kind::FontSize},
        {u"font-family", Kind::FontFamily}, {u"text-decoration", Kind::TextDecoration},
        {u"text-align", Kind::TextAlign}, {u"vertical-align", Kind::VerticalAlign},
        {u"margin", Kind::Spacings}, {u"margin-top", Kind::Spacing}, {u"margin-right", Kind::Spacing},
        {u"margin-bottom", Kind::Spacing}, {u"margin-left", Kind::Spacing}, {u"padding", Kind::Spacings},
        {u"padding-top", Kind::Spacing}, {u"padding-right", Kind::Spacing}, {u"padding-bottom", Kind::Spacing},
        {u"padding-left", Kind::Spacing}, {u"border", Kind::Border}, {u"border-top", Kind::Border},
        {u"border-right", Kind::Border}, {u"border-bottom", Kind::Border}, {u"border-left", Kind::Border},
        {u"border-width", Kind::BorderWidths}, {u"border-top-width", Kind::BorderWidth},
        {u"border-right-width", Kind::BorderWidth}, {u"border-bottom-width", Kind::BorderWidth},
        {u"border-left-width", Kind::BorderWidth}, {u"border-style", Kind::BorderStyles},
        {u"border-top-style", Kind::BorderStyle}, {u"border-right-style", Kind::BorderStyle},
        {u"border-bottom-style", Kind::BorderStyle}, {u"border-left-style", Kind::BorderStyle},
        {u"width", Kind::Width},
    };
    for (const auto &[name, k] : table) {
        if (property == QStringView(name)) {
            *kind = k;
            return true;
        }
    }
    return false;
}

// Takes a hex colour, an rgb() or rgba() call, or a bare word of up to 32 letters. The word is not
// looked up among the colour names, so "thin" passes too; Kind::Border relies on no distinction
// between them. Hex needs 3, 4, 6 or 8 digits.
bool isColour(QStringView word)
{
    if (word.startsWith(u'#')) {
        const QStringView hex = word.sliced(1);
        const qsizetype n = hex.size();
        return (n == 3 || n == 4 || n == 6 || n == 8) && std::all_of(hex.begin(), hex.end(), isHexDigit);
    }
    if (word.startsWith(u"rgb(") || word.startsWith(u"rgba(")) {
        const QStringView inner = word.sliced(word.indexOf(u'(') + 1);
        // The closing bracket is checked before the characters, which also ensures inner is not
        // empty when its end is stepped back by one.
        return word.size() <= 64 && inner.endsWith(u')') && std::all_of(inner.begin(), inner.end() - 1, [](QChar c) {
                   return isAsciiDigit(c) || c == u'.' || c == u'%' || c == u',' || c == u' ';
               });
    }
    return word.size() <= 32 && !word.isEmpty() && std::all_of(word.begin(), word.end(), isAsciiLetter);
}

bool isBorderStyle(QStringView word)
{
    return isAny(word, {u"none", u"solid", u"dashed", u"dotted", u"double", u"groove", u"ridge", u"inset", u"outset"});
}

// A length as written, or clamped into [least, maxPx] (a percentage into [0, 100]
// where one is taken); null when it is none.
QString length(QStringView word, double maxPx, bool percent, int *clamped, double leastPx = 0)
{
    qsizetype end = 0;
    if (end < word.size() && (word[end] == u'+' || word[end] == u'-'))
        ++end;
    const qsizetype digits = end;
    while (end < word.size() && (isAsciiDigit(word[end]) || word[end] == u'.'))
        ++end;
    bool ok = false;
    const double value = word.sliced(0, end).toDouble(&ok);
    // A sign or unit alone is no length. "1.2.3" fails the conversion, and "1e3" fails further on
    // because "e3" is no known unit.
    if (!ok || end == digits)
        return {};
    const QStringView unit = word.sliced(end);
    double perUnit = 0;
    if (unit.isEmpty() || unit == u"px")
        perUnit = 1;
    else if (unit == u"pt")
        perUnit = 4.0 / 3;
    else if (unit == u"em")
        perUnit = 16;
    else if (unit == u"ex")
        perUnit = 8;
    else if (!(percent && unit == u"%"))
        return {};
    // perUnit is still zero only for an accepted percentage, which has no size in pixels and so
    // gets the fixed range.
    const double max = perUnit > 0 ? maxPx / perUnit : 100;
    const double least = perUnit > 0 ? leastPx / perUnit : 0;
    if (value >= least && value <= max)
        return word.toString();
    ++*clamped;
    return QString::number(std::clamp(value, least, max)) + unit.toString();
}

// One bad name refuses the whole list, and so does a ninth family or an empty place between
// commas.
QString fontFamilies(QStringView value)
{
    QStringList families;
    for (qsizetype i = 0; i < value.size();) {
        const qsizetype end = scanTo(value, i, u",");
        const QStringView family = value.sliced(i, end - i).trimmed();
        i = end + 1;
        if (family.isEmpty() || families.size() >= 8)
            return {};
        if (family.front() == u'"' || family.front() == u'\'') {
            // The maximum keeps the length from going negative when the family is a single quote
            // character, which is then refused as not plain.
            const QStringView name = family.sliced(1, std::max<qsizetype>(0, family.size() - 2));
            const bool plain = family.size() >= 2 && family.back() == family.front() && !name.isEmpty() &&
                               name.size() <= 64 &&
                               std::all_of(name.begin(), name.end(), [](QChar c) { return isNameChar(c) || c == u' '; });
            if (!plain)
                return {};
            // The name holds only letters, digits, '-', '_' and spaces by now, so it needs no
            // escaping whatever quotes it came in.
            families << u'\'' + name.toString() + u'\'';
        } else {
            const QStringList parts = words(family);
            if (!std::all_of(parts.begin(), parts.end(), [](const QString &w) { return isIdentifier(w); }))
                return {};
            // Runs of white space shrink to one space, and each word has passed as an identifier.
            families << parts.join(u' ');
        }
    }
    return families.join(QStringLiteral(", "));
}

}  // namespace

bool isSelectableElement(QStringView name) { return allowed::elementNamed(name) != nullptr; }

bool isClassName(QStringView name) { return isIdentifier(name); }

// The declaration's value written anew, or null when it is not one this reads.
QString SheetRebuild::declaration(const QString &property, QStringView value)
{
    Kind kind{};
    if (!kindOf(property, &kind))
        return {};
    // Handled before the lower-casing below, so family names keep their case.
    if (kind == Kind::FontFamily)
        return fontFamilies(value.trimmed());
    const QStringList w = words(value.toString().toLower());
    if (w.isEmpty())
        return {};
    // All or nothing: too many words, or one word whose check gives null, refuses the whole
    // declaration. "margin: 200px auto" becomes "96px auto", while "margin: 10px foo" is dropped.
    const auto each = [&](qsizetype most, auto check) -> QString {
        if (w.size() > most)
            return {};
        QStringList out;
        for (const QString &word : w) {
            const QString kept = check(word);
            if (kept.isNull())
                return {};
            out << kept;
        }
        return out.join(u' ');
    };
    // The returned check holds only a view of the word list, whose storage lasts until the end of
    // the full expression that wrote it. Use it directly in the call to each, as below; kept in a
    // variable it would dangle.
    const auto keyword = [](std::initializer_list<const char16_t *> allowed) {
        return [allowed](const QString &word) { return isAny(word, allowed) ? word : QString(); };
    };
    const auto colour = [](const QString &word) { return isColour(word) ? word : QString(); };
    const auto spacing = [&](const QString &word) {
        // Only margins take "auto"; for a padding it falls through to length, which refuses it.
        if (property.startsWith(u"margin") && word == u"auto")
            return word;
        return length(word, kMaxSpacingPx, false, &lengthsClamped);
    };
    const auto borderWidth = [&](const QString &word) {
        if (isAny(word, {u"thin", u"medium", u"thick"}))
            return word;
        return length(word, kMaxBorderPx, false, &lengthsClamped);
    };
    const auto borderStyle = [](const QString &word) { return isBorderStyle(word) ? word : QString(); };
    switch (kind) {
    case Kind::Colour:
        return each(1, colour);
    case Kind::Colours:
        return each(4, colour);
    case Kind::FontWeight:
        return each(1, keyword({u"normal", u"bold", u"bolder", u"lighter", u"100", u"200", u"300", u"400", u"500",
                                u"600", u"700", u"800", u"900"}));
    case Kind::FontStyle:
        return each(1, keyword({u"normal", u"italic", u"oblique"}));
    case Kind::FontSize:
        return each(1, [&](const QString &word) {
            if (isAny(word, {u"xx-small", u"x-small", u"small", u"medium", u"large", u"x-large", u"xx-large",
                             u"smaller", u"larger"}))
                return word;
            // Too small a font is as unreadable as none: at least a pixel.
            return length(word, kMaxFontPx, false, &lengthsClamped, kMinFontPx);
        });
    case Kind::TextDecoration:
        return each(3, keyword({u"none", u"underline", u"overline", u"line-through"}));
    case Kind::TextAlign:
        return each(1, keyword({u"left", u"right", u"center", u"justify"}));
    case Kind::VerticalAlign:
        return each(1, keyword({u"baseline", u"sub", u"super", u"top", u"middle", u"bottom", u"text-top",
                                u"text-bottom"}));
    case Kind::Spacing:
        return each(1, spacing);
    case Kind::Spacings:
        return each(4, spacing);
    case Kind::Border:
        // The words may come in any order. Styles, colours and other plain words pass at the first
        // test, so borderWidth settles those with digits: "20px solid red" becomes "8px solid
        // red".
        return each(3, [&](const QString &word) {
            if (isBorderStyle(word) || isColour(word))
                return word;
            return borderWidth(word);
        });
    case Kind::BorderWidth:
        return each(1, borderWidth);
    case Kind::BorderWidths:
        return each(4, borderWidth);
    case Kind::BorderStyle:
        return each(1, borderStyle);
    case Kind::BorderStyles:
        return each(4, borderStyle);
    case Kind::Width:
        return each(1, [&](const QString &word) { return length(word, kMaxWidthPx, true, &lengthsClamped); });
    case Kind::FontFamily:
        break;
    }
    return {};
}

// Expects text without comments. Kept declarations stay in their written order, duplicates
// included, so the later of two still wins as it did in the source.
QString SheetRebuild::block(QStringView body)
{
    QStringList kept;
    for (qsizetype i = 0; i < body.size();) {
        const qsizetype end = scanTo(body, i, u";");
        const QStringView text = body.sliced(i, end - i).trimmed();
        i = end + 1;
        if (text.isEmpty())
            continue;
        const qsizetype colon = text.indexOf(u':');
        // Without a colon, or with nothing before it, the property stays empty and the piece is
        // counted as left out.
        const QString property = colon > 0 ? text.left(colon).trimmed().toString().toLower() : QString();
        const QStringView value = colon > 0 ? text.sliced(colon + 1).trimmed() : QStringView();
        // An important declaration would outweigh the page's own: left out whole.
        const QString written = kept.size() < kMaxDeclarations && !value.contains(u'!') && !property.isEmpty()
                                    ? declaration(property, value)
                                    : QString();
        if (written.isEmpty()) {
            ++declarationsLeftOut;
            continue;
        }
        // The budget is asked last, with the rebuilt value, so it judges the text that would
        // really be written. With no budget set, every font declaration that passed its check
        // stays.
        if (fonts && (property == u"font-size" || property == u"font-family") && !fonts->admit(property, written))
            continue;
        kept << property + QStringLiteral(": ") + written;
    }
    return kept.join(QStringLiteral("; "));
}

QString SheetRebuild::declarations(QStringView css) { return block(withoutComments(css)); }

QString SheetRebuild::rules(QStringView written)
{
    const QString clean = withoutComments(written);
    // Everything below is a view into clean, which must therefore stay alive and unchanged until
    // the loop ends.
    const QStringView css(clean);
    QString out;
    for (qsizetype i = 0; i < css.size();) {
        while (i < css.size() && css[i].isSpace())
            ++i;
        if (i >= css.size())
            break;
        const qsizetype open = scanTo(css, i, u"{;}");
        if (css[i] == u'@' || open >= css.size() || css[open] != u'{') {
            // An at-rule, or what is no rule at all.
            ++rulesLeftOut;
            // A block is skipped whole, so rules nested in "@media" are not read as rules of their
            // own. Otherwise reading resumes after the ';' or stray '}', which also guarantees
            // progress when that character is the very first.
            i = open < css.size() && css[open] == u'{' ? pastBlock(css, open) : open + 1;
            continue;
        }
        const qsizetype close = pastBlock(css, open);
        const QStringView prelude = css.sliced(i, open - i);
        // Drops the closing brace from the body; a block cut short by the end of the text has none
        // to drop.
        const qsizetype bodyEnd = close > open + 1 && css[close - 1] == u'}' ? close - 1 : close;
        const QStringView body = css.sliced(open + 1, bodyEnd - open - 1);
        i = close;
        QStringList selectors;
        for (qsizetype s = 0; s < prelude.size();) {
            const qsizetype end = scanTo(prelude, s, u",");
            const QStringView selector = prelude.sliced(s, end - s).trimmed();
            s = end + 1;
            // Splits at the first dot: "P.Note" gives the element "p" and the class "Note", whose
            // case is kept. Further steps land in one of the two parts and fail there, as in ".a
            // .b", where the class would be "a .b".
            const qsizetype dot = selector.indexOf(u'.');
            const QString element = (dot < 0 ? selector : selector.left(dot)).toString().toLower();
            const QStringView className = dot < 0 ? QStringView() : selector.sliced(dot + 1);
            const bool simple = !selector.isEmpty() && (element.isEmpty() || isSelectableElement(element)) &&
                                (dot < 0 || isClassName(className));
            if (simple && selectorsLeft > 0) {
                // The allowance is a member that is never refilled, so several calls on one object
                // share it. A refused selector leaves the others of its group standing.
                --selectorsLeft;
                selectors << (dot < 0 ? element : element + u'.' + className.toString());
            } else {
                ++rulesLeftOut;
            }
        }
        // With no selector left the body is not read at all, so it adds nothing to the declaration
        // counts and takes nothing from the font budget.
        if (selectors.isEmpty())
            continue;
        const QString declarations = block(body);
        if (!declarations.isEmpty())
            out += selectors.join(QStringLiteral(", ")) + QStringLiteral(" { ") + declarations + QStringLiteral(" }\n");
    }
    return out;
}

}  // namespace modRichTextBounds::sheet
