/*
 * Checks the text and the mailto link of two kinds of support mail, a bug report and an error
 * report, by comparing whole results with strings spelled out here. The text functions get fixed
 * system information and a fixed address, so their output can be compared exactly. The test that
 * goes through the real command compares with a freshly built body instead, with the load average
 * taken out of both. One test swaps the global preferences for a store in a temporary folder and
 * puts the old pointer back at its end.
 */
#include "MailCatcher.h"

#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"
#include "windows/diagnostics/modSupportMail.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The rule lengths are part of the expected text: 79 dashes around the system information, 30
// under the comments heading.
const QString kLong(79, QLatin1Char('-'));
const QString kShort(30, QLatin1Char('-'));
const QString kSysInfo = QStringLiteral("OS Version: Test OS\nKernel: linux 6.1");
const QString kAddress = QStringLiteral("help@quorvel.example");

// The ending shared by both bodies. The address written out here must stay equal to kAddress,
// which the bodies under test are built with.
QString closing()
{
    return "Feel free to attach problematic PDFs (up to a total of ~15 MB) to this email.\n"
           "If you have larger files to send, let us know (help@quorvel.example), and we'll send you log-in "
           "instructions for our ftp server.\n"
           "\n"
           "Thanks so much for taking the time to complete this report.\n"
           "We value your input.";
}

TEST(SupportMailTest, BugReportBodyLineByLine)
{
    // Four line ends after the first rule close that line and leave three empty ones before the
    // next rule.
    const QString expected = "Please describe your problem (including steps to reproduce) or enter your comment or "
                             "feature request:\n" +
                             kLong + "\n\n\n\n" + kLong + "\nMy system information:\n" + kLong + "\n" + kSysInfo +
                             "\n" + kLong + "\n\n" + closing();
    EXPECT_EQ(modSupportMail::bugReportBody(kSysInfo, kAddress), expected);
}

TEST(SupportMailTest, ErrorReportBodyTrimsOnlyTheComments)
{
    // The comments lose the white space at both ends, but the two spaces before "second" stay. The
    // error text keeps its own final line end, which is why two empty lines precede "My Comments:"
    // in the expected text.
    modSupportMail::ErrorReport report{"4.0.47.0", "std::logic_error\n\nbad state\n", "\n  first line\n  second  \n\n",
                                       kSysInfo, kAddress};
    const QString expected = "Varnholt Systems Quorvel 4 Version: 4.0.47.0\n\nApplication State:\n"
                             "std::logic_error\n\nbad state\n\n\nMy Comments:\n" +
                             kShort + "\nfirst line\n  second\n\nMy system information:\n" + kLong + "\n" + kSysInfo +
                             "\n" + kLong + "\n\n" + closing();
    EXPECT_EQ(modSupportMail::errorReportBody(report), expected);

    // Comments of white space alone trim to nothing, so the line end after the rule and the two
    // after the comments meet: three in a row.
    report.comments = " \n\t ";
    EXPECT_TRUE(modSupportMail::errorReportBody(report).contains("My Comments:\n" + kShort + "\n\n\nMy system information:"));
}

TEST(SupportMailTest, UrlEncodesSubjectAndBodyAsAComponent)
{
    // Unencoded, & would start a new field of the link and # would end the query. The accented
    // letter becomes its two UTF-8 bytes, %C3%A9, and the line end %0A.
    const QString body = QString::fromUtf8("a & b = c? #1 50% +x caf\u00e9\nend");
    const QByteArray url = modSupportMail::mailtoUrl(kAddress, body);
    EXPECT_EQ(url, QByteArray("mailto:help@quorvel.example?subject=Quorvel%20Bug%20Report&body=")
                       + "a%20%26%20b%20%3D%20c%3F%20%231%2050%25%20%2Bx%20caf%C3%A9%0Aend");
}

TEST(SupportMailTest, TheAddressIsASettingAndOnlyAPlainOneIsUsed)
{
    QTemporaryDir folder;
    // The checks below are non-fatal, so a failed one still reaches the line that restores this
    // pointer for the tests that follow.
    const auto saved = modV4Globals::gThePrefs;
    modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(folder.path(), QString(), "prefs");
    EXPECT_EQ(modSupportMail::supportAddress(), modSupportMail::kDefaultSupportAddress);
    modV4Globals::gThePrefs->putPref(modSupportMail::kSupportAddressKey, kAddress);
    EXPECT_EQ(modSupportMail::supportAddress(), kAddress);
    // The default comes back for an empty text, for a space, and for a ? or & that would add
    // fields to the link.
    for (const char *bad : {"", "a b@c.example", "x@y.example?cc=z", "a&b@c.example"}) {
        modV4Globals::gThePrefs->putPref(modSupportMail::kSupportAddressKey, QString(bad));
        EXPECT_EQ(modSupportMail::supportAddress(), modSupportMail::kDefaultSupportAddress) << bad;
    }
    modV4Globals::gThePrefs = saved;
}

TEST(SupportMailTest, TheHelpCommandHandsTheBugReportToTheMailProgram)
{
    MailCatcher mail;
    modSupportMail::emailBugReport();
    ASSERT_EQ(mail.urls.size(), 1);
    const QByteArray url = mail.urls.first().toEncoded();
    EXPECT_TRUE(url.startsWith("mailto:" + modSupportMail::supportAddress().toUtf8() +
                               "?subject=Quorvel%20Bug%20Report&body=Please%20describe"))
        << url.left(120).constData();
    EXPECT_TRUE(url.endsWith("We%20value%20your%20input."));
    // The expected body is built later than the mailed one, so the load average may differ between
    // them and is removed from both.
    EXPECT_EQ(withoutLoadAverage(mail.lastBody()),
              withoutLoadAverage(modSupportMail::bugReportBody(modV4Globals::getSysInformation(),
                                                               modSupportMail::supportAddress())));
}

TEST(SupportMailTest, ALongErrorTextIsShortenedInTheUrlOnly)
{
    QStringList frames;
    // About 60 characters a frame, so more than a million in all before encoding.
    for (int i = 0; i < 20000; ++i)
        frames << QStringLiteral("   frame %1 in some::deeply::nested::function(int, double)").arg(i);
    const modSupportMail::ErrorReport report{"4.0.47.0", "cls\n\n" + frames.join('\n'), "my words", kSysInfo, kAddress};
    const QByteArray url = modSupportMail::errorReportUrl(report);
    EXPECT_LE(url.size(), modSupportMail::kUrlLimit);
    // The lower bound keeps the shortening from cutting much more than it must: the link has to
    // end up within 200 bytes of the limit.
    EXPECT_GT(url.size(), modSupportMail::kUrlLimit - 200);
    // An & inside the body is encoded as %26, so the first "&body=" is the separator; adding 6
    // skips its six characters.
    const QString body = QUrl::fromPercentEncoding(url.mid(url.indexOf("&body=") + 6));
    EXPECT_TRUE(body.contains("   frame 10 in ")) << "the head of the stack is kept";
    EXPECT_FALSE(body.contains("frame 19999"));
    EXPECT_TRUE(body.contains("is shortened here"));
    // Only the error text gives way; the comments and the closing lines after it must survive
    // whole.
    EXPECT_TRUE(body.contains("My Comments:\n" + kShort + "\nmy words\n"));
    EXPECT_TRUE(body.endsWith("We value your input."));

    // One long line of non-ASCII text is cut between characters.
    const modSupportMail::ErrorReport wide{"1", QString(60000, QChar(0x00e9)), "", kSysInfo, kAddress};
    // Each of these letters takes six bytes in the link, so the text alone would need 360000. A
    // run of 1000 has to decode back intact.
    const QByteArray wideUrl = modSupportMail::errorReportUrl(wide);
    EXPECT_LE(wideUrl.size(), modSupportMail::kUrlLimit);
    EXPECT_TRUE(QUrl::fromPercentEncoding(wideUrl).contains(QString(1000, QChar(0x00e9))));

    const modSupportMail::ErrorReport small{"1", "cls\n\nmessage", "", kSysInfo, kAddress};
    // A report that fits gets exactly the link of its full body, without the note about
    // shortening.
    EXPECT_EQ(modSupportMail::errorReportUrl(small), modSupportMail::mailtoUrl(kAddress, modSupportMail::errorReportBody(small)));
}

}  // namespace
