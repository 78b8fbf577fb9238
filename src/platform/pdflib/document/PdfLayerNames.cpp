#include "platform/pdflib/document/PdfLayerNames.h"

#include "platform/pdflib/PdfDocument.h"

#include <cstring>

namespace pdflib::detail {

namespace {

// The length of the longest beginning of the `len` bytes of UTF-8 at `s` that holds at
// most `most` bytes and ends between two characters.
size_t utf8Cut(const unsigned char *s, size_t len, size_t most)
{
    if (len <= most)
        return len;
    size_t cut = most;
    while (cut > 0 && (s[cut] & 0xC0) == 0x80)
        --cut;
    return cut;
}

// The same for the raw bytes of a PDF text string: UTF-16BE after its mark (whole code
// units, never half a surrogate pair), UTF-8 after its mark, else one byte a character.
size_t textStringCut(const unsigned char *s, size_t len, size_t most)
{
    if (len <= most)
        return len;
    if (len >= 2 && s[0] == 0xFE && s[1] == 0xFF) {
        size_t cut = most & ~size_t(1);
        if (cut >= 4 && (s[cut - 2] & 0xFC) == 0xD8)
            cut -= 2;
        return cut;
    }
    if (len >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF)
        return utf8Cut(s, len, most);
    return most;
}

}  // namespace

std::string boundedLayerName(const char *name)
{
    if (!name)
        return {};
    const size_t len = std::strlen(name);
    return std::string(name, utf8Cut(reinterpret_cast<const unsigned char *>(name), len, Document::kLayerNameBytes));
}

pdf_obj *boundGroupNameString(fz_context *ctx, pdf_obj *name)
{
    size_t len = 0;
    const char *raw = pdf_to_string(ctx, name, &len);
    const size_t cut = textStringCut(reinterpret_cast<const unsigned char *>(raw), len, Document::kLayerNameBytes);
    return cut < len ? pdf_new_string(ctx, raw, cut) : pdf_keep_obj(ctx, name);
}

void boundGroupName(fz_context *ctx, pdf_obj *group)
{
    pdf_obj *const name = pdf_dict_get(ctx, group, PDF_NAME(Name));
    if (!pdf_is_string(ctx, name))
        return;
    pdf_obj *bounded = boundGroupNameString(ctx, name);
    if (bounded == name)
        pdf_drop_obj(ctx, bounded);
    else
        pdf_dict_put_drop(ctx, group, PDF_NAME(Name), bounded);
}

char *boundedGroupNameText(fz_context *ctx, pdf_obj *group)
{
    pdf_obj *const name = pdf_dict_get(ctx, group, PDF_NAME(Name));
    if (!pdf_is_string(ctx, name))
        return fz_strdup(ctx, "");  // the library's text of anything but a string
    size_t len = 0;
    const char *raw = pdf_to_string(ctx, name, &len);
    // A character of the string is at most four bytes of its text, and each character
    // kept is made alike from the beginning as from the whole: a beginning whose text
    // is longer than the bound is cut by boundedLayerName where the whole would be.
    const size_t most = 4 * Document::kLayerNameBytes + 4;
    if (len > most) {
        char *text = pdf_new_utf8_from_pdf_string(
            ctx, raw, textStringCut(reinterpret_cast<const unsigned char *>(raw), len, most));
        if (std::strlen(text) > Document::kLayerNameBytes)
            return text;
        fz_free(ctx, text);
    }
    return pdf_new_utf8_from_pdf_string(ctx, raw, len);
}

}  // namespace pdflib::detail
