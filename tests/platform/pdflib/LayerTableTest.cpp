// A page's questions about its optional-content groups answered from the document's own
// table: every group and membership dictionary is hidden or shown as the library's own
// check has it, for every usage, configuration and choice of layers; a page marking
// something with each of many layers draws without reading a single group; and a later
// open of the same file version takes the first one's table and reads none.
#include "PdfTestUtil.h"
#include "LayersReadHere.h"
#include "LetterPage.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfContent.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/document/PdfLayerRead.h"
#include "platform/pdflib/document/PdfLayerTable.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace PdfFixture;
using pdflib::Document;

namespace {

// The /Properties names of the page below, and one it does not hold.
const char *const kMarks[] = {"A", "B", "Seen", "Design", "Both", "Loose", "Print", "AllOn", "AnyOn", "AnyOff",
                              "AllOff", "Expr", "Nested", "One", "Inline", "Here", "Alike", "Missing"};

// Groups A (3), B (4), Seen (5: shown to a viewer, hidden in print), Design (6: of the
// /Intent /Design), Both (7: /View and /Design), Loose (8: listed nowhere), Print (9:
// hidden in print by its usage); membership dictionaries over A and B of each /P (10 to
// 13), one with a visibility expression (14), one over another and a group (15), one
// naming a single group (16); one written in place, and a group written in place in
// /OCGs with an alike one in /Properties.
void writeEveryKind(const QString &path, const std::string &config)
{
    writeRaw(path, {
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 9 0 R "
        "<< /Type /OCG /Name (Here) >>] /D " + config + " >> >>",
        "<< /Type /Pages /Kids [17 0 R] /Count 1 >>",
        "<< /Type /OCG /Name (A) >>",
        "<< /Type /OCG /Name (B) >>",
        "<< /Type /OCG /Name (Seen) /Usage << /View << /ViewState /ON >> /Print << /PrintState /OFF >> >> >>",
        "<< /Type /OCG /Name (Design) /Intent /Design >>",
        "<< /Type /OCG /Name (Both) /Intent [/View /Design] >>",
        "<< /Type /OCG /Name (Loose) >>",
        "<< /Type /OCG /Name (Print) /Usage << /Print << /PrintState /OFF >> >> >>",
        "<< /Type /OCMD /OCGs [3 0 R 4 0 R] /P /AllOn >>",
        "<< /Type /OCMD /OCGs [3 0 R 4 0 R] /P /AnyOn >>",
        "<< /Type /OCMD /OCGs [3 0 R 4 0 R] /P /AnyOff >>",
        "<< /Type /OCMD /OCGs [3 0 R 4 0 R] /P /AllOff >>",
        "<< /Type /OCMD /OCGs [3 0 R 4 0 R] /VE [/And 3 0 R 4 0 R] >>",
        "<< /Type /OCMD /OCGs [10 0 R 5 0 R] /P /AllOn >>",
        "<< /Type /OCMD /OCGs 4 0 R >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /Properties << /A 3 0 R /B 4 0 R "
        "/Seen 5 0 R /Design 6 0 R /Both 7 0 R /Loose 8 0 R /Print 9 0 R /AllOn 10 0 R /AnyOn 11 0 R "
        "/AnyOff 12 0 R /AllOff 13 0 R /Expr 14 0 R /Nested 15 0 R /One 16 0 R "
        "/Inline << /Type /OCMD /OCGs [3 0 R 6 0 R] /P /AnyOff >> /Here << /Type /OCG /Name (Here) >> "
        "/Alike << /Name (Here) /Type /OCG >> >> >> >>",
    });
}

using Answers = std::vector<int>;  // by usage, then by mark

// Every mark's answer for every usage, by the table's route or by the library's own check.
Answers answersOf(const Document &doc, bool library)
{
    fz_context *ctx = doc.impl().ctx();
    pdf_document *pdf = doc.impl().doc;
    const char *const usages[] = {"View", "Print", "Export", nullptr};
    Answers out;
    int *answerAt = nullptr;
    out.assign(std::size(usages) * std::size(kMarks), -1);
    answerAt = out.data();
    pdflib::detail::mu(ctx, [&] {
        pdf_obj *rdb = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, pdf, 0), PDF_NAME(Resources));
        int k = 0;
        for (const char *usage : usages)
            for (const char *mark : kMarks) {
                pdf_obj *name = pdf_new_name(ctx, mark);
                answerAt[k++] = library ? pdflib::detail::libraryOcgHidden(ctx, pdf, rdb, usage, name)
                                     : pdflib::detail::ocgHiddenByTable(ctx, pdf, rdb, usage, name);
                pdf_drop_obj(ctx, name);
            }
    });
    return out;
}

// Page 1 of a Letter page marks a small red square with each of `layers` groups, named
// "Layer k " and x's to 2,000 characters; the groups are objects 5 on, each on its own
// (not in an object stream, which the library reads whole for any object of it). With
// `offEvery`, every such layer from the first is off by default.
void writeMarkedInEveryLayer(const QString &path, int layers, int offEvery = 0)
{
    std::string groups, properties, marks, off;
    std::vector<std::string> objects(4);
    for (int k = 0; k < layers; ++k) {
        const std::string ref = std::to_string(5 + k) + " 0 R ";
        groups += ref;
        if (offEvery > 0 && k % offEvery == 0)
            off += ref;
        properties += "/L" + std::to_string(k) + ' ' + ref;
        marks += "/OC /L" + std::to_string(k) + " BDC 1 0 0 rg " + std::to_string(100 + k % 50 * 8) + ' ' +
                 std::to_string(100 + k / 50 * 8) + " 6 6 re f EMC\n";
        std::string name = "Layer " + std::to_string(k + 1) + ' ';
        name.resize(2000, 'x');
        objects.push_back("<< /Type /OCG /Name (" + name + ") >>");
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [" + groups + "] /D << /Order [" + groups +
                 "] /OFF [" + off + "] >> >> >>";
    objects[1] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Properties << " + properties +
                 ">> >> /Contents 4 0 R >>";
    objects[3] = rawStream(marks);
    writeRaw(path, objects);
}

// How many of the groups of writeMarkedInEveryLayer (objects 5 on) `doc`'s library holds.
int groupsHeld(const Document &doc, int layers)
{
    fz_context *ctx = doc.impl().ctx();
    pdf_document *pdf = doc.impl().doc;
    int held = 0;
    pdflib::detail::mu(ctx, [&] {
        for (int num = 5; num < 5 + layers; ++num)
            held += pdf_get_xref_entry(ctx, pdf, num)->obj != nullptr;
    });
    return held;
}

const pdflib::detail::LayerTable *tableOf(const Document &doc)
{
    return pdflib::detail::layerTableOf(doc.impl().doc).get();
}

int countVisible(const std::vector<bool> &visible) { return int(std::count(visible.begin(), visible.end(), true)); }

class LayerTable : public FixtureDirTest {};

}  // namespace

TEST_F(LayerTable, EveryGroupAndMembershipIsHiddenAsTheLibrarySays)
{
    const struct {
        const char *name;
        std::string config;
    } cases[] = {
        {"base state on, one off", "<< /BaseState /ON /OFF [4 0 R] >>"},
        {"base state off, two on", "<< /BaseState /OFF /ON [3 0 R 9 0 R] >>"},
        {"all on", "<< >>"},
        {"the design intent", "<< /Intent /Design /OFF [3 0 R] >>"},
        {"every intent", "<< /Intent /All /OFF [7 0 R] >>"},
        {"a list of intents", "<< /Intent [/Design /View] /BaseState /OFF /ON [6 0 R 4 0 R] >>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeEveryKind(path("every.pdf"), c.config);
        for (const bool here : {false, true}) {
            SCOPED_TRACE(here ? "layers read here" : "layers read by the library");
            std::optional<LayersReadHere> readHere;
            if (here)
                readHere.emplace();
            Document doc = Document::open(path("every.pdf").toStdString());
            EXPECT_EQ(answersOf(doc, false), answersOf(doc, true));
            const std::vector<bool> fileStates = doc.layerVisibilities();
            // And with the layers chosen otherwise: every other one switched.
            for (int i = 0; i < doc.layerCount(); i += 2)
                doc.setLayerVisible(i, !doc.layerVisible(i));
            EXPECT_EQ(answersOf(doc, false), answersOf(doc, true));
            // A later open of the file, while this one holds its table, answers by its
            // own layers, the file's defaults, not the ones chosen above.
            Document again = Document::open(path("every.pdf").toStdString());
            EXPECT_EQ(tableOf(again), tableOf(doc));
            EXPECT_EQ(again.layerVisibilities(), fileStates);
            EXPECT_EQ(answersOf(again, false), answersOf(again, true));
            // A working document's copy, some of its groups made from the table: each
            // group and membership answers as the file's.
            Document work = Document::create();
            work.importLayersOf(again);
            work.importPage(again, 0);
            EXPECT_EQ(answersOf(work, false), answersOf(again, false));
            EXPECT_EQ(answersOf(work, true), answersOf(again, false));
        }
    }
}

TEST_F(LayerTable, LaterOpensOfAFileVersionReadNoGroup)
{
    constexpr int kLayers = 300;
    writeMarkedInEveryLayer(path("long.pdf"), kLayers, 3);
    const LayersReadHere readHere;
    pdflib::detail::takeGroupsRead();
    std::optional<Document> first = Document::open(path("long.pdf").toStdString());
    EXPECT_EQ(pdflib::detail::takeGroupsRead(), kLayers);
    const std::vector<bool> defaults = first->layerVisibilities();
    ASSERT_EQ(countVisible(defaults), kLayers - kLayers / 3);
    const QImage firstShown = first->renderRegion(0, wholeLetterPage());

    // Opened, drawn and let go on a thread of its own, as a render thread does.
    struct Later {
        int64_t groupsRead = -1;
        int held = -1;
        std::vector<bool> visible;
        std::string lastName;
        QImage shown, allShown;
    } later;
    std::thread([&] {
        Document doc = Document::open(path("long.pdf").toStdString());
        later.visible = doc.layerVisibilities();
        later.lastName = doc.layerName(kLayers - 1);
        later.shown = doc.renderRegion(0, wholeLetterPage());
        doc.setLayerVisibilities(std::vector<bool>(size_t(kLayers), true));
        later.allShown = doc.renderRegion(0, wholeLetterPage());
        later.held = groupsHeld(doc, kLayers);  // by the library too, which keeps what it read
        later.groupsRead = pdflib::detail::takeGroupsRead();
    }).join();
    EXPECT_EQ(later.groupsRead, 0);
    EXPECT_EQ(later.held, 0) << "the later document read the groups";
    EXPECT_EQ(later.visible, defaults);
    EXPECT_EQ(later.lastName, first->layerName(kLayers - 1));
    EXPECT_EQ(later.shown, firstShown);
    EXPECT_GT(countPixels(later.allShown, isRed), countPixels(firstShown, isRed));
    EXPECT_EQ(first->layerVisibilities(), defaults) << "the later document's choice reached the first";
    EXPECT_EQ(first->renderRegion(0, wholeLetterPage()), firstShown);

    // A working document copies the groups from the table, and draws as the file.
    Document work = Document::create();
    work.importLayersOf(*first);
    EXPECT_EQ(pdflib::detail::takeGroupsRead(), kLayers);  // its own copies, for its table; none of the file's
    EXPECT_EQ(groupsHeld(*first, kLayers), 0) << "the copy read the groups";
    work.importPage(*first, 0);
    ASSERT_EQ(work.layerCount(), kLayers);
    for (int i = 0; i < kLayers; ++i)
        ASSERT_EQ(work.layerName(i), first->layerName(i)) << "layer " << i;
    EXPECT_EQ(work.layerVisibilities(), defaults);
    EXPECT_EQ(work.renderRegion(0, wholeLetterPage()), firstShown);

    // The file saved again with every layer on: another version, read for itself.
    writeMarkedInEveryLayer(path("long.pdf"), kLayers);
    std::optional<Document> changed = Document::open(path("long.pdf").toStdString());
    EXPECT_EQ(pdflib::detail::takeGroupsRead(), kLayers);
    EXPECT_EQ(countVisible(changed->layerVisibilities()), kLayers);
    EXPECT_NE(tableOf(*changed), tableOf(*first));

    // A table goes with the last document holding it.
    first.reset();
    changed.reset();
    const Document afterAll = Document::open(path("long.pdf").toStdString());
    EXPECT_EQ(pdflib::detail::takeGroupsRead(), kLayers);
}

TEST_F(LayerTable, APageMarkedInEveryLayerDrawsWithoutReadingAGroup)
{
    constexpr int kLayers = 300;
    writeMarkedInEveryLayer(path("long.pdf"), kLayers);
    const LayersReadHere readHere;
    Document doc = Document::open(path("long.pdf").toStdString());
    ASSERT_EQ(doc.layerCount(), kLayers);

    fz_context *ctx = doc.impl().ctx();
    pdf_document *pdf = doc.impl().doc;
    // The groups, let go once the open read them.
    ASSERT_EQ(groupsHeld(doc, kLayers), 0);
    pdflib::detail::takeGroupsRead();

    const QImage shown = doc.renderRegion(0, wholeLetterPage());
    EXPECT_EQ(pdflib::detail::takeGroupsRead(), 0);
    EXPECT_EQ(groupsHeld(doc, kLayers), 0) << "the drawing read the groups";
    // Nor do the content's reads for the layers it marks, the quick one and the parse.
    EXPECT_EQ(doc.layersUsed(0).size(), size_t(kLayers));
    struct Layers : pdflib::ContentHandler {
        int64_t last = -1;
        int marked = 0;
        void beginLayer(int64_t handle) override { marked += handle == last + 1; last = handle; }
    } parsed;
    doc.parseContent(0, parsed);
    EXPECT_EQ(parsed.marked, kLayers);
    EXPECT_EQ(groupsHeld(doc, kLayers), 0) << "the content's read for its layers read the groups";
    EXPECT_GT(countPixels(shown, isRed), 1000);
    EXPECT_EQ(doc.layerName(kLayers - 1).rfind("Layer 300 x", 0), 0u);

    // The same picture as the library's own answers give, its layers shown and hidden.
    for (const bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "every layer shown" : "every layer hidden");
        for (int i = 0; i < kLayers; ++i)
            doc.setLayerVisible(i, visible);
        const QImage ours = doc.renderRegion(0, wholeLetterPage());
        pdflib::detail::forgetLayerTable(pdf);
        const QImage library = doc.renderRegion(0, wholeLetterPage());
        EXPECT_GT(pdflib::detail::takeGroupsRead(), 0);  // the library's read them
        pdflib::detail::rereadLayers(ctx, pdf);                    // its table made anew
        EXPECT_EQ(ours, library);
        EXPECT_EQ(countPixels(ours, isRed) > 0, visible);
    }
}
