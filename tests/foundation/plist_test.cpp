/*
 * Checks the conversion of a tqDictionary to XML text and back, in two forms: plist, whose root
 * holds one dict, and xmldict, whose root holds the keys directly. A flag on the export picks the
 * form, true for plist; the loader tells the form from the document itself. Loading merges into
 * the dictionary it is handed, so the tests of refused documents put a key in first and check that
 * it alone is left afterwards. Writing is checked against literal text, reading mostly by
 * exporting a dictionary and loading the result into an empty one. The one state that outlasts a
 * test is the process's default locale, which the test of reals changes and sets to C again.
 */
#include "foundation/tqXMLDictionary.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace tqXMLDictionary;

namespace {

// Built anew on each call. It mixes nested containers, text that needs escaping, an empty
// dictionary and a colour, the one value here that the two forms write differently.
tqDictionaryRef sample()
{
    auto d = tqDictionary::create();
    d->setValue("name", QString("a < b & c"));
    d->setValue("count", QVariant::fromValue<qint64>(-42));
    auto inner = tqDictionary::create();
    inner->setValue("on", true);
    inner->setValue("ratio", 0.5);
    d->setValue("inner", dictValue(inner));
    auto list = tqCollection::create();
    list->append(QVariant::fromValue<qint64>(1));
    list->append(QColor(Qt::red));
    d->setValue("list", collectionValue(list));
    d->setValue("empty", dictValue(tqDictionary::create()));
    return d;
}

}  // namespace

// Keys are expected in the order they were set, with one tab more for each container level. The
// plist form has no element for a colour and writes false in its place, so the list keeps its two
// items; xmldict writes the colour as #AARRGGBB.
TEST(PlistCodec, GoldenTextInBothForms)
{
    const QString plist = ExportXMLString(*sample(), true);
    const QString expectedPlist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>name</key>\n"
        "\t<string>a &lt; b &amp; c</string>\n"
        "\t<key>count</key>\n"
        "\t<integer>-42</integer>\n"
        "\t<key>inner</key>\n"
        "\t<dict>\n"
        "\t\t<key>on</key>\n"
        "\t\t<true/>\n"
        "\t\t<key>ratio</key>\n"
        "\t\t<real>.5</real>\n"
        "\t</dict>\n"
        "\t<key>list</key>\n"
        "\t<array>\n"
        "\t\t<integer>1</integer>\n"
        "\t\t<false/>\n"
        "\t</array>\n"
        "\t<key>empty</key>\n"
        "\t<dict>\n"
        "\t</dict>\n"
        "</dict>\n"
        "</plist>\n";
    EXPECT_EQ(plist.toStdString(), expectedPlist.toStdString());

    const QString xmldict = ExportXMLString(*sample(), false);
    // The document type is taken from the constant rather than spelled out, so a change to that
    // constant does not fail here, while the plist heading above is fixed letter by letter.
    const QString expectedXmlDict =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + QString::fromLatin1(kXmlDictDocType) +
        "\n"
        "<xmldict version=\"1.1\">\n"
        "\t<key>name</key>\n"
        "\t<string>a &lt; b &amp; c</string>\n"
        "\t<key>count</key>\n"
        "\t<integer>-42</integer>\n"
        "\t<key>inner</key>\n"
        "\t<dict>\n"
        "\t\t<key>on</key>\n"
        "\t\t<true/>\n"
        "\t\t<key>ratio</key>\n"
        "\t\t<real>.5</real>\n"
        "\t</dict>\n"
        "\t<key>list</key>\n"
        "\t<array>\n"
        "\t\t<integer>1</integer>\n"
        "\t\t<color>#FFFF0000</color>\n"
        "\t</array>\n"
        "\t<key>empty</key>\n"
        "\t<dict>\n"
        "\t</dict>\n"
        "</xmldict>\n";
    EXPECT_EQ(xmldict.toStdString(), expectedXmlDict.toStdString());

    // An empty root dictionary still gets its opening and closing dict lines, which the loader
    // needs: a plist without a dict inside is refused.
    const QString empty = ExportXMLString(tqDictionary(), true);
    EXPECT_TRUE(empty.endsWith("<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>\n")) << empty.toStdString();
}

TEST(PlistCodec, RealTextIsLocaleIndependent)
{
    // The text has no zero before the point but at least one digit after it, so 2 gives 2.0 and 0
    // gives .0. A third is cut to fifteen digits, about 3.3e-16 short of the double, which is why
    // reading is compared within 1e-15 and not exactly.
    const std::pair<double, const char *> table[] = {
        {0.5, ".5"}, {2, "2.0"}, {-0.25, "-.25"}, {0, ".0"}, {1.0 / 3.0, ".333333333333333"}, {-1234.125, "-1234.125"}};
    // German writes a decimal comma, so a formatter or reader that followed the default locale
    // would fail in the second pass.
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        for (const auto &[value, text] : table) {
            EXPECT_EQ(formatReal(value), QString(text)) << value;
            EXPECT_NEAR(readReal(text), value, 1e-15);
        }
    }
    // The default locale belongs to the whole process; left at German it would reach the tests
    // that run after this one.
    QLocale::setDefault(QLocale::c());
    EXPECT_DOUBLE_EQ(readReal("2,5"), 2.5);  // files written with a decimal comma still read
    EXPECT_DOUBLE_EQ(readReal("2"), 2);
}

TEST(PlistCodec, RoundTripOfEveryKind)
{
    QTemporaryDir dir;
    // The file has to exist, since a reference to a missing one reads back as no value (see "gone"
    // below).
    const QString existing = dir.filePath("a file with a rather long name to wrap the base64 lines.pdf");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QDateTime when(QDate(2023, 1, 15), QTime(10, 30, 5));
    tqDictionary d;
    d.setValue("int32", QVariant::fromValue<int>(-7));
    // This is 2^53 + 1, the first whole number a double cannot hold; it rounds to the even
    // neighbour 2^53, so the last digit comes back as 2.
    d.setValue("int64", QVariant::fromValue<qint64>(Q_INT64_C(9007199254740993)));
    d.setValue("real", 1.0 / 3.0);
    d.setValue("date", when);
    d.setValue("string", QString("  <&> \"quoted\"  "));
    d.setValue("blank", QString("   "));
    d.setValue("emptyString", QString());
    // A standard XML reader turns a literal carriage return and line feed into a line feed alone,
    // so getting both back takes more than copying the text out as it is.
    d.setValue("newlines", QString("a\r\nb\tc"));
    d.setValue("bytes", QByteArray("caf\xc3\xa9"));
    d.setValue("yes", true);
    d.setValue("no", false);
    d.setValue("nothing", QVariant());
    d.setValue("colour", QColor(1, 2, 3));
    d.setValue("single", QVariant::fromValue<float>(1.5f));
    d.setValue("unsigned", QVariant::fromValue<uint>(3));
    d.setValue("file", fileValue(existing));
    d.setValue("gone", fileValue(dir.filePath("missing.pdf")));
    // XML 1.0 does not allow this control character even as a character reference, so it is
    // dropped and the text around it closes up.
    d.setValue("control", QString("bell\x07here"));
    for (const bool plist : {true, false}) {
        SCOPED_TRACE(plist);
        const QString text = ExportXMLString(d, plist);
        tqDictionary back;
        ASSERT_TRUE(LoadXMLText(back, text)) << text.toStdString();
        // No key is lost, not even one whose value has no written form or whose file is gone; only
        // the value is then false or invalid.
        EXPECT_EQ(back.keys(), d.keys());
        // The width of an integer is not kept: an int comes back as a 64-bit one.
        EXPECT_EQ(back.value("int32").metaType().id(), QMetaType::LongLong);
        EXPECT_EQ(back.value("int32").toLongLong(), -7);
        EXPECT_EQ(back.value("int64").toLongLong(), Q_INT64_C(9007199254740992));  // through a double
        EXPECT_NEAR(back.value("real").toDouble(), 1.0 / 3.0, 1e-15);
        EXPECT_EQ(back.value("real").metaType().id(), QMetaType::Double);
        EXPECT_EQ(back.value("date").toDateTime(), when);
        EXPECT_EQ(back.value("string").toString(), "  <&> \"quoted\"  ");
        EXPECT_EQ(back.value("blank").toString(), "   ");
        EXPECT_TRUE(back.value("emptyString").toString().isEmpty());
        EXPECT_EQ(back.value("newlines").toString(), "a\r\nb\tc");
        EXPECT_EQ(back.value("bytes").toString(), QString::fromUtf8("caf\xc3\xa9"));
        EXPECT_EQ(back.value("yes"), QVariant(true));
        EXPECT_EQ(back.value("no"), QVariant(false));
        EXPECT_EQ(back.value("control").toString(), "bellhere");
        EXPECT_EQ(back.value("file").value<tqFileRef>().path, existing);
        EXPECT_FALSE(back.value("gone").isValid());
        // Values without an element of their own become false in a plist, so after loading they
        // cannot be told from a real false. The other form keeps them apart by leaving them
        // invalid.
        if (plist) {
            for (const char *k : {"nothing", "colour", "single", "unsigned"})
                EXPECT_EQ(back.value(k), QVariant(false)) << k;
        } else {
            EXPECT_FALSE(back.value("nothing").isValid());
            EXPECT_EQ(back.value("colour").value<QColor>(), QColor(1, 2, 3));
            EXPECT_FALSE(back.value("single").isValid());
        }
    }
    const QString text = ExportXMLString(d, true);
    const qsizetype data = text.indexOf("<data>");
    ASSERT_GE(data, 0);
    // The first piece is the data tag itself, so lines[1] is the first line of base64: one tab,
    // then 45 characters. As 45 is not a multiple of four, groups of four base64 characters run
    // across the line ends.
    const QStringList lines = text.mid(data, text.indexOf("</data>") - data).split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1], "\t" + lines[1].trimmed());
    EXPECT_EQ(lines[1].trimmed().size(), 45);
}

// The exporter goes by a container's identity: its contents appear at the first meeting, and each
// later one gives an empty dictionary, even beside the first rather than inside it. The root
// counts as met from the start, so "self" comes back empty instead of recursing without end.
TEST(PlistCodec, SharedAndSelfHoldingContainersAreWrittenOnce)
{
    auto d = tqDictionary::create();
    auto shared = tqDictionary::create();
    shared->setValue("x", QVariant::fromValue<qint64>(1));
    d->setValue("first", dictValue(shared));
    d->setValue("second", dictValue(shared));
    d->setValue("self", dictValue(d));
    tqDictionary back;
    ASSERT_TRUE(LoadXMLText(back, ExportXMLString(*d, true)));
    EXPECT_EQ(asDictionary(back.value("first"))->count(), 1);
    EXPECT_EQ(asDictionary(back.value("second"))->count(), 0);
    EXPECT_EQ(asDictionary(back.value("self"))->count(), 0);
    d->remove("self");  // break the cycle so the dictionary can be freed
}

namespace {

// Wraps the body in the root tag and derives the end tag from it: the name runs from after the
// bracket to the first space, or to the closing bracket when there are no attributes. Both <plist
// version="1.0"> and <plist> have that end at index 6 and give </plist>.
QString plistOf(const QString &body, const QString &root = "<plist version=\"1.0\">")
{
    qsizetype nameEnd = root.indexOf(' ');
    if (nameEnd < 0)
        nameEnd = root.indexOf('>');
    const QString end = "</" + root.mid(1, nameEnd - 1) + ">";
    return "<?xml version=\"1.0\"?>\n" + root + body + end;
}

}  // namespace

TEST(PlistCodec, LoaderRules)
{
    struct Case { QString text; bool loads; };
    // A plist must hold a dict and may leave out its version, but 1.1 is refused. Under another
    // root name the keys sit directly in the root, so an empty body loads, with 1.1 or no version
    // but not with 1.2. One impossible date refuses the whole document rather than just its key.
    const Case table[] = {
        {plistOf("<dict/>"), true},
        {plistOf("<dict/>", "<plist>"), true},
        {plistOf("<dict/>", "<plist version=\"1.1\">"), false},
        {plistOf("<array/>"), false},
        {plistOf(""), false},
        {plistOf("", "<xmldict version=\"1.1\">"), true},
        {plistOf("", "<xmldict>"), true},
        {plistOf("", "<other version=\"1.1\">"), true},
        {plistOf("", "<xmldict version=\"1.2\">"), false},
        {"", false},
        {"<plist version=\"1.0\"><dict><key>a</key>", false},
        {"not xml at all", false},
        {plistOf("<dict><key>d</key><date>2023-13-45T99:00:00Z</date></dict>"), false},
    };
    for (const Case &c : table) {
        tqDictionary d;
        d.setValue("kept", true);
        EXPECT_EQ(LoadXMLText(d, c.text), c.loads) << c.text.toStdString();
        if (!c.loads) {
            EXPECT_EQ(d.keys(), QStringList{"kept"}) << c.text.toStdString();
        }
    }
}

// Loading adds to what is there: keys the document lacks stay, a dict merges into the dictionary
// already under that key, and a value of another kind is replaced.
TEST(PlistCodec, KeysValuesAndMerging)
{
    tqDictionary d;
    d.setValue("keep", QString("mine"));
    auto inner = tqDictionary::create();
    inner->setValue("old", true);
    d.setValue("inner", dictValue(inner));
    d.setValue("list", QString("replaced by the array"));
    const QString text = plistOf(
        "<dict>"
        "<!-- a comment --> \n\t"
        "<key>inner</key><dict><key>new</key><integer>12.7</integer></dict>"
        "<key>neg</key><integer>-3.9</integer>"
        "<key>huge</key><integer>1e400</integer>"
        "<key>junk</key><integer>abc</integer>"
        "<key>two</key><key>keys</key><string>dropped</string>"
        "<key>unknown</key><whatever/><string>no key: dropped</string>"
        "<string>no key either</string>"
        "<key>list</key><array><key>ignored</key><integer>1</integer><true/></array>"
        "<key>real</key><real>2</real>"
        "<key>commented</key><string>a<!--x-->b</string>"
        "<key>cdata</key><string><![CDATA[<raw>]]></string>"
        "<key>nested</key><string>x<b>y</b></string>"
        "</dict>");
    ASSERT_TRUE(LoadXMLText(d, text));
    EXPECT_EQ(d.value("keep").toString(), "mine");
    EXPECT_EQ(asDictionary(d.value("inner")), inner);  // merged into the same dictionary
    EXPECT_EQ(inner->value("old"), QVariant(true));
    // Integers are cut towards zero, so 12.7 gives 12 and -3.9 gives -3. A number beyond the range
    // stops at the largest qint64, and text that is no number gives 0.
    EXPECT_EQ(inner->value("new").toLongLong(), 12);
    EXPECT_EQ(d.value("neg").toLongLong(), -3);
    EXPECT_EQ(d.value("huge").toLongLong(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(d.value("junk").toLongLong(), 0);
    // A key directly followed by another key spoils both, and an element of unknown name uses up
    // its key, so the string after it has none and is dropped.
    EXPECT_FALSE(d.hasKey("two"));
    EXPECT_FALSE(d.hasKey("keys"));
    EXPECT_FALSE(d.hasKey("unknown"));
    const tqCollectionRef list = asCollection(d.value("list"));
    ASSERT_TRUE(list);
    // A key inside an array is skipped and takes no place, leaving the integer and the true.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1), QVariant(true));
    EXPECT_EQ(d.value("real").metaType().id(), QMetaType::Double);
    // Markup inside a string is kept as it was typed: comments, CDATA marks and tags come through
    // as text, unlike with a usual XML reader.
    EXPECT_EQ(d.value("commented").toString(), "a<!--x-->b");
    EXPECT_EQ(d.value("cdata").toString(), "<![CDATA[<raw>]]>");
    EXPECT_EQ(d.value("nested").toString(), "x<b>y</b>");
}

TEST(PlistCodec, HostileDocumentsAreRefused)
{
    // The tags balance, so it is the size of the nesting that gets this refused and not a syntax
    // error.
    QString deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<key>k</key><dict>";
    for (int i = 0; i < 5000; ++i)
        deep += "</dict>";
    tqDictionary d;
    d.setValue("mine", true);
    EXPECT_FALSE(LoadXMLText(d, plistOf("<dict>" + deep + "</dict>")));
    // Entities nested three deep: the string would expand to 20 million characters
    // (a reader that expands them whole gives itself away in the value's size).
    const QString laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY e \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<plist version=\"1.0\"><dict><key>x</key><string>" +
        QString("&e;").repeated(50) + "</string></dict></plist>";
    // One e stands for 20 x 20 x 20 = 8,000 runs of 50 letters, 400,000 characters, and the string
    // asks for 50 of them.
    EXPECT_FALSE(LoadXMLText(d, laughs));
    EXPECT_FALSE(d.hasKey("x"));
    // Even a single small entity: nothing this program writes declares one.
    EXPECT_FALSE(LoadXMLText(d, "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY s \"short\">]>"
                                "<plist version=\"1.0\"><dict><key>x</key><string>&s;</string></dict></plist>"));
    EXPECT_EQ(d.keys(), QStringList{"mine"});  // refused documents leave the dictionary as it was
}

// The limits hold at their edges: a document just within is read whole, one past
// them is refused untouched.
TEST(PlistCodec, LimitsOfElementsAndDepth)
{
    // Gives a document of exactly the asked number of elements; the four around the items count
    // too, the key among them.
    auto flat = [](qint64 elements) {
        // plist, dict, key, array and the items
        return plistOf("<dict><key>k</key><array>" + QString("<true/>").repeated(elements - 4) + "</array></dict>");
    };
    // The root is level 1, so nested(3) is a plist, a dict with a key, and an empty dict. The
    // innermost gets no key because that key would lie one level deeper still.
    auto nested = [](int depth) {
        // plist, then dictionaries down to the depth, each but the innermost with a key
        QString body;
        for (int level = 2; level <= depth; ++level)
            body += level < depth ? QString("<dict><key>k</key>") : QString("<dict>");
        return plistOf(body + QString("</dict>").repeated(depth - 1));
    };
    const struct {
        QString text;
        bool accepted;
        // 0 means there is no array to count, as in the nested and the refused rows.
        qint64 items;  // in the flat document's array
    } rows[] = {
        {flat(kMaxElements), true, kMaxElements - 4},
        {flat(kMaxElements + 1), false, 0},
        {nested(kMaxDepth), true, 0},
        {nested(kMaxDepth + 1), false, 0},
    };
    for (const auto &row : rows) {
        tqDictionary d;
        d.setValue("mine", true);
        // Only the start of the text is shown on failure, as these documents run up to the element
        // limit.
        EXPECT_EQ(LoadXMLText(d, row.text), row.accepted) << row.text.left(60).toStdString();
        if (!row.accepted) {
            EXPECT_EQ(d.keys(), QStringList{"mine"});
            continue;
        }
        EXPECT_TRUE(d.hasKey("k"));
        if (row.items > 0) {
            ASSERT_TRUE(asCollection(d.value("k")));
            EXPECT_EQ(asCollection(d.value("k"))->count(), row.items);
        }
    }
}

TEST(PlistCodec, SaveReplacesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/folder/prefs.plist");
    tqDictionary d;
    d.setValue("a", QVariant::fromValue<qint64>(1));
    // The folders sub and folder do not exist yet, so the first save has to create them; the
    // second finds the file already there.
    ASSERT_TRUE(SaveXML(d, path, true));
    d.setValue("b", true);
    ASSERT_TRUE(SaveXML(d, path, true));
    tqDictionary back;
    ASSERT_TRUE(LoadXML(back, path));
    // The extra parentheses keep the macro from taking the comma in the braces as the start of
    // another argument.
    EXPECT_EQ(back.keys(), (QStringList{"a", "b"}));
    // Here prefs.plist is a file, so no folder of that name can be made. A failed save is reported
    // by its result, while loading a missing file throws, so a caller has to handle both ways.
    EXPECT_FALSE(SaveXML(d, dir.filePath("sub/folder/prefs.plist/inside"), true));
    EXPECT_THROW(LoadXML(back, dir.filePath("nope.plist")), std::runtime_error);
}
