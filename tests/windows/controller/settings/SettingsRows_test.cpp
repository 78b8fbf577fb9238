// The settings pop-ups' rows and the value <-> row rules.
#include "controls/myBevelButton.h"
#include "model/clsPDFDifferenceParams.h"
#include "windows/controller/settings/SettingsRows.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

using modAlignmentGeometry::BoxFlags;

// Bare buttons are filled by the row builders and read back as captions and tags, without a window
// or coordinator. Rotation, resolution and box rows are found by the value in their tag, while
// jitter rows go by position. The conversions are checked in both directions where both exist:
// from a stored value to the row that shows it, and from a chosen row to the value or record it
// stands for. Values that match no row are part of each rule.
QStringList captions(const myBevelButton &b)
{
    QStringList out;
    for (int64_t i = 0; i < b.listCount(); ++i)
        out << b.getCaptionForListIndex(i);
    return out;
}

// A row without a valid tag, such as a separator, is reported as -1, which keeps this list in step
// with captions().
QList<qint64> tags(const myBevelButton &b)
{
    QList<qint64> out;
    for (int64_t i = 0; i < b.listCount(); ++i)
        out << (b.getRowTag(i).isValid() ? b.getRowTag(i).toLongLong() : -1);
    return out;
}

// trim, crop, bleed, media, unused, custom
BoxFlags flags(bool trim, bool crop, bool bleed, bool media, bool loaded)
{
    return {trim, crop, bleed, media, false, loaded};
}

}  // namespace

TEST(SettingsRows, FixedListsCarryTheirTags)
{
    myBevelButton mode, jitter, units, rot;
    modSettingsRows::fillModeRows(mode);
    modSettingsRows::fillJitterRows(jitter);
    modSettingsRows::fillUnitsRows(units);
    modSettingsRows::fillRotationRows(rot);
    EXPECT_EQ(captions(mode), QStringList({"Grayscale", "Color", "Line Art"}));
    EXPECT_EQ(tags(mode), QList<qint64>({0, 1, 2}));
    EXPECT_EQ(captions(jitter), QStringList({"Off", "1", "2", "3", "4", "5", "6", "7", "Max"}));
    // With parentheses this is nine copies of -1, not a list of two numbers. Jitter rows carry no
    // tags because the row number is itself the amount.
    EXPECT_EQ(tags(jitter), QList<qint64>(9, -1));
    EXPECT_EQ(captions(units), QStringList({"Points", "Picas", "Inches", "Millimeters", "Centimeters"}));
    EXPECT_EQ(captions(rot), QStringList({"0 \u00B0", "90 \u00B0", "180 \u00B0", "270 \u00B0"}));
    EXPECT_EQ(tags(rot), QList<qint64>({0, 270, 180, 90}));
    EXPECT_EQ(rot.getListIndex(), 0);
    EXPECT_EQ(rot.getCaptionForCurrentItem(), "0 \u00B0");

    // Stored angle -> row, the other way round for the two quarter turns.
    for (const auto &[angle, row] : std::vector<std::pair<qint64, qint64>>{{0, 0}, {90, 3}, {180, 2}, {270, 1}}) {
        EXPECT_EQ(modSettingsRows::rotationRowForAngle(angle), row) << angle;
        // Reading the tag back ties the two directions together: 90 gives row 3, and row 3 must
        // store 90 again although its caption says 270.
        EXPECT_EQ(rot.getRowTag(row).toLongLong(), angle);
    }
    // An angle without a row gives no value rather than row 0, so the caller decides what to show.
    // Angles are not normalised either: -90 is not taken as 270.
    EXPECT_FALSE(modSettingsRows::rotationRowForAngle(45));
    EXPECT_FALSE(modSettingsRows::rotationRowForAngle(-90));
}

TEST(SettingsRows, ResolutionListRoundTripsAndKeepsItsRow)
{
    myBevelButton res;
    modSettingsRows::buildResPopup(res);  // a fresh button stands at row 0
    EXPECT_EQ(res.getCaptionForCurrentItem(), "36");
    const QList<qint64> ppis{36, 72, 108, 144, 180, 216, 252, 288, 300, 400, 600};
    ASSERT_EQ(tags(res), ppis);
    for (int i = 0; i < ppis.size(); ++i) {
        EXPECT_EQ(captions(res)[i], QString::number(ppis[i]));
        // 300 / 72 has no exact binary form, so the conversion back has to tolerate rounding and
        // still land on 300.
        EXPECT_EQ(modSettingsRows::resolutionTagForFactor(double(ppis[i]) / 72.0), ppis[i]);
    }
    res.setListIndex(8);
    // Building again replaces the rows but keeps the position, here row 8, and the check mark in
    // the menu has to follow it.
    modSettingsRows::buildResPopup(res);
    EXPECT_EQ(res.getCaptionForCurrentItem(), "300");
    EXPECT_TRUE(res.menuItem(8)->isChecked());
    // The last row is 10, so 11 points past the list. Building again then falls back to row 1,
    // which is 72 ppi, and not to row 0.
    res.setListIndex(11);
    modSettingsRows::buildResPopup(res);
    EXPECT_EQ(res.getListIndex(), 1);

    // A factor that is none of the rows shows the first; damaged ones do not crash.
    modSettingsRows::selectByTag(res, modSettingsRows::resolutionTagForFactor(1.25));
    EXPECT_EQ(res.getListIndex(), 0);
    EXPECT_EQ(modSettingsRows::resolutionTagForFactor(std::numeric_limits<double>::quiet_NaN()), -1);
    // 1e300 * 72 is far beyond a 64-bit integer, so the range has to be checked before the
    // conversion. The answer -1 matches no resolution row.
    EXPECT_EQ(modSettingsRows::resolutionTagForFactor(1e300), -1);
}

TEST(SettingsRows, BoxRowsFollowTheFlagsOfTheCurrentPages)
{
    struct Case {
        const char *name;
        BoxFlags pdf1, pdf2;
        QStringList align, crop;
        // In the crop list a box of PDF 2 has the code of the same box of PDF 1 plus 10: Media is
        // 4 and 14, Trim 3 and 13. "Custom..." is 5 there but 100 in the alignment list, so the
        // tags of the two lists must not be mixed.
        QList<qint64> alignTags, cropTags;
    };
    const BoxFlags mediaOnly = flags(false, false, false, true, true);
    const std::vector<Case> cases{
        {"media only", mediaOnly, mediaOnly, {"Media", "-", "Custom..."},
         {"PDF 1 Media", "PDF 2 Media", "-", "Custom..."}, {4, -1, 100}, {4, 14, -1, 5}},
        {"PDF 1 trim only", flags(true, false, false, true, true), mediaOnly, {"Media", "-", "Custom..."},
         {"PDF 1 Media", "PDF 1 Trim", "PDF 2 Media", "-", "Custom..."}, {4, -1, 100}, {4, 3, 14, -1, 5}},
        {"PDF 2 bleed only", mediaOnly, flags(false, false, true, true, true), {"Media", "-", "Custom..."},
         {"PDF 1 Media", "PDF 2 Media", "PDF 2 Bleed", "-", "Custom..."}, {4, -1, 100}, {4, 14, 11, -1, 5}},
        {"all boxes", flags(true, true, true, true, true), flags(true, true, true, true, true),
         {"Media", "Trim", "Bleed", "Crop", "-", "Custom..."},
         {"PDF 1 Media", "PDF 1 Trim", "PDF 1 Bleed", "PDF 1 Crop", "PDF 2 Media", "PDF 2 Trim", "PDF 2 Bleed",
          "PDF 2 Crop", "-", "Custom..."},
         {4, 3, 1, 2, -1, 100}, {4, 3, 1, 2, 14, 13, 11, 12, -1, 5}},
        {"one document", mediaOnly, BoxFlags{}, {}, {"PDF 1 Media"}, {}, {4}},
    };
    myBevelButton align, crop;
    for (const Case &c : cases) {
        BoxFlags both{};
        // The alignment list offers a box only if both pages have it. With Trim in PDF 1 alone,
        // the crop list gains "PDF 1 Trim" while the alignment list stays at Media. The loaded
        // flag is combined in the same way, so with one document "Custom..." is missing too.
        for (size_t i = 0; i < both.size(); ++i)
            both[i] = c.pdf1[i] && c.pdf2[i];
        // The same two buttons serve all the cases, so each build must clear the rows before it:
        // the ten crop rows of "all boxes" shrink to one for "one document".
        modSettingsRows::buildBoxRows(align, crop, c.pdf1, c.pdf2, both);
        EXPECT_EQ(captions(align), c.align) << c.name;
        EXPECT_EQ(captions(crop), c.crop) << c.name;
        EXPECT_EQ(tags(align), c.alignTags) << c.name;
        EXPECT_EQ(tags(crop), c.cropTags) << c.name;
    }

    // Selecting the rendered box: PDF 2's custom rectangle shows "Custom...", a box the
    // pages lack shows the first row.
    modSettingsRows::buildBoxRows(align, crop, mediaOnly, mediaOnly, mediaOnly);
    // Code 15 is 5 plus 10, and the list has a single custom row with tag 5, so both documents'
    // custom rectangles must lead to it.
    modSettingsRows::selectByTag(crop, modSettingsRows::cropRowTagForBox(15));
    EXPECT_EQ(crop.getCaptionForCurrentItem(), "Custom...");
    modSettingsRows::selectByTag(crop, modSettingsRows::cropRowTagForBox(13));
    EXPECT_EQ(crop.getListIndex(), 0);
    // The tag now read is that of the row shown, 4, and not the 13 that was asked for.
    EXPECT_EQ(modSettingsRows::currentTag(crop), 4);
}

TEST(SettingsRows, JitterChoiceAndDisplay)
{
    clsPDFDifferenceParams off;  // blur off, amount 4
    clsPDFDifferenceParams on5;
    on5.setDoGaussianBlurTreatment(true);
    on5.setGaussianBlurAmount(5);

    // Choosing "Off" keeps the amount; the same row while on sends nothing.
    const auto offFrom5 = modSettingsRows::jitterChoice(on5, 0);
    // The result is optional, and the lines below dereference it, so the test has to stop here if
    // it is empty.
    ASSERT_TRUE(offFrom5);
    EXPECT_FALSE(offFrom5->doGaussianBlurTreatment());
    EXPECT_EQ(offFrom5->gaussianBlurAmount(), 5);
    EXPECT_FALSE(modSettingsRows::jitterChoice(on5, 5));
    // Valid rows run from 0 to 8; -1 and 9 lie just outside and give no record.
    EXPECT_FALSE(modSettingsRows::jitterChoice(on5, -1));
    EXPECT_FALSE(modSettingsRows::jitterChoice(on5, 9));
    // "Off" while off hands over an equal record (the coordinator ignores it).
    EXPECT_TRUE(modSettingsRows::jitterChoice(off, 0) == off);
    // The stored amount is already 4, but the blur is off. Switching it on is a change in itself,
    // so a record is returned, unlike row 5 on on5.
    const auto four = modSettingsRows::jitterChoice(off, 4);
    ASSERT_TRUE(four);
    EXPECT_TRUE(four->doGaussianBlurTreatment());
    EXPECT_EQ(four->gaussianBlurAmount(), 4);
    EXPECT_EQ(modSettingsRows::jitterChoice(off, 8)->gaussianBlurAmount(), 8);

    struct Shown {
        bool on;
        double amount;
        qint64 row;
    };
    // With the blur off the row is 0 whatever the amount. With it on, the amount is cut to a whole
    // number, not rounded, and held between 0 and 8: 2.9 shows row 2, 200 shows 8 and -3 shows 0.
    // NaN also shows row 0, so "Off" can appear while the blur flag is set.
    for (const Shown &s : std::vector<Shown>{{false, 4, 0}, {true, 4, 4}, {true, 8, 8}, {true, 2.9, 2},
                                             {true, 200, 8}, {true, -3, 0},
                                             {true, std::numeric_limits<double>::quiet_NaN(), 0}}) {
        clsPDFDifferenceParams p;
        p.setDoGaussianBlurTreatment(s.on);
        p.setGaussianBlurAmount(s.amount);
        EXPECT_EQ(modSettingsRows::jitterRowFor(p), s.row) << s.on << " " << s.amount;
    }
}
