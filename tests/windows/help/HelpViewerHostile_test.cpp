// The online viewer against a hostile or careless server: nothing fetched in the
// clear, pictures only from the guide's own server and within their pixels in all,
// arriving pictures laid out together, long words broken onto lines.
#include "HelpViewerTestSupport.h"
#include "LayoutWatchdog.h"
#include "PngBytes.h"

#include "foundation/RichTextBounds.h"
#include <QTextFrame>
#include <QTextTable>
#include <QAbstractTextDocumentLayout>
#include <QPixmap>

using helptest::HelpViewerTest;
using namespace std::chrono_literals;

namespace {

using support::pngBytes;

QByteArray smallPng(QColor colour = Qt::red)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(colour);
    return pngBytes(picture);
}

// A few kilobytes that decode to 4000 x 4000 pixels.
QByteArray bigPng()
{
    QImage picture(4000, 4000, QImage::Format_Mono);
    picture.setColorCount(2);
    picture.setColor(0, qRgb(255, 255, 255));
    picture.setColor(1, qRgb(0, 0, 255));
    picture.fill(0);
    return pngBytes(picture);
}

QSize laidOutSize(const HelpPageViewer &viewer, const QString &name)
{
    return viewer.document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QPixmap>().size();
}

class HostileHelpServer : public HelpViewerTest {
protected:
    // An online viewer of its own, on the test server's guide.
    std::unique_ptr<HelpPageViewer> viewer()
    {
        auto v = std::make_unique<HelpPageViewer>(HelpPageViewer::Kind::Online);
        v->setTransfer({std::chrono::milliseconds(5000), server.caFile()});
        v->resize(668, 333);
        v->show();
        return v;
    }

    // The page is shown and every fetch it started has ended: nothing comes after.
    bool settled(const HelpPageViewer &v, const QStringList &pictures)
    {
        return QTest::qWaitFor(
            [&] {
                if (v.pagesLoaded() < 1 || v.pendingFetches() > 0)
                    return false;
                for (const QString &p : pictures)
                    if (server.requests(guidePath + p) < 1)
                        return false;
                return true;
            },
            120000);
    }

    // A stand-in for the desktop's opener that writes down what it was given.
    QString recordingOpener()
    {
        const QString bin = dir.filePath("bin");
        QDir().mkpath(bin);
        const QString seen = dir.filePath("opened");
        helptest::writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + seen.toUtf8() + "'\n");
        QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        mPath = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8());
        return seen;
    }

    void TearDown() override
    {
        if (!mPath.isEmpty())
            qputenv("PATH", mPath);
        HelpViewerTest::TearDown();
    }

private:
    QByteArray mPath;
};

TEST_F(HostileHelpServer, APlainHttpLinkGoesToTheDesktopsBrowserAndIsNeverFetched)
{
    const QString seen = recordingOpener();
    const QUrl link = plain.url("/guide");
    server.setPage(guidePath, helptest::page("Online guide", "<a href=\"" + link.toEncoded() + "\">plain</a>"));
    winHelpViewer &w = openFromHelpCommand();
    HelpPageViewer *remote = w.HTMLViewerRemote();
    ASSERT_TRUE(waitForText(remote, "Online guide"));
    QSignalSpy begun(remote, &HelpPageViewer::DocumentBegin);
    emit remote->anchorClicked(link);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(seen).size() > 0; }, 120000));
    QFile opened(seen);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(opened.readAll()), link.toString());
    EXPECT_EQ(plain.requests("/guide"), 0);
    EXPECT_EQ(begun.count(), 0);
    EXPECT_TRUE(shownText(remote).contains("Online guide"));
    EXPECT_FALSE(w.usingLocalMode());
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
}

TEST_F(HostileHelpServer, OnlyTheGuidesOwnPicturesOverHttpsAreShown)
{
    plain.setPage("/clear.png", smallPng(Qt::blue), "image/png");
    const QString file = dir.filePath("local.png");
    helptest::writeFile(file, smallPng(Qt::green));
    server.setPage(guidePath + "own.png", smallPng(), "image/png");
    const QString clear = plain.url("/clear.png").toString();
    const QString onDisk = QUrl::fromLocalFile(file).toString();
    const QString inline_ = "data:image/png;base64," + QString::fromLatin1(smallPng(Qt::yellow).toBase64());
    server.setPage(guidePath, helptest::page("Online guide", "<img src=\"own.png\"><img src=\"" + clear.toUtf8() +
                                                                 "\"><img src=\"" + onDisk.toUtf8() + "\"><img src=\"" +
                                                                 inline_.toUtf8() + "\">"));
    const auto v = viewer();
    v->LoadURL(server.url(guidePath));
    ASSERT_TRUE(settled(*v, {"own.png"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return laidOutSize(*v, "own.png") == QSize(40, 30); }, 120000));
    for (const QString &other : {clear, onDisk, inline_})
        EXPECT_EQ(laidOutSize(*v, other), QSize(1, 1)) << other.left(60).toStdString();
    EXPECT_EQ(plain.requests("/clear.png"), 0);
}

TEST_F(HostileHelpServer, APagesPicturesStayWithinTheirPixelsInAll)
{
    // Three pictures of 16 million pixels each, each within the limit of one picture.
    const QStringList names{"a.png", "b.png", "c.png"};
    QByteArray images;
    for (const QString &name : names) {
        server.setPage(guidePath + name, bigPng(), "image/png");
        images += "<img src=\"" + name.toUtf8() + "\">";
    }
    server.setPage(guidePath, helptest::page("Online guide", images));
    const auto v = viewer();
    v->LoadURL(server.url(guidePath));
    ASSERT_TRUE(settled(*v, names));
    int shown = 0, refused = 0;
    for (const QString &name : names) {
        const QSize size = laidOutSize(*v, name);
        shown += size == QSize(4000, 4000);
        refused += size == QSize(1, 1);
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(refused, 1);
}

TEST_F(HostileHelpServer, PicturesThatArriveWhileOthersAreOnTheirWayAreLaidOutOnce)
{
    QStringList names;
    QByteArray images;
    for (int i = 0; i < 20; ++i) {
        names << QStringLiteral("p%1.png").arg(i);
        server.setPage(guidePath + names.last(), smallPng(), "image/png");
        images += "<p><img src=\"" + names.last().toUtf8() + "\"></p>";
    }
    server.setPage(guidePath, helptest::page("Online guide", images));
    const auto v = viewer();
    // Only the last arrival lays the page out.
    v->setPictureLayoutInterval(std::chrono::hours(1));
    v->LoadURL(server.url(guidePath));
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->pagesLoaded() == 1; }, 120000));
    // The page's own layout done (Qt lays a page out in steps), no picture can have
    // come: they are handed over by the event loop.
    v->document()->size();
    QSignalSpy layouts(v->document()->documentLayout(), &QAbstractTextDocumentLayout::update);
    ASSERT_TRUE(settled(*v, names));
    for (const QString &name : names)
        EXPECT_EQ(laidOutSize(*v, name), QSize(40, 30)) << name.toStdString();
    // One layout for all of them (which Qt reports in a few updates, one more when the
    // scroll bar comes); laid out at each arrival, there were over 20.
    EXPECT_LE(layouts.count(), 4);
    // The page is as tall as its pictures now.
    EXPECT_GT(v->document()->size().height(), 20 * 30);
}

TEST_F(HostileHelpServer, ALongWordIsBrokenOntoLines)
{
    support::LayoutWatchdog watchdog("ALongWordIsBrokenOntoLines");
    const QByteArray word(20000, 'w');
    server.setPage(guidePath, helptest::page("Online guide", "<p>" + word + "</p>"));
    const auto v = viewer();
    v->LoadURL(server.url(guidePath));
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->pagesLoaded() == 1; }, 120000));
    const QString text = v->toPlainText();
    EXPECT_GE(text.count(QChar(0x200B)), 20000 / 200 - 1);
    EXPECT_TRUE(QString(text).remove(QChar(0x200B)).contains(QString::fromLatin1(word)));
    EXPECT_GT(v->document()->size().height(), 50 * 10) << "laid out on many lines";
}

TEST_F(HostileHelpServer, TablesNestedTooDeepShowTheirTextInTheTablesKept)
{
    support::LayoutWatchdog watchdog("TablesNestedTooDeepShowTheirTextInTheTablesKept");
    const QByteArray deep = QByteArray("<table><tr><td>").repeated(40) + "deepest words" +
                            QByteArray("</td></tr></table>").repeated(40);
    server.setPage(guidePath, helptest::page("Online guide", deep));
    const auto v = viewer();
    v->LoadURL(server.url(guidePath));
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->pagesLoaded() == 1; }, 10000));
    EXPECT_TRUE(v->toPlainText().contains("deepest words"));
    int depth = 0;
    for (const QTextFrame *frame = v->document()->rootFrame(); !frame->childFrames().isEmpty();
         frame = frame->childFrames().constFirst())
        depth += qobject_cast<const QTextTable *>(frame->childFrames().constFirst()) ? 1 : 0;
    EXPECT_GE(depth, 1);
    EXPECT_LE(depth, modRichTextBounds::kMaxTableDepth);
}

}  // namespace
