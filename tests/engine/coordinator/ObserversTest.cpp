// Delivery orders, layers, page text, the page step's fallbacks and colour profiles.
#include "engine/coordinator/ifDisplayProfileRole.h"
#include "foundation/modRoles.h"
#include <QScopeGuard>
#include "CoordinatorTestSupport.h"
#include "fixtures/MainThreadFixtures.h"

#include "engine/coordinator/modColorProfiles.h"
#include "MainThreadReadWatch.h"

#include <QFile>
#include <QWidget>

namespace {
// Drives the coordinator through its public calls and checks what its observers are told and what
// state is left behind. The named observers write into one shared list, so a single comparison
// covers both who was called and in what order. Most tests load generated PDFs, then wait for the
// difference and settle, because drawing ends later than the call that asks for it. Layer lists
// and page text are read inside support::ownRead, beside a test that counts the main thread's own
// reads.
struct Named : ifPDFRasterizationObserver {
    Named(QString n, QStringList &log) : name(std::move(n)), log(log) {}
    QString name;
    // Held by reference: the list must outlive the observer, so the tests declare it first.
    QStringList &log;
    // Runs after the name is logged, so an observer that unsubscribes here still shows up for that
    // round.
    std::function<void()> onNewPage;
    void newPage() override
    {
        log << name;
        if (onNewPage)
            onNewPage();
    }
    void paramsChanged() override { log << name; }
    void uomChanged(qint64) override { log << name; }
    void picReady(const clsRasterizationResult &) override { log << name; }
};
}  // namespace

TEST_F(CoordinatorTest, NotificationsGoInTheirOrderOfDelivery)
{
    // The fixture's own observer would add one to the subscriber counts checked below.
    coordinator->unSubscribe(&observer);
    QStringList log;
    Named a("A", log), b("B", log), c("C", log);
    coordinator->subscribe(&a);
    coordinator->subscribe(&b);
    coordinator->subscribe(&b);  // once only
    coordinator->subscribe(&c);
    EXPECT_EQ(coordinator->subscriberCount(), 3);

    coordinator->notifyListenersNewPage();
    EXPECT_EQ(log, (QStringList{"C", "B", "A"}));
    log.clear();
    coordinator->notifyListenersParamsChanged();
    coordinator->setUOM(2);
    // The list is not cleared between the two calls: the first A, B, C comes from the parameters,
    // the second from the unit.
    EXPECT_EQ(log, (QStringList{"A", "B", "C", "A", "B", "C"}));

    // A receiver leaving while it is told disturbs nobody before it.
    log.clear();
    // B leaves for good here, so the count drops from 3 to 2 and B is absent from the picReady
    // order further down.
    b.onNewPage = [&] { coordinator->unSubscribe(&b); };
    coordinator->notifyListenersNewPage();
    EXPECT_EQ(log, (QStringList{"C", "B", "A"}));
    EXPECT_EQ(coordinator->subscriberCount(), 2);

    // picReady goes first to last, and reaches one who subscribes meanwhile.
    log.clear();
    Named late("D", log);
    struct Adder : ifPDFRasterizationObserver {
        clsRasterizationManager *c;
        ifPDFRasterizationObserver *add;
        void picReady(const clsRasterizationResult &) override { c->subscribe(add); }
    } adder;
    // The adder's pointers have no initial values, so both are set before it subscribes and can be
    // called.
    adder.c = coordinator.get();
    adder.add = &late;
    coordinator->subscribe(&adder);
    coordinator->picReady(clsRasterizationResult(ResultType::kPickPDF2, QImage(), "x", 0, nullptr, 0, 0));
    settle();
    // The adder stands behind A and C and logs nothing itself. D is appended while the adder is
    // being told, and a walk from first to last still gets to it in the same round.
    EXPECT_EQ(log, (QStringList{"A", "C", "D"}));
    // The adder goes before D, since another picReady would make it subscribe D again.
    coordinator->unSubscribe(&adder);
    coordinator->unSubscribe(&late);
    coordinator->unSubscribe(&a);
    coordinator->unSubscribe(&c);
}

TEST_F(CoordinatorTest, RelaysPassTheirArgumentsOn)
{
    coordinator->notifyListeners2HighlightBBox(PdfRect(1, 2, 3, 4), 2);
    coordinator->notifyListenersAutoCheckCancelled(true);
    // The recorded events keep the document number and the flag, with true written as 1; the
    // rectangle is not part of them.
    EXPECT_EQ(observer.events, (QStringList{"hiliteBBox 2", "autoCheckCancelled 1"}));
    // Passing on the word of a cancelled check neither needs a running check nor starts one.
    EXPECT_FALSE(coordinator->AutocheckInProgress());
}

TEST_F(CoordinatorTest, LayersAreListedSwitchedAndCopied)
{
    PdfFixture::Pdf doc;
    doc.layers = {{"Base", true}, {"Notes", false}};
    PdfFixture::Page page;
    page.rects.push_back({PdfRect(72, 700, 300, 600), 0x000000, "Base"});
    page.rects.push_back({PdfRect(72, 500, 300, 400), 0xFF0000, "Notes"});
    page.rects.push_back({PdfRect(72, 380, 300, 300), 0xFF0000, "Notes"});
    doc.pages = {page};
    const QString path = dir.filePath("layers.pdf");
    PdfFixture::writeFixture(path, doc);
    // One file serves as both documents, so a difference can only come from the layers shown on
    // each side.
    loadPair(path, path);

    // pdfLoaded brings each working document, whose layers can be listed then.
    EXPECT_EQ(observer.count("pdfLoaded 1 doc"), 1);
    const auto layers = support::ownRead([&] { return coordinator->getPDFLayersUsed(1); });
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].Name, "Base");
    EXPECT_TRUE(layers[0].IsVisible);
    EXPECT_FALSE(layers[1].IsVisible);

    observer.reset();
    // These are the visibilities the file already opened with, so nothing is announced and nothing
    // is drawn again.
    coordinator->setLayerVisibility({true, false}, {true, false});
    EXPECT_TRUE(observer.events.isEmpty());

    // An empty list leaves that document's layers alone: PDF 1 keeps Notes hidden while PDF 2 now
    // shows it.
    coordinator->setLayerVisibility({}, {true, true});
    EXPECT_EQ(observer.count("rasterizationBegun"), 1);
    // The old difference is dropped within the call, before the new one is ready.
    EXPECT_TRUE(coordinator->getPDiff(false).isNull());
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_GT(coordinator->getNumDiffPixels(), 0);  // the notes show on PDF 2 only

    // The check renders with the layers the viewer chose.
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    ASSERT_EQ(observer.progress.size(), 1u);
    // With the file's own visibilities both sides would be equal and the count 0.
    EXPECT_GT(observer.progress[0].count, 0);

    auto copy = std::make_shared<clsDynaPDFMBS>(4);
    EXPECT_THROW(coordinator->setLayerVisibility(copy.get(), nullptr), NilObjectException);
}

// A choice is applied and handed over by the visibilities alone: a layer's other
// properties (whether it has content) read the page's content.
TEST_F(CoordinatorTest, LayerChoicesAreSetWithoutReadingThePagesContent)
{
    const QString layered = dir.filePath("layered.pdf");
    ASSERT_TRUE(PdfFixture::writeCheapOperatorsLayerPage(layered, 100, "Plate"));
    loadPair(layered, layered);
    // Created after the pair is loaded, so the reads of loading are not counted.
    const support::MainThreadReadWatch reads;
    coordinator->setLayerVisibility({false}, {});
    // The first argument receives and the second gives. PDF 2 got no choice in the call above, so
    // its hidden layer is expected to come from PDF 1 here.
    coordinator->setLayerVisibility(coordinator->getPDF2().get(), coordinator->getPDF1().get());
    EXPECT_EQ(reads.all(), 0) << reads.what();
    EXPECT_EQ(coordinator->getPDF2()->layerVisibilities(), std::vector<bool>{false});
}

TEST_F(CoordinatorTest, PageTextOfEitherDocument)
{
    coordinator->setPDF1(write("a.pdf", textPages(1)));
    EXPECT_EQ(support::ownRead([&] { return coordinator->getPageTextForPDF(2, false); }), nullptr);
    coordinator->setPDF2(write("b.pdf", textPages(1, {1})));
    ASSERT_TRUE(waitForDifference());
    const auto text1 = support::ownRead([&] { return coordinator->getPageTextForPDF(1, false); });
    // Number 0 gives the text of PDF 2, as the changed line below shows.
    const auto text2 = support::ownRead([&] { return coordinator->getPageTextForPDF(0, false); });
    ASSERT_TRUE(text1 && text2);
    EXPECT_TRUE(text1->getText().contains("The original line here"));
    EXPECT_TRUE(text2->getText().contains("A changed line of text"));
    settle();
}

TEST_F(CoordinatorTest, PageStepTakesRotationsAndFallsBackToTheMediaBox)
{
    std::vector<PdfFixture::Page> pages = textPages(2);
    pages[0].rotate = 90;
    pages[0].bleed = PdfRect(5, 787, 607, 5);
    const QString a = write("a.pdf", pages);
    const QString b = write("b.pdf", textPages(2));
    clsPDFRasterParams p = coordinator->getRasterParamsClone();
    p.setPdfBox2Rasterize(1);
    p.setAlign2Box(3);
    coordinator->setRasterParams(p, false);

    coordinator->setPDF1(a);
    // Leaves only the events of PDF 2's load to be compared.
    observer.reset();
    coordinator->setPDF2(b);
    // The page step settles the rotation and the boxes first, so a receiver of newPage finds the
    // final parameters.
    EXPECT_LT(observer.events.indexOf("paramsChanged"), observer.events.indexOf("newPage"));
    EXPECT_EQ(coordinator->getRasterParams().PDF1RotAngle(), 90);
    // PDF 2 has no bleed box and neither has a trim box: both fall back, for good.
    EXPECT_EQ(coordinator->getRasterParams().pdfBox2Rasterize(), 4);
    EXPECT_EQ(coordinator->getRasterParams().Align2Box(), 4);
    // The width is that of the page before its 90 degree turn.
    EXPECT_EQ(coordinator->getCurrentPageWidth(1), 612.0f);
    // Numbers other than 1 and 2 give a zero size or no rectangle here, unlike the page text,
    // where 0 is accepted.
    EXPECT_EQ(coordinator->getCurrentPageHeight(3), 0.0f);
    EXPECT_FALSE(coordinator->getCurrentPageMediaRect(0).has_value());
    EXPECT_TRUE(coordinator->getBoxBoolsForBothPDFs()[5]);
    ASSERT_TRUE(waitForDifference());
    settle();
}

TEST_F(CoordinatorTest, ColourProfilesNeedTheDisplayAndBothFiles)
{
    struct Display : ifDisplayProfileRole {
        std::optional<QByteArray> icc;
        std::optional<QByteArray> displayProfile(QWidget *) override { return icc; }
    };
    auto display = std::make_shared<Display>();
    const modRoles::ScopedRole<ifDisplayProfileRole> displayRole(display);
    qputenv("QUORVEL_RESOURCES", dir.path().toUtf8());
    // Clears the variable even when an ASSERT leaves the test early, so later tests do not look in
    // this folder.
    const auto resetResources = qScopeGuard([] { qunsetenv("QUORVEL_RESOURCES"); });
    QWidget window;

    // No display profile (as under offscreen): no set at all.
    coordinator->initColorManagementProfilesEx(&window);
    EXPECT_FALSE(coordinator->CMProfilesEX().has_value());

    const QByteArray srgb = modColorProfiles::makeSRGBProfile();
    ASSERT_FALSE(srgb.isEmpty());
    display->icc = srgb;
    coordinator->initColorManagementProfilesEx(&window);
    EXPECT_FALSE(coordinator->CMProfilesEX().has_value());  // no CMYK profile file

    QFile cmyk(dir.filePath("SWOP2006_Coated3v2.icc"));
    ASSERT_TRUE(cmyk.open(QIODevice::WriteOnly));
    // These bytes are no real profile, yet the set is made: the CMYK file is handed on as it is
    // read, whereas the display's bytes must be a readable profile.
    cmyk.write("cmyk bytes");
    cmyk.close();
    coordinator->initColorManagementProfilesEx(&window);
    const auto set = coordinator->CMProfilesEX();
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->DefInCMYK, QByteArray("cmyk bytes"));
    EXPECT_EQ(set->SoftProof, set->DefInCMYK);
    // A missing gray profile stays empty and does not prevent the set, as a missing CMYK file
    // does.
    EXPECT_TRUE(set->DefInGray.isEmpty());
    EXPECT_FALSE(set->DefInRGB.isEmpty());  // made by Little CMS when no file is shipped
    EXPECT_FALSE(set->DeviceProfile.isEmpty());
    // A profile without a name and one with an empty name both fail here.
    EXPECT_EQ(modColorProfiles::profileName(set->DeviceProfile).value_or(QString()).isEmpty(), false);

    // Unreadable display bytes: no set.
    display->icc = QByteArray("not a profile");
    coordinator->initColorManagementProfilesEx(&window);
    // The set made earlier is cleared, not kept, when the new display profile cannot be used.
    EXPECT_FALSE(coordinator->CMProfilesEX().has_value());

    // An sRGB-to-sRGB transform leaves the colours nearly as they were.
    clsColorProfileSet same;
    // A device profile alone is enough to get a transform; the other members stay as constructed.
    same.DeviceProfile = srgb;
    const auto transform = modColorProfiles::colorTransformFor(same);
    ASSERT_TRUE(transform);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(200, 100, 50));
    // The picture is changed in place.
    transform(picture);
    const QColor after = picture.pixelColor(1, 1);
    // Two steps of 255 leave room for rounding in the conversion.
    EXPECT_NEAR(after.red(), 200, 2);
    EXPECT_NEAR(after.green(), 100, 2);
    EXPECT_NEAR(after.blue(), 50, 2);
    // Without a set the returned function is empty, so a caller has to test it before calling.
    EXPECT_FALSE(modColorProfiles::colorTransformFor(std::nullopt));
}
