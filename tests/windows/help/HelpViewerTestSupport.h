/*
 * Gives each help window test surroundings of its own and reads back what the window shows. SetUp
 * points the resources variable, the preferences and the server's pages at test data; a test then
 * adjusts pages or preferences, opens the window with openFromHelpCommand and waits for text in a
 * viewer. That order matters, because the window picks its source and place as it opens. The
 * variable, the preferences pointer and the transfer time-out are process-wide, so TearDown resets
 * them after deleting the window.
 */
#pragma once
// The help window's tests: a resources folder of their own (the program's icons, and
// help pages the test writes or leaves out), a preferences store, the alerts written
// down, and the HTTPS test server as the help server.
#include "TestHttpServer.h"
#include "app/commands/HelpCommands.h"
#include "controls/myButton.h"
#include "foundation/modResources.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include "foundation/tqXMLPrefs.h"
#include "platform/widgets/ZirconSwitch.h"
#include "windows/about/clsStartupWindowsRole.h"
#include "windows/help/HelpSources.h"
#include "windows/help/winHelpViewer.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace helptest {

// Makes missing parent folders and replaces an existing file. A failed ASSERT leaves only this
// function: the test is marked as failed, but the caller goes on.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
    f.write(bytes);
}

// The heading is also the text that tests search for. Both arguments go in as raw HTML, so links
// can carry any markup, such as an img tag.
inline QByteArray page(const QByteArray &heading, const QByteArray &links = {})
{
    return "<html><head><title>" + heading + "</title></head><body><h1>" + heading + "</h1>" + links +
           "</body></html>";
}

class HelpViewerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    testnet::TestHttpServer server;
    // A server in the clear, where links and redirects may point.
    testnet::TestHttpServer plain{testnet::TestHttpServer::Scheme::Http};
    QStringList alerts;
    // Writes each alert down as "message|explanation", with " (stop)" added for a stop alert.
    // onlineAlert builds the same form, so the two can be compared directly.
    std::shared_ptr<modV4Globals::AlertPresenterFunction> alertLog =
        std::make_shared<modV4Globals::AlertPresenterFunction>([this](const modV4Globals::AlertRequest &r) {
            alerts << QString("%1|%2%3").arg(r.message, r.explanation, r.stop ? " (stop)" : "");
            return 1;
        });
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> alertRole{alertLog};
    modRoles::ScopedRole<ifStartupWindowsRole> startupRole{std::make_shared<clsStartupWindowsRole>()};
    // Taken when the fixture is constructed, before SetUp replaces the global store.
    std::shared_ptr<tqXMLPrefs> oldPrefs = modV4Globals::gThePrefs;
    // Has to end in a slash, since tests append names such as second.htm and the pages' relative
    // links must resolve to the same addresses.
    QString guidePath = modHelpSources::kOnlinePath;

    // The alert of a failed online guide, saying what happened.
    static QString onlineAlert(const QString &reason = "Please check your internet connection.")
    {
        return "Sorry. Online documentation is not available.|" + reason + "\nSwitching to local documentation.";
    }

    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        // Asked for before the variable below redirects the resources folder, while the program's
        // own icons can still be found.
        const QString icons = QDir(modResources::resourcesFolder()).filePath("ButtonPDFs");
        QDir(dir.path()).mkpath("resources");
        ASSERT_TRUE(QFile::link(icons, resources("ButtonPDFs")));
        qputenv("QUORVEL_RESOURCES", resources().toUtf8());
        writeLocalPages();
        modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.filePath("prefs"), QString(), "prefs");
        prefs().putPref(modHelpSources::kServerKey, server.hostAndPort());
        prefs().putPref(modHelpSources::kServerCAFileKey, server.caFile());
        server.setPage(guidePath, page("Online guide", "<a href=\"second.htm\">Second</a>"));
        server.setPage(guidePath + "second.htm", page("Online second"));
        plain.setPage("/guide", page("Plain guide"));
        // Far above what a secure fetch from this machine takes even under the sanitizers
        // beside a loaded suite; the cases about the time-out shorten it for themselves.
        winHelpViewer::setTransferTimeoutForTesting(std::chrono::seconds(20));
    }

    void TearDown() override
    {
        // The window goes first, while the test's preferences and resources are still in place.
        // Deleting null does nothing, so a test may also have closed it.
        delete winHelpViewer::existing();
        winHelpViewer::setTransferTimeoutForTesting(std::nullopt);
        qunsetenv("QUORVEL_RESOURCES");
        modV4Globals::gThePrefs = oldPrefs;
    }

    // Without a name it returns the folder itself.
    QString resources(const QString &name = {}) const
    {
        const QString root = dir.filePath("resources");
        return name.isEmpty() ? root : QDir(root).filePath(name);
    }

    // The pages form a chain, index to second to third, long enough to go back twice.
    void writeLocalPages()
    {
        writeFile(resources("HTML/index.htm"), page("Local index", "<a href=\"second.htm\">Second</a>"));
        writeFile(resources("HTML/second.htm"), page("Local second", "<a href=\"third.htm\">Third</a>"));
        writeFile(resources("HTML/third.htm"), page("Local third"));
    }

    tqXMLPrefs &prefs() { return *modV4Globals::gThePrefs; }

    // The window as the Help menu's command opens it.
    winHelpViewer &openFromHelpCommand()
    {
        EXPECT_TRUE(modMenuCommands::showHelp());
        winHelpViewer *window = winHelpViewer::existing();
        EXPECT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        return *window;
    }

    static QString shownText(const HelpPageViewer *viewer) { return viewer->toPlainText(); }

    // The event loop runs during the wait, so replies and timers proceed. It returns once the text
    // is there, so only a failing test uses up the limit.
    static bool waitForText(const HelpPageViewer *viewer, const QString &text, int ms = 120000)
    {
        return QTest::qWaitFor([&] { return viewer->toPlainText().contains(text); }, ms);
    }

    // Counts pixels less than 30 away from (23, 125, 242) in each channel, so red may be 0 to 52,
    // green 96 to 154 and blue 213 to 255.
    static int bluePixels(const QImage &image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - 0x17) < 30 && std::abs(c.green() - 0x7D) < 30 && std::abs(c.blue() - 0xF2) < 30;
            }
        return n;
    }

    static QColor colour(const QLabel *label) { return label->palette().color(QPalette::WindowText); }
};

}  // namespace helptest
