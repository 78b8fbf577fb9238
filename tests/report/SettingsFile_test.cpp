// The settings file's format: the exact texts the writer produces under either decimal
// separator, the round trip, and what the reader makes of hand-made and damaged files.
#include "ReportTestSupport.h"
#include "report/formats/SettingsFile.h"

#include <QDomDocument>
#include <cmath>
#include <limits>

using namespace modJobFiles;

namespace {

// Builds a small settings file around two ready-made groups. An empty string leaves a group out
// altogether, which differs from a group without content. The texts are inserted as they stand, so
// a test can pass duplicated or odd elements. The three-argument arg() fills its places in one
// pass, so a percent sign inside a group is not taken for a place marker.
QByteArray settingsXml(const QString &raster, const QString &difference,
                       const QString &rootName = QStringLiteral("root"))
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<!-- hand made -->\n<%1>%2%3</%1>")
        .arg(rootName, raster, difference)
        .toUtf8();
}

// The body is raw XML and is not escaped. An empty body still produces the element, so the reader
// finds the group and its missing values take their defaults.
QString group(const QString &name, const QString &body)
{
    return QStringLiteral("<%1>%2</%1>").arg(name, body);
}

// Most settings are an element with a single value attribute. PDF1Props, PDF2Props and diffHilite
// carry several attributes, so the tests write those out by hand.
QString value(const QString &name, const QString &v)
{
    return QStringLiteral("<%1 value=\"%2\"/>").arg(name, v);
}

// "element: attr=value attr=value" for every element below the groups, in document order.
QStringList describe(const QDomDocument &doc)
{
    QStringList out;
    const QDomElement root = doc.documentElement();
    // The two loops visit exactly two levels, groups and their elements. firstChildElement and
    // nextSiblingElement step over text and comments, so white space in the document does not
    // affect the result.
    for (QDomElement g = root.firstChildElement(); !g.isNull(); g = g.nextSiblingElement()) {
        for (QDomElement e = g.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            QString line = g.tagName() + QLatin1Char('/') + e.tagName() + QLatin1Char(':');
            const QDomNamedNodeMap attrs = e.attributes();
            QStringList parts;
            for (int i = 0; i < attrs.count(); ++i)
                parts << attrs.item(i).nodeName() + QLatin1Char('=') + attrs.item(i).nodeValue();
            parts.sort();  // the DOM keeps attributes in no fixed order
            // Elements keep their document order; just the attributes are sorted. A changed
            // element order in the writer therefore shows up as a failure.
            out << line + QLatin1Char(' ') + parts.join(QLatin1Char(' '));
        }
    }
    return out;
}

}  // namespace

TEST(SettingsFile, WorkedExampleUnderEitherDecimalSeparator)
{
    struct Case {
        QLocale locale;
        QString one, tolerance, blur, zero;
    };
    // The two locales differ in the decimal mark alone. Whole numbers such as rotAngle and
    // align2Box must look the same under both.
    const Case cases[] = {
        {QLocale::c(), "1.000", "0.150", "4.000", "0.000"},
        {QLocale(QLocale::German, QLocale::Germany), "1,000", "0,150", "4,000", "0,000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Default-constructed parameters go in, so the list below also pins the default of each
        // setting in the file.
        const QDomDocument doc = settingsDocument(clsPDFRasterParams(), clsPDFDifferenceParams(), 0, c.locale);
        EXPECT_EQ(doc.documentElement().tagName(), "root");
        // The attributes are listed alphabetically because describe() sorts them. The angle is a
        // whole number and has no decimals. A scale of 1 is written as 1.000, although scales that
        // need more than three decimals keep them.
        const QString props = QStringLiteral("refPt1X=%1 refPt1Y=%1 refPt2X=%1 refPt2Y=%1 rotAngle=0 scale=%2").arg(c.zero, c.one);
        const QStringList expected = {
            "Raster_Settings/align2Box: value=4",
            "Raster_Settings/align2Anchor: value=0",
            "Raster_Settings/pdfBox2Rasterize: value=4",
            "Raster_Settings/rasterizeFactor: value=" + c.one,
            "Raster_Settings/PDF1Props: " + props,
            "Raster_Settings/PDF2Props: " + props,
            "Raster_Settings/doColorManage: value=true",
            "Raster_Settings/showAnnotations: value=false",
            "Raster_Settings/showTextDiffs: value=false",
            "Raster_Settings/uom: value=0",
            "Difference_Settings/toleranceValue: value=" + c.tolerance,
            "Difference_Settings/comparisonMode: value=1",
            "Difference_Settings/doGaussianBlurTreatment: value=false",
            "Difference_Settings/gaussianBlurAmount: value=" + c.blur,
            "Difference_Settings/doFlagDifferences: value=false",
            "Difference_Settings/diffHilite: B=0 G=0 R=255",
        };
        // Comparing whole lists also catches an element that is missing, added or moved.
        EXPECT_EQ(describe(doc), expected);
    }
}

TEST(SettingsFile, RoundTripKeepsEveryFieldToThreeDecimalsWhateverTheSeparator)
{
    // The values set here differ from the defaults in the worked example above, so a field that is
    // dropped on writing or reading comes back as its default and fails.
    clsPDFRasterParams r;
    r.setAlign2Box(100);
    r.setAlign2Anchor(7);
    r.setPdfBox2Rasterize(13);
    r.setRasterizeFactor(2.5);
    r.setPDF1RefPt1({-12.3456, 700.1234});
    r.setPDF1RefPt2({1000.5, -0.25});
    r.setPDF1RotAngle(-90);
    r.setPDF1Scale(0.875);
    r.setPDF2RefPt1({3, 4});
    r.setPDF2RefPt2({5.0005, 6});
    r.setPDF2RotAngle(270);
    r.setPDF2Scale(1.25);
    r.setDoColorManage(false);
    r.setShowAnnotations(true);
    r.setShowTextDiffs(true);
    clsPDFDifferenceParams d;
    d.setToleranceValue(0.34);
    d.setComparisonMode(2);
    d.setDoGaussianBlurTreatment(true);
    d.setGaussianBlurAmount(6.5);
    d.setDoFlagDifferences(true);
    d.setDiffHilite(QColor(1, 128, 254));

    // French writes a decimal comma, so this pass shows that the reader needs no hint about the
    // locale the file was written under.
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::French, QLocale::France)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // The document goes through its bytes, as it would through a file, and not straight from
        // one model to the other.
        const SettingsContents read = readSettings(settingsDocument(r, d, 3, locale).toByteArray());
        // If the file was not read completely, the fields below would just hold defaults and bury
        // the real cause under many failures.
        ASSERT_EQ(read.read, SettingsContents::Read::Complete);
        EXPECT_FALSE(read.alert);
        const clsPDFRasterParams &got = read.raster;
        EXPECT_EQ(got.Align2Box(), 100);
        EXPECT_EQ(got.Align2Anchor(), 7);
        EXPECT_EQ(got.pdfBox2Rasterize(), 13);
        EXPECT_DOUBLE_EQ(got.rasterizeFactor(), 2.5);
        // -12.3456 is written as -12.346 and reads back as that, so the expected values are the
        // rounded ones, not those set above.
        EXPECT_DOUBLE_EQ(got.PDF1RefPt1().X, -12.346);
        EXPECT_DOUBLE_EQ(got.PDF1RefPt1().Y, 700.123);
        EXPECT_DOUBLE_EQ(got.PDF1RefPt2().X, 1000.5);
        EXPECT_DOUBLE_EQ(got.PDF1RefPt2().Y, -0.25);
        EXPECT_EQ(got.PDF1RotAngle(), -90);
        EXPECT_DOUBLE_EQ(got.PDF1Scale(), 0.875);
        EXPECT_EQ(got.PDF2RefPt1(), (modV4Globals::vhPoint{3, 4}));
        // 5.0005 lies halfway between two three-decimal values and has no exact double, so either
        // 5.000 or 5.001 is accepted.
        EXPECT_NEAR(got.PDF2RefPt2().X, 5.0005, 0.0006);
        EXPECT_EQ(got.PDF2RotAngle(), 270);
        EXPECT_DOUBLE_EQ(got.PDF2Scale(), 1.25);
        EXPECT_FALSE(got.doColorManage());
        EXPECT_TRUE(got.showAnnotations());
        EXPECT_TRUE(got.showTextDiffs());
        EXPECT_EQ(read.uom, 3);
        EXPECT_DOUBLE_EQ(read.difference.toleranceValue(), 0.34);
        EXPECT_EQ(read.difference.comparisonMode(), 2);
        EXPECT_TRUE(read.difference.doGaussianBlurTreatment());
        EXPECT_DOUBLE_EQ(read.difference.gaussianBlurAmount(), 6.5);
        EXPECT_TRUE(read.difference.doFlagDifferences());
        EXPECT_EQ(read.difference.diffHilite(), QColor(1, 128, 254));
        // The line art colours are not written to the file, so after reading they hold their
        // defaults.
        EXPECT_EQ(read.difference.LineArtColor1(), clsPDFDifferenceParams::defaultLineArtColor1());
    }
    // A negative coordinate keeps its sign and is rounded to three decimals.
    EXPECT_EQ(formatReal(-12.3456, QLocale::c()), "-12.346");
    EXPECT_EQ(formatReal(1234567.5, QLocale(QLocale::German)), "1234567,500");  // never grouped
}

// Factors are written to three decimals; every resolution of the pop-up comes back
// as itself (600 ppi came back as 599.976, which no row shows), and a factor that is
// no whole resolution stays as written.
TEST(SettingsFile, EveryResolutionComesBackAsItselfAndOtherFactorsAsWritten)
{
    // Three decimals lose some of these factors: 600 / 72 is written as 8.333, and 8.333 x 72 is
    // 599.976. The reader has to bring such a value back to the whole resolution close by.
    for (const qint64 ppi : {36, 72, 108, 144, 150, 180, 216, 252, 288, 300, 400, 600}) {
        SCOPED_TRACE(ppi);
        clsPDFRasterParams r;
        r.setRasterizeFactor(double(ppi) / 72.0);
        const SettingsContents read =
            readSettings(settingsDocument(r, clsPDFDifferenceParams(), 3, QLocale(QLocale::French)).toByteArray());
        ASSERT_EQ(read.read, SettingsContents::Read::Complete);
        // The comparison is exact on purpose: the reader must arrive at the same double as the
        // division, not at one near it.
        EXPECT_EQ(read.raster.rasterizeFactor(), double(ppi) / 72.0);
        // Truncating shows a factor that is a hair too small, since 599.999 would become 599.
        EXPECT_EQ(qint64(std::trunc(read.raster.rasterizeFactor() * 72.0)), ppi);
    }
    // Rounding to three decimals shifts a resolution by at most 0.0005 x 72 = 0.036 ppi. Here
    // 1.234 x 72 = 88.848 is 0.152 away from 89, too far to come from rounding, so the factor must
    // stay as written.
    const SettingsContents odd =
        readSettings(settingsXml(group("Raster_Settings", value("rasterizeFactor", "1,234")),
                                 group("Difference_Settings", value("toleranceValue", "0.2"))));
    ASSERT_EQ(odd.read, SettingsContents::Read::Complete);
    EXPECT_DOUBLE_EQ(odd.raster.rasterizeFactor(), 1.234);
}

// The scale fields take hundredths of a percent and alignment by points makes any
// factor: the scale comes back as the field showed it (97.25 % came back as 97.20 %).
TEST(SettingsFile, ScalesComeBackAsTheFieldsShowedThem)
{
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::French, QLocale::France)}) {
        // 0.9725 and 1.0001 use the hundredths of a percent that the field takes. 0.123456 needs
        // six decimals, and 99.9999 is the largest scale loaded in these tests.
        for (const double scale : {0.9725, 1.0001, 0.123456, 99.9999}) {
            SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(scale));
            clsPDFRasterParams r;
            r.setPDF1Scale(scale);
            // The reciprocal stands for a computed scale with endless decimals, such as 1 / 0.9725
            // = 1.028277...
            r.setPDF2Scale(1.0 / scale);
            const SettingsContents read =
                readSettings(settingsDocument(r, clsPDFDifferenceParams(), 3, locale).toByteArray());
            ASSERT_EQ(read.read, SettingsContents::Read::Complete);
            // The tolerance is half a unit in the sixth decimal. Three decimals could be off by
            // 0.0005, a thousand times as much.
            EXPECT_NEAR(read.raster.PDF1Scale(), scale, 5e-7);
            EXPECT_NEAR(read.raster.PDF2Scale(), 1.0 / scale, 5e-7);
            // Checks the percentage as text with two decimals. A scale of 0.9725 must show 97.25,
            // where three decimals in the file would have made it 97.20 or 97.30.
            EXPECT_EQ(QString::number(read.raster.PDF1Scale() * 100, 'f', 2), QString::number(scale * 100, 'f', 2));
        }
    }
}

TEST(SettingsFile, ReaderEdgeTable)
{
    // One value is enough for the difference group to count as present. Rows that are about the
    // raster group use it to reach Complete.
    const QString fullDiff = group("Difference_Settings", value("toleranceValue", "0.2"));
    struct Row {
        const char *name;
        QByteArray xml;
        SettingsContents::Read read;
        // May be null when the read state alone is of interest.
        std::function<void(const SettingsContents &)> check;
    };
    const std::vector<Row> rows = {
        {"root of another name loads", settingsXml(group("Raster_Settings", value("align2Anchor", "3")), fullDiff, "settings"),
         SettingsContents::Read::Complete,
         [](const SettingsContents &s) {
             // The name of the root element plays no part. Checking one value from each group
             // shows that both were found under it.
             EXPECT_EQ(s.raster.Align2Anchor(), 3);
             EXPECT_DOUBLE_EQ(s.difference.toleranceValue(), 0.2);
         }},
        {"no uom: no unit", settingsXml(group("Raster_Settings", ""), fullDiff), SettingsContents::Read::Complete,
         [](const SettingsContents &s) { EXPECT_FALSE(s.uom); }},
        {"comma and point both read 1.5",
         settingsXml(group("Raster_Settings", value("rasterizeFactor", "1,500")),
                     group("Difference_Settings", value("gaussianBlurAmount", "1.500"))),
         SettingsContents::Read::Complete,
         [](const SettingsContents &s) {
             // A single mark is the decimal mark whichever it is, so 1,500 is 1.5 and not fifteen
             // hundred, and one file may use both. In the next row, where a number has two marks,
             // the later one is the decimal mark: 1.234,5 and 1,234.5 are both 1234.5.
             EXPECT_DOUBLE_EQ(s.raster.rasterizeFactor(), 1.5);
             EXPECT_DOUBLE_EQ(s.difference.gaussianBlurAmount(), 1.5);
         }},
        {"a grouping mark before the decimal mark",
         settingsXml(group("Raster_Settings", "<PDF1Props refPt1X=\"1.234,5\" refPt1Y=\"1,234.5\"/>"), fullDiff),
         SettingsContents::Read::Complete,
         [](const SettingsContents &s) { EXPECT_EQ(s.raster.PDF1RefPt1(), (modV4Globals::vhPoint{1234.5, 1234.5})); }},
        {"box 0, empty, not a number give 4",
         settingsXml(group("Raster_Settings", value("align2Box", "0") + value("pdfBox2Rasterize", "x")), fullDiff),
         SettingsContents::Read::Complete,
         [](const SettingsContents &s) {
             // For the two box settings, 0 and a text that is no number fall back to the default 4
             // without an alert. Another number that stands for no box is refused, as the next
             // test shows.
             EXPECT_EQ(s.raster.Align2Box(), 4);
             EXPECT_EQ(s.raster.pdfBox2Rasterize(), 4);
         }},
        {"a duplicated value is absent",
         settingsXml(group("Raster_Settings", value("align2Anchor", "2") + value("align2Anchor", "5")), fullDiff),
         SettingsContents::Read::Complete, [](const SettingsContents &s) { EXPECT_EQ(s.raster.Align2Anchor(), 0); }},
        {"booleans: TRUE and True are true, yes and 1 are not",
         settingsXml(group("Raster_Settings", value("doColorManage", "yes") + value("showAnnotations", "TRUE") +
                                                  value("showTextDiffs", "True")),
                     group("Difference_Settings", value("doFlagDifferences", "1"))),
         SettingsContents::Read::Complete,
         [](const SettingsContents &s) {
             // Colour management is on by default, so false here proves that "yes" was read and
             // judged not true, not that it was skipped.
             EXPECT_FALSE(s.raster.doColorManage());
             EXPECT_TRUE(s.raster.showAnnotations());
             EXPECT_TRUE(s.raster.showTextDiffs());
             EXPECT_FALSE(s.difference.doFlagDifferences());
         }},
        {"no diffHilite is red; one without G has no green",
         settingsXml(group("Raster_Settings", ""), group("Difference_Settings", "<diffHilite R=\"10\" B=\"30\"/>")),
         SettingsContents::Read::Complete,
         [](const SettingsContents &s) { EXPECT_EQ(s.difference.diffHilite(), QColor(10, 0, 30)); }},
        {"no Raster_Settings: nothing even with the difference group", settingsXml("", fullDiff),
         SettingsContents::Read::Nothing,
         [](const SettingsContents &s) {
             // Without the raster group nothing is taken over, even though the difference group is
             // intact. The alert is optional and must be present before it is dereferenced.
             ASSERT_TRUE(s.alert);
             EXPECT_EQ(s.alert->message, "Error parsing XML file.");
             EXPECT_EQ(s.alert->explanation, "Could not find 'Raster_Settings' element.");
         }},
        {"two Raster_Settings count as none",
         settingsXml(group("Raster_Settings", "") + group("Raster_Settings", ""), fullDiff), SettingsContents::Read::Nothing,
         nullptr},
        {"no Difference_Settings: the unit only", settingsXml(group("Raster_Settings", value("uom", "2")), ""),
         SettingsContents::Read::RasterOnly,
         [](const SettingsContents &s) {
             // The unit survives although the difference group is missing and an alert is raised.
             // This is the one state in these tests that returns a setting together with an alert.
             EXPECT_EQ(s.uom, 2);
             ASSERT_TRUE(s.alert);
             EXPECT_EQ(s.alert->explanation, "Could not find 'Difference_Settings' element.");
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const SettingsContents s = readSettings(row.xml);
        EXPECT_EQ(s.read, row.read);
        // A complete read carries no alert; the rows that expect one check its text themselves.
        if (row.read == SettingsContents::Read::Complete) {
            EXPECT_FALSE(s.alert);
        }
        // Calling an empty std::function throws, so rows without a check are skipped here.
        if (row.check)
            row.check(s);
    }
}

TEST(SettingsFile, AValueNoControlCouldSetRefusesTheFileNamingItsKey)
{
    const QString fullDiff = group("Difference_Settings", value("toleranceValue", "0.2"));
    // The valid unit is there to be discarded: after a refusal no unit may be returned, even if it
    // was readable.
    const QString raster = group("Raster_Settings", value("uom", "2"));
    struct Row {
        const char *key;
        QString rasterGroup, differenceGroup;
        // Tells the two kinds of refusal apart: a number out of range, or no number. NaN needs
        // care because it compares false with both ends of a range, so a test for too small or too
        // large lets it through.
        bool noNumber = false;  // the value holds no number at all
    };
    // Adds the unit before the setting under test. The rows about uom build their group directly,
    // because a second uom element would make the value count as absent and the file would not be
    // refused.
    const auto rasterWith = [](const QString &inner) { return group("Raster_Settings", value("uom", "2") + inner); };
    const auto diffWith = [](const QString &inner) { return group("Difference_Settings", inner); };
    // Each row holds one bad value. Together with values that load elsewhere, the rows bracket the
    // limits: a factor of 0.5 loads and 0.499 does not, 8.333 loads and 8.5 does not, a blur of 8
    // loads and 9 does not. An angle must be one of certain values, as 270 loads but 45 is
    // refused. A scale attribute may be missing, but an empty one counts as no number.
    const std::vector<Row> rows = {
        {"rasterizeFactor", rasterWith(value("rasterizeFactor", "1e-300")), fullDiff},
        {"rasterizeFactor", rasterWith(value("rasterizeFactor", "0")), fullDiff},
        {"rasterizeFactor", rasterWith(value("rasterizeFactor", "0.499")), fullDiff},
        {"rasterizeFactor", rasterWith(value("rasterizeFactor", "8.5")), fullDiff},
        {"PDF1Props.scale", rasterWith("<PDF1Props scale=\"1e-300\"/>"), fullDiff},
        {"PDF2Props.scale", rasterWith("<PDF2Props scale=\"-1\"/>"), fullDiff},
        {"PDF2Props.scale", rasterWith("<PDF2Props scale=\"1e308\"/>"), fullDiff},
        {"PDF1Props.scale", rasterWith("<PDF1Props refPt1X=\"1\" scale=\"\"/>"), fullDiff, true},
        {"PDF1Props.rotAngle", rasterWith("<PDF1Props rotAngle=\"45\" scale=\"1\"/>"), fullDiff},
        {"PDF1Props.refPt1X", rasterWith("<PDF1Props refPt1X=\"1e7\" scale=\"1\"/>"), fullDiff},
        {"PDF2Props.refPt2Y", rasterWith("<PDF2Props refPt2Y=\"1e308\" scale=\"1\"/>"), fullDiff},
        {"align2Anchor", rasterWith(value("align2Anchor", "9")), fullDiff},
        {"align2Box", rasterWith(value("align2Box", "5")), fullDiff},
        {"pdfBox2Rasterize", rasterWith(value("pdfBox2Rasterize", "7")), fullDiff},
        {"uom", group("Raster_Settings", value("uom", "5")), fullDiff},
        {"toleranceValue", raster, diffWith(value("toleranceValue", "1.5"))},
        {"comparisonMode", raster, diffWith(value("comparisonMode", "3"))},
        {"gaussianBlurAmount", raster, diffWith(value("gaussianBlurAmount", "-2"))},
        {"gaussianBlurAmount", raster, diffWith(value("gaussianBlurAmount", "9"))},
        {"diffHilite.R", raster, diffWith("<diffHilite R=\"300\" G=\"0\" B=\"0\"/>")},
        // No number at all, where 0 would be allowed: refused, never read as 0.
        {"toleranceValue", raster, diffWith(value("toleranceValue", "NaN")), true},
        {"gaussianBlurAmount", raster, diffWith(value("gaussianBlurAmount", "nan")), true},
        {"comparisonMode", raster, diffWith(value("comparisonMode", "NaN")), true},
        {"uom", group("Raster_Settings", value("uom", "NaN")), fullDiff, true},
        {"align2Anchor", rasterWith(value("align2Anchor", "inf")), fullDiff, true},
        {"PDF1Props.refPt1X", rasterWith("<PDF1Props refPt1X=\"NaN\" scale=\"1\"/>"), fullDiff, true},
        {"PDF2Props.rotAngle", rasterWith("<PDF2Props rotAngle=\"NaN\" scale=\"1\"/>"), fullDiff, true},
        {"diffHilite.G", raster, diffWith("<diffHilite R=\"0\" G=\"NaN\" B=\"0\"/>"), true},
        // The difference group is read for its values even when the alert is about it.
        {"rasterizeFactor", rasterWith(value("rasterizeFactor", "1e-300")), QString()},
    };
    for (const Row &row : rows) {
        // Several rows share a key, so the trace shows the XML itself.
        SCOPED_TRACE(row.rasterGroup.toStdString() + row.differenceGroup.toStdString());
        const SettingsContents s = readSettings(settingsXml(row.rasterGroup, row.differenceGroup));
        EXPECT_EQ(s.read, SettingsContents::Read::Nothing);
        // One bad value rejects the whole file, so not even the unit comes through, unlike a file
        // that just lacks its difference group.
        EXPECT_FALSE(s.uom);
        ASSERT_TRUE(s.alert);
        EXPECT_EQ(s.alert->message, "Oops! A problem occurred in reading the settings file");
        // The key must appear in double quotes, and for an attribute with its element in front, as
        // in "PDF1Props.scale", so the user can find the place in the file.
        EXPECT_TRUE(s.alert->explanation.contains(QStringLiteral("\"%1\"").arg(QLatin1String(row.key))))
            << s.alert->explanation.toStdString();
        // Comparing the two booleans tests both directions: a number out of range must not be
        // described as no number, and the reverse.
        EXPECT_EQ(s.alert->explanation.endsWith("is not a number."), row.noNumber) << s.alert->explanation.toStdString();
    }
    // The extremes the controls reach load.
    const SettingsContents edge = readSettings(settingsXml(
        group("Raster_Settings", value("rasterizeFactor", "8.333") + "<PDF1Props scale=\"99.9999\" rotAngle=\"270\"/>" +
                                     "<PDF2Props scale=\"0.001\" refPt1X=\"-14400\"/>"),
        group("Difference_Settings", value("gaussianBlurAmount", "8") + value("toleranceValue", "0"))));
    EXPECT_EQ(edge.read, SettingsContents::Read::Complete);
    EXPECT_FALSE(edge.alert);
    EXPECT_DOUBLE_EQ(edge.raster.PDF2Scale(), 0.001);
    EXPECT_EQ(edge.raster.PDF1RotAngle(), 270);
}

TEST(SettingsFile, DamagedFilesAreRefusedWithTheReadAlert)
{
    // The truncated and oversized rows start from a valid file, so the damage added there is the
    // sole reason for the refusal.
    const QByteArray good = settingsDocument(clsPDFRasterParams(), clsPDFDifferenceParams(), 0, QLocale::c()).toByteArray();
    QByteArray deep;
    // Opens 5000 elements inside one another and closes none. Code that recurses once per level
    // could run out of stack on such a file, so it has to be turned away before that.
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    // The size row stays well-formed XML, as a comment may follow the root element: it fails on
    // its length alone. The entity row is small, but b expands to four copies of a, and further
    // levels would multiply the text again.
    const std::vector<std::pair<const char *, QByteArray>> files = {
        {"empty", QByteArray()},
        {"not XML", QByteArray("%PDF-1.4 not a settings file")},
        {"truncated", good.left(good.size() / 2)},
        {"entities", QByteArray("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                                "<root><Raster_Settings><uom value=\"&b;\"/></Raster_Settings></root>")},
        {"deep nesting", "<root>" + deep},
        {"bad UTF-8", QByteArray("<root><Raster_Settings><uom value=\"\xff\xfe\"/></Raster_Settings></root>")},
        // Far more than a settings file holds: refused before a document model is built.
        {"above 64 KB", good + "<!--" + QByteArray(64 * 1024, ' ') + "-->"},
        {"too many elements", "<root><Raster_Settings>" + QByteArray("<uom value=\"0\"/>").repeated(300) +
                                  "</Raster_Settings></root>"},
        {"too many attributes", "<root><Raster_Settings><uom value=\"0\" " +
                                    [] {
                                        QByteArray a;
                                        // The names a0 to a1099 all differ. XML forbids repeating
                                        // an attribute in an element, so equal names would be
                                        // refused as malformed and the limit on their number would
                                        // go untested.
                                        for (int i = 0; i < 1100; ++i)
                                            a += "a" + QByteArray::number(i) + "=\"\" ";
                                        return a;
                                    }() +
                                    "/></Raster_Settings></root>"},
    };
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        const SettingsContents s = readSettings(bytes);
        EXPECT_EQ(s.read, SettingsContents::Read::Nothing);
        ASSERT_TRUE(s.alert);
        // The same message as for a refused value. It differs from "Error parsing XML file.",
        // which a readable file with a missing group gets, so it shows that the file was stopped
        // earlier.
        EXPECT_EQ(s.alert->message, "Oops! A problem occurred in reading the settings file");
        // The wording of the explanation is left open here, but the user must be given one.
        EXPECT_FALSE(s.alert->explanation.isEmpty());
    }
}
