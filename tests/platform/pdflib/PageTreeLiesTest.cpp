// A page tree whose /Count lies, at the root or in a node below it, in any way a file can
// write it (negative, past what an int holds, a real number, kids claiming more than they
// hold), gives the pages found, and the lie is told once; a sound tree is left alone.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMessages.h"

#include <string>
#include <vector>

using namespace PdfFixture;
using pdflib::Document;

namespace {

const std::string kBlue = "0 0 1 rg 100 100 100 100 re f";
const std::string kRed = "1 0 0 rg 100 100 100 100 re f";

// Objects 3..5: the first page's content (blue), the second's (red), the catalog's tree
// root is 2; `tree` is object 2 on (nodes and pages), naming the content objects.
std::vector<std::string> fileOf(const std::vector<std::string> &tree)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    objects.insert(objects.end(), tree.begin(), tree.end());
    objects.push_back(rawStream(kBlue));  // tree.size() + 2
    objects.push_back(rawStream(kRed));   // tree.size() + 3
    return objects;
}

std::string pageOf(int parent, size_t treeSize, bool blue)
{
    return "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /MediaBox [0 0 612 792] /Contents " +
           std::to_string(treeSize + (blue ? 2 : 3)) + " 0 R >>";
}

// Root 2 over node 3 over the pages 4 and 5, each node counting as given.
std::vector<std::string> nested(const std::string &rootCount, const std::string &nodeCount)
{
    return fileOf({"<< /Type /Pages /Kids [3 0 R] /Count " + rootCount + " >>",
                   "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count " + nodeCount + " >>",
                   pageOf(3, 4, true), pageOf(3, 4, false)});
}

// Root 2 over the pages 3 and 4.
std::vector<std::string> flat(const std::string &count)
{
    return fileOf({"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count " + count + " >>", pageOf(2, 3, true),
                   pageOf(2, 3, false)});
}

// Root 2 over nodes 3 and 4, each over one page (5, 6) and counting `each`.
std::vector<std::string> twoNodes(const std::string &rootCount, const std::string &each)
{
    return fileOf({"<< /Type /Pages /Kids [3 0 R 4 0 R] /Count " + rootCount + " >>",
                   "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Count " + each + " >>",
                   "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R] /Count " + each + " >>", pageOf(3, 5, true),
                   pageOf(4, 5, false)});
}

// Root 2 over node 3 over node 4 over the pages 5 and 6.
std::vector<std::string> deep(const std::string &root, const std::string &middle, const std::string &low)
{
    return fileOf({"<< /Type /Pages /Kids [3 0 R] /Count " + root + " >>",
                   "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count " + middle + " >>",
                   "<< /Type /Pages /Parent 3 0 R /Kids [5 0 R 6 0 R] /Count " + low + " >>", pageOf(4, 5, true),
                   pageOf(4, 5, false)});
}

class PageTreeLies : public FixtureDirTest {};

}  // namespace

TEST_F(PageTreeLies, ACountThatLiesGivesThePagesFoundAndIsToldOnce)
{
    const std::string intMin = "-2147483648", intMax = "2147483647";
    const struct {
        const char *name;
        std::vector<std::string> objects;
        bool lies;
    } cases[] = {
        {"a sound nested tree", nested("2", "2"), false},
        {"a sound flat tree", flat("2"), false},
        {"a count written as a whole real", flat("2.0"), false},
        {"the root claims 2^31-1", nested(intMax, "2"), true},
        {"the node claims 2^31-1", nested("2", intMax), true},
        {"both claim 2^31-1", nested(intMax, intMax), true},
        {"the root claims -2^31", nested(intMin, "2"), true},
        {"the node claims -2^31", nested("2", intMin), true},
        {"both claim -2^31", nested(intMin, intMin), true},
        {"the root claims 1e20 as a real", nested("100000000000000000000.0", "2"), true},
        {"the node claims 1e20 as a real", nested("2", "100000000000000000000.0"), true},
        {"the node claims 1e20 as an integer", nested("2", "100000000000000000000"), true},
        {"the node claims 2.5", nested("2", "2.5"), true},
        {"the node claims none", nested("2", "0"), true},
        {"a flat root claims 2^31-1", flat(intMax), true},
        {"a flat root claims -2^31", flat(intMin), true},
        {"a flat root claims 1e20", flat("1e20"), true},
        {"kids that claim more than they hold", twoNodes("4", "2"), true},
        {"kids that claim 2^31-1 each", twoNodes(intMax, intMax), true},
        {"kids that claim fewer than they hold", twoNodes("2", "0"), true},
        {"a middle node lies", deep("2", intMax, "2"), true},
        {"every node lies differently", deep(intMin, intMax, "7"), true},
    };
    pdflib::RenderRequest whole;
    whole.clip = PdfRect(0, 792, 612, 0);
    whole.scale = 0.25;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(path("tree.pdf"), c.objects);
        std::vector<std::string> told;
        const pdflib::MessageHandler handler = [&](pdflib::MessageKind, const std::string &m) { told.push_back(m); };
        std::optional<Document> opened;
        {
            const pdflib::MessageScope scope(&handler);
            opened.emplace(Document::open(path("tree.pdf").toStdString()));
        }
        const Document &doc = *opened;
        ASSERT_EQ(doc.pageCount(), 2);
        EXPECT_TRUE(doc.unreadablePages().empty());
        for (int i = 0; i < 2; ++i) {
            const QImage picture = doc.renderRegion(i, whole);
            EXPECT_GT(countPixels(picture, i == 0 ? isBlue : isRed), 0) << "page " << i + 1;
        }
        if (c.lies) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find("rebuilt with the 2 pages found"), std::string::npos) << told[0];
        } else {
            EXPECT_TRUE(told.empty()) << told[0];
        }
    }
}
