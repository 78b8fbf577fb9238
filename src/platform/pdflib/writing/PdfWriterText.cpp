// The writer's fonts and text: base-14 fonts in WinAnsi, embedded fonts by glyph id
// (with the built-in fonts the library falls back to for other scripts), and the
// widths a caller lays text out with.
#include "platform/pdflib/writing/PdfWriterImpl.h"

#include <algorithm>
#include <cstdio>

namespace pdflib {

using writer::num;
using writer::utf32;

namespace {

// The order in which a line's characters are drawn from left to right: right-to-left
// runs (Hebrew, Arabic) reversed within a left-to-right line, so they read as written.
std::vector<size_t> visualOrder(fz_context *ctx, const std::u32string &text)
{
    // Starts as the identity, which is already right for text without right-to-left runs.
    std::vector<size_t> order(text.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (text.empty())
        return order;
    struct Run {
        size_t start, length;
        int level;
    };
    struct Runs {
        const uint32_t *base;
        std::vector<Run> *out;
    };
    std::vector<Run> runs;
    std::vector<uint32_t> chars(text.begin(), text.end());
    Runs collect{chars.data(), &runs};
    fz_bidi_fragment_fn *callback = [](const uint32_t *fragment, size_t length, int level, int, void *arg) {
        Runs *r = static_cast<Runs *>(arg);
        // Only plain values go in here: MuPDF calls this inside its own frames.
        if (r->out->size() < r->out->capacity())
            r->out->push_back(Run{size_t(fragment - r->base), length, level});
    };
    // Must come before the fragment call: the callback drops any run beyond the reserved capacity,
    // so that push_back never allocates or throws inside MuPDF. Runs that are not empty cannot
    // outnumber the characters.
    runs.reserve(text.size());
    fz_bidi_direction direction = FZ_BIDI_LTR;
    detail::mu(ctx, [&] { fz_bidi_fragment_text(ctx, chars.data(), chars.size(), &direction, callback, &collect, 0); });
    // Each maximal stretch of right-to-left runs is drawn in reverse.
    for (size_t i = 0; i < runs.size();) {
        // Odd bidi levels run right to left. For two Latin letters, three Hebrew ones and a Latin
        // one, the Hebrew run has start 2 and length 3, so positions 2 to 4 are reversed and the
        // order becomes 0, 1, 4, 3, 2, 5.
        if ((runs[i].level & 1) == 0) {
            ++i;
            continue;
        }
        // Neighbouring right-to-left runs are reversed as one stretch. Reversed one by one, each
        // would read correctly but they would stand in the wrong order beside each other.
        size_t j = i;
        while (j < runs.size() && (runs[j].level & 1) == 1)
            ++j;
        const size_t from = runs[i].start, to = runs[j - 1].start + runs[j - 1].length;
        if (to <= order.size() && from < to)
            std::reverse(order.begin() + std::ptrdiff_t(from), order.begin() + std::ptrdiff_t(to));
        i = j;
    }
    return order;
}

}  // namespace

std::string Writer::font(const std::string &base14Name)
{
    CallGuard g(mImpl->document.impl());
    auto it = mImpl->fonts.find(base14Name);
    if (it != mImpl->fonts.end())
        return it->second;
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    pdf_obj *ref = nullptr;
    detail::mu(c, [&] {
        fz_font *f = fz_new_base14_font(c, base14Name.c_str());
        // The Latin encoding here has to agree with the Windows-1252 bytes that winAnsiLiteral
        // writes for these fonts.
        fz_try(c) { ref = pdf_add_simple_font(c, d, f, PDF_SIMPLE_ENCODING_LATIN); }
        fz_always(c) { fz_drop_font(c, f); }
        fz_catch(c) { fz_rethrow(c); }
    });
    // The number comes from the map's size, and the map grows only after the resource is filed, so
    // a failed call uses up no name. The "F" keeps these names apart from the "U" names of
    // embedded fonts.
    const std::string name = "F" + std::to_string(mImpl->fonts.size() + 1);
    try {
        mImpl->putResource(PDF_NAME(Font), name, ref);
    } catch (...) {
        pdf_drop_obj(c, ref);
        throw;
    }
    pdf_drop_obj(c, ref);
    mImpl->fonts[base14Name] = name;
    // The reverse entry is what lets advances recognise this handle as a base-14 font.
    mImpl->base14Of[name] = base14Name;
    return name;
}

std::string Writer::unicodeFont(const std::string &fontFile)
{
    CallGuard g(mImpl->document.impl());
    if (const auto it = mImpl->fontFiles.find(fontFile); it != mImpl->fontFiles.end())
        return it->second;
    fz_context *c = mImpl->ctx();
    fz_font *font = nullptr;
    bool usable = false;
    detail::mu(c, [&] {
        font = fz_new_font_from_file(c, nullptr, fontFile.c_str(), 0, 0);
        usable = pdf_font_writing_supported(font);
    });
    if (!usable) {
        fz_drop_font(c, font);
        throw PdfError("the font " + fontFile + " cannot be embedded");
    }
    std::string handle;
    try {
        handle = mImpl->cidResource(font);
    } catch (...) {
        fz_drop_font(c, font);
        throw;
    }
    fz_drop_font(c, font);  // the resource keeps its own reference
    // This pointer has no reference of its own; it stays valid through the one that cidResource
    // took. An entry removed from cidResources would leave it dangling.
    mImpl->unicodeFonts[handle] = font;
    mImpl->fontFiles[fontFile] = handle;
    return handle;
}

std::string Writer::text(const std::string &fontHandle, double size, double x, double y, const std::string &utf8)
{
    CallGuard g(mImpl->document.impl());
    if (!mImpl->unicodeFonts.count(fontHandle))
        return textLine(fontHandle, size, x, y, utf8);
    // Identity-H: two bytes per glyph id (UTF-16 for CJK), a run per font the
    // characters come from.
    std::string out = "BT " + num(x) + " " + num(y) + " Td";
    // The resource of the hex string now open, empty while none is. A change of resource closes
    // the string, sets the new font and opens another, giving for instance "/U1 12 Tf <0048> Tj
    // /U2 12 Tf <0031> Tj". Td is written once because each Tj moves the position on for the next
    // run. Empty text opens no string.
    std::string current;
    char hex[8];
    const std::vector<Impl::Glyph> glyphs = mImpl->glyphs(fontHandle, utf8);
    // glyphs is in text order and order holds indexes into it; both decode the same utf8 the same
    // way, so their lengths agree.
    const std::vector<size_t> order = visualOrder(mImpl->ctx(), utf32(utf8));
    for (const size_t index : order) {
        if (index >= glyphs.size())
            continue;
        const Impl::Glyph &glyph = glyphs[index];
        if (glyph.resource != current) {
            if (!current.empty())
                out += "> Tj";
            out += " /" + glyph.resource + " " + num(size) + " Tf <";
            current = glyph.resource;
        }
        if (glyph.utf16 && glyph.code > 0xFFFF) {
            // Characters beyond the 16-bit range become a surrogate pair: for U+20000, v is
            // 0x10000, which gives D840 and then DC00.
            const unsigned v = unsigned(glyph.code) - 0x10000u;
            std::snprintf(hex, sizeof hex, "%04X", 0xD800u + (v >> 10));
            out += hex;
            std::snprintf(hex, sizeof hex, "%04X", 0xDC00u + (v & 0x3FFu));
        } else {
            std::snprintf(hex, sizeof hex, "%04X", unsigned(glyph.code) & 0xFFFFu);
        }
        out += hex;
    }
    if (!current.empty())
        out += "> Tj";
    out += " ET\n";
    return out;
}

std::vector<double> Writer::advances(const std::string &fontHandle, double size, const std::string &utf8)
{
    // Handles made by font are measured by their base-14 name, with the same encoding that text
    // draws them in.
    if (const auto it = mImpl->base14Of.find(fontHandle); it != mImpl->base14Of.end())
        return textAdvances(it->second, size, utf8);
    CallGuard g(mImpl->document.impl());
    if (!mImpl->unicodeFonts.count(fontHandle))
        throw PdfError("unknown font " + fontHandle);
    std::vector<double> out;
    // Advances stay in text order, not drawing order, so entry i belongs to character i even in
    // right-to-left text.
    for (const Impl::Glyph &glyph : mImpl->glyphs(fontHandle, utf8))
        out.push_back(glyph.advance * size);
    return out;
}

std::string Writer::winAnsiLiteral(const std::string &utf8)
{
    std::string s = "(";
    for (char32_t u : utf32(utf8)) {
        // A negative result means Windows-1252 has no such character, and a question mark takes
        // its place.
        int b = fz_windows_1252_from_unicode(int(u));
        if (b < 0)
            b = '?';
        // Unescaped, these would end the string early, nest it or start an escape.
        if (b == '(' || b == ')' || b == '\\') {
            s += '\\';
            s += char(b);
        } else if (b < 32 || b > 126) {
            char esc[8];
            // Three octal digits are written even for small values, so that a digit following in
            // the text is not read as part of the escape. The letter é is byte 233 and becomes
            // \351.
            std::snprintf(esc, sizeof esc, "\\%03o", unsigned(b) & 0xFFu);
            s += esc;
        } else {
            s += char(b);
        }
    }
    s += ')';
    return s;
}

std::string Writer::number(double value)
{
    return num(value);
}

std::string Writer::textLine(const std::string &fontName, double size, double x, double y, const std::string &utf8)
{
    // fontName must be a resource name such as "F1", as returned by font, and not the base-14
    // name. The literal brings its own parentheses.
    return "BT /" + fontName + " " + num(size) + " Tf " + num(x) + " " + num(y) + " Td " + winAnsiLiteral(utf8) +
           " Tj ET\n";
}

double Writer::textWidth(const std::string &base14Name, double size, const std::string &utf8)
{
    double total = 0;
    // A plain sum of single advances, so no kerning is counted, just as textLine applies none.
    // Empty text gives 0.
    for (double a : textAdvances(base14Name, size, utf8))
        total += a;
    return total;
}

std::vector<double> Writer::textAdvances(const std::string &base14Name, double size, const std::string &utf8)
{
    CallGuard g(mImpl->document.impl());
    fz_context *c = mImpl->ctx();
    const std::u32string text = utf32(utf8);
    const char32_t *chars = text.data();
    const size_t n = text.size();
    std::vector<double> advances(n, 0.0);
    // Both buffers are sized before MuPDF is entered, and the loop works through raw pointers, so
    // nothing in it allocates C++ memory where a MuPDF error could jump past a destructor.
    double *out = advances.data();
    detail::mu(c, [&] {
        // The font is made only for measuring and dropped again, so the document gains no resource
        // and the name need not have gone through font.
        fz_font *f = fz_new_base14_font(c, base14Name.c_str());
        fz_try(c)
        {
            for (size_t i = 0; i < n; ++i) {
                int u = int(chars[i]);
                // The same replacement as in winAnsiLiteral, so the measured width is that of the
                // question mark actually drawn.
                if (fz_windows_1252_from_unicode(u) < 0)
                    u = '?';
                // The advance is for size 1 and scales with the font size: 0.5 at size 12 gives 6.
                out[i] = fz_advance_glyph(c, f, fz_encode_character(c, f, u), 0) * size;
            }
        }
        fz_always(c) { fz_drop_font(c, f); }
        fz_catch(c) { fz_rethrow(c); }
    });
    return advances;
}

}  // namespace pdflib
