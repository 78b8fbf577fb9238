// Back and Forward with their captions' colours while pages load and after, links
// that are and are not followed, pictures past the limits, and the window's place.
#include "HelpViewerTestSupport.h"

#include "ControlWindowStandIn.h"
#include "foundation/modV4WindowPlacement.h"

#include <QBuffer>
#include <QTextCursor>
#include <QImageWriter>
#include <QtEndian>

using helptest::HelpViewerTest;

namespace {

// Holds both buttons' enabled states from one moment, so a slot that runs in the middle of a load
// can store them and the test can check them once the load is over.
struct Navigation {
    bool back, forward;
};

Navigation buttons(const winHelpViewer &w)
{
    return {w.myButtonBack()->isEnabled(), w.myButtonForward()->isEnabled()};
}

// Ties each caption to its button: black exactly when the button is enabled, grey otherwise. The
// checks are EXPECTs, so one wrong colour is reported and the test still goes on.
void expectState(const winHelpViewer &w, bool back, bool forward)
{
    EXPECT_EQ(w.myButtonBack()->isEnabled(), back);
    EXPECT_EQ(w.myButtonForward()->isEnabled(), forward);
    EXPECT_EQ(w.lblBack()->palette().color(QPalette::WindowText), back ? winHelpViewer::kBlack : winHelpViewer::kGrey);
    EXPECT_EQ(w.lblFwd()->palette().color(QPalette::WindowText), forward ? winHelpViewer::kBlack : winHelpViewer::kGrey);
    // This label takes no part in that rule: it is black in each state.
    EXPECT_EQ(w.lblFwd1()->palette().color(QPalette::WindowText), winHelpViewer::kBlack);
}

// Qt gives a disabled button no click, so callers check the state first. The point lies near the
// middle of the 25 x 25 button.
void click(myButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(12, 12)); }

// A PNG whose header claims a size; nothing after it is needed to read the size.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // The CRC-32 that PNG puts after each chunk: the register starts as all ones, takes the bytes
    // low bit first and is inverted at the end.
    auto crc = [](const QByteArray &bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char ch : bytes) {
            // Where char is signed, a byte of 0x80 or more would widen with its upper bits set and
            // spoil the register; the cast keeps it to 8 bits.
            c ^= static_cast<quint8>(ch);
            // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is mixed in without a branch.
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    QByteArray ihdr("IHDR");
    for (quint32 v : {width, height}) {
        // PNG numbers are big-endian whatever the host: 20000 is 0x4E20 and goes out as 00 00 4E
        // 20.
        quint32 be = qToBigEndian(v);
        ihdr.append(reinterpret_cast<const char *>(&be), 4);
    }
    // The length is given because the literal contains zero bytes, at which a plain C string would
    // end.
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The length counts the data alone, 4 + 4 + 5 = 13 bytes, while the checksum also covers the
    // chunk's name, all 17 bytes of ihdr.
    const quint32 length = qToBigEndian<quint32>(13), sum = qToBigEndian(crc(ihdr));
    png.append(reinterpret_cast<const char *>(&length), 4).append(ihdr).append(reinterpret_cast<const char *>(&sum), 4);
    return png;
}

}  // namespace

// Walks index, second, third, then back twice and forward once with the buttons, then back and
// forward with the keys. Local pages are expected to be shown as soon as the signal, click or key
// returns, so nothing here waits.
TEST_F(HelpViewerTest, BackAndForwardFollowTheShownViewersHistory)
{
    // Must be stored before the window opens; the tests that leave it out start on the online
    // guide.
    prefs().putPref("winHelp_UseLocal", true);
    winHelpViewer &w = openFromHelpCommand();
    HelpPageViewer *local = w.HTMLViewerLocal();
    // A first page with no history: both directions closed.
    expectState(w, false, false);

    // While a page loads both are closed and grey, whatever the history.
    QList<Navigation> whileLoading;
    // Connected after the first page has loaded, so the list holds just the loads that the steps
    // below cause.
    QObject::connect(local, &HelpPageViewer::DocumentBegin, &w, [&] { whileLoading << buttons(w); });

    emit local->anchorClicked(QUrl("second.htm"));
    EXPECT_TRUE(shownText(local).contains("Local second"));
    expectState(w, true, false);
    emit local->anchorClicked(QUrl("third.htm"));
    expectState(w, true, false);

    click(w.myButtonBack());
    EXPECT_TRUE(shownText(local).contains("Local second"));
    expectState(w, true, true);
    click(w.myButtonBack());
    EXPECT_TRUE(shownText(local).contains("Local index"));
    expectState(w, false, true);
    click(w.myButtonForward());
    EXPECT_TRUE(shownText(local).contains("Local second"));
    expectState(w, true, true);
    // Alt+Left and Alt+Right in the page do what the buttons do.
    QTest::keyClick(local, Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(shownText(local).contains("Local index"));
    expectState(w, false, true);
    QTest::keyClick(local, Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(shownText(local).contains("Local second"));
    expectState(w, true, true);
    // Alt with another arrow key must not navigate, although both directions are open at this
    // point.
    QTest::keyClick(local, Qt::Key_Up, Qt::AltModifier);
    EXPECT_TRUE(shownText(local).contains("Local second"));
    // Two links, three button clicks, Alt+Left and Alt+Right make 7 loads; Alt+Up adds none.
    ASSERT_EQ(whileLoading.size(), 7);
    for (const Navigation &n : whileLoading)
        EXPECT_FALSE(n.back || n.forward);
}

// Online pages arrive through the event loop, so each step waits for the new text before it looks
// at the buttons; until then they may still be in their loading state.
TEST_F(HelpViewerTest, OnlineLinksAndGoingBackUseTheOnlineViewer)
{
    winHelpViewer &w = openFromHelpCommand();
    HelpPageViewer *remote = w.HTMLViewerRemote();
    ASSERT_TRUE(waitForText(remote, "Online guide"));
    expectState(w, false, false);
    emit remote->anchorClicked(QUrl("second.htm"));
    ASSERT_TRUE(waitForText(remote, "Online second"));
    EXPECT_EQ(server.requests(guidePath + "second.htm"), 1);
    expectState(w, true, false);
    click(w.myButtonBack());
    ASSERT_TRUE(waitForText(remote, "Online guide"));
    expectState(w, false, true);
    click(w.myButtonForward());
    ASSERT_TRUE(waitForText(remote, "Online second"));
    // Going back and forth shows what was fetched.
    EXPECT_EQ(server.requests(guidePath), 1);
    EXPECT_EQ(server.requests(guidePath + "second.htm"), 1);
    // A fall-back to the local pages would show here, as local mode or as a page loaded in the
    // local viewer.
    EXPECT_FALSE(w.usingLocalMode());
    EXPECT_EQ(w.HTMLViewerLocal()->pagesLoaded(), 0);
}

// DocumentBegin marks the start of a load, so a count of zero means that none of the links began
// one. Both viewers are tried, each with links that its own source does not cover.
TEST_F(HelpViewerTest, LinksOutsideTheirSourceAreNotFollowed)
{
    winHelpViewer &w = openFromHelpCommand();
    HelpPageViewer *remote = w.HTMLViewerRemote();
    ASSERT_TRUE(waitForText(remote, "Online guide"));
    // Made once the guide is shown, so that page's own load is not counted.
    QSignalSpy begun(remote, &HelpPageViewer::DocumentBegin);
    for (const char *link : {"javascript:alert(1)", "file:///etc/passwd", "ftp://127.0.0.1/x", "data:text/html,hi"})
        emit remote->anchorClicked(QUrl(link));
    EXPECT_EQ(begun.count(), 0);

    w.useLocalMode(true);
    HelpPageViewer *local = w.HTMLViewerLocal();
    // Made after the switch to local mode, so the load of the index page stays out of the count.
    QSignalSpy localBegun(local, &HelpPageViewer::DocumentBegin);
    // The file really exists, so a refusal cannot be mistaken for a missing page. From
    // resources/HTML the relative link climbs two folders to dir and names the same file as the
    // absolute one.
    helptest::writeFile(dir.filePath("outside.htm"), helptest::page("Outside"));
    for (const QUrl &link : {QUrl("../../outside.htm"), QUrl::fromLocalFile(dir.filePath("outside.htm")),
                             server.url(guidePath), QUrl("javascript:alert(1)")})
        emit local->anchorClicked(link);
    EXPECT_EQ(localBegun.count(), 0);
    EXPECT_TRUE(shownText(local).contains("Local index"));
}

TEST_F(HelpViewerTest, PicturesPastThePixelLimitAreNotDecoded)
{
    // The first claims 400 million pixels. The second claims just 90,000 but is 9000 along one
    // side, so a long side has to be refused even where the area is small.
    EXPECT_TRUE(HelpPageViewer::decodeLimited(pngClaiming(20000, 20000)).isNull());
    EXPECT_TRUE(HelpPageViewer::decodeLimited(pngClaiming(9000, 10)).isNull());
    // The counterpart: a small, complete picture must still come through at its full size.
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "png").write(small));
    EXPECT_EQ(HelpPageViewer::decodeLimited(buffer.data()).size(), QSize(40, 30));

    // A page that shows such a picture opens, without it, online and locally.
    helptest::writeFile(resources("HTML/huge.png"), pngClaiming(20000, 20000));
    // Replaces the index page that SetUp wrote, and has to happen before the window opens and
    // loads it.
    helptest::writeFile(resources("HTML/index.htm"), helptest::page("Local index", "<img src=\"huge.png\">"));
    server.setPage(guidePath + "huge.png", pngClaiming(20000, 20000), "image/png");
    server.setPage(guidePath, helptest::page("Online guide", "<img src=\"huge.png\">"));
    winHelpViewer &w = openFromHelpCommand();
    ASSERT_TRUE(waitForText(w.HTMLViewerRemote(), "Online guide"));
    // The page's text can be shown before its picture is asked for; waiting for the request makes
    // sure that the picture took part.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests(guidePath + "huge.png") == 1; }, 120000));
    w.useLocalMode(true);
    EXPECT_TRUE(shownText(w.HTMLViewerLocal()).contains("Local index"));
    // A picture left out does not count as a failed guide, so no alert may appear on either side.
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(HelpViewerTest, PlacementIsRestoredAndKept)
{
    // A fixed display area makes the expected places independent of the screen the test runs on.
    // The guard below lifts it again, also when an ASSERT leaves the test early.
    modV4Globals::setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1600, 1000)});
    const auto resetAreas = qScopeGuard([] { modV4Globals::setDisplayAreasForTesting(std::nullopt); });
    // Naming std::pair in the first element lets the list's type be deduced; the other elements
    // are then built as the same type.
    for (const auto &[key, value] : {std::pair{"winHelpLeft", 200}, {"winHelpTop", 150}, {"winHelpWidth", 800},
                                     {"winHelpHeight", 500}})
        prefs().putIntegerPref(key, value);
    winHelpViewer &w = openFromHelpCommand();
    EXPECT_EQ(w.geometry(), QRect(200, 150, 800, 500));
    // The viewers fill the content area below the band of 48.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.HTMLViewerRemote()->width() == w.content()->width(); }, 120000));
    // The height is the content's less 47, not 48, so a viewer ends one pixel below the content:
    // at a content height of 500 it is 453 high and ends at 48 + 453 = 501.
    EXPECT_EQ(w.HTMLViewerRemote()->geometry(), QRect(0, 48, w.content()->width(), w.content()->height() - 47));
    EXPECT_EQ(w.HTMLViewerLocal()->geometry(), w.HTMLViewerRemote()->geometry());
    EXPECT_EQ(w.myButtonBack()->geometry(), QRect(65, 8, 25, 25));
    EXPECT_EQ(w.ZirconSwitch1()->geometry(), QRect(112, 14, 95, 16));

    w.setGeometry(300, 220, 700, 450);
    // The new place may be stored after setGeometry has returned, so the width is waited for; the
    // other three values are read once it is there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prefs().getPref("winHelpWidth").toInt() == 700; }, 120000));
    EXPECT_EQ(prefs().getPref("winHelpLeft").toInt(), 300);
    EXPECT_EQ(prefs().getPref("winHelpTop").toInt(), 220);
    EXPECT_EQ(prefs().getPref("winHelpHeight").toInt(), 450);
}

// Left on a larger display, it comes back on a smaller one beside the control window as
// wide as the room there allows, never a strip its words break in; the place stored on
// the larger display stays stored. One stored narrower than the page reads at (as a
// cramped display once left it) opens at least that wide.
TEST_F(HelpViewerTest, APlaceFromALargerDisplayComesBackUsableAndStaysStored)
{
    constexpr int kNarrowestReadable = 400;
    modV4Globals::setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1024, 768)});
    const auto resetAreas = qScopeGuard([] { modV4Globals::setDisplayAreasForTesting(std::nullopt); });
    // Borders aside, this window covers x from 100 to 456 and leaves 567 of the 1024 pixels on its
    // right, too few for the stored width of 882. The help window therefore has to become narrower
    // as well as move.
    support::ControlWindowStandIn control(QRect(100, 150, 357, 600));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control.window()));
    for (const auto &[key, value] : {std::pair{"winHelpLeft", 1000}, {"winHelpTop", 600}, {"winHelpWidth", 882},
                                     {"winHelpHeight", 485}})
        prefs().putIntegerPref(key, value);
    winHelpViewer &w = openFromHelpCommand();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(150);
    const QRect frame = w.frameGeometry(), controlFrame = control.window().frameGeometry();
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_FALSE(frame.intersects(controlFrame)) << frame.x() << "," << frame.y() << " " << frame.width();
    // QRect::right() is the last pixel inside, hence the extra 1. With right() at 456 the room is
    // 1024 - 456 - 1 = 567, and less 8 and 2 * 4 it is 551, from which the help window's own
    // borders still go.
    EXPECT_GE(w.width(), 1024 - controlFrame.right() - 1 - 8 - 2 * 4 - (frame.width() - w.width()))
        << "narrower than the room beside the control window";
    EXPECT_EQ(prefs().getPref("winHelpWidth").toInt(), 882);
    EXPECT_EQ(prefs().getPref("winHelpLeft").toInt(), 1000);
    w.close();
    // Carries out at once a deletion that closing has posted, so that the next opening builds a
    // new window and reads the place stored below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    modV4Globals::setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1600, 1000)});
    for (const auto &[key, value] : {std::pair{"winHelpLeft", 600}, {"winHelpTop", 200}, {"winHelpWidth", 92},
                                     {"winHelpHeight", 485}})
        prefs().putIntegerPref(key, value);
    winHelpViewer &again = openFromHelpCommand();
    EXPECT_GE(again.width(), kNarrowestReadable);
    // Only the width is corrected: the control window ends well left of 600, so the stored corner
    // can stay.
    EXPECT_EQ(again.geometry().topLeft(), QPoint(600, 200));
}

TEST_F(HelpViewerTest, APlacementOffEveryScreenIsPulledBack)
{
    modV4Globals::setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1600, 1000)});
    const auto resetAreas = qScopeGuard([] { modV4Globals::setDisplayAreasForTesting(std::nullopt); });
    for (const auto &[key, value] : {std::pair{"winHelpLeft", 9000}, {"winHelpTop", -7000}, {"winHelpWidth", 700},
                                     {"winHelpHeight", 400}})
        prefs().putIntegerPref(key, value);
    winHelpViewer &w = openFromHelpCommand();
    // Asks for an overlap only, not for the whole window to be inside the display.
    EXPECT_TRUE(QRect(0, 0, 1600, 1000).intersects(w.geometry())) << w.geometry().x() << "," << w.geometry().y();
}

// SetUp's new store holds no place for the window, so the default one is used. The control window
// leaves 1600 - 357 = 1243 pixels on its right, enough for the form at full size.
TEST_F(HelpViewerTest, AFirstOpeningIsSeenWholeAndClearOfTheControlWindow)
{
    modV4Globals::setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1600, 1000)});
    const auto resetAreas = qScopeGuard([] { modV4Globals::setDisplayAreasForTesting(std::nullopt); });
    support::ControlWindowStandIn control(QRect(0, 50, 357, 741));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control.window()));
    winHelpViewer &w = openFromHelpCommand();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect frame = w.frameGeometry();
    EXPECT_TRUE(QRect(0, 0, 1600, 1000).contains(frame)) << frame.x() << "," << frame.y();
    EXPECT_FALSE(frame.intersects(control.window().frameGeometry())) << frame.x() << "," << frame.y();
    EXPECT_EQ(w.content()->size(), QSize(668, 380)) << "the form's size";
}

TEST_F(HelpViewerTest, WithoutAPreferencesStoreItOpensOnlineAndKeepsNothing)
{
    // From here on prefs() must not be called, as it dereferences this pointer; TearDown puts the
    // earlier store back.
    modV4Globals::gThePrefs.reset();
    winHelpViewer &w = openFromHelpCommand();
    // Opening returns while the window is still in online mode; the alert and the switch need the
    // event loop to run.
    EXPECT_FALSE(w.usingLocalMode());
    // No server is known without the store: the local pages follow the alert.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.usingLocalMode(); }, 120000));
    EXPECT_EQ(alerts, QStringList{onlineAlert("No online help server is set.")});
}

TEST_F(HelpViewerTest, AnOnlineStyleSheetAppliesOnceItHasCome)
{
    server.setPage(guidePath + "guide.css", "h1 { color: #ff0000; }", "text/css");
    server.setPage(guidePath, "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"guide.css\"></head>"
                              "<body><h1>Online guide</h1></body></html>");
    winHelpViewer &w = openFromHelpCommand();
    HelpPageViewer *remote = w.HTMLViewerRemote();
    // charFormat() describes the character before the cursor, so the cursor first steps over the
    // heading's first letter. The colour is polled because the sheet may arrive after the page is
    // shown.
    const auto headingColour = [&] {
        QTextCursor c(remote->document());
        c.movePosition(QTextCursor::NextCharacter);
        return c.charFormat().foreground().color();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return headingColour() == QColor(0xff, 0, 0); }, 120000));
    EXPECT_TRUE(shownText(remote).contains("Online guide"));
    // Applying the sheet must neither add a step to the history nor fetch the page a second time.
    EXPECT_FALSE(remote->CanGoBack());
    EXPECT_EQ(server.requests(guidePath), 1);
    EXPECT_EQ(server.requests(guidePath + "guide.css"), 1);
}
