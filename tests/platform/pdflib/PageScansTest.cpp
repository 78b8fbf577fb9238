// The page load's scan for blending and overprint is answered ahead of the library's
// and within bounds (routes/PdfPageScans.h): on ordinary resources the loaded page's
// flags are the library's own, and forms nested thousands deep are read only as deep as
// a drawing can reach (the library read every level, in every context that loaded the
// page, comparing each with all the levels above it). A walk cut short, by a bound or by
// the library's work being made to leave, is never taken for "uses neither".
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/context/PdfAllocationFailure.h"
#include "platform/pdflib/routes/PdfContentOnlyPage.h"
#include "platform/pdflib/routes/PdfPageScans.h"

#include <cstdio>
#include <memory>
#include <optional>

using pdflib::detail::mu;

namespace {

const std::string kForm = "/Type /XObject /Subtype /Form /BBox [0 0 10 10] ";

// Pages (their dictionaries' own entries, /Parent and /MediaBox added) as objects 3 on,
// then the extra objects.
void writePages(const QString &path, const std::vector<std::string> &pages, const std::vector<std::string> &extras)
{
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                            std::to_string(pages.size()) + " >>"};
    for (const std::string &page : pages)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] " + page + " >>");
    objects.insert(objects.end(), extras.begin(), extras.end());
    PdfFixture::writeRaw(path, objects);
}

// `count` forms numbered from `first`, each naming the next; the last's resources are
// `lastResources`.
std::vector<std::string> chain(int first, int count, const std::string &lastResources,
                               const std::string &lastDict = {})
{
    std::vector<std::string> forms;
    for (int k = 0; k < count; ++k) {
        const bool last = k == count - 1;
        const std::string res = last ? lastResources : "<< /XObject << /F " + std::to_string(first + k + 1) + " 0 R >> >>";
        forms.push_back(PdfFixture::rawStream("/F Do", kForm + (last ? lastDict : "") + " /Resources " + res));
    }
    return forms;
}

// Resources naming `count` shading patterns side by side, each with resources of its own
// (empty), the last with `lastResources`: a walk that many dictionaries wide, two deep.
std::string widePatterns(int count, const std::string &lastResources)
{
    std::string patterns;
    char name[16];
    for (int k = 0; k < count; ++k) {
        // Names in order, so that the library's parse adds each at the end of the dictionary.
        std::snprintf(name, sizeof name, "/P%07d", k);
        patterns += name;
        patterns += " << /PatternType 2 /Resources " + (k == count - 1 ? lastResources : std::string("<< >>")) + " >> ";
    }
    return "/Resources << /Pattern << " + patterns + ">> >>";
}

struct Flags {
    int transparency = 0;
    int overprint = 0;
    bool operator==(const Flags &o) const { return transparency == o.transparency && overprint == o.overprint; }
};

std::ostream &operator<<(std::ostream &os, const Flags &f)
{
    return os << "transparency " << f.transparency << ", overprint " << f.overprint;
}

// A file opened on this thread's context.
class Opened {
public:
    explicit Opened(const QString &path) : mContext(pdflib::detail::threadContext())
    {
        const std::string file = path.toStdString();
        mu(ctx(), [&] { mDoc = pdf_open_document(ctx(), file.c_str()); });
    }
    ~Opened() { pdf_drop_document(ctx(), mDoc); }
    Opened(const Opened &) = delete;
    Opened &operator=(const Opened &) = delete;

    // The flags of page `index` as the library's own load sets them, or as the program's.
    Flags load(int index, bool ours)
    {
        pdf_page *page = nullptr;
        mu(ctx(), [&] {
            page = ours ? pdflib::detail::loadContentOnlyPage(ctx(), mDoc, index) : pdf_load_page(ctx(), mDoc, index);
        });
        const Flags flags{page->transparency, page->overprint};
        mu(ctx(), [&] { fz_drop_page(ctx(), &page->super); });
        return flags;
    }

    // The objects of the file read so far.
    int objectsRead()
    {
        int read = 0;
        mu(ctx(), [&] {
            for (int num = 1, n = pdf_xref_len(ctx(), mDoc); num < n; ++num)
                read += pdf_get_xref_entry_no_null(ctx(), mDoc, num)->obj ? 1 : 0;
        });
        return read;
    }

private:
    fz_context *ctx() const { return mContext->ctx; }
    std::shared_ptr<pdflib::detail::Context> mContext;
    pdf_document *mDoc = nullptr;
};

class PageScans : public FixtureDirTest {};

}  // namespace

TEST_F(PageScans, OrdinaryResourcesGiveTheLibrarysOwnFlags)
{
    const std::string blend = "<< /ExtGState << /G << /BM /Multiply >> >> >>";
    const struct {
        const char *name;
        std::string page;
        std::vector<std::string> extras;
        Flags expected;
    } cases[] = {
        {"no resources", "", {}, {}},
        {"empty resources", "/Resources << >>", {}, {}},
        {"a blend mode", "/Resources " + blend, {}, {1, 0}},
        {"the normal blend mode", "/Resources << /ExtGState << /G << /BM /Normal >> >> >>", {}, {}},
        {"overprint", "/Resources << /ExtGState << /G << /OP true >> >> >>", {}, {0, 1}},
        {"overprint off", "/Resources << /ExtGState << /G << /OP false >> >> >>", {}, {}},
        {"a blend mode four forms down", "/Resources << /XObject << /F 4 0 R >> >>", chain(4, 4, blend), {1, 0}},
        {"overprint four forms down",
         "/Resources << /XObject << /F 4 0 R >> >>",
         chain(4, 4, "<< /ExtGState << /G << /OP true >> >> >>"),
         {0, 1}},
        {"a transparency group three forms down",
         "/Resources << /XObject << /F 4 0 R >> >>",
         chain(4, 3, "<< >>", "/Group << /S /Transparency >>"),
         {1, 0}},
        {"overprint in a pattern's resources",
         "/Resources << /Pattern << /P 4 0 R >> >>",
         {PdfFixture::rawStream("0 0 1 1 re f", "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 "
                                                "/YStep 1 /Resources << /ExtGState << /G << /OP true >> >> >>")},
         {0, 1}},
        {"a blend mode in a shading pattern's state",
         "/Resources << /Pattern << /P << /PatternType 2 /ExtGState << /BM /Screen >> >> >> >>",
         {},
         {1, 0}},
        {"a form that draws itself",
         "/Resources << /XObject << /F 4 0 R >> >>",
         {PdfFixture::rawStream("/F Do", kForm + "/Resources << /XObject << /F 4 0 R >> >>")},
         {}},
        {"a page that is a transparency group", "/Group << /S /Transparency >> /Resources << >>", {}, {1, 0}},
        {"resources the page and its form share",
         "/Resources 4 0 R",
         {"<< /XObject << /F 5 0 R >> /ExtGState << /G << /BM /Multiply /OP true >> >> >>",
          PdfFixture::rawStream("/F Do", kForm + "/Resources 4 0 R")},
         {1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writePages(path("page.pdf"), {c.page}, c.extras);
        Opened library(path("page.pdf"));
        Opened ours(path("page.pdf"));
        const Flags own = library.load(0, false);
        EXPECT_EQ(own, c.expected) << "the library's own flags";
        EXPECT_EQ(ours.load(0, true), own);
    }
}

TEST_F(PageScans, FormsNestedThousandsDeepAreReadOnlyAsDeepAsADrawingReaches)
{
    constexpr int kLevels = 2000;
    const int scanLevels = pdflib::detail::kScanLevels;
    writePages(path("deep.pdf"), {"/Resources << /XObject << /F 4 0 R >> >>"},
               chain(4, kLevels, "<< /ExtGState << /G << /BM /Multiply >> >> >>"));
    Opened library(path("deep.pdf"));
    ASSERT_EQ(library.load(0, false).transparency, 1) << "the library finds the blend mode at the bottom";
    ASSERT_GT(library.objectsRead(), kLevels);

    Opened ours(path("deep.pdf"));
    EXPECT_EQ(ours.load(0, true), (Flags{1, 1})) << "a walk cut short at its depth is taken as using both";
    EXPECT_LE(ours.objectsRead(), scanLevels + 8);
}

TEST_F(PageScans, AnAnswerCutShortIsNotTakenForAFormNearerAnotherPage)
{
    // Page 1 draws the chain from its top, page 2 from 200 levels down: the blend mode at
    // the bottom lies past the bound for page 1 and within it for page 2, whose walk finds
    // it although page 1's walk passed through the same forms first.
    constexpr int kLevels = 280;
    writePages(path("two.pdf"),
               {"/Resources << /XObject << /F 5 0 R >> >>", "/Resources << /XObject << /F 205 0 R >> >>"},
               chain(5, kLevels, "<< /ExtGState << /G << /BM /Multiply >> >> >>"));
    Opened library(path("two.pdf"));
    ASSERT_EQ(library.load(1, false).transparency, 1);

    Opened ours(path("two.pdf"));
    EXPECT_EQ(ours.load(0, true).transparency, 1) << "cut short: taken as blending";
    EXPECT_EQ(ours.load(1, true).transparency, 1);
}

TEST_F(PageScans, AWalkCutShortByItsBoundIsNeverTakenForUsingNeither)
{
    // Past the bound by width alone: every pattern a level below the page's resources.
    const int count = pdflib::detail::kScanWalks + 10;
    const std::string blend = "<< /ExtGState << /G << /BM /Multiply >> >> >>";
    writePages(path("wide.pdf"), {widePatterns(count, blend)}, {});
    Opened library(path("wide.pdf"));
    ASSERT_EQ(library.load(0, false), (Flags{1, 0})) << "the library finds the blend mode in the last pattern";
    Opened ours(path("wide.pdf"));
    EXPECT_EQ(ours.load(0, true), (Flags{1, 1})) << "what the walk passed over is taken as using both";

    writePages(path("plain.pdf"), {widePatterns(count, "<< >>")}, {});
    Opened plain(path("plain.pdf"));
    EXPECT_EQ(plain.load(0, true), (Flags{1, 1})) << "no answer cut short is \"uses neither\"";
}

TEST_F(PageScans, AFormTheLibraryWasMadeToLeaveIsNeverTakenForUsingNeither)
{
    // The library reads an object whose load was refused memory as null and goes on:
    // whichever allocation is refused, a page that still loads says it blends.
    writePages(path("form.pdf"), {"/Resources << /XObject << /F 4 0 R >> >>"},
               chain(4, 3, "<< /ExtGState << /G << /BM /Multiply >> >> >>"));
    int loaded = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 10000) << "the load never came through whole";
        Opened ours(path("form.pdf"));
        pdflib::failLibraryAllocationOnly(n);
        std::optional<Flags> flags;
        try {
            flags = ours.load(0, true);
        } catch (const pdflib::PdfError &) {
        }
        const bool refused = pdflib::libraryAllocationsRefused() > 0;
        pdflib::failLibraryAllocationOnly(0);
        if (flags) {
            ++loaded;
            EXPECT_EQ(flags->transparency, 1);
        }
        if (!refused)
            break;
    }
    EXPECT_GT(loaded, 1) << "no load came through a refused allocation";
}
