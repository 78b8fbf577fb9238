// Release notes: the page an address at the notes' start names, fetched from an
// HTTPS server of the test's own, with the notes' own text standing in for a page
// that cannot be had (never the failure's text); the notes viewer's one-shot load
// permit; links aimed at a new window opened outside the program, web pages only.
#include "UpdateWindowSupport.h"
#include "UrlCatcher.h"
#include "update/window/DiriReleaseNotes.h"
#include "update/window/DiriUpdateFetches.h"

#include <QDesktopServices>

#include <optional>

using namespace updatewindowtest;
using testnet::TestHttpServer;

namespace {

// Tests release notes in two layers. The first fixture works without a window: process() reads the
// notes for a leading address, fetches that page when there is one, and lets ProcessReleaseNotes
// choose between the page and the notes' own text. The second opens the real window and acts on
// its notes viewer, with the desktop's link handlers replaced by a catcher that records what would
// have been opened. Both take the server and the window helpers from the shared base class.
class ReleaseNotes : public UpdateWindowTest {
protected:
    // The notes as the window shows them once their page's transfer (when they name a
    // page) has ended.
    QString process(const QString &notes)
    {
        const Diri::ReleaseNotesPage page = Diri::ReadReleaseNotes(notes);
        // Without an address there is nothing to transfer, so an empty outcome is passed on.
        if (page.address.isEmpty())
            return Diri::ProcessReleaseNotes(page, {});
        // The CA file lets the transfer accept the test server's certificate. The one-second
        // time-out keeps the stalled page from holding up the test.
        Diri::UpdateFetchSource source;
        source.caFile = server.caFile();
        source.timeoutSeconds = 1;
        std::optional<Diri::CheckTransfer::Outcome> fetched;
        // The transfer is declared after the variable its callback writes to, so it is destroyed
        // first and cannot report into a dead object, even when the wait below gives up. It must
        // stay in scope while the wait runs the event loop.
        const Diri::CheckTransfer transfer(Diri::UpdateFetchRequest(page.address, source, Diri::kMaxReleaseNotesBytes),
                                           [&](const Diri::CheckTransfer::Outcome &outcome) { fetched = outcome; });
        if (!QTest::qWaitFor([&] { return fetched.has_value(); }, 60000))
            return QStringLiteral("(the transfer never ended)");
        return Diri::ProcessReleaseNotes(page, *fetched);
    }
};

TEST_F(ReleaseNotes, NotesWithoutALeadingAddressStayAsTheyAre)
{
    struct Case {
        QString notes;
        QString shown;
    };
    const QString noInfo = QStringLiteral("<b>NO UPDATE INFORMATION</b>");
    // Notes without visible text give the fixed notice, while other notes keep their outer blanks.
    // An address counts only as the first thing on the first line with a line break after it: the
    // last three cases lack the break, start with a line break, or have a word in front.
    const Case cases[] = {
        {"", noInfo},
        {" \n\t ", noInfo},
        {"  <p>Fixed</p>\n", "  <p>Fixed</p>\n"},
        {"https://127.0.0.1:1/notes.html", "https://127.0.0.1:1/notes.html"},  // no line break after it
        {"\nhttps://127.0.0.1:1/notes.html\nrest", "\nhttps://127.0.0.1:1/notes.html\nrest"},
        {"Text https://127.0.0.1:1/n\nrest", "Text https://127.0.0.1:1/n\nrest"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(process(c.notes), c.shown) << c.notes.toStdString();
    EXPECT_EQ(server.requests("/notes.html"), 0);
}

TEST_F(ReleaseNotes, AnAddressLineOrCommentIsReplacedByItsPage)
{
    server.setPage("/notes.html", "<p>From the server</p>");
    const QString page = "<p>From the server</p>";
    const QString address = https("/notes.html");
    // The blanks and the carriage return between the address and the line feed are not taken as
    // part of the address.
    EXPECT_EQ(process(address + "  \r\n<p>own</p>"), page);
    // mid(5) drops the lower-case "https" and keeps the rest from "://" on. The two leading spaces
    // are allowed, unlike the leading line break in the test above.
    EXPECT_EQ(process("  HTTPS" + address.mid(5) + "\n<p>own</p>"), page) << "upper-case HTTP";
    EXPECT_EQ(process("<!--\n " + address + " \n-->"), page) << "a comment needs no line break";
    server.setRedirect("/moved.html", "/notes.html");
    // The redirect is followed to its page, and the text after the comment is dropped just like
    // text after an address line.
    EXPECT_EQ(process("<!-- " + https("/moved.html") + " --><p>own</p>"), page);
    // Plain http only to this machine (a local test server).
    TestHttpServer plain(TestHttpServer::Scheme::Http);
    plain.setPage("/notes.html", "<p>Plain</p>");
    EXPECT_EQ(process(plain.url("/notes.html").toString() + "\n<p>own</p>"), "<p>Plain</p>");
    // The first address is on this machine and allowed, but its redirect leads off the machine
    // over plain http. The rule holds for the target too, so the notes' own text is shown.
    plain.setRedirect("/away.html", "http://example.org/notes.html");
    EXPECT_EQ(process(plain.url("/away.html").toString() + "\n<p>own</p>"), "<p>own</p>");
}

TEST_F(ReleaseNotes, APageThatCannotBeHadGivesTheNotesOwnTextNeverTheError)
{
    server.setPage("/missing.html", "not found", "text/html", 404);
    server.setPage("/empty.html", "  \n ");
    // One byte past the cap, so the smallest size that has to be refused.
    server.setPage("/big.html", QByteArray(Diri::kMaxReleaseNotesBytes + 1, 'x'));
    server.setRedirect("/loop-a", "/loop-b");
    server.setRedirect("/loop-b", "/loop-a");
    server.setStall("/slow.html");
    const QString refused = QStringLiteral("https://127.0.0.1:%1/notes.html").arg(TestHttpServer::refusedPort());
    // These fail at different points: some get an answer that is no use, such as a 404 or a page
    // of blanks, some get no answer, and the last, with its unclosed bracket, is no valid address.
    const QStringList addresses = {
        https("/missing.html"),      https("/empty.html"),  https("/big.html"), https("/loop-a"),
        https("/slow.html"),         refused,
        "http://example.invalid/n",  // plain http off this machine
        "https://[bad/n",
    };
    // Each transfer waits the 1 s time-out it is given, never that of a source given none:
    // a wait on that takes at least its own length, however fast the machine.
    const qint64 theDefaultTimeOutMs = Diri::UpdateFetchSource().timeoutSeconds * 1000;
    for (const QString &address : addresses) {
        QElapsedTimer clock;
        clock.start();
        // The expected text has lost its final line break: what follows a failed address is
        // trimmed, while notes without an address keep their blanks.
        EXPECT_EQ(process(address + "\n<p>See the web page.</p>\n"), "<p>See the web page.</p>") << address.toStdString();
        EXPECT_LT(clock.elapsed(), theDefaultTimeOutMs) << "the default time-out was waited: " << address.toStdString();
        clock.restart();
        // The comment was all there was, so nothing is left to stand in for the page and the fixed
        // notice appears.
        EXPECT_EQ(process("<!-- " + address + " -->"), "<b>NO UPDATE INFORMATION</b>") << address.toStdString();
        EXPECT_LT(clock.elapsed(), theDefaultTimeOutMs) << "the default time-out was waited: " << address.toStdString();
    }
}

TEST_F(ReleaseNotes, ThePageIsReadInTheCharacterSetItDeclares)
{
    // The literal is split after \xdf because a hexadecimal escape takes in every hex digit that
    // follows, and the "e" would become part of it. The declaration has blanks round the equals
    // sign and single quotes, and must still be recognised.
    const QByteArray latin1 = "<meta charset = 'ISO-8859-1'><p>Gr\xfc\xdf" "e</p>";
    server.setPage("/latin1.html", latin1);
    // Nothing follows the line break here; the break alone makes the line an address.
    EXPECT_EQ(process(https("/latin1.html") + "\n"), QString::fromLatin1(latin1));
    const QByteArray utf8 = "<meta charset=\"x-no-such-set\"><p>Gr\xc3\xbc\xc3\x9f" "e</p>";
    server.setPage("/unknown.html", utf8);
    EXPECT_EQ(process(https("/unknown.html") + "\n"), QString::fromUtf8(utf8)) << "an unknown set reads as UTF-8";
    // The declared set is taken up only when its name is quoted. Here the unquoted ISO-8859-1 is
    // passed over and the bytes are read as UTF-8, which gives the umlaut and not two Latin-1
    // characters.
    const QByteArray unquoted = "<meta charset=ISO-8859-1><p>Gr\xc3\xbc\xc3\x9f" "e</p>";
    server.setPage("/unquoted.html", unquoted);
    EXPECT_EQ(process(https("/unquoted.html") + "\n"), QString::fromUtf8(unquoted));
}

class NotesViewer : public UpdateWindowTest {
protected:
    NotesViewer()
    {
        // The schemes that must not be opened are caught as well, so a wrong opening shows up in
        // the catcher's list instead of starting a program.
        for (const char *scheme : {"http", "https", "file", "mailto", "quorvel"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }
    // Members are destroyed after this body has run, so the handlers are taken away while the
    // catcher they point to still exists.
    ~NotesViewer() override
    {
        for (const char *scheme : {"http", "https", "file", "mailto", "quorvel"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    UrlCatcher catcher;
};

// The targets are written with double quotes, single quotes and none, and one is a name other than
// _blank, so the viewer has to handle each form. The first link has no target and stands for the
// ordinary case.
const QString kLinks = QStringLiteral(
    "<p id=top>Notes of 4.1</p>"
    "<a href=\"https://example.org/same\">same window</a> "
    "<a target=\"_blank\" href=\"https://example.org/new\">new web page</a> "
    "<a href='http://example.org/plain' target='other'>new plain page</a> "
    "<a target=_blank href=\"file:///etc/passwd\">a file</a> "
    "<a target=\"_blank\" href=\"quorvel://run\">a scheme</a> "
    "<a target=\"_blank\" href=\"local.html\">relative</a>");

TEST_F(NotesViewer, OnlyTheWindowsOwnLoadGoesThroughAndNewWindowLinksOpenWebPagesOutside)
{
    DiriUpdateWindow &w = open({{"4.1.0", "Quorvel", kLinks}, {"4.0.50", "Quorvel", "<p>Older</p>"}});
    DiriNotesViewer *notes = w.hvNotes();
    EXPECT_TRUE(notes->toPlainText().startsWith("Notes of 4.1"));
    EXPECT_FALSE(w.Loading()) << "the permit is spent by the load";
    EXPECT_EQ(notes->document()->baseUrl(), QUrl::fromLocalFile(w.RelativeToFolderItem()));

    // Emitting the signal stands in for a mouse click, so the test needs no position of the link
    // in the layout.
    emit notes->anchorClicked(QUrl("https://example.org/same"));
    EXPECT_TRUE(notes->toPlainText().startsWith("Notes of 4.1")) << "an ordinary link changes nothing";
    EXPECT_TRUE(catcher.opened.isEmpty()) << "and opens nothing";
    EXPECT_FALSE(notes->Navigate(QUrl("https://example.org/elsewhere")));

    for (const char *href : {"https://example.org/new", "http://example.org/plain", "file:///etc/passwd",
                             "quorvel://run", "local.html"})
        emit notes->anchorClicked(QUrl(QString::fromLatin1(href)));
    EXPECT_EQ(catcher.opened, QList<QUrl>({QUrl("https://example.org/new"), QUrl("http://example.org/plain")}))
        << "web pages only";
    EXPECT_FALSE(w.hvNewWindow()->isVisible());
    EXPECT_TRUE(w.hvNewWindow()->toPlainText().isEmpty()) << "the hidden viewer loads nothing";
    EXPECT_TRUE(notes->toPlainText().startsWith("Notes of 4.1"));

    w.pumUpdates()->setCurrentIndex(1);
    EXPECT_EQ(notes->toPlainText(), "Older") << "another version's notes load after clicks";
}

TEST_F(NotesViewer, ThePermitIsOneShotWhateverTheAddress)
{
    DiriUpdateWindow &w = open({{"4.1.0", "Quorvel", "<p>Notes</p>"}});
    int answers = 0;
    // Here true means "refuse the load". The counter shows how often the viewer asks.
    const auto permit = [&](const QUrl &url) {
        ++answers;
        return w.hvNotes_CancelLoad(url);
    };
    // Opening the window has already used the permit for its own load. This direct call is the
    // first answer counted.
    EXPECT_TRUE(permit(QUrl("https://example.org/a"))) << "spent: refused";
    // Arming is the display's first step; a display of the shown row arms it again.
    w.DisplayVersionInfo(w.selectedRowUpdate());
    EXPECT_FALSE(w.Loading());
    // Set after the display above, which still asked through the window's own hook and so was not
    // counted. The next display asks once, bringing the count from 1 to 2.
    w.hvNotes()->CancelLoad = permit;
    w.DisplayVersionInfo(w.selectedRowUpdate());
    EXPECT_EQ(answers, 2);
    EXPECT_TRUE(permit(QUrl("about:blank"))) << "then refused again";
    w.hvNotes_Error(-1, "ignored");
    EXPECT_EQ(w.CurrentStage(), DiriUpdateWindow::Stage::ChoosingUpdate);
}

TEST_F(NotesViewer, ThePageReachesNoFileOutsideTheWindowsOwnFolder)
{
    // The file exists and can be read, so a missing picture further down means a refusal and not a
    // failed lookup.
    QFile outside(QDir(dir.path()).filePath("secret.png"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(png(filled(8, 8, Qt::red)));
    outside.close();
    const QString inline_ = "data:image/png;base64," + QString::fromLatin1(png(filled(8, 8, Qt::red)).toBase64());
    const QList<QUrl> pictures = {QUrl::fromLocalFile(outside.fileName()), QUrl("../secret.png"),
                                  QUrl("https://example.org/p.png"), QUrl(inline_)};
    QString notes;
    for (const QUrl &picture : pictures)
        notes += "<img src=\"" + picture.toString() + "\">";
    DiriUpdateWindow &w = open({{"4.1.0", "Quorvel", notes}});
    for (const QUrl &picture : pictures) {
        // The viewer hands over the refused picture, and the layout shows nothing else
        // (given nothing, Qt's document would read the file or decode the data itself).
        const QVariant given = w.hvNotes()->loadResource(QTextDocument::ImageResource, picture);
        EXPECT_EQ(given.value<QImage>().size(), QSize(1, 1)) << picture.toString().left(60).toStdString();
        const QVariant laidOut = w.hvNotes()->document()->resource(QTextDocument::ImageResource, picture);
        EXPECT_EQ(laidOut.value<QPixmap>().size(), QSize(1, 1)) << picture.toString().left(60).toStdString();
    }
}

TEST_F(NotesViewer, LongWordsAreBrokenAndHostileNotesBounded)
{
    QString pictures;
    for (int i = 0; i < 200; ++i)
        pictures += QStringLiteral("<img src=\"https://example.org/%1.png\">").arg(i);
    const QString word(5000, 'w');
    DiriUpdateWindow &w = open({{"4.1.0", "Quorvel", "<p>" + word + "</p>" + pictures},
                                {"4.0.9", "Quorvel", "<p>" + QString(400 * 1024, 'v') + "</p>"}});
    const QString shown = w.hvNotes()->toPlainText();
    // U+200B is a zero-width space, put in as a place to break the line. With these taken out, the
    // word must come back whole and in order.
    EXPECT_EQ(QString(shown).remove(QChar(0x200B)).left(word.size()), word);
    // 5000 / 200 is 25 pieces, which need 24 breaks between them.
    EXPECT_GE(shown.count(QChar(0x200B)), 5000 / 200 - 1) << "the word can be broken onto lines";
    // Past 64 the pictures are left out: each is an object in the text.
    EXPECT_EQ(shown.count(QChar::ObjectReplacementCharacter), 64);

    w.pumUpdates()->setCurrentIndex(1);
    const QString cut = w.hvNotes()->toPlainText();
    // The notes hold 400 x 1024 characters, and the limit checked here covers the shown text with
    // its added breaks.
    EXPECT_LT(cut.size(), 300 * 1024);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << "the cut is marked";
}

}  // namespace
