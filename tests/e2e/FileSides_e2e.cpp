// Two files given on the command line, one of them taking seconds to open: each lands on
// the side the drop rule gives it (by default the alphabetically first is PDF 1), however
// long either read takes, and the viewer's title names them so once both are open.
#include "ProgramWindowsE2e.h"
#include "fixtures/ManyPagesFixture.h"
#include "fixtures/PdfFixtures.h"

namespace {

class FileSidesE2e : public e2e::ProgramWindowsE2e {
protected:
    // `slow` of 2,000,000 pages (seconds to read) and `quick` of one, given in that order.
    void startWith(const QString &slow, const QString &quick)
    {
        ASSERT_TRUE(PdfFixture::writeManyPages(scratchPath(slow), 2000000)) << "the fixture could not be written";
        PdfFixture::Page page;
        page.rects.push_back({PdfRect(100, 700, 300, 500), 0x3366CC});
        PdfFixture::writeFixture(scratchPath(quick), {page});
        ASSERT_TRUE(startProgram({scratchPath(slow), scratchPath(quick)})) << "the program did not start";
    }
};

TEST_F(FileSidesE2e, ASlowFileThatComesFirstByTheRuleIsPDF1)
{
    startWith("a-slow.pdf", "b.pdf");
    EXPECT_TRUE(waitForWindow("Opening PDF 1", 15000)) << qPrintable(program().output());
    EXPECT_TRUE(waitForWindow("a-slow / b @ 100 %", 40000)) << qPrintable(program().output());
    EXPECT_TRUE(findWindows("b / a-slow @ 100 %").empty());
}

TEST_F(FileSidesE2e, ASlowFileGivenFirstThatComesSecondByTheRuleIsPDF2)
{
    startWith("z-slow.pdf", "a.pdf");
    EXPECT_TRUE(waitForWindow("Opening PDF 2", 15000)) << qPrintable(program().output());
    EXPECT_TRUE(waitForWindow("a / z-slow @ 100 %", 40000)) << qPrintable(program().output());
    EXPECT_TRUE(findWindows("z-slow / a @ 100 %").empty());
}

}  // namespace
