// The check's pair that is the pair on display, drawn alike, is not drawn again: it takes
// the display's pictures, whole or counted in bands, and finds the count the display found.
#include "CoordinatorTestSupport.h"
#include "pdf/rendering/PictureReuse.h"
#include "platform/pdflib/PdfWorkGate.h"

#include <QDir>
#include <QFile>

namespace {

struct ShownCase {
    const char *name;
    double factor;  // 1: whole pictures; 2: counted in bands
};

void PrintTo(const ShownCase &c, std::ostream *os) { *os << c.name; }

}  // namespace

class ShownPairPictures : public CoordinatorTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownPairPictures, TheChecksPairOnDisplayIsNotDrawnAgain)
{
    pdflib::WorkGate draws(pdflib::GatedWork::Draw);
    draws.open();
    // Every pair differs, so the check draws every one.
    loadPair(write("a.pdf", textPages(3)), write("b.pdf", textPages(3, {1, 2, 3})));
    clsPDFRasterParams p = coordinator->getRasterParamsClone();
    p.setRasterizeFactor(GetParam().factor);
    coordinator->setRasterParams(p, true);
    ASSERT_TRUE(waitForDifference());
    // The thumbnails draw the pages too, in their own time: counted out before.
    ASSERT_TRUE(waitFor([&] {
        for (const int pdf : {1, 2})
            for (int page = 1; page <= 3; ++page)
                if (!QFile::exists(QDir(coordinator->getThumbnailFolder(pdf))
                                       .filePath(QStringLiteral("%1.png").arg(page, 10, 10, QLatin1Char('0')))))
                    return false;
        return true;
    }));
    settle();
    const qint64 shown = coordinator->getNumDiffPixels();
    ASSERT_GT(shown, 0);

    const auto check = [&] {
        observer.reset();
        const int before = draws.passed();
        coordinator->doAutocheck({}, nullptr);
        EXPECT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
        settle();
        EXPECT_EQ(observer.progress.size(), 3u);
        return std::pair{draws.passed() - before, observer.progress.empty() ? -1 : observer.progress[0].count};
    };
    const auto [reused, reusedCount] = check();
    EXPECT_EQ(reusedCount, shown);

    // The same check with nothing kept draws pair 1 too, and counts it alike.
    modPictureReuse::forgetForTests();
    const auto [drawn, drawnCount] = check();
    EXPECT_EQ(drawnCount, shown);
    EXPECT_LT(reused, drawn);
    if (GetParam().factor == 1.0) {
        EXPECT_EQ(drawn - reused, 2);  // one drawing a page
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ShownPairPictures,
                         ::testing::Values(ShownCase{"whole", 1.0}, ShownCase{"inBands", 2.0}),
                         [](const auto &info) { return std::string(info.param.name); });
