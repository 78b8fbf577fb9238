// A page tree that reaches one node twice (listed twice by one parent, or by two
// parents) does not loop: the node is left on the way back, so each time it is met its
// pages are read again, whether the tree is left alone or rebuilt for another fault.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"

#include <functional>

using namespace PdfFixture;
using pdflib::Document;

namespace {

const std::string kBlue = "0 0 1 rg 100 100 100 100 re f";
const std::string kRed = "1 0 0 rg 100 100 100 100 re f";

std::string page(int parent, int content)
{
    return "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /MediaBox [0 0 612 792] /Contents " +
           std::to_string(content) + " 0 R >>";
}

class PageTreeSharedNodes : public FixtureDirTest {};

}  // namespace

TEST_F(PageTreeSharedNodes, ANodeReachedTwiceHasItsPagesReadEachTime)
{
    const std::string catalog = "<< /Type /Catalog /Pages 2 0 R >>";
    // Objects 3 and 4 are the shared node's pages, blue then red; 5 and 6 their content.
    const std::vector<std::string> shared = {page(7, 5), page(7, 6), rawStream(kBlue), rawStream(kRed)};
    const struct {
        const char *name;
        std::vector<std::string> more;  // objects 7 on: the shared node 7 first
        const char *root;
        std::vector<bool> blue;      // each page's colour, blue or red
        int unreadableFrom;          // the stand-ins of lost pages, at the end
    } cases[] = {
        {"listed twice by one parent",
         {"<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 4 0 R] /Count 2 >>", page(2, 5)},
         "<< /Type /Pages /Kids [7 0 R 7 0 R 8 0 R] /Count 5 >>",
         {true, false, true, false, true},
         5},
        {"listed by two parents",
         {"<< /Type /Pages /Parent 8 0 R /Kids [3 0 R 4 0 R] /Count 2 >>",
          "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R] /Count 2 >>",
          "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R] /Count 2 >>"},
         "<< /Type /Pages /Kids [8 0 R 9 0 R] /Count 4 >>",
         {true, false, true, false},
         4},
        // The lie makes the tree be rebuilt: both copies are in the new one, and no page
        // stands for what the count claims beyond them.
        {"listed twice in a tree whose count lies",
         {"<< /Type /Pages /Parent 2 0 R /Kids [3 0 R 4 0 R] /Count 2 >>", page(2, 5)},
         "<< /Type /Pages /Kids [7 0 R 7 0 R 8 0 R] /Count 6 >>",
         {true, false, true, false, true},
         5},
    };
    pdflib::RenderRequest whole;
    whole.clip = PdfRect(0, 792, 612, 0);
    whole.scale = 0.25;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> objects = {catalog, c.root};
        objects.insert(objects.end(), shared.begin(), shared.end());
        objects.insert(objects.end(), c.more.begin(), c.more.end());
        writeRaw(path("tree.pdf"), objects);
        const Document doc = Document::open(path("tree.pdf").toStdString());
        ASSERT_EQ(doc.pageCount(), int(c.blue.size()));
        for (int i = 0; i < doc.pageCount(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(doc.pageReadable(i), i < c.unreadableFrom);
            if (!doc.pageReadable(i))
                continue;
            const QImage picture = doc.renderRegion(i, whole);
            EXPECT_GT(countPixels(picture, c.blue[size_t(i)] ? isBlue : isRed), 0);
            EXPECT_EQ(countPixels(picture, c.blue[size_t(i)] ? isRed : isBlue), 0);
        }
    }
}
