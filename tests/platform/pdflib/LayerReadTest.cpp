// A document's layers read in time linear in their number: for every kind of default
// configuration the same layers and states as the library's own read, a document of
// 100,000 layers read and drawn in moments, and its layers still switching what draws.
#include "PdfTestUtil.h"
#include "LayersReadHere.h"
#include "Patience.h"
#include "Watchdog.h"

#include "fixtures/DamagedPdfFixtures.h"
#include "fixtures/ManyLayersFixture.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/document/PdfLayerRead.h"

#include <chrono>
#include <string>
#include <vector>

using namespace PdfFixture;
using pdflib::Document;

namespace {

struct Layers {
    std::vector<std::string> names;
    std::vector<bool> visible;
    bool operator==(const Layers &) const = default;
};

Layers layersOf(const Document &doc)
{
    Layers l;
    for (int i = 0; i < doc.layerCount(); ++i) {
        l.names.push_back(doc.layerName(i));
        l.visible.push_back(doc.layerVisible(i));
    }
    return l;
}

void PrintTo(const Layers &l, std::ostream *os)
{
    for (size_t i = 0; i < l.names.size(); ++i)
        *os << l.names[i] << (l.visible[i] ? " on; " : " off; ");
}

// The layers' configuration of the file as the document holds it now.
std::string configurationOf(const Document &doc)
{
    fz_context *ctx = doc.impl().ctx();
    pdf_document *pdf = doc.impl().doc;
    fz_buffer *buf = nullptr;
    pdflib::detail::mu(ctx, [&] {
        buf = fz_new_buffer(ctx, 256);
        fz_output *out = fz_new_output_with_buffer(ctx, buf);
        pdf_print_obj(ctx, out, pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/OCProperties"), 1, 0);
        fz_close_output(ctx, out);
        fz_drop_output(ctx, out);
    });
    unsigned char *data = nullptr;
    const size_t len = fz_buffer_storage(ctx, buf, &data);
    const std::string text(reinterpret_cast<const char *>(data), len);
    fz_drop_buffer(ctx, buf);
    return text;
}

const pdflib::RenderRequest kWholePage = [] {
    pdflib::RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = 0.25;
    return r;
}();

class LayerRead : public FixtureDirTest {};

}  // namespace

TEST_F(LayerRead, EveryConfigurationGivesTheLibrarysStates)
{
    // Groups A..D are objects 3..6; object 7 a page-like dictionary, no group; 8 a group
    // alike A in every key; 9 a reference to D; 10 the default configuration, when a case
    // names it by reference; 11 a list of B and C.
    const std::string groups = "/OCGs [3 0 R 4 0 R 5 0 R 6 0 R]";
    const struct {
        const char *name;
        std::string properties;  // the catalog's /OCProperties
    } cases[] = {
        {"base state on, two off", "<< " + groups + " /D << /BaseState /ON /OFF [4 0 R 6 0 R] >> >>"},
        {"base state off, two on", "<< " + groups + " /D << /BaseState /OFF /ON [3 0 R 5 0 R] >> >>"},
        {"base state unchanged", "<< " + groups + " /D << /BaseState /Unchanged /OFF [3 0 R] >> >>"},
        {"no base state, lists only", "<< " + groups + " /D << /ON [4 0 R] /OFF [5 0 R] >> >>"},
        {"a group in both lists", "<< " + groups + " /D << /BaseState /OFF /ON [3 0 R 4 0 R] /OFF [4 0 R] >> >>"},
        {"a group listed twice", "<< " + groups + " /D << /OFF [5 0 R 5 0 R] /ON [5 0 R 5 0 R] >> >>"},
        {"a group twice in the groups", "<< /OCGs [3 0 R 4 0 R 3 0 R 5 0 R] /D << /OFF [3 0 R] >> >>"},
        {"entries that are no group",
         "<< " + groups + " /D << /BaseState /OFF /ON [7 0 R 99 0 R 12 /A (A) null 5 0 R] /OFF [2 0 R] >> >>"},
        {"a group alike another", "<< /OCGs [3 0 R 4 0 R 8 0 R] /D << /OFF [8 0 R] >> >>"},
        {"groups and entries written in place",
         "<< /OCGs [3 0 R << /Type /OCG /Name (X) >> 4 0 R] /D << /OFF [<< /Name (X) /Type /OCG >> 4 0 R] >> >>"},
        {"an entry naming a reference", "<< " + groups + " /D << /OFF [9 0 R] >> >>"},
        {"configuration and lists by reference", "<< " + groups + " /D 10 0 R >>"},
        {"the first of /Configs before /D",
         "<< " + groups + " /Configs [<< /OFF [3 0 R] >>] /D << /OFF [4 0 R] >> >>"},
        {"a panel order with labels and nesting",
         "<< " + groups + " /D << /Order [(Plates) [3 0 R 4 0 R [5 0 R]] 6 0 R 7 0 R] /RBGroups [[3 0 R 4 0 R]] "
                          "/Locked [6 0 R] /OFF [6 0 R] /Intent /View >> >>"},
        {"no default configuration", "<< " + groups + " >>"},
        {"no groups", "<< /OCGs [] /D << /OFF [3 0 R] >> >>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(path("layers.pdf"), {
                                         "<< /Type /Catalog /Pages 2 0 R /OCProperties " + c.properties + " >>",
                                         "<< /Type /Pages /Kids [7 0 R] /Count 1 >>",
                                         "<< /Type /OCG /Name (A) >>",
                                         "<< /Type /OCG /Name (B) >>",
                                         "<< /Type /OCG /Name (C) >>",
                                         "<< /Type /OCG /Name (D) >>",
                                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
                                         "<< /Type /OCG /Name (A) >>",
                                         "6 0 R",
                                         "<< /BaseState /OFF /ON 11 0 R >>",
                                         "[4 0 R 5 0 R]",
                                     });
        const Document library = Document::open(path("layers.pdf").toStdString());
        EXPECT_EQ(library.impl().doc->ocg, nullptr);  // left to the library, which reads when asked
        const std::string configuration = configurationOf(library);
        const Layers expected = layersOf(library);

        const LayersReadHere linear;
        const Document ours = Document::open(path("layers.pdf").toStdString());
        // Read here at the open; a configuration without layers is the library's at once.
        EXPECT_EQ(ours.impl().doc->ocg != nullptr, !expected.names.empty());
        // The file's configuration is as it was, for any save.
        EXPECT_EQ(configurationOf(ours), configuration);
        EXPECT_EQ(layersOf(ours), expected);
        ours.save(path("saved.pdf").toStdString());
        EXPECT_EQ(layersOf(Document::open(path("saved.pdf").toStdString())), expected);
    }
}

TEST_F(LayerRead, AHundredThousandLayersAreReadAndDrawnInMoments)
{
    constexpr int kLayers = 100000;
    ASSERT_TRUE(writeManyLayers(path("many.pdf"), kLayers));
    // The library's own read compares every entry of /OFF with every group: 10^10 compares.
    const testsupport::Watchdog dog("the read and drawing of 100,000 layers", testsupport::kHangGuard);
    const Document doc = Document::open(path("many.pdf").toStdString());
    ASSERT_EQ(doc.layerCount(), kLayers);
    EXPECT_EQ(doc.layerName(0), "Layer 1");
    EXPECT_EQ(doc.layerName(kLayers - 1), "Layer 100000");
    int visible = 0;
    for (int i = 0; i < kLayers; ++i)
        visible += doc.layerVisible(i) ? 1 : 0;
    EXPECT_EQ(visible, 0);
    const QImage hidden = doc.renderRegion(0, kWholePage);
    EXPECT_GT(countPixels(hidden, isDark), 0);
    EXPECT_EQ(countPixels(hidden, isRed) + countPixels(hidden, isBlue), 0);
}

// The viewer's working document takes the layers along with the page, and reads them
// as the file's document does: at once, where the library would be slow.
TEST_F(LayerRead, AWorkingDocumentReadsManyLayersAtTheImport)
{
    constexpr int kLayers = 3000;  // 3,000 groups in /OFF: nine million compares for the library
    ASSERT_TRUE(writeManyLayers(path("many.pdf"), kLayers));
    const Document src = Document::open(path("many.pdf").toStdString());
    Document work = Document::create();
    work.importPage(src, 0);
    EXPECT_NE(work.impl().doc->ocg, nullptr);
    ASSERT_EQ(work.layerCount(), kLayers);
    EXPECT_EQ(work.layerName(kLayers - 1), "Layer 3000");
    EXPECT_FALSE(work.layerVisible(0));
    EXPECT_FALSE(work.layerVisible(kLayers - 1));
    work.setLayerVisible(kLayers - 1, true);
    const QImage last = work.renderRegion(0, kWholePage);
    EXPECT_GT(countPixels(last, isBlue), 0);
    EXPECT_EQ(countPixels(last, isRed), 0);
}

// Brought without a page, as the thread that opens a file brings them, the layers are
// the groups the page imported later names: set all at once, they switch what it draws.
TEST_F(LayerRead, LayersBroughtBeforeTheirPageSwitchWhatItDraws)
{
    constexpr int kLayers = 3000;
    ASSERT_TRUE(writeManyLayers(path("many.pdf"), kLayers));
    const Document src = Document::open(path("many.pdf").toStdString());
    Document work = Document::create();
    work.importLayersOf(src);
    ASSERT_EQ(work.layerCount(), kLayers);
    const int objects = work.objectCount();
    work.importPage(src, 0);
    EXPECT_EQ(work.layerCount(), kLayers);
    EXPECT_LT(work.objectCount() - objects, 10) << "the page's groups were copied again";
    std::vector<bool> visible = work.layerVisibilities();
    ASSERT_EQ(visible, std::vector<bool>(kLayers, false));
    visible.back() = true;
    EXPECT_TRUE(work.setLayerVisibilities(visible));
    EXPECT_FALSE(work.setLayerVisibilities(visible));
    EXPECT_TRUE(work.layerVisible(kLayers - 1));
    const QImage last = work.renderRegion(0, kWholePage);
    EXPECT_GT(countPixels(last, isBlue), 0);
    EXPECT_EQ(countPixels(last, isRed), 0);
}

TEST_F(LayerRead, LayersReadHereStillSwitchWhatDraws)
{
    const LayersReadHere linear;
    ASSERT_TRUE(writeManyLayers(path("two.pdf"), 2));
    Document doc = Document::open(path("two.pdf").toStdString());
    ASSERT_NE(doc.impl().doc->ocg, nullptr);  // read here, at the open
    ASSERT_EQ(doc.layerCount(), 2);
    EXPECT_EQ(countPixels(doc.renderRegion(0, kWholePage), isRed), 0);
    doc.setLayerVisible(0, true);
    EXPECT_GT(countPixels(doc.renderRegion(0, kWholePage), isRed), 0);
    doc.setLayerVisible(0, false);
    EXPECT_EQ(countPixels(doc.renderRegion(0, kWholePage), isRed), 0);

    // Every kind of content in a layer, each kind hidden with its layer, in the file and
    // in a working document that imported the page.
    writeLayersOfEveryKind(path("every.pdf"), false);
    const Document every = Document::open(path("every.pdf").toStdString());
    Document work = Document::create();
    work.importPage(every, 0);
    ASSERT_EQ(work.layerCount(), 8);
    const QImage shown = work.renderRegion(0, kWholePage);
    for (int i = 0; i < 8; ++i)
        work.setLayerVisible(i, false);
    const QImage none = work.renderRegion(0, kWholePage);
    EXPECT_LT(countPixels(none, isDark), countPixels(shown, isDark));
    for (int i = 0; i < 8; ++i)
        work.setLayerVisible(i, true);
    EXPECT_EQ(work.renderRegion(0, kWholePage), shown);
}
