// A lattice mesh is painted a row at a time: the library reads the whole row, then paints
// every quad it closes, so a row of thousands of vertices is painted with no vertex read
// in between. The page's time limit is looked at for each triangle painted too, not only
// for each vertex read, and ends such a row.
#include "PageWorkSecondsOf.h"
#include "PdfTestUtil.h"
#include "WorkOnAThread.h"

#include "fixtures/HostileShapeFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfRenderInto.h"

#include <memory>

class MeshRowsTest : public FixtureDirTest {};

TEST_F(MeshRowsTest, ARowPaintedAfterItsLastVertexEndsByTheTimeLimit)
{
    constexpr double kLimit = 0.5;
    const PageWorkSecondsOf limit(kLimit);
    // 100,000 quads, each over the whole page: far more painting than the limit allows.
    const QString file = path("wide-lattice.pdf");
    PdfFixture::writeWideLattice(file, 100'000);
    const workonathread::Ending e = workonathread::runOwning(
        [f = file.toStdString()] {
            pdflib::RenderRequest r;
            r.clip = PdfRect(0, 792, 612, 0);
            (void)pdflib::Document::open(f).renderRegion(0, r);
        },
        // The limit, the open and reading the rows, with room for a sanitizer's build.
        4 * kLimit + 1, std::make_shared<pdflib::RenderStop>());
    EXPECT_TRUE(e.ended) << "the painting of the row went on past the time limit";
    EXPECT_NE(e.message.find("page 1 takes more than 0.5 s of processor time"), std::string::npos) << e.message;
}
