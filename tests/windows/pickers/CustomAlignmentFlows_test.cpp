// The four custom alignments on a coordinator of their own, with pickers that answer
// as scripted: what the pickers are given, what reaches the coordinator, and that a
// Cancel (or a choice that cannot be used) anywhere hands nothing over.
#include "../../engine/coordinator/CoordinatorTestSupport.h"
#include "ScriptedAlignmentPickers.h"
#include "windows/pickers/clsCustomAlignment.h"

namespace {

using How = ifControllerPickersRole::CustomAlignment;
using modV4Globals::vhPoint;

// The rectangles are left, top, right, bottom with y growing upwards, so this page is 612 wide and
// 792 high with its left edge at 0, which adds nothing to a reference point.
const PdfRect kMedia(0, 792, 612, 0);
// 100 wide and 50 high, as is kRect2, which lies 8 to the right and 10 lower. A pair of them has
// equal aspect ratio and diagonal, so aligning with scale by them gives a scale of 1.
const PdfRect kRect1(72, 150, 172, 100);
const PdfRect kRect2(80, 140, 180, 90);
const PdfRect kLarge(300, 700, 500, 400);  // sorts after the small ones

PdfFixture::Page pageWith(const PdfRect &media, std::vector<PdfRect> rects)
{
    PdfFixture::Page p;
    p.media = media;
    for (const PdfRect &r : rects)
        p.rects.push_back({r, 0x000000});
    return p;
}

// Each test loads a pair, scripts the pickers' answers, runs one alignment and compares the
// coordinator's record with the copy in before. Any helper that changes the record has to take
// that copy again and reset the observer, or the later checks would count the setup as part of the
// alignment.
class CustomAlignmentFlows : public CoordinatorTest {
protected:
    // Two pages in each document (the second compared), each page with its rectangles
    // and the large one; the second reference points, scales and alignment of a
    // comparison that was set up before.
    void load(std::vector<PdfRect> rects1, std::vector<PdfRect> rects2, const PdfRect &media1 = kMedia,
              const PdfRect &media2 = kMedia)
    {
        // With the large rectangle behind it, the test's own rectangle is number 1 and the list
        // ends at 2, so 3 is the first number past the list.
        rects1.push_back(kLarge);
        rects2.push_back(kLarge);
        loadPair(write("a.pdf", {pageWith(media1, {}), pageWith(media1, rects1)}),
                 write("b.pdf", {pageWith(media2, {}), pageWith(media2, rects2)}));
        // On page 2 the page numbers given to the pickers can't be mistaken for those of a first
        // page.
        coordinator->setPage(2);
        settle();
        clsPDFRasterParams p = coordinator->getRasterParamsClone();
        // Eight different coordinates, so that a mix-up of the two documents, of first and second
        // points or of x and y shows in the pickers' start points and in the record. The scale of
        // 1.25 likewise shows whether an alignment leaves it alone or replaces it.
        p.setPDF1RefPt1({1, 2});
        p.setPDF2RefPt1({3, 4});
        p.setPDF1RefPt2({5, 6});
        p.setPDF2RefPt2({7, 8});
        p.setPDF2Scale(1.25);
        p.setAlign2Anchor(2);
        coordinator->setRasterParams(p, true);
        settle();
        // Reset after the rendering has settled; the counts then start at zero for the alignment
        // under test.
        observer.reset();
        alerts.clear();
        before = coordinator->getRasterParamsClone();
    }
    // Call it after load, which takes its own copy of the record; the copy is taken again here
    // with the rotation in it.
    void rotateBoth(qint64 rotation)
    {
        clsPDFRasterParams p = coordinator->getRasterParamsClone();
        p.setPDF1RotAngle(rotation);
        p.setPDF2RotAngle(rotation);
        coordinator->setRasterParams(p, true);
        settle();
        observer.reset();
        before = coordinator->getRasterParamsClone();
    }
    void setSecondPoints(vhPoint a, vhPoint b)
    {
        clsPDFRasterParams p = coordinator->getRasterParamsClone();
        p.setPDF1RefPt2(a);
        p.setPDF2RefPt2(b);
        coordinator->setRasterParams(p, true);
        settle();
        observer.reset();
        before = coordinator->getRasterParamsClone();
    }
    void run(How how)
    {
        // A new object for each run, so none of its members carry over to the next one; a repeated
        // run finds the last points in the coordinator. When a picker throws, the settle below is
        // skipped and the caller has to do it.
        clsCustomAlignment(*coordinator, pickers).run(how);
        settle();
    }
    // Nothing reached the coordinator: its record as before, nothing rendered or told.
    void expectNothingHandedOver()
    {
        EXPECT_TRUE(coordinator->getRasterParams() == before);
        EXPECT_EQ(observer.count("paramsChanged"), 0);
        EXPECT_EQ(observer.count("rasterizationBegun"), 0);
    }
    // The record handed over is the one before with exactly these changes.
    void expectHandedOver(const std::function<void(clsPDFRasterParams &)> &changes)
    {
        clsPDFRasterParams expected = before.Clone();
        changes(expected);
        // The points and scales are also compared one by one, so that a failure names the field
        // and shows both values.
        const clsPDFRasterParams &after = coordinator->getRasterParams();
        EXPECT_TRUE(after == expected);
        EXPECT_EQ(after.PDF1RefPt1(), expected.PDF1RefPt1());
        EXPECT_EQ(after.PDF2RefPt1(), expected.PDF2RefPt1());
        EXPECT_EQ(after.PDF1RefPt2(), expected.PDF1RefPt2());
        EXPECT_EQ(after.PDF2RefPt2(), expected.PDF2RefPt2());
        EXPECT_DOUBLE_EQ(after.PDF1Scale(), expected.PDF1Scale());
        EXPECT_DOUBLE_EQ(after.PDF2Scale(), expected.PDF2Scale());
        EXPECT_EQ(after.Align2Box(), 100);
        EXPECT_EQ(observer.count("paramsChanged"), 1);
        // Exactly one rendering and one notice: the points, the scale and the alignment have to
        // arrive as one record, not one after another.
        EXPECT_EQ(observer.count("rasterizationBegun"), 1);
    }
    // The aspect question is answered with its first button ("Continue") when true.
    void answerQuestions(bool proceed)
    {
        // A second call replaces the presenter of the first, which lets a test change the answer
        // from row to row. Every request is recorded before it is answered. 1 goes back for an
        // Info request when proceeding; an Error gets 0 either way.
        mAnswers.emplace(std::make_shared<modV4Globals::AlertPresenterFunction>(
            [this, proceed](const modV4Globals::AlertRequest &r) {
                questions.push_back(r);
                return r.kind == modV4Globals::AlertRequest::Info && proceed ? 1 : 0;
            }));
    }

    ScriptedAlignmentPickers pickers;
    clsPDFRasterParams before;
    std::vector<modV4Globals::AlertRequest> questions;
    // Declared after questions because its function writes there through this: members are
    // destroyed in reverse order, so the function's holder goes first.
    std::optional<modRoles::ScopedRole<modV4Globals::ifAlertPresenter>> mAnswers;
};

// Each row ends without a handover, but by a different way out: Cancel, an unusable number, a
// refused question or a distance of zero. The counts of picker runs and messages tell these apart,
// as the unchanged record alone could not.
TEST_F(CustomAlignmentFlows, CancelAnywhereHandsNothingOver)
{
    using Points = std::optional<std::pair<QPointF, QPointF>>;
    using Rects = std::optional<std::pair<qint64, qint64>>;
    // pointRuns is how many times the points picker is expected to open, questions how many Info
    // requests come up, and sorry whether the one Error does.
    struct Row {
        const char *what;
        How how;
        std::vector<Points> points;
        std::vector<Rects> rects;
        PdfRect rect2;
        qsizetype pointRuns, questions;
        bool sorry;
    };
    const Points picked = std::make_pair(QPointF(100, 100), QPointF(50, 50));
    // Where the first of two runs is cancelled, a usable second answer stays in the script, so a
    // second run that opened by mistake would raise the count to 2. Coinciding points leave a
    // distance of 0: on PDF 2 there is nothing to divide by, on PDF 1 the scale would be 0. The 5
    // by 12 rectangle differs in shape from the 100 by 50 one and brings the question; the one
    // without extent has no diagonal and goes straight to the Error.
    const Row rows[] = {
        {"one point, Cancel", How::ByPoints, {std::nullopt}, {}, kRect2, 1, 0, false},
        {"two points, Cancel in the first run", How::ByPointsWithScale, {std::nullopt, picked}, {}, kRect2, 1, 0,
         false},
        {"two points, Cancel in the second run", How::ByPointsWithScale, {picked, std::nullopt}, {}, kRect2, 2, 0,
         false},
        {"two points, PDF 2's coincide", How::ByPointsWithScale,
         {picked, std::make_pair(QPointF(400, 500), QPointF(50, 50))}, {}, kRect2, 2, 0, true},
        {"two points, PDF 1's coincide", How::ByPointsWithScale,
         {picked, std::make_pair(QPointF(100, 100), QPointF(200, 250))}, {}, kRect2, 2, 0, true},
        {"rectangle, Cancel", How::ByObjects, {}, {std::nullopt}, kRect2, 0, 0, false},
        {"rectangle and scale, Cancel", How::ByObjectsWithScale, {}, {std::nullopt}, kRect2, 0, 0, false},
        {"rectangle, OK with none chosen", How::ByObjects, {}, {std::make_pair(0, 0)}, kRect2, 0, 0, false},
        {"rectangle, OK with one chosen", How::ByObjects, {}, {std::make_pair(1, 0)}, kRect2, 0, 0, false},
        {"rectangle, number -1", How::ByObjects, {}, {std::make_pair(-1, 1)}, kRect2, 0, 0, false},
        {"rectangle, number past the list", How::ByObjects, {}, {std::make_pair(1, 3)}, kRect2, 0, 0, false},
        {"rectangle and scale, number past the list", How::ByObjectsWithScale, {}, {std::make_pair(3, 1)}, kRect2, 0,
         0, false},
        {"rectangle and scale, other shape, Cancel", How::ByObjectsWithScale, {}, {std::make_pair(1, 1)},
         PdfRect(80, 102, 85, 90), 0, 1, false},
        {"rectangle and scale, no extent", How::ByObjectsWithScale, {}, {std::make_pair(1, 1)},
         PdfRect(80, 90, 80, 90), 0, 0, true},
    };
    answerQuestions(false);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        load({kRect1}, {r.rect2});
        // A fresh object drops the recorded calls and any answers the last row left unused.
        pickers = ScriptedAlignmentPickers();
        pickers.points.assign(r.points.begin(), r.points.end());
        pickers.rects.assign(r.rects.begin(), r.rects.end());
        questions.clear();
        run(r.how);
        expectNothingHandedOver();
        EXPECT_EQ(qsizetype(pickers.pointsCalls.size()), r.pointRuns);
        // Each scripted rectangle answer stands for one run of that picker, so the sizes must
        // agree; the rows by points expect none.
        EXPECT_EQ(pickers.rectsCalls.size(), r.rects.size());
        qsizetype asked = 0, sorry = 0;
        for (const modV4Globals::AlertRequest &q : questions) {
            asked += q.kind == modV4Globals::AlertRequest::Info;
            sorry += q.kind == modV4Globals::AlertRequest::Error && q.message == "Sorry.";
        }
        EXPECT_EQ(asked, r.questions);
        EXPECT_EQ(sorry, r.sorry ? 1 : 0);
        // An Error with another text is counted in neither sum, so it makes this total differ.
        EXPECT_EQ(questions.size(), size_t(asked + sorry));
    }
}

// The exception has to pass through run unchanged. In the row that fails in the second run, the
// first pair of points has already been picked, and it must not have reached the coordinator by
// then.
TEST_F(CustomAlignmentFlows, AFailingPickerReachesTheCallerAndHandsNothingOver)
{
    struct Row {
        How how;
        size_t failingRun;
    };
    const Row rows[] = {
        {How::ByPoints, 1}, {How::ByObjects, 1}, {How::ByPointsWithScale, 1}, {How::ByPointsWithScale, 2},
        {How::ByObjectsWithScale, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.how) << ", run " << r.failingRun);
        load({kRect1}, {kRect2});
        pickers = ScriptedAlignmentPickers();
        // Usable answers for both kinds of picker, so that the scripted failure is the one thing
        // that stops the alignment.
        pickers.points.push_back(std::make_pair(QPointF(100, 100), QPointF(50, 50)));
        pickers.points.push_back(std::make_pair(QPointF(400, 500), QPointF(200, 250)));
        pickers.rects.push_back(std::make_pair(1, 1));
        pickers.failingRun = r.failingRun;
        EXPECT_THROW(run(r.how), std::runtime_error);
        // The throw left run before its own settle, so anything wrongly started is waited for
        // here, before the counts are read.
        settle();
        expectNothingHandedOver();
    }
}

TEST_F(CustomAlignmentFlows, OnePointWritesTheFirstReferencePointsOnly)
{
    load({kRect1}, {kRect2});
    pickers.points.push_back(std::make_pair(QPointF(310.5, 610.25), QPointF(200, 300)));
    run(How::ByPoints);
    ASSERT_EQ(pickers.pointsCalls.size(), 1u);
    const auto &call = pickers.pointsCalls[0];
    EXPECT_EQ(call.file1, coordinator->getPDF1FolderItem());
    EXPECT_EQ(call.file2, coordinator->getPDF2FolderItem());
    EXPECT_EQ(call.page1, 2);
    EXPECT_EQ(call.page2, 2);
    // The start points are the first reference points set in load, handed over as they are.
    EXPECT_EQ(call.start1, QPointF(1, 2));
    EXPECT_EQ(call.start2, QPointF(3, 4));
    EXPECT_EQ(call.prompt, "Align by matching one point on each PDF:");
    // The second points and the scale of 1.25 aren't named here, so they must come through
    // unchanged.
    expectHandedOver([](clsPDFRasterParams &p) {
        p.setPDF1RefPt1({310.5, 610.25});
        p.setPDF2RefPt1({200, 300});
        p.setAlign2Box(100);
    });
}

// The scale is PDF 1's distance over PDF 2's, times PDF 1's own scale. From (100, 100) to (400,
// 500) is 300 by 400, so 500; from (50, 50) to (200, 250) is 150 by 200, so 250. That gives 2 with
// PDF 1 at 1, and 1 with PDF 1 at 0.5. The 1.25 in force before has no part in it.
TEST_F(CustomAlignmentFlows, TwoPointsScalePDF2ByTheirDistances)
{
    for (const double pdf1Scale : {1.0, 0.5}) {
        SCOPED_TRACE(pdf1Scale);
        load({kRect1}, {kRect2});
        clsPDFRasterParams p = coordinator->getRasterParamsClone();
        p.setPDF1Scale(pdf1Scale);
        coordinator->setRasterParams(p, true);
        settle();
        observer.reset();
        before = coordinator->getRasterParamsClone();
        pickers = ScriptedAlignmentPickers();
        pickers.points.push_back(std::make_pair(QPointF(100, 100), QPointF(50, 50)));
        pickers.points.push_back(std::make_pair(QPointF(400, 500), QPointF(200, 250)));
        run(How::ByPointsWithScale);
        ASSERT_EQ(pickers.pointsCalls.size(), 2u);
        EXPECT_EQ(pickers.pointsCalls[0].prompt, "Align && scale by matching two sets of points on each PDF. Point 1:");
        EXPECT_EQ(pickers.pointsCalls[0].start1, QPointF(1, 2));
        EXPECT_EQ(pickers.pointsCalls[0].start2, QPointF(3, 4));
        EXPECT_EQ(pickers.pointsCalls[1].prompt,
                  "Align && scale by matching two sets of points on each PDF. The further apart the points, the "
                  "better the scaling accuracy. Point 2:");
        // The second run starts from the second reference points, not from what was picked in the
        // first.
        EXPECT_EQ(pickers.pointsCalls[1].start1, QPointF(5, 6));
        EXPECT_EQ(pickers.pointsCalls[1].start2, QPointF(7, 8));
        EXPECT_EQ(pickers.pointsCalls[1].page1, 2);
        expectHandedOver([pdf1Scale](clsPDFRasterParams &p) {
            p.setPDF1RefPt1({100, 100});
            p.setPDF2RefPt1({50, 50});
            p.setPDF1RefPt2({400, 500});
            p.setPDF2RefPt2({200, 250});
            p.setPDF2Scale(2 * pdf1Scale);
            p.setAlign2Box(100);
        });
    }
}

TEST_F(CustomAlignmentFlows, TheSecondRunStartsAtTheSecondPointsOrTheMediaBoxesLowerRightCorners)
{
    struct Row {
        vhPoint a, b;
        QPointF start1, start2;
    };
    // The media box corners stand in when all four coordinates are 0. The last row shows that a
    // single coordinate other than 0 is enough to keep both points, even the one at (0, 0).
    const Row rows[] = {
        // Never set: each page's own media box, unrotated.
        {{0, 0}, {0, 0}, QPointF(632, 30), QPointF(500, 10)},
        // One of them set: both kept as they are.
        {{0, 0}, {7, 8}, QPointF(0, 0), QPointF(7, 8)},
        {{5, 0}, {0, 0}, QPointF(5, 0), QPointF(0, 0)},
    };
    for (const Row &r : rows) {
        load({kRect1}, {kRect2}, PdfRect(20, 822, 632, 30), PdfRect(-10, 700, 500, 10));
        // Turned by 90 to show that the corners are still right and bottom as the page states
        // them: 632 and 30, 500 and 10.
        rotateBoth(90);
        setSecondPoints(r.a, r.b);
        pickers = ScriptedAlignmentPickers();
        pickers.points.push_back(std::make_pair(QPointF(100, 100), QPointF(50, 50)));
        // Cancelling the second run is enough here, since the start points are recorded when the
        // picker is called.
        pickers.points.push_back(std::nullopt);
        run(How::ByPointsWithScale);
        ASSERT_EQ(pickers.pointsCalls.size(), 2u);
        EXPECT_EQ(pickers.pointsCalls[1].start1, r.start1);
        EXPECT_EQ(pickers.pointsCalls[1].start2, r.start2);
        expectNothingHandedOver();
    }
}

// The second pass begins with a PDF 2 scale of 2 already in force and must give 2 again, not 4:
// the scale is worked out from the points and not multiplied onto the old one.
TEST_F(CustomAlignmentFlows, ARepeatedTwoPointRunStartsWhereTheLastEndedAndGivesTheSameScale)
{
    load({kRect1}, {kRect2});
    setSecondPoints({0, 0}, {0, 0});
    for (int i = 0; i < 2; ++i) {
        pickers.points.push_back(std::make_pair(QPointF(100, 100), QPointF(50, 50)));
        pickers.points.push_back(std::make_pair(QPointF(400, 500), QPointF(200, 250)));
        run(How::ByPointsWithScale);
        EXPECT_DOUBLE_EQ(coordinator->getRasterParams().PDF2Scale(), 2);
    }
    // The pickers aren't replaced between the passes, so the calls add up: 0 and 1 are the first
    // pass, 2 and 3 the second. The first pass found the second points at zero and began at the
    // media box corner (612, 0).
    ASSERT_EQ(pickers.pointsCalls.size(), 4u);
    EXPECT_EQ(pickers.pointsCalls[1].start1, QPointF(612, 0));
    EXPECT_EQ(pickers.pointsCalls[2].start1, QPointF(100, 100));
    EXPECT_EQ(pickers.pointsCalls[3].start1, QPointF(400, 500));
    EXPECT_EQ(pickers.pointsCalls[3].start2, QPointF(200, 250));
}

TEST_F(CustomAlignmentFlows, ARectangleGivesItsReferenceCornerByRotationAndMediaEdge)
{
    struct Row {
        qint64 rotation;
        vhPoint pt1, pt2;
    };
    // PDF 1's media box from x = 20, PDF 2's from 0.
    const Row rows[] = {
        {0, {92, 150}, {80, 140}},
        {90, {72, 120}, {80, 90}},
        {180, {152, 100}, {180, 90}},
        {270, {172, 130}, {180, 140}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.rotation);
        load({kRect1}, {kRect2}, PdfRect(20, 822, 632, 30));
        rotateBoth(r.rotation);
        pickers = ScriptedAlignmentPickers();
        pickers.rects.push_back(std::make_pair(1, 1));
        run(How::ByObjects);
        ASSERT_EQ(pickers.rectsCalls.size(), 1u);
        EXPECT_EQ(pickers.rectsCalls[0].prompt, "Align by selecting two matching rectangles, one on each PDF:");
        // The rectangles picker is given the whole record, where the points picker gets start
        // points.
        EXPECT_TRUE(pickers.rectsCalls[0].params == before);
        EXPECT_EQ(pickers.rectsCalls[0].page1, 2);
        expectHandedOver([&r](clsPDFRasterParams &p) {
            p.setPDF1RefPt1(r.pt1);
            p.setPDF2RefPt1(r.pt2);
            p.setAlign2Box(100);
        });
    }
}

// The scale is PDF 1's diagonal over PDF 2's. 30 by 40 has a diagonal of 50, 60 by 80 one of 100,
// so 0.5; against 5 by 12, with 13, it is 50 / 13. Different aspect ratios are asked about first,
// and Continue still uses the diagonals.
TEST_F(CustomAlignmentFlows, RectanglesScalePDF2ByTheirDiagonals)
{
    struct Row {
        const char *what;
        PdfRect rect1, rect2;
        bool asks, proceed, handedOver;
        double scale;
    };
    // Width and height from a lower left corner at (100, 100). A height of 0 makes a flat line: it
    // still has a diagonal, its width, so two of them give 30 / 60 = 0.5 and must not bring up the
    // question.
    const auto sized = [](double w, double h) { return PdfRect(100, 100 + h, 100 + w, 100); };
    const Row rows[] = {
        {"same shape and size", kRect1, kRect2, false, false, true, 1},
        {"PDF 2's twice as large", sized(30, 40), sized(60, 80), false, false, true, 0.5},
        {"other shape, Continue", sized(30, 40), sized(5, 12), true, true, true, 50.0 / 13},
        {"other shape, Cancel", sized(30, 40), sized(5, 12), true, false, false, 0},
        {"no height on either", sized(30, 0), sized(60, 0), false, false, true, 0.5},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        load({r.rect1}, {r.rect2});
        // Set again for each row, as the answer differs between them.
        answerQuestions(r.proceed);
        questions.clear();
        pickers = ScriptedAlignmentPickers();
        pickers.rects.push_back(std::make_pair(1, 1));
        run(How::ByObjectsWithScale);
        ASSERT_EQ(pickers.rectsCalls.size(), 1u);
        EXPECT_EQ(pickers.rectsCalls[0].prompt,
                  "Align && scale by selecting two matching rectangles, one on each PDF:");
        // Stops the test on a wrong count, as questions[0] below would otherwise read past an
        // empty list.
        ASSERT_EQ(questions.size(), r.asks ? 1u : 0u);
        if (r.asks) {
            EXPECT_EQ(questions[0].kind, modV4Globals::AlertRequest::Info);
            EXPECT_EQ(questions[0].message, "The rectanlges you've chosen do not have the same aspect ratio.");
            EXPECT_EQ(questions[0].explanation, "If you choose to continue, the scale will be calculated to make "
                                                "the diagonal distance of the two rectangles equal.");
            EXPECT_EQ(questions[0].firstCaption, "Continue");
            EXPECT_EQ(questions[0].secondCaption, "Cancel");
        }
        if (!r.handedOver) {
            expectNothingHandedOver();
            continue;
        }
        // The second points: the opposite corners, carrying the media edge alike.
        expectHandedOver([&r](clsPDFRasterParams &p) {
            p.setPDF1RefPt1({r.rect1.Left, r.rect1.Top});
            p.setPDF2RefPt1({r.rect2.Left, r.rect2.Top});
            p.setPDF1RefPt2({r.rect1.Right, r.rect1.Bottom});
            p.setPDF2RefPt2({r.rect2.Right, r.rect2.Bottom});
            p.setPDF2Scale(r.scale);
            p.setAlign2Box(100);
        });
    }
}

// The alignment itself sets no upper limit: the record keeps the 5000, and the limit applies where
// the pages are rendered. So the record and the picture differ in scale here, and the comparison
// must still finish.
TEST_F(CustomAlignmentFlows, AScaleTheRendererRefusesIsHandedOverAndRefusedThere)
{
    load({kRect1}, {kRect2});
    // PDF 1's points 5000 pt apart, PDF 2's 1 pt: a scale of 5000.
    pickers.points.push_back(std::make_pair(QPointF(0, 0), QPointF(0, 0)));
    pickers.points.push_back(std::make_pair(QPointF(3000, 4000), QPointF(1, 0)));
    run(How::ByPointsWithScale);
    EXPECT_DOUBLE_EQ(coordinator->getRasterParams().PDF2Scale(), 5000);
    EXPECT_EQ(observer.count("rasterizationBegun"), 1);
    // The alignment takes no scale above 100 and renders PDF 2 at 1 instead, in PDF 1's
    // picture size; the comparison goes on, and a page change renders again.
    EXPECT_EQ(observer.count("picReady 2"), 1);
    EXPECT_EQ(coordinator->getP2().size(), coordinator->getP1().size());
    EXPECT_EQ(observer.count("picReady 3"), 1);
    // load left page 2 in force, so this is a real change of page with the refused scale still in
    // the record.
    coordinator->setPage(1);
    settle();
    EXPECT_TRUE(coordinator->getPDFsValid());
}

}  // namespace
