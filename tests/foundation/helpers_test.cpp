/*
 * Exercises small helpers for text, numbers, dates, files and identifiers, mostly with tables of
 * input and expected output. Locales are passed in as arguments and the time zone is switched for
 * a block, so the date and number expectations do not depend on the machine. File tests work on
 * real files in temporary folders, with a second folder as the bystander that must survive. Some
 * helpers answer bad input with an empty or unchanged value and others throw, and the tests fix
 * which does which.
 */
#include "foundation/modDebug.h"
#include "foundation/modV4ClassExtenders.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLDictionary.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

using namespace modV4Globals;
using namespace modV4ClassExtenders;

namespace {

// A failed ASSERT leaves only this helper, not the test that called it. The file is closed, and so
// flushed, when f goes out of scope.
void makeFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs a block with TZ set, putting the old zone back afterwards.
class ZoneScope {
public:
    // Remembers whether TZ was set at all, because an unset variable and an empty one both read as
    // an empty byte array.
    explicit ZoneScope(const char *zone) : mOld(qgetenv("TZ")), mHad(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it has read, so tzset makes it look at the changed TZ.
        tzset();
    }
    ~ZoneScope()
    {
        if (mHad)
            qputenv("TZ", mOld);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray mOld;
    bool mHad;
};

QString shown(const QDateTime &utc, int localOffsetSeconds)
{
    // Adds the offset to the UTC clock and prints the result as it stands, so the expected text
    // does not go through the zone conversion under test.
    const QDateTime local = utc.addSecs(localOffsetSeconds);
    const QLocale c = QLocale::c();
    return c.toString(local.date(), QLocale::ShortFormat) + " " + c.toString(local.time(), QLocale::ShortFormat);
}

}  // namespace

TEST(TextHelpers, BooleansAndReversal)
{
    EXPECT_EQ(bool2Str(true), "true");
    EXPECT_EQ(bool2Str(false), "false");
    for (const char *yes : {"true", "TRUE", "True"})
        EXPECT_TRUE(str2Bool(yes)) << yes;
    for (const char *no : {"1", "yes", "", " true", "false"})
        EXPECT_FALSE(str2Bool(no)) << no;
    EXPECT_EQ(reverseString("abc"), "cba");
    EXPECT_EQ(reverseString(""), "");
    // The middle character takes two UTF-16 units, which must keep their order while the text is
    // reversed. The literal is split before the last letter, because a is a hex digit and would
    // join the escape.
    EXPECT_EQ(reverseString(QString::fromUtf8("a\xF0\x9F\x98\x80z")), QString::fromUtf8("z\xF0\x9F\x98\x80" "a"));
}

TEST(TextHelpers, PlainNumberReading)
{
    // The number at the start is read and the rest ignored: 1e has no exponent digits, so 1
    // remains. An overflow gives infinity, not 0.
    const std::pair<const char *, double> table[] = {{"12.7abc", 12.7}, {"  -3.9", -3.9}, {".5", 0.5},
                                                     {"abc", 0},        {"", 0},            {"1e3", 1000},
                                                     {"1e", 1},         {"+2", 2},          {"5.", 5}};
    for (const auto &[text, value] : table)
        EXPECT_DOUBLE_EQ(plainNumber(text), value) << text;
    EXPECT_TRUE(std::isinf(plainNumber("1e400")));
}

TEST(TextHelpers, PdfDatesUnderTwoTimeZones)
{
    const QDateTime ten30(QDate(2023, 1, 15), QTime(10, 30), Qt::UTC);
    struct Case { const char *text; QDateTime utc; };
    // An offset is taken off to reach UTC: 10:30 at +05'30' is 05:00. Without an apostrophe after
    // the hours it is ignored, and without the closing one the minutes are dropped, so +05'30
    // counts as five hours. Month 13 runs on into January of the next year.
    const Case table[] = {
        {"D:2023", QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC)},
        {"D:20230115103000Z", ten30},
        {"D:20230115103000", ten30},
        {"20230115103000", ten30},
        {"D:20230115103000+05'30'", ten30.addSecs(-(5 * 3600 + 30 * 60))},
        {"D:20230115103000-05'00'", ten30.addSecs(5 * 3600)},
        {"D:20230115103000+05", ten30},
        {"D:20230115103000+05'30", ten30.addSecs(-5 * 3600)},
        {"D:20231315", QDateTime(QDate(2024, 1, 15), QTime(0, 0), Qt::UTC)},
    };
    // POSIX writes zones with the sign reversed: IST-5:30 is five and a half hours ahead of UTC.
    const std::pair<const char *, int> zones[] = {{"UTC0", 0}, {"IST-5:30", 5 * 3600 + 30 * 60}};
    for (const auto &[zone, offset] : zones) {
        const ZoneScope scope(zone);
        ASSERT_EQ(QDateTime::currentDateTime().offsetFromUtc(), offset) << zone;
        for (const Case &c : table)
            EXPECT_EQ(getPDFDateStrForUI(c.text, QLocale::c()), shown(c.utc, offset)) << zone << " " << c.text;
    }
    // Without four digits of year the text comes back as it was.
    for (const char *unchanged : {"", "   ", "D:20", "D:"})
        EXPECT_EQ(getPDFDateStrForUI(unchanged, QLocale::c()), QString(unchanged));
}

TEST(TextHelpers, PercentagesUnderTwoLocales)
{
    struct Case { double fraction; const char *english; const char *german; };
    // Exact zero has no percent sign, while a tiny fraction still gives 0.0 %. Below one percent
    // three decimals can show, as for 0.00123; the rows at 100 percent and above have none.
    const Case table[] = {{0, "0", "0"},
                          {0.00123, "0.123 %", "0,123 %"},
                          {0.0000001, "0.0 %", "0,0 %"},
                          {0.012345, "1.2 %", "1,2 %"},
                          {0.5, "50.0 %", "50,0 %"},
                          {1.0, "100 %", "100 %"},
                          {2.0, "200 %", "200 %"},
                          {-0.25, "-25.0 %", "-25,0 %"}};
    const QLocale en(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    for (const Case &c : table) {
        EXPECT_EQ(getFormattedPercentageString(c.fraction, en), QString(c.english)) << c.fraction;
        EXPECT_EQ(getFormattedPercentageString(c.fraction, de), QString(c.german)) << c.fraction;
    }
}

TEST(TextHelpers, LocaleIndependentReals)
{
    QDomDocument doc;
    QDomElement e = doc.createElement("p");
    const QLocale en(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    // The two flags say under which locale a row is checked. 1,5 is read as 1.5 even in English,
    // where the comma groups thousands; rows with both signs are checked only where the locale
    // writes them so.
    struct Case { const char *text; double value; bool en, de; };
    const Case table[] = {{"1.5", 1.5, true, true}, {"1,5", 1.5, true, true},  {"2", 2, true, true},
                          {"abc", 0, true, true},   {"-0.25", -0.25, true, true},
                          {"1,234.5", 1234.5, true, false}, {"1.234,5", 1234.5, false, true}};
    for (const Case &c : table) {
        e.setAttribute("value", c.text);
        if (c.en) {
            EXPECT_DOUBLE_EQ(getLocaleIndependentDoubleValueFromXML(e, "value", en), c.value) << c.text;
        }
        if (c.de) {
            EXPECT_DOUBLE_EQ(getLocaleIndependentDoubleValueFromXML(e, "value", de), c.value) << c.text;
        }
    }
    EXPECT_EQ(getLocaleIndependentDoubleValueFromXML(e, "missing", de), 0);
}

TEST(TextHelpers, ChildElementMustBeUnique)
{
    struct Collector : ifDebugReceiver {
        QStringList lines;
        void handleMessage(const QString &m) override { lines.append(m); }
    } log;
    modDebug::subscribe(&log);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral("<root><a value='1'/><b/><b/><x><c/></x></root>")));
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(getChildElementFromElement(root, "a").attribute("value"), "1");
    EXPECT_TRUE(getChildElementFromElement(root, "b").isNull());
    EXPECT_TRUE(getChildElementFromElement(root, "c").isNull());  // not a direct child
    EXPECT_TRUE(getChildElementFromElement(root, "A").isNull());  // names match exactly
    // Unsubscribed before the null parent is tried, so the three lines counted are those for b, c
    // and A. Two b elements are reported as not found, the same as none.
    modDebug::unSubscribe(&log);
    EXPECT_EQ(log.lines.size(), 3);
    EXPECT_EQ(log.lines.first(), "Error parsing XML file. Could not find 'b' element.");
    EXPECT_THROW(getChildElementFromElement(QDomNode(), "a"), std::invalid_argument);
}

TEST(TextHelpers, AnnotationNamesAndErrorTexts)
{
    EXPECT_EQ(getAnnotationTypeNameFromInt(0), "3D");
    EXPECT_EQ(getAnnotationTypeNameFromInt(19), "3D");
    EXPECT_EQ(getAnnotationTypeNameFromInt(14), "Strike Out");
    EXPECT_EQ(getAnnotationTypeNameFromInt(26), "Printer Mark");
    for (int64_t code : {17, 27, -1, 20})
        EXPECT_EQ(getAnnotationTypeNameFromInt(code), "Unsupported/Unkown Type") << code;
    EXPECT_EQ(getFolderItemError(-43), "Unknown folderItem error code - '-43'");
}

TEST(FileHelpers, PdfSignature)
{
    QTemporaryDir dir;
    makeFile(dir.filePath("four"), "%PDF");
    makeFile(dir.filePath("lower"), "%pdf-1.7 rest");
    makeFile(dir.filePath("upper"), "%PDF-1.4");
    makeFile(dir.filePath("other"), "PK\x03\x04zip");
    // An empty path is answered with false, but a missing file or a folder throws. Four bytes are
    // not enough, even if they are the right ones.
    EXPECT_FALSE(isPDF(QString()));
    EXPECT_FALSE(isPDF(dir.filePath("four")));
    EXPECT_TRUE(isPDF(dir.filePath("lower")));
    EXPECT_TRUE(isPDF(dir.filePath("upper")));
    EXPECT_FALSE(isPDF(dir.filePath("other")));
    EXPECT_THROW(isPDF(dir.filePath("missing")), std::runtime_error);
    EXPECT_THROW(isPDF(dir.path()), std::runtime_error);
}

TEST(FileHelpers, EmptyFolderDeletesVisibleFilesOnly)
{
    QTemporaryDir dir, victim;
    const QDir d(dir.path());
    makeFile(d.filePath("a.png"));
    makeFile(d.filePath(".hidden"));
    d.mkdir("x");
    makeFile(d.filePath("x/inner.png"));
    makeFile(victim.filePath("precious.txt"));
    ASSERT_TRUE(QFile::link(victim.path(), d.filePath("linkToFolder")));
    ASSERT_TRUE(QFile::link(victim.filePath("precious.txt"), d.filePath("linkToFile")));
    emptyFolderContents(dir.path(), false);
    EXPECT_FALSE(QFile::exists(d.filePath("a.png")));
    EXPECT_TRUE(QFile::exists(d.filePath(".hidden")));
    EXPECT_TRUE(QFile::exists(d.filePath("x/inner.png")));
    // Asks about the link itself; QFile::exists would follow it to its target.
    EXPECT_FALSE(QFileInfo(d.filePath("linkToFolder")).isSymLink());
    EXPECT_FALSE(QFileInfo(d.filePath("linkToFile")).isSymLink());
    EXPECT_TRUE(QFile::exists(victim.filePath("precious.txt")));

    // A folder handed over as a link is never emptied.
    const QString link = QDir(dir.path()).filePath("folderLink");
    ASSERT_TRUE(QFile::link(victim.path(), link));
    emptyFolderContents(link);
    EXPECT_TRUE(QFile::exists(victim.filePath("precious.txt")));
    emptyFolderContents(QString());
    emptyFolderContents(victim.filePath("precious.txt"));
    EXPECT_TRUE(QFile::exists(victim.filePath("precious.txt")));
}

TEST(FileHelpers, FileLocationText)
{
    QTemporaryDir dir;
    // Sixty letters and .pdf make 64 bytes before the folder is counted, so the base64 text has at
    // least 88 characters and has to wrap at 76.
    const QString deep = dir.filePath(QString(60, 'n') + ".pdf");
    makeFile(deep);
    EXPECT_EQ(getStringFromFolderItem(QString()), "");
    const QString text = getStringFromFolderItem(deep);
    for (const QString &line : text.split('\n'))
        EXPECT_LE(line.size(), 76);
    EXPECT_GT(text.count('\n'), 0);
    EXPECT_EQ(getFolderItemFromString(text), deep);
    EXPECT_EQ(getFolderItemFromString(""), "");
    EXPECT_EQ(getFolderItemFromString("@@@ not base64 ###"), "");
    EXPECT_EQ(getFolderItemFromString(QString::fromLatin1(QByteArray("relative/path").toBase64())), "");
    // The text is the same as before; the answer depends on whether the file is there at the time
    // of reading.
    QFile::remove(deep);
    EXPECT_EQ(getFolderItemFromString(text), "");
}

TEST(ValueHelpers, IdentifiersAndSystemSummary)
{
    // The flag chooses the dashes: 32 hex digits without them, 36 characters in groups of
    // 8-4-4-4-12 with them.
    const QString a = GenerateGUID_MBS(false), b = GenerateGUID_MBS(false);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(GenerateGUID_MBS(true))
                    .hasMatch());
    EXPECT_TRUE(getSysInformation().startsWith("OS Version: "));
    EXPECT_EQ(getOS(), 8);
    const auto fonts = generateFontNamesDict();
    // The dictionary serves as a set: the names are the keys, and the value is true throughout.
    for (const QString &k : fonts->keys())
        EXPECT_EQ(fonts->value(k), QVariant(true));
}
