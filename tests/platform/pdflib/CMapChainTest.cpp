// A font whose CMaps use one another (/UseCMap) deeper than the library's tries hold, or
// in a long ring, fails its page with that reason however the page is read and however
// often; the document keeps its pages. A short chain or ring is read as the library
// reads it, and the page draws.
#include "PdfTestUtil.h"
#include "LetterPage.h"

#include "fixtures/CMapChainFixture.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"

#include <functional>

using pdflib::Document;

namespace {

struct ChainCase {
    const char *name;
    int cmaps;
    bool ring;
    const char *reason;  // null: the page draws
};

void PrintTo(const ChainCase &c, std::ostream *os) { *os << c.name; }

// What a reading of page 1 came to: "" when it went through, else its failure.
std::string outcome(const std::function<void()> &read)
{
    try {
        read();
        return {};
    } catch (const pdflib::PdfError &e) {
        return e.what();
    }
}

}  // namespace

class CMapChain : public FixtureDirTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(CMapChain, HasOneAnswerHoweverThePageIsRead)
{
    const ChainCase c = GetParam();
    const std::string file = path("chain.pdf").toStdString();
    PdfFixture::writeCMapChain(path("chain.pdf"), c.cmaps, c.ring);

    std::vector<std::string> answers;
    QImage picture;
    for (int round = 0; round < 2; ++round) {
        // A document of its own each time, as each thread opens one.
        const Document doc = Document::open(file);
        answers.push_back(outcome([&] { picture = doc.renderRegion(0, wholeLetterPage()); }));
        answers.push_back(outcome([&] { (void)doc.textRecords(0); }));
        EXPECT_EQ(doc.pageCount(), 1) << "the document lost its pages";
    }
    for (const std::string &a : answers)
        EXPECT_EQ(a, answers.front()) << "one file, several answers";
    if (!c.reason) {
        EXPECT_EQ(answers.front(), "");
        EXPECT_GT(countPixels(picture, isBlue), 1000);
        return;
    }
    EXPECT_NE(answers.front().find("page 1"), std::string::npos) << answers.front();
    EXPECT_NE(answers.front().find(c.reason), std::string::npos) << answers.front();
    EXPECT_EQ(answers.front().find("is not in"), std::string::npos) << answers.front();
}

INSTANTIATE_TEST_SUITE_P(
    Chains, CMapChain,
    ::testing::Values(ChainCase{"ChainOf8", 8, false, nullptr}, ChainCase{"RingOf4", 4, true, nullptr},
                      ChainCase{"ChainOf300", 300, false, "(/UseCMap) 300 deep"},
                      ChainCase{"RingOf1000", 1000, true, "(/UseCMap) in a ring of 1000"}),
    [](const ::testing::TestParamInfo<ChainCase> &info) { return std::string(info.param.name); });
