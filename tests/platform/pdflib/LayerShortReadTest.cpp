// A group read from its object stream without its name's end gives the beginning of the
// name the library gives from the whole: the same text of it, the same kilobyte kept,
// for every way of writing a name; anything read oddly is left to the library.
#include "PdfTestUtil.h"
#include "LayersReadHere.h"

#include "fixtures/PackedPdf.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/document/PdfFileObjects.h"
#include "platform/pdflib/document/PdfLayerNames.h"
#include "platform/pdflib/document/PdfLayerShortRead.h"

#include <sys/resource.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using pdflib::Document;
using pdflib::detail::kShortStringBytes;

namespace {

constexpr size_t kLong = 70'000;

// `bytes` as a literal string: parentheses and backslashes escaped, anything not
// printable as three octal digits.
std::string literalOf(const std::string &bytes)
{
    std::string out = "(";
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c > 0x7e) {
            const char oct[] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7)), 0};
            out += oct;
        } else {
            out += ch;
        }
    }
    return out + ")";
}

std::string repeated(const std::string &unit, size_t bytes)
{
    std::string out;
    while (out.size() < bytes)
        out += unit;
    return out;
}

// UTF-16BE after its mark: "a", then U+1F600 (a surrogate pair) at every fourth unit and
// across the 1 KB bound and the cut.
std::string utf16Pairs()
{
    std::string s = "\xFE\xFF";
    while (s.size() < kLong) {
        const bool pair = (s.size() / 2) % 4 == 3 || s.size() == 1022 || s.size() == kShortStringBytes - 2;
        s += pair ? std::string("\xD8\x3D\xDE\x00", 4) : std::string("\0a", 2);
    }
    return s;
}

struct NameForm {
    const char *what;
    std::string name;  // the value of /Name as the file writes it
    bool readHere;
    bool damaged = false;  // the library's own read of it may fail
};

std::vector<NameForm> nameForms()
{
    return {
        {"a short literal with escapes and nested parentheses",
         "(a\\(b\\)c \\n\\t\\101\\0123 (nested (deep)) \\\\ \\q end)", true},
        {"a long literal with escapes and nesting",
         "(" + repeated("(x) \\( \\101\\12z\\\\ (y (z)) \\) ", kLong) + ")", true},
        {"a long hex UTF-16BE name with white space", "<FEFF " + repeated("0041 0062\n", kLong) + ">", true},
        {"a long hex name of an odd digit count", "<" + repeated("414", kLong) + ">", true},
        {"UTF-16BE with its mark, pairs across the bound and the cut", literalOf(utf16Pairs()), true},
        {"PDFDocEncoding's high bytes", literalOf(repeated(std::string("\x80\x8d\x95\xa0\xe9\xff", 6), kLong)),
         true},
        {"escapes from just before the bound on",
         literalOf(std::string(1023, 'a') + repeated("\x01\x02", kLong)), true},
        {"line continuations and carriage returns",
         "(" + repeated("ab\\\ncd\\\r\nef\r\ngh\r", kLong) + ")", true},
        {"a reference to a string object", "6 0 R", true},
        {"a comment holding a parenthesis", "% a ( in a comment\n(commented)", true},
        {"a long name of nothing but NULs", literalOf(std::string(kLong, '\0')), false},
        {"a hex string with a foreign character", "<FEFF00zz41>", false, true},
        {"a string without its end", "(abc", false, true},
    };
}

// A file whose object 4 is a group named `name` and 5 another, packed in one stream;
// object 6 is a long string of its own.
void writeGroup(const QString &path, const std::string &name)
{
    PdfFixture::PackedPdf pdf;
    pdf.plain(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.plain(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.plain(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    pdf.packed(4, "<< /Type /OCG /Name " + name + " >>");
    pdf.packed(5, "<< /Type /OCG /Name (next) >>");
    pdf.plain(6, literalOf("referenced " + repeated("r\xe9", kLong)));
    ASSERT_TRUE(pdf.write(path));
}

// What the program keeps of a group's name: its text, and the string a copy keeps.
struct Kept {
    std::string text, bytes;
    bool operator==(const Kept &) const = default;
};

Kept keptOf(fz_context *ctx, pdf_obj *group)
{
    Kept k;
    char *text = pdflib::detail::boundedGroupNameText(ctx, group);
    k.text = pdflib::detail::boundedLayerName(text);
    fz_free(ctx, text);
    pdf_obj *name = pdf_dict_get(ctx, group, PDF_NAME(Name));
    if (pdf_is_string(ctx, name) && !pdf_is_indirect(ctx, name)) {
        pdf_obj *kept = pdflib::detail::boundGroupNameString(ctx, name);
        k.bytes.assign(pdf_to_str_buf(ctx, kept), pdf_to_str_len(ctx, kept));
        pdf_drop_obj(ctx, kept);
    }
    return k;
}

// The library's own text of the name, cut as the program cuts it.
std::string libraryText(fz_context *ctx, pdf_obj *group)
{
    return pdflib::detail::boundedLayerName(pdf_dict_get_text_string(ctx, group, PDF_NAME(Name)));
}

class LayerShortRead : public FixtureDirTest {};

}  // namespace

TEST_F(LayerShortRead, EveryFormOfNameReadsAsTheLibraryReadsTheWhole)
{
    int file = 0;
    for (const NameForm &form : nameForms()) {
        SCOPED_TRACE(form.what);
        const QString p = path(("form" + std::to_string(file++) + ".pdf").c_str());
        writeGroup(p, form.name);
        const Document doc = Document::open(p.toStdString());
        fz_context *ctx = doc.impl().ctx();
        pdf_document *pdf = doc.impl().doc;
        int stream = 0;
        pdflib::detail::mu(ctx, [&] { stream = pdflib::detail::objectStreamOf(ctx, pdf, 4); });
        ASSERT_NE(stream, 0);
        const pdflib::detail::ShortObjects shorts = pdflib::detail::readShortObjects(ctx, pdf, stream, {4, 5});
        ASSERT_EQ(shorts.at(0) != nullptr, form.readHere);
        ASSERT_NE(shorts.at(1), nullptr);

        bool heldBefore = true;
        Kept shortKept, wholeKept, nextKept;
        std::string wholeText, shortStart, wholeStart;
        size_t shortLen = 0, wholeLen = 0;
        pdflib::detail::mu(ctx, [&] {
            heldBefore = pdf_get_xref_entry(ctx, pdf, 4)->obj != nullptr;
            nextKept = keptOf(ctx, shorts.at(1));
            pdf_obj *own = shorts.at(0);
            if (!own)
                return;
            pdf_obj *whole = pdf_load_object(ctx, pdf, 4);
            wholeKept = keptOf(ctx, whole);
            wholeText = libraryText(ctx, whole);
            shortKept = keptOf(ctx, own);
            pdf_obj *s = pdf_dict_get(ctx, own, PDF_NAME(Name)), *w = pdf_dict_get(ctx, whole, PDF_NAME(Name));
            shortLen = pdf_to_str_len(ctx, s);
            wholeLen = pdf_to_str_len(ctx, w);
            shortStart.assign(pdf_to_str_buf(ctx, s), std::min(shortLen, kShortStringBytes));
            wholeStart.assign(pdf_to_str_buf(ctx, w), std::min(wholeLen, kShortStringBytes));
            pdf_drop_obj(ctx, whole);
        });
        EXPECT_FALSE(heldBefore) << "the library read the stream";
        EXPECT_EQ(nextKept.text, "next");
        if (!form.readHere)
            continue;
        EXPECT_EQ(shortKept, wholeKept);
        EXPECT_EQ(shortKept.text, wholeText);
        EXPECT_EQ(shortStart, wholeStart);
        EXPECT_GE(shortLen, std::min(wholeLen, kShortStringBytes));
    }
}

TEST(LayerShortReadText, StringsAreCutOnlyPastTheirKeptBeginning)
{
    const std::string longName = repeated("\\101", 4 * kShortStringBytes);
    const struct {
        std::string raw;
        std::optional<std::string> cut;
    } cases[] = {
        {"<< /Name (short \\) (x)) >>", "<< /Name (short \\) (x)) >>"},
        {"(" + longName + ")", "(" + longName.substr(0, 4 * kShortStringBytes) + ")"},
        {"((" + longName + "))", "((" + longName.substr(0, 4 * (kShortStringBytes - 1)) + "))"},
        {"<" + std::string(3 * kShortStringBytes, 'a') + ">", "<" + std::string(2 * kShortStringBytes, 'a') + ">"},
        {"[(a) % (\n(b)]", "[(a) % (\n(b)]"},
        {"(a\\", std::nullopt},
        {"<41x>", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pdflib::detail::shortObjectText(c.raw), c.cut) << c.raw.substr(0, 40);
}

TEST_F(LayerShortRead, ADocumentsLayersAreNamedAsTheLibraryNamesThem)
{
    std::vector<NameForm> forms;
    for (NameForm &form : nameForms())
        if (!form.damaged)
            forms.push_back(std::move(form));
    const int count = int(forms.size());
    PdfFixture::PackedPdf pdf;
    std::string refs;
    for (int i = 0; i < count; ++i) {
        // The first two on their own, so that the stream's groups are not the first listed.
        const std::string group = "<< /Type /OCG /Name " + forms[size_t(i)].name + " >>";
        if (i < 2)
            pdf.plain(unsigned(10 + i), group);
        else
            pdf.packed(unsigned(10 + i), group);
        refs += std::to_string(10 + i) + " 0 R ";
    }
    pdf.plain(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [" + refs + "] /D << /Order [" + refs +
                     "] >> >> >>");
    pdf.plain(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.plain(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    pdf.plain(6, literalOf("referenced " + repeated("r\xe9", kLong)));
    ASSERT_TRUE(pdf.write(path("layers.pdf")));

    std::vector<std::string> ours;
    {
        const LayersReadHere readHere;
        const Document doc = Document::open(path("layers.pdf").toStdString());
        ASSERT_EQ(doc.layerCount(), count);
        for (int i = 0; i < count; ++i)
            ours.push_back(doc.layerName(i));
    }
    const Document doc = Document::open(path("layers.pdf").toStdString());
    fz_context *ctx = doc.impl().ctx();
    pdf_document *lib = doc.impl().doc;
    std::vector<std::string> library(static_cast<size_t>(count));
    std::string *out = library.data();
    pdflib::detail::mu(ctx, [&] {
        for (int i = 0; i < count; ++i) {
            pdf_obj *group = pdf_load_object(ctx, lib, 10 + i);
            out[i] = libraryText(ctx, group);
            pdf_drop_obj(ctx, group);
        }
    });
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(ours[size_t(i)], library[size_t(i)]) << forms[size_t(i)].what;
}

// An object stream's /First is the file's word: one claiming two gigabytes of header
// over a stream of a few bytes leaves its groups to the library, and the read makes no
// room for what the stream does not hold.
TEST_F(LayerShortRead, AHeaderClaimedPastTheStreamIsLeftToTheLibrary)
{
    PdfFixture::PackedPdf pdf;
    pdf.plain(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.plain(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.plain(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    pdf.packed(4, "<< /Type /OCG /Name (first) >>");
    pdf.packed(5, "<< /Type /OCG /Name (next) >>");
    pdf.claimFirst(2'147'000'000);
    ASSERT_TRUE(pdf.write(path("claims.pdf")));
    const Document doc = Document::open(path("claims.pdf").toStdString());
    fz_context *ctx = doc.impl().ctx();
    pdf_document *lib = doc.impl().doc;
    int stream = 0;
    pdflib::detail::mu(ctx, [&] { stream = pdflib::detail::objectStreamOf(ctx, lib, 4); });
    ASSERT_NE(stream, 0);

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const pdflib::detail::ShortObjects shorts = pdflib::detail::readShortObjects(ctx, lib, stream, {4, 5});
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(shorts.read(), 0u);
    // ru_maxrss is in kilobytes; the claim alone, made room for, is two gigabytes.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024L);
}
