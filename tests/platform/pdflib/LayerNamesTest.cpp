// Layers whose names are far longer than any list shows: what the program keeps of them
// follows what it shows, not what the file claims. A name is kept to
// Document::kLayerNameBytes in the document's answers and in a working document's copy;
// the groups read to work out the layers' states are let go once read; the plain page
// beside the marked one draws as ever.
#include "PdfTestUtil.h"
#include "LetterPage.h"

#include "fixtures/LongLayerNamesFixture.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMemory.h"

#include <QFileInfo>

using pdflib::Document;

namespace {

// Many enough that the layers' states are worked out by the layer, not the library.
constexpr int kLayers = 2000;
constexpr int kNameBytes = 4096;
constexpr int64_t kNamesBytes = int64_t(kLayers) * kNameBytes;

void expectBoundedNames(const Document &doc)
{
    ASSERT_EQ(doc.layerCount(), kLayers);
    for (int i = 0; i < kLayers; i += 97) {
        const std::string name = doc.layerName(i);
        EXPECT_LE(name.size(), Document::kLayerNameBytes) << "layer " << i;
        EXPECT_EQ(name.rfind("Layer " + std::to_string(i + 1) + " x", 0), 0u) << name.substr(0, 40);
    }
}

}  // namespace

class LayerNames : public FixtureDirTest {};

TEST_F(LayerNames, AreKeptAsLongAsAListShowsThem)
{
    ASSERT_TRUE(PdfFixture::writeLongLayerNames(path("long.pdf"), kLayers, kNameBytes));
    pdflib::forgetThreadDocumentsKept();
    const Document doc = Document::open(path("long.pdf").toStdString());
    EXPECT_LT(pdflib::threadDocumentsKept(), kNamesBytes / 4) << "the open keeps the groups it read";
    expectBoundedNames(doc);

    Document work = Document::create();
    work.importLayersOf(doc);
    expectBoundedNames(work);
    work.save(path("work.pdf").toStdString());
    EXPECT_LT(QFileInfo(path("work.pdf")).size(), kNamesBytes / 2) << "the copy holds the names whole";

    const QImage plain = doc.renderRegion(1, wholeLetterPage());
    EXPECT_GT(countPixels(plain, isBlue), plain.width() * plain.height() / 2);
    const QImage marked = doc.renderRegion(0, wholeLetterPage());
    EXPECT_GT(countPixels(marked, isRed), 1000);
}
