// What the work on a page may allocate: its own allowance, counted as the library
// allocates and frees, and refused only when the library's cache, emptied, leaves no
// room; and the one budget that the pages under way on every thread share, where a
// page waits for room and is never failed.
#include "PdfTestUtil.h"

#include "BudgetPages.h"
#include "ProcessBudgetOf.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/context/PdfGrownBlocks.h"
#include "platform/pdflib/context/PdfPageBudget.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <vector>

using namespace PdfFixture;
using pdflib::detail::Context;
using pdflib::detail::mu;
using pdflib::detail::threadContext;

using budgetpages::BudgetPage;
using budgetpages::failureOf;
using budgetpages::kMB;
using budgetpages::waitForWaitingPages;

namespace {

bool takenAsDamaged(const std::string &failure) { return failure.find("page 1 needs more than") != std::string::npos; }

}  // namespace

// Freed blocks are counted back: a page may allocate far more than its allowance in
// all, so long as it never holds more at once.
TEST(PageBudget, APageThatFreesWhatItAllocatesStaysWithinItsAllowance)
{
    const std::string failure = failureOf(1 * kMB, [](Context &c) {
        fz_context *ctx = c.ctx;
        mu(ctx, [&] {
            void *held[8] = {};
            for (int i = 0; i < 256; ++i) {  // 16 MB in all, at most 512 KB at once
                fz_free(ctx, held[i % 8]);
                held[i % 8] = fz_malloc(ctx, 64 * 1024);
            }
            for (void *p : held)
                fz_free(ctx, p);
        });
    });
    EXPECT_EQ(failure, "");
}

// A picture decoded on the page (1 MB, 2 MB while it is unpacked) stays in the
// context's cache; an allocation that fits once the cache lets it go is no failure of
// the page, one that does not fit even then is.
TEST(PageBudget, OnlyWhatDoesNotFitWithTheCacheEmptiedIsRefused)
{
    const std::shared_ptr<Context> c = threadContext();
    fz_context *ctx = c->ctx;
    fz_image *image = nullptr;
    mu(ctx, [&] {
        fz_pixmap *pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), 700, 500, nullptr, 0);  // 1 MB
        fz_clear_pixmap_with_value(ctx, pix, 0x80);
        fz_buffer *png = fz_new_buffer_from_pixmap_as_png(ctx, pix, fz_default_color_params);
        fz_drop_pixmap(ctx, pix);
        image = fz_new_image_from_buffer(ctx, png);
        fz_drop_buffer(ctx, png);
    });
    struct Case {
        int64_t more;
        bool refused;
    };
    for (const Case &k : {Case{2 * kMB, false}, Case{3 * kMB, true}}) {
        SCOPED_TRACE(k.more);
        mu(ctx, [&] { fz_empty_store(ctx); });
        const std::string failure = failureOf(int64_t(2.5 * kMB), [&](Context &) {
            mu(ctx, [&] {
                fz_drop_pixmap(ctx, fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr));
                fz_free(ctx, fz_malloc(ctx, size_t(k.more)));
            });
        });
        EXPECT_EQ(takenAsDamaged(failure), k.refused) << failure;
    }
    fz_drop_image(ctx, image);
}

// A font program whose stream inflates past the allowance: the library passes over
// the refused font and draws the text in a font of its own, but the page is damaged.
TEST(PageBudget, AFontThatInflatesPastTheAllowanceFailsItsPage)
{
    QFile f(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string program = f.readAll().toStdString();
    const QTemporaryDir dir;
    const auto write = [&](const QString &name, const std::string &font) {
        const QString path = dir.filePath(name);
        writeRaw(path, {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                        "/Resources << /Font << /F0 5 0 R >> >> >>",
                        rawStream("BT /F0 40 Tf 40 700 Td (Quick fox) Tj ET"),
                        "<< /Type /Font /Subtype /TrueType /BaseFont /Sans /Encoding /WinAnsiEncoding "
                        "/FirstChar 32 /LastChar 126 /FontDescriptor 6 0 R >>",
                        "<< /Type /FontDescriptor /FontName /Sans /Flags 32 /FontBBox [-1021 -463 1793 1232] "
                        "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 700 /StemV 80 /FontFile2 7 0 R >>",
                        rawStream(deflated(font), "/Filter /FlateDecode /Length1 " + std::to_string(font.size()))});
        return path.toStdString();
    };
    pdflib::RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = 0.25;
    struct Case {
        const char *name;
        std::string font;
        bool damaged;
    };
    const Case cases[] = {{"plain.pdf", program, false},
                          {"inflating.pdf", program + std::string(size_t(12 * kMB), '\0'), true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const pdflib::Document doc = pdflib::Document::open(write(QString::fromLatin1(k.name), k.font));
        const std::string failure = failureOf(8 * kMB, [&](Context &) { doc.renderRegion(0, r); });
        EXPECT_EQ(takenAsDamaged(failure), k.damaged) << failure;
        if (!k.damaged) {
            EXPECT_EQ(failure, "");
        }
    }
}

// Two pages that do not fit the process budget together: the second waits until the
// first gives its memory back, then goes on.
TEST(ProcessBudget, APageWaitsForRoomUntilAnotherGivesItsBack)
{
    const ProcessBudgetOf budget(6 * kMB);
    BudgetPage first(4 * kMB, 0);
    BudgetPage second(0, 4 * kMB);
    second.ask();
    ASSERT_TRUE(waitForWaitingPages(1));
    EXPECT_LE(pdflib::processMemoryHeld(), 6 * kMB);
    first.letGo();
    EXPECT_EQ(second.answer(), true);
    second.letGo();
    EXPECT_EQ(second.failure(), "");
    EXPECT_EQ(pdflib::processMemoryHeld(), 0);
}

// Pages that each hold part of the budget and all want more do not wait for each
// other for ever: one goes on beyond the budget. A page larger than the whole budget
// runs so when it is the only one.
TEST(ProcessBudget, PagesThatAllWaitGoOnOneAtATime)
{
    const ProcessBudgetOf budget(6 * kMB);
    EXPECT_EQ(failureOf(64 * kMB, [](Context &c) { mu(c.ctx, [&] { fz_free(c.ctx, fz_malloc(c.ctx, size_t(10 * kMB))); }); }),
              "");
    BudgetPage a(2 * kMB, 4 * kMB), b(2 * kMB, 4 * kMB);
    a.ask();
    b.ask();
    EXPECT_EQ(budgetpages::goingOnInTurn({&a, &b}).size(), 2u);
    EXPECT_EQ(a.failure(), "");
    EXPECT_EQ(b.failure(), "");
    EXPECT_EQ(pdflib::processMemoryHeld(), 0);
}

// A render stopped while its page waits for room ends at once, and is not taken as a
// damaged page.
TEST(ProcessBudget, AStoppedRenderStopsWaiting)
{
    const ProcessBudgetOf budget(6 * kMB);
    BudgetPage first(4 * kMB, 0);
    BudgetPage stopped(0, 4 * kMB);
    stopped.ask();
    ASSERT_TRUE(waitForWaitingPages(1));
    stopped.stop();
    EXPECT_EQ(stopped.answer(), false);
    stopped.letGo();
    first.letGo();
    EXPECT_EQ(stopped.failure(), "");
    EXPECT_EQ(pdflib::processMemoryHeld(), 0);
}

// Memory a decoder of the system takes outside the library's allocator is asked of the
// page's allowance whole, what the decoder holds and what the library then allocates
// together, also when the page has freed more than it allocated (blocks held before its
// work began): that leaves room in the count, none in the allowance.
TEST(PageBudget, OutsideMemoryIsAskedOfTheAllowanceWhole)
{
    using pdflib::detail::OutsideRoom;
    struct Case {
        const char *name;
        int64_t freedBefore, held, more;
        OutsideRoom room;
    };
    const Case cases[] = {
        {"within the allowance", 0, 4 * kMB, 4 * kMB, OutsideRoom::Taken},
        {"past it by what follows", 0, 6 * kMB, 6 * kMB, OutsideRoom::Refused},
        {"past it by what follows, freed before", 5 * kMB, 6 * kMB, 6 * kMB, OutsideRoom::Refused},
        {"held alone past it", 0, 11 * kMB, 0, OutsideRoom::Refused},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        pdflib::detail::PageAllocations count;
        const pdflib::detail::PageBudgetScope scope(count, 10 * kMB);
        count.grown = -k.freedBefore;
        EXPECT_EQ(pdflib::detail::takeOutsideBytes(count, k.held, k.more), k.room);
        if (k.room == OutsideRoom::Taken)
            pdflib::detail::giveOutsideBytes(count, k.held);
        count.grown = 0;
    }
}

// The library grows its long arrays a few items at a time (a text's glyphs). Grown
// past a few megabytes a block moves to a mapping of its own, which grows and shrinks
// in place: its bytes stay as written, the page's count follows each size, and a free
// or a shrink to nothing hands it back. Fresh blocks of every size stay on the heap,
// never taken for a mapping.
TEST(PageBudget, ABlockGrownItemByItemPastMegabytesKeepsItsBytesAndItsCount)
{
    namespace grown = pdflib::detail::grown;
    constexpr size_t kItem = 16, kStep = 36;
    const std::string failure = failureOf(512 * kMB, [](Context &c) {
        fz_context *ctx = c.ctx;
        mu(ctx, [&] {
            const int64_t start = c.allocations.grown;
            unsigned char *block = nullptr;
            size_t items = 0;
            const size_t largest = 3 * grown::kMappedFromBytes / kItem;
            for (; items + kStep <= largest; items += kStep) {
                block = static_cast<unsigned char *>(fz_realloc(ctx, block, (items + kStep) * kItem));
                for (size_t i = items * kItem; i < (items + kStep) * kItem; ++i)
                    block[i] = static_cast<unsigned char>(i * 7 + i / 4099);
                ASSERT_GE(c.allocations.grown - start, int64_t((items + kStep) * kItem));
                ASSERT_LE(c.allocations.grown - start, int64_t((items + kStep) * kItem + 2 * kMB));
            }
            EXPECT_TRUE(grown::isMapped(block));
            // Down to sizes on either side of where the mapping begins, then gone.
            for (const size_t bytes : {size_t(2 * grown::kMappedFromBytes), size_t(grown::kMappedFromBytes - 1),
                                       size_t(64 * 1024)}) {
                block = static_cast<unsigned char *>(fz_realloc(ctx, block, bytes));
                size_t wrong = 0;
                for (size_t i = 0; i < bytes; ++i)
                    wrong += block[i] != static_cast<unsigned char>(i * 7 + i / 4099);
                EXPECT_EQ(wrong, 0u) << bytes;
                EXPECT_LE(c.allocations.grown - start, int64_t(bytes + 2 * kMB)) << bytes;
            }
            // A size whose mapping's length would wrap round is refused, the block kept.
            unsigned char *const kept = block;
            EXPECT_EQ(grown::resize(block, 0, ~size_t(0) - 16), nullptr);
            EXPECT_EQ(kept[64 * 1024 - 1], static_cast<unsigned char>((64 * 1024 - 1) * 7 + (64 * 1024 - 1) / 4099));
            fz_free(ctx, block);
            EXPECT_EQ(c.allocations.grown, start);

            size_t mapped = 0;
            for (size_t bytes = 1; bytes <= 2 * grown::kMappedFromBytes; bytes = bytes * 5 / 4 + 1) {
                std::vector<void *> fresh;
                for (size_t i = 0; i < std::clamp<size_t>(64 * kMB / bytes, 1, 40); ++i)
                    fresh.push_back(fz_malloc(ctx, bytes));
                for (void *p : fresh) {
                    mapped += grown::isMapped(p);
                    fz_free(ctx, p);
                }
            }
            EXPECT_EQ(mapped, 0u);
            EXPECT_EQ(c.allocations.grown, start);
        });
    });
    EXPECT_EQ(failure, "");
}
