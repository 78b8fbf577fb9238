// Which source the help window opens with, switching between them, and the
// fall-back to the local pages when the online guide cannot be had.
#include "HelpViewerTestSupport.h"

using helptest::HelpViewerTest;

TEST_F(HelpViewerTest, FirstOpenWithNoKeyIsOnline)
{
    winHelpViewer &w = openFromHelpCommand();
    EXPECT_EQ(w.windowTitle(), "Quorvel Help");
    EXPECT_FALSE(w.usingLocalMode());
    EXPECT_TRUE(w.ZirconSwitch1()->Value());
    EXPECT_TRUE(w.HTMLViewerRemote()->isVisible());
    EXPECT_FALSE(w.HTMLViewerLocal()->isVisible());
    // The page comes through the event loop, so the text is awaited first; the request and URL
    // checks below would otherwise run too early.
    ASSERT_TRUE(waitForText(w.HTMLViewerRemote(), "Online guide"));
    EXPECT_EQ(w.HTMLViewerRemote()->currentUrl(), server.url(guidePath));
    EXPECT_EQ(server.requests(guidePath), 1);
    // The hidden viewer is not filled ahead of time: its page waits until the local side is asked
    // for.
    EXPECT_EQ(w.HTMLViewerLocal()->pagesLoaded(), 0);
    EXPECT_EQ(prefs().getPref("winHelp_UseLocal"), QVariant(false));
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));

    // The switch's form captions never show: the open gave it the help window's.
    EXPECT_EQ(w.ZirconSwitch1()->LeftSideCaption(), "Online");
    EXPECT_EQ(w.ZirconSwitch1()->RightSideCaption(), "Local");
    EXPECT_EQ(w.ZirconSwitch1()->drawnRect().height(), 16);
    // Centred in a width of 95 with integer division: a drawn width of 40, for example, would put
    // the left edge at 55 / 2 = 27.
    EXPECT_EQ(w.ZirconSwitch1()->drawnRect().left(), (95 - w.ZirconSwitch1()->drawnRect().width()) / 2);
}

TEST_F(HelpViewerTest, StoredLocalLoadsTheLocalPageOnceThoughTheSwitchReenters)
{
    prefs().putPref("winHelp_UseLocal", true);
    winHelpViewer &w = openFromHelpCommand();
    EXPECT_EQ(w.windowTitle(), "Quorvel Help [LOCAL]");
    EXPECT_TRUE(w.usingLocalMode());
    EXPECT_FALSE(w.ZirconSwitch1()->Value());
    EXPECT_TRUE(w.HTMLViewerLocal()->isVisible());
    EXPECT_FALSE(w.HTMLViewerRemote()->isVisible());
    EXPECT_TRUE(shownText(w.HTMLViewerLocal()).contains("Local index"));
    // A second load started by the switch's own change signal would make this 2.
    EXPECT_EQ(w.HTMLViewerLocal()->pagesLoaded(), 1);
    // Both viewers fill the same rectangle, so changing sides is a matter of which one is visible.
    EXPECT_EQ(w.HTMLViewerLocal()->geometry(), w.HTMLViewerRemote()->geometry());
    // Lets the event loop run, so that a stray fetch would have time to reach the server before
    // the count is read.
    QTest::qWait(50);
    EXPECT_EQ(server.requests(guidePath), 0);
    EXPECT_EQ(prefs().getPref("winHelp_UseLocal"), QVariant(true));
}

TEST_F(HelpViewerTest, TheActiveSideReloadsNothing)
{
    prefs().putPref("winHelp_UseLocal", true);
    winHelpViewer &w = openFromHelpCommand();
    // Changed behind the window's back: with true still stored, the preference check below would
    // pass whether or not useLocalMode wrote anything.
    prefs().putPref("winHelp_UseLocal", false);
    w.useLocalMode(true);
    EXPECT_EQ(w.HTMLViewerLocal()->pagesLoaded(), 1);
    EXPECT_EQ(w.windowTitle(), "Quorvel Help [LOCAL]");
    EXPECT_EQ(prefs().getPref("winHelp_UseLocal"), QVariant(true)) << "stored again";

    // The user flips the switch to Online: one fetch; choosing Online again fetches nothing.
    QTest::mouseClick(w.ZirconSwitch1(), Qt::LeftButton, {}, w.ZirconSwitch1()->drawnRect().center());
    // The mode has changed by the time the click returns, while the online page is still on its
    // way and has to be awaited.
    EXPECT_FALSE(w.usingLocalMode());
    EXPECT_EQ(w.windowTitle(), "Quorvel Help");
    ASSERT_TRUE(waitForText(w.HTMLViewerRemote(), "Online guide"));
    w.useLocalMode(false);
    // A wrongly repeated fetch would start asynchronously, so the count is read after a pause
    // rather than straight after the call.
    QTest::qWait(50);
    EXPECT_EQ(server.requests(guidePath), 1);
    EXPECT_EQ(w.HTMLViewerRemote()->pagesLoaded(), 1);
    EXPECT_EQ(w.HTMLViewerLocal()->pagesLoaded(), 1);

    // The Help command on the open window brings it forward and loads nothing.
    EXPECT_EQ(&openFromHelpCommand(), &w);
    QTest::qWait(50);
    EXPECT_EQ(server.requests(guidePath), 1);
    EXPECT_EQ(w.HTMLViewerRemote()->pagesLoaded(), 1);
}

TEST_F(HelpViewerTest, AStoredModeOfAnotherKindReadsAsOnline)
{
    // A string, not a bool. QVariant would convert "true" to true, so this tells a check of the
    // stored type from a mere conversion.
    prefs().putPref("winHelp_UseLocal", QString("true"));
    winHelpViewer &w = openFromHelpCommand();
    EXPECT_FALSE(w.usingLocalMode());
    EXPECT_EQ(w.windowTitle(), "Quorvel Help");
    // Opening has also replaced the string with a proper bool.
    EXPECT_EQ(prefs().getPref("winHelp_UseLocal"), QVariant(false));
}

// Each way the online guide fails: one alert that says what happened, then the
// local pages. The time-out cases wait this long, the others as long as a loaded
// machine may need to tell their reason (0.4 s read a slow handshake as a time-out).
constexpr std::chrono::milliseconds kShortTimeout{400};
// One row of the table below: arrange sets up the failure before the window opens, and reason is
// the text the alert must then carry.
struct OnlineFailure {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest demands.
    const char *name;
    // The server in the clear, the help server, the preferences.
    std::function<void(testnet::TestHttpServer &, testnet::TestHttpServer &, tqXMLPrefs &)> arrange;
    // May hold the mark "<server>", which the test replaces with the host and port of the running
    // server, as these are not known when the table is written.
    QString reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OnlineFailure; without it a failing case is printed as raw bytes.
void PrintTo(const OnlineFailure &f, std::ostream *os) { *os << f.name; }

class HelpViewerFallbackTest : public helptest::HelpViewerTest, public ::testing::WithParamInterface<OnlineFailure> {};

TEST_P(HelpViewerFallbackTest, OneAlertThenTheLocalPages)
{
    // The Source switch as the user sees it under the alert: on the side the alert names.
    std::optional<bool> onlineUnderTheAlert;
    // Wraps the fixture's presenter: it notes the switch's position at the moment of the alert,
    // then passes the request on so that it is still logged in alerts.
    const auto seeing =
        std::make_shared<modV4Globals::AlertPresenterFunction>([&](const modV4Globals::AlertRequest &r) {
            // With no window yet the optional stays empty, which the later comparison with false
            // also counts as a failure.
            if (const winHelpViewer *shown = winHelpViewer::existing())
                onlineUnderTheAlert = shown->ZirconSwitch1()->Value();
            return alertLog->present(r);
        });
    // Installed before the window opens, since the alert may come at any point from then on.
    // Declared after the optional the lambda writes to, so it is destroyed before it.
    const modRoles::ScopedRole<modV4Globals::ifAlertPresenter> seeingRole{seeing};
    GetParam().arrange(plain, server, prefs());
    winHelpViewer &w = openFromHelpCommand();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.usingLocalMode(); }, 120000)) << qPrintable(alerts.join('\n'));
    EXPECT_EQ(onlineUnderTheAlert, std::optional<bool>(false)) << "the switch reads Online under the alert";
    // Compares the whole list, so a missing alert, a second one or other wording all fail.
    EXPECT_EQ(alerts, QStringList{onlineAlert(QString(GetParam().reason).replace("<server>", server.hostAndPort()))});
    EXPECT_EQ(plain.requests("/guide"), 0) << "nothing is fetched in the clear";
    EXPECT_EQ(w.windowTitle(), "Quorvel Help [LOCAL]");
    EXPECT_FALSE(w.ZirconSwitch1()->Value());
    // Drawn on its "Local" side once it has slid there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bluePixels(w.ZirconSwitch1()->grab().toImage()) == 0; }, 120000));
    EXPECT_TRUE(w.HTMLViewerLocal()->isVisible());
    EXPECT_FALSE(w.HTMLViewerRemote()->isVisible());
    EXPECT_TRUE(shownText(w.HTMLViewerLocal()).contains("Local index"));
    // The fall-back is stored like a choice of the user's, so the next open would start on the
    // local pages.
    EXPECT_EQ(prefs().getPref("winHelp_UseLocal"), QVariant(true));

    // A later error of the online viewer asks nothing.
    emit w.HTMLViewerRemote()->Error(-1, "late");
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(w.usingLocalMode());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpViewerFallbackTest,
    ::testing::Values(
        OnlineFailure{"NoServerSet", [](auto &, auto &, tqXMLPrefs &p) { p.putPref("winHelp_Server", QString()); },
                      "No online help server is set."},
        OnlineFailure{"Refused",
                      [](auto &, auto &, tqXMLPrefs &p) {
                          // A host and port with no path, the form that the ServerWithAPath case
                          // departs from.
                          p.putPref("winHelp_Server",
                                    QString("127.0.0.1:%1").arg(testnet::TestHttpServer::refusedPort()));
                      },
                      "Please check your internet connection."},
        OnlineFailure{"NotFound",
                      [](auto &, testnet::TestHttpServer &s, auto &) {
                          // The body "gone" must not turn up in the alert, which gives the status
                          // alone.
                          s.setPage(modHelpSources::kOnlinePath, "gone", "text/html", 404);
                      },
                      "The help server could not give the page (HTTP 404)."},
        OnlineFailure{"StalledPastTheTimeout",
                      [](auto &, testnet::TestHttpServer &s, auto &) {
                          // Set before the window opens and starts its fetch; the 400 ms show up
                          // in the alert as "0.4 seconds".
                          winHelpViewer::setTransferTimeoutForTesting(kShortTimeout);
                          // Here the server is reached and the page is what fails to come, hence a
                          // different reason from the case below, where no secure connection is
                          // made.
                          s.setStall(modHelpSources::kOnlinePath);
                      },
                      "The help server was too slow: the page did not come within 0.4 seconds. Please try again "
                      "later."},
        OnlineFailure{"NoSecureConnectionWithinTheTimeout",
                      [](auto &, auto &, tqXMLPrefs &p) {
                          winHelpViewer::setTransferTimeoutForTesting(kShortTimeout);
                          // Static because the window connects after this lambda has returned: a
                          // plain local would be gone by then, and the port with it.
                          static testnet::SilentPort silent;
                          p.putPref("winHelp_Server", QString("127.0.0.1:%1").arg(silent.port()));
                      },
                      "The help server did not answer within 0.4 seconds. Please check your internet connection."},
        OnlineFailure{"TenMegabytes",
                      [](auto &, testnet::TestHttpServer &s, auto &) {
                          // 10,485,760 bytes, 40 times the 256 KB named in the alert.
                          s.setPage(modHelpSources::kOnlinePath, QByteArray(10 * 1024 * 1024, 'x'));
                      },
                      "The help page is larger than 256 KB."},
        OnlineFailure{"UntrustedCertificate",
                      [](auto &, auto &, tqXMLPrefs &p) { p.putPref("winHelp_ServerCAFile", QString()); },
                      "The help server's certificate could not be verified, so it was not trusted."},
        OnlineFailure{"ServerWithAPath",
                      [](auto &, testnet::TestHttpServer &s, tqXMLPrefs &p) {
                          p.putPref("winHelp_Server", s.hostAndPort() + "/elsewhere");
                      },
                      "The online help server that is set (\"<server>/elsewhere\") is not a host name with an "
                      "optional port."},
        OnlineFailure{"RedirectedToPlainHttp",
                      [](testnet::TestHttpServer &plain, testnet::TestHttpServer &s, auto &) {
                          // The target is the clear server's page whose requests the test counts,
                          // so following the redirect would show there as well as in the alert.
                          s.setRedirect(modHelpSources::kOnlinePath, plain.url("/guide").toString());
                      },
                      "The help server sent the page on to an address that is not secure (not https); it was not "
                      "followed."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HelpViewerTest, LocalAskedWhileTheLocalPagesAreMissingStaysOnline)
{
    // Removed before the open, because the stored mode makes the window try the local pages at
    // once.
    QDir(resources("HTML")).removeRecursively();
    prefs().putPref("winHelp_UseLocal", true);
    winHelpViewer &w = openFromHelpCommand();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith("Sorry. Local documentation is not available.|")) << qPrintable(alerts[0]);
    EXPECT_FALSE(w.usingLocalMode());
    EXPECT_EQ(w.windowTitle(), "Quorvel Help");
    EXPECT_TRUE(w.ZirconSwitch1()->Value());
    EXPECT_TRUE(w.HTMLViewerRemote()->isVisible());
    ASSERT_TRUE(waitForText(w.HTMLViewerRemote(), "Online guide"));
    // The stored true is overwritten with the side really shown, so the next open does not repeat
    // the alert.
    EXPECT_EQ(prefs().getPref("winHelp_UseLocal"), QVariant(false));

    // The user flips to Local: the same alert, and the switch is back on Online.
    QTest::mouseClick(w.ZirconSwitch1(), Qt::LeftButton, {}, w.ZirconSwitch1()->drawnRect().center());
    // Checked without waiting: the alert is raised, and the switch put back, within the click
    // itself.
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_TRUE(w.ZirconSwitch1()->Value());
    EXPECT_FALSE(w.usingLocalMode());
    EXPECT_TRUE(w.HTMLViewerRemote()->isVisible());
    QTest::qWait(50);
    // Still the one fetch from the open: a refused change to Local leaves the online page as it
    // was and does not load it again.
    EXPECT_EQ(server.requests(guidePath), 1);
    EXPECT_EQ(prefs().getPref("winHelp_UseLocal"), QVariant(false));
}

TEST_F(HelpViewerTest, AnOnlinePageArrivingAfterTheSwitchToLocalIsDropped)
{
    // The answer is handed over by the event loop: it cannot be in before the switch.
    winHelpViewer &w = openFromHelpCommand();
    // Connected after the open but before the event loop runs again, so no signal of the page's
    // arrival can be missed.
    QSignalSpy remoteDone(w.HTMLViewerRemote(), &HelpPageViewer::DocumentComplete);
    QSignalSpy remoteError(w.HTMLViewerRemote(), &HelpPageViewer::Error);
    w.useLocalMode(true);
    EXPECT_TRUE(w.usingLocalMode());
    // Long enough for a page from 127.0.0.1 (a few milliseconds) to have come.
    QTest::qWait(300);
    // Neither signal may come: a dropped fetch reported as an error could set off the fall-back
    // and its alert.
    EXPECT_EQ(remoteDone.count() + remoteError.count(), 0);
    EXPECT_TRUE(w.usingLocalMode());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(w.windowTitle(), "Quorvel Help [LOCAL]");
}

TEST_F(HelpViewerTest, ProgressBelowAHundredChangesNothing)
{
    winHelpViewer &w = openFromHelpCommand();
    ASSERT_TRUE(waitForText(w.HTMLViewerRemote(), "Online guide"));
    // Emitted by hand with no local page loading, so the window's reaction to the signal is tested
    // alone: 99 leaves the mode as it is, 100 makes it local.
    emit w.HTMLViewerLocal()->DocumentProgressChanged("x", 99);
    EXPECT_FALSE(w.usingLocalMode());
    EXPECT_EQ(w.windowTitle(), "Quorvel Help");
    emit w.HTMLViewerLocal()->DocumentProgressChanged("x", 100);
    EXPECT_TRUE(w.usingLocalMode());
    EXPECT_EQ(w.windowTitle(), "Quorvel Help [LOCAL]");
    // An error from the local viewer raises no alert, unlike a first failure of the online one.
    emit w.HTMLViewerLocal()->Error(1, "ignored");
    EXPECT_TRUE(alerts.isEmpty());
}
