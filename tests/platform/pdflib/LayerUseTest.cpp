// Which layers some content uses: pictures, inline pictures, shadings and forms, marked
// or carrying an /OC of their own, membership dictionaries; hidden layers as well.
#include "PdfTestUtil.h"

#include "fixtures/DamagedPdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"

using namespace PdfFixture;
using pdflib::Document;

class LayerUse : public FixtureDirTest {};

TEST_F(LayerUse, EveryKindOfContentMarksItsLayerVisibleOrNot)
{
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "all hidden" : "all visible");
        writeLayersOfEveryKind(path("layers.pdf"), hidden);
        const Document src = Document::open(path("layers.pdf").toStdString());
        Document work = Document::create();
        work.importPage(src, 0);
        for (const Document *doc : {&src, static_cast<const Document *>(&work)}) {
            ASSERT_EQ(doc->layerCount(), 8);
            for (int i = 0; i < 8; ++i) {
                SCOPED_TRACE(doc->layerName(i));
                EXPECT_EQ(doc->layerHasContent(i), i < 7);
                EXPECT_EQ(doc->layerVisible(i), !hidden);  // the parse leaves the visibilities as they were
            }
        }
    }
}
