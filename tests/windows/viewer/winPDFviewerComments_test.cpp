// The annotation marks over the viewer's picture follow the comments choice at once,
// however it is switched, as the screen shows them (the window's painted pixels, not
// a fresh rendering of it).
#include "ViewerTestSupport.h"

#include "view/ScrollCanvas.h"

#include <QScreen>

namespace {

// A page with a red square comment, under a line of text.
std::vector<PdfFixture::Page> commentedPage()
{
    PdfFixture::Page p;
    p.texts.push_back({"Helvetica", 24, 72, 700, "Proof"});
    pdflib::AnnotationSpec a;
    a.subtype = "Square";
    a.rect = PdfRect(200, 600, 320, 540);
    a.color = 0xCC0000;
    a.contents = "A box";
    p.annotations.push_back(a);
    return {p};
}

bool isMark(QRgb c) { return qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40; }

// The reddish pixels of the view's canvas as the window last painted it.
qint64 marksOnScreen(winPDFviewer &v)
{
    QCoreApplication::processEvents();
    QWidget *canvas = v.PictureViewContainer1()->Canvas1();
    const QPoint at = canvas->mapTo(&v, QPoint(0, 0));
    const QImage shot = v.screen()->grabWindow(v.winId(), at.x(), at.y(), canvas->width(), canvas->height()).toImage();
    qint64 n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += isMark(shot.pixel(x, y));
    return n;
}

class ViewerCommentsTest : public ViewerTest {};

TEST_F(ViewerCommentsTest, TheMarksFollowTheChoiceAtOnceBothWays)
{
    loadPair(write(QStringLiteral("a.pdf"), commentedPage()), write(QStringLiteral("b.pdf"), commentedPage()));
    winPDFviewer &v = firstViewer();
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    ASSERT_EQ(marksOnScreen(v), 0);
    // The menu command's way (the coordinator's choice) and the viewer's check box.
    const std::pair<const char *, std::function<void(bool)>> ways[] = {
        {"menu command", [this](bool on) { coordinator->setShowAnnotations(on); }},
        {"check box", [&v](bool on) { v.cbShowAnnotations()->setChecked(on); }},
    };
    for (const auto &[way, choose] : ways) {
        choose(true);
        EXPECT_TRUE(v.cbShowAnnotations()->isChecked()) << way;
        EXPECT_GT(marksOnScreen(v), 400) << way;
        choose(false);
        EXPECT_FALSE(coordinator->getRasterParams().showAnnotations()) << way;
        EXPECT_EQ(marksOnScreen(v), 0) << way;
    }
}

}  // namespace
