/*
 * Checks the record of rasterizing and alignment settings: defaults, setters, comparison, and the
 * trip through a preferences store. The helpers supply a record with each field changed and a
 * table of single changes, which the tests then compare, save and restore. Much of the behaviour
 * pinned here is uneven: some bad values are replaced silently and others with a log line,
 * rotations are restored only as a pair, reference points survive absent keys, and one alignment
 * box code is not saved.
 */
#include "model/clsPDFRasterParams.h"

#include "LogCapture.h"
#include "PrefsFixture.h"

#include <cmath>
#include <functional>
#include <limits>

using modV4Globals::vhPoint;

namespace {

// The doubles are compared exactly, which is sound because 1.0 has an exact binary form and no
// arithmetic is involved.
void expectDefaults(const clsPDFRasterParams &p)
{
    EXPECT_EQ(p.pdfBox2Rasterize(), 4);
    EXPECT_EQ(p.Align2Anchor(), 0);
    EXPECT_EQ(p.Align2Box(), 4);
    EXPECT_EQ(p.rasterizeFactor(), 1.0);
    EXPECT_EQ(p.PDF1Scale(), 1.0);
    EXPECT_EQ(p.PDF2Scale(), 1.0);
    EXPECT_EQ(p.PDF1RotAngle(), 0);
    EXPECT_EQ(p.PDF2RotAngle(), 0);
    EXPECT_TRUE(p.doColorManage());
    EXPECT_FALSE(p.showAnnotations());
    EXPECT_FALSE(p.showTextDiffs());
    for (const vhPoint &pt : {p.PDF1RefPt1(), p.PDF1RefPt2(), p.PDF2RefPt1(), p.PDF2RefPt2()})
        EXPECT_EQ(pt, vhPoint{});
}

// One change per field (and per coordinate of each point).
const std::vector<std::pair<const char *, std::function<void(clsPDFRasterParams &)>>> &fieldChanges()
{
    // Built once, on the first call, and shared afterwards. Each change is applied to a fresh
    // default record, so an entry must differ from the default in just its own field. Steps such
    // as 1e-9 in a coordinate or 1.0000001 as a scale require that the comparison does not treat
    // close values as equal. A new field needs an entry here, or nothing checks that the
    // comparison includes it.
    static const std::vector<std::pair<const char *, std::function<void(clsPDFRasterParams &)>>> changes = {
        {"Align2Anchor", [](clsPDFRasterParams &p) { p.setAlign2Anchor(8); }},
        {"Align2Box", [](clsPDFRasterParams &p) { p.setAlign2Box(100); }},
        {"doColorManage", [](clsPDFRasterParams &p) { p.setDoColorManage(false); }},
        {"PDF1RefPt1.X", [](clsPDFRasterParams &p) { p.setPDF1RefPt1({0.5, 0}); }},
        {"PDF1RefPt1.Y", [](clsPDFRasterParams &p) { p.setPDF1RefPt1({0, 0.5}); }},
        {"PDF1RefPt2.X", [](clsPDFRasterParams &p) { p.setPDF1RefPt2({-1, 0}); }},
        {"PDF1RefPt2.Y", [](clsPDFRasterParams &p) { p.setPDF1RefPt2({0, -1}); }},
        {"PDF2RefPt1.X", [](clsPDFRasterParams &p) { p.setPDF2RefPt1({1e-9, 0}); }},
        {"PDF2RefPt1.Y", [](clsPDFRasterParams &p) { p.setPDF2RefPt1({0, 1e-9}); }},
        {"PDF2RefPt2.X", [](clsPDFRasterParams &p) { p.setPDF2RefPt2({3, 0}); }},
        {"PDF2RefPt2.Y", [](clsPDFRasterParams &p) { p.setPDF2RefPt2({0, 3}); }},
        {"PDF1RotAngle", [](clsPDFRasterParams &p) { p.setPDF1RotAngle(90); }},
        {"PDF2RotAngle", [](clsPDFRasterParams &p) { p.setPDF2RotAngle(270); }},
        {"PDF1Scale", [](clsPDFRasterParams &p) { p.setPDF1Scale(1.0000001); }},
        {"PDF2Scale", [](clsPDFRasterParams &p) { p.setPDF2Scale(0.5); }},
        {"pdfBox2Rasterize", [](clsPDFRasterParams &p) { p.setPdfBox2Rasterize(15); }},
        {"rasterizeFactor", [](clsPDFRasterParams &p) { p.setRasterizeFactor(300.0 / 72); }},
        {"showAnnotations", [](clsPDFRasterParams &p) { p.setShowAnnotations(true); }},
        {"showTextDiffs", [](clsPDFRasterParams &p) { p.setShowTextDiffs(true); }},
    };
    return changes;
}

// No field keeps its default, and the fields that come in pairs get different values (rotations 90
// and 180, scales 1.25 and 0.75), so two keys exchanged on saving or restoring would be noticed.
// The fractions, such as 10.25 and -5.125, are exact in binary.
clsPDFRasterParams everyFieldChanged()
{
    clsPDFRasterParams p;
    p.setAlign2Anchor(5);
    p.setAlign2Box(2);
    p.setDoColorManage(false);
    p.setPDF1RefPt1({10.25, 20.5});
    p.setPDF1RefPt2({30, 40});
    p.setPDF2RefPt1({-5.125, 6});
    p.setPDF2RefPt2({7, -8});
    p.setPDF1RotAngle(90);
    p.setPDF2RotAngle(180);
    p.setPDF1Scale(1.25);
    p.setPDF2Scale(0.75);
    p.setPdfBox2Rasterize(13);
    p.setRasterizeFactor(2.0);
    p.setShowAnnotations(true);
    p.setShowTextDiffs(true);
    return p;
}

}  // namespace

TEST(clsPDFRasterParams, NewRecordHoldsTheDefaults)
{
    expectDefaults(clsPDFRasterParams());
}

TEST(clsPDFRasterParams, BoxSettersStoreFourForZeroAndAnythingElseUnchanged)
{
    clsPDFRasterParams p;
    // The setters do not check the code: -1 is kept here, although restorePrefs turns a stored
    // pdfBoxIndex of -1 into 4 and logs it.
    for (qint64 code : {qint64(104), qint64(-1), qint64(15), qint64(100)}) {
        p.setPdfBox2Rasterize(code);
        p.setAlign2Box(code);
        EXPECT_EQ(p.pdfBox2Rasterize(), code);
        EXPECT_EQ(p.Align2Box(), code);
    }
    // Zero is the one code tested that a setter replaces: it becomes 4, the same box that a new
    // record has.
    p.setPdfBox2Rasterize(0);
    p.setAlign2Box(0);
    EXPECT_EQ(p.pdfBox2Rasterize(), 4);
    EXPECT_EQ(p.Align2Box(), 4);
}

TEST(clsPDFRasterParams, CloneEqualsAndEveryFieldCounts)
{
    const clsPDFRasterParams source = everyFieldChanged();
    const clsPDFRasterParams copy = source.Clone();
    EXPECT_EQ(source.operator_compare(copy), 0);
    EXPECT_EQ(source.operator_compare(nullptr), 1);

    for (const auto &[name, change] : fieldChanges()) {
        clsPDFRasterParams changed = clsPDFRasterParams().Clone();
        change(changed);
        // The comparison is called once with a pointer and once with a reference, and operator==
        // is checked as well, so the three forms have to agree.
        EXPECT_EQ(clsPDFRasterParams().operator_compare(&changed), 1) << name;
        EXPECT_EQ(changed.operator_compare(clsPDFRasterParams()), 1) << name;
        EXPECT_FALSE(changed == clsPDFRasterParams()) << name;
    }
    // A clone is independent of its source.
    clsPDFRasterParams c = source.Clone();
    c.setPDF1Scale(9);
    EXPECT_EQ(source.PDF1Scale(), 1.25);
}

class RasterParamsPrefs : public PrefsFixture {};

TEST_F(RasterParamsPrefs, RoundTripThroughTheFile)
{
    const clsPDFRasterParams saved = everyFieldChanged();
    saved.savePrefs(prefs.get());
    // This record starts from the defaults, so a key that savePrefs left out would leave a field
    // different from the saved one.
    clsPDFRasterParams same;
    same.restorePrefs(prefs.get());
    EXPECT_EQ(same.operator_compare(saved), 0);

    auto store = reopened();
    clsPDFRasterParams back;
    back.restorePrefs(store.get());
    EXPECT_EQ(back.operator_compare(saved), 0);
}

TEST_F(RasterParamsPrefs, QuirksOfTheRoundTrip)
{
    // A box saved before alignment by points is what comes back.
    clsPDFRasterParams first;
    // Puts the value 3 under the Align2Box key, which the later save into the same store must
    // leave in place.
    first.setAlign2Box(3);
    first.savePrefs(prefs.get());

    clsPDFRasterParams p = everyFieldChanged();
    // Box 5 comes back as 4, and a factor or scale of 0 comes back as 1.0, so a round trip does
    // not preserve these values.
    p.setPdfBox2Rasterize(5);
    p.setRasterizeFactor(0);
    p.setPDF1Scale(0);
    // With code 100, savePrefs does not write the Align2Box key. The store therefore still holds
    // the 3 from the first save, and the restored record gets 3 rather than 100. The reference
    // points are written all the same, as the checks on them below show.
    p.setAlign2Box(100);
    p.savePrefs(prefs.get());
    clsPDFRasterParams back;
    back.restorePrefs(prefs.get());
    EXPECT_EQ(back.pdfBox2Rasterize(), 4);
    EXPECT_EQ(back.rasterizeFactor(), 1.0);
    EXPECT_EQ(back.PDF1Scale(), 1.0);
    EXPECT_EQ(back.Align2Box(), 3);
    EXPECT_EQ(back.PDF1RefPt1(), p.PDF1RefPt1());
    EXPECT_EQ(back.PDF2RefPt2(), p.PDF2RefPt2());

    // Without an earlier save the box is the default.
    tqXMLPrefs fresh(mFolder.path() + QStringLiteral("/other"), QString(), QStringLiteral("x"));
    // The same record saved to a store without an earlier Align2Box leaves that key absent, so
    // restoring falls back to 4.
    p.savePrefs(&fresh);
    clsPDFRasterParams again;
    again.restorePrefs(&fresh);
    EXPECT_EQ(again.Align2Box(), 4);
    EXPECT_FALSE(fresh.hasPref(QStringLiteral("Align2Box")));
}

TEST_F(RasterParamsPrefs, AbsentKeysGiveDefaultsButPointsStay)
{
    clsPDFRasterParams fresh;
    fresh.restorePrefs(prefs.get());
    EXPECT_EQ(fresh.operator_compare(clsPDFRasterParams()), 0);

    // With no keys stored, the other fields return to their defaults but the four reference points
    // keep what the record held. Restoring into a used record can therefore leave its old points
    // behind.
    clsPDFRasterParams changed = everyFieldChanged();
    changed.restorePrefs(prefs.get());
    clsPDFRasterParams want;
    // The points are copied from the record after it was restored, so this comparison proves only
    // that the remaining fields are defaults. The check against {10.25, 20.5} below is what shows
    // that a point was kept.
    want.setPDF1RefPt1(changed.PDF1RefPt1());
    want.setPDF1RefPt2(changed.PDF1RefPt2());
    want.setPDF2RefPt1(changed.PDF2RefPt1());
    want.setPDF2RefPt2(changed.PDF2RefPt2());
    EXPECT_EQ(changed.operator_compare(want), 0);
    EXPECT_EQ(changed.PDF1RefPt1(), (vhPoint{10.25, 20.5}));
}

TEST_F(RasterParamsPrefs, StoredValuesAsTheyRestore)
{
    // One key per row is enough here, since none of these fields depends on a second key; the
    // rotations do, and have a test of their own.
    struct Row { const char *key; QVariant stored; std::function<bool(const clsPDFRasterParams &)> check; bool logged; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Some replacements are silent and others logged. For pdfBoxIndex, 0 and 5 quietly become 4,
    // while 7 and -1 become 4 with a log line; for Align2Box, 5 is logged as well. A factor or
    // scale of 0 quietly becomes 1.0, but -2.0 is logged. The factor also has an upper limit:
    // 600.0 / 72, about 8.33, is accepted and 1e9 is not. An Align2Box of 100 is restored when it
    // is stored, so it is saving alone that leaves it out.
    const std::vector<Row> rows = {
        {"pdfBoxIndex", qint64(5), [](auto &p) { return p.pdfBox2Rasterize() == 4; }, false},
        {"pdfBoxIndex", qint64(15), [](auto &p) { return p.pdfBox2Rasterize() == 15; }, false},
        {"pdfBoxIndex", qint64(0), [](auto &p) { return p.pdfBox2Rasterize() == 4; }, false},
        {"pdfBoxIndex", qint64(11), [](auto &p) { return p.pdfBox2Rasterize() == 11; }, false},
        {"pdfBoxIndex", qint64(7), [](auto &p) { return p.pdfBox2Rasterize() == 4; }, true},
        {"pdfBoxIndex", qint64(-1), [](auto &p) { return p.pdfBox2Rasterize() == 4; }, true},
        {"pdfBoxIndex", QStringLiteral("crop"), [](auto &p) { return p.pdfBox2Rasterize() == 4; }, true},
        {"rasterFactor", 0.0, [](auto &p) { return p.rasterizeFactor() == 1.0; }, false},
        {"rasterFactor", 600.0 / 72, [](auto &p) { return p.rasterizeFactor() == 600.0 / 72; }, false},
        {"rasterFactor", -2.0, [](auto &p) { return p.rasterizeFactor() == 1.0; }, true},
        {"rasterFactor", 1e9, [](auto &p) { return p.rasterizeFactor() == 1.0; }, true},
        {"rasterFactor", nan, [](auto &p) { return p.rasterizeFactor() == 1.0; }, true},
        {"rasterFactor", QStringLiteral("fast"), [](auto &p) { return p.rasterizeFactor() == 1.0; }, true},
        {"rasterFactor", QStringLiteral("2.5"), [](auto &p) { return p.rasterizeFactor() == 2.5; }, false},
        {"PDF1Scale", 0.0, [](auto &p) { return p.PDF1Scale() == 1.0; }, false},
        {"PDF1Scale", -2.0, [](auto &p) { return p.PDF1Scale() == 1.0; }, true},
        {"PDF2Scale", inf, [](auto &p) { return p.PDF2Scale() == 1.0; }, true},
        {"PDF2Scale", 1.5, [](auto &p) { return p.PDF2Scale() == 1.5; }, false},
        {"Align2Anchor", qint64(8), [](auto &p) { return p.Align2Anchor() == 8; }, false},
        {"Align2Anchor", qint64(9), [](auto &p) { return p.Align2Anchor() == 0; }, true},
        {"Align2Box", qint64(0), [](auto &p) { return p.Align2Box() == 4; }, false},
        {"Align2Box", qint64(100), [](auto &p) { return p.Align2Box() == 100; }, false},
        {"Align2Box", qint64(5), [](auto &p) { return p.Align2Box() == 4; }, true},
        {"doColorManage", false, [](auto &p) { return !p.doColorManage(); }, false},
        {"doColorManage", QStringLiteral("maybe"), [](auto &p) { return p.doColorManage(); }, true},
        {"showAnnotations", true, [](auto &p) { return p.showAnnotations(); }, false},
        {"PDF1RefPt1X", 12.5, [](auto &p) { return p.PDF1RefPt1().X == 12.5; }, false},
        {"PDF2RefPt2Y", nan, [](auto &p) { return p.PDF2RefPt2().Y == 0; }, true},
    };
    for (const Row &r : rows) {
        tqXMLPrefs store(mFolder.path() + QStringLiteral("/none"), QString(), QStringLiteral("x"));
        store.putPref(QString::fromLatin1(r.key), r.stored);
        // Started only after the value is stored, so that the lines counted come from the record
        // and not from filling the store.
        LogCapture log;
        clsPDFRasterParams p;
        p.restorePrefs(&store);
        // Several rows share a key, so the message adds the stored value to tell which one failed.
        EXPECT_TRUE(r.check(p)) << r.key << " = " << r.stored.toString().toStdString();
        EXPECT_EQ(!log.lines().isEmpty(), r.logged) << r.key << " = " << r.stored.toString().toStdString();
        if (r.logged) {
            EXPECT_TRUE(log.contains(QStringLiteral("clsPDFRasterParams.restorePrefs - ")));
        }
    }
}

TEST_F(RasterParamsPrefs, RotationsComeBackOnlyInPairs)
{
    // An empty optional means that the key is not written at all, which is different from storing
    // 0.
    struct Row { std::optional<qint64> r1, r2; qint64 want1, want2; };
    // A missing or refused angle resets both: 90 alone gives 0 and 0, and 45 with 90 gives 0 and 0
    // although 90 is valid by itself. Accepted angles are not brought into one turn, so -90 and
    // 360 come back unchanged. In the last row 4294967296 is 2 to the power 32, so the low 32 bits
    // of the sum are 90.
    const Row rows[] = {
        {90, 180, 90, 180},
        {90, std::nullopt, 0, 0},
        {std::nullopt, 270, 0, 0},
        {-90, 360, -90, 360},
        {45, 90, 0, 0},
        {90, 4294967296 + 90, 90, 90},  // kept as 32 bits by the store
    };
    for (const Row &r : rows) {
        tqXMLPrefs store(mFolder.path() + QStringLiteral("/none"), QString(), QStringLiteral("x"));
        if (r.r1)
            store.putIntegerPref(QStringLiteral("PDF1Rotation"), *r.r1);
        if (r.r2)
            store.putIntegerPref(QStringLiteral("PDF2Rotation"), *r.r2);
        clsPDFRasterParams p;
        // No row expects 270, so finding it after the restore would mean that the old angle had
        // been kept instead of being replaced.
        p.setPDF1RotAngle(270);
        p.setPDF2RotAngle(270);
        p.restorePrefs(&store);
        EXPECT_EQ(p.PDF1RotAngle(), r.want1);
        EXPECT_EQ(p.PDF2RotAngle(), r.want2);
    }
}

TEST_F(RasterParamsPrefs, WritesTheKeysInTheirKinds)
{
    // The record's box and angle codes are 64-bit integers in places, but their keys are expected
    // as Int. The coordinate -5.125 belongs to PDF2RefPt1 alone, so finding it under PDF2RefPt1X
    // also confirms that the key goes with the right point.
    everyFieldChanged().savePrefs(prefs.get());
    EXPECT_EQ(prefs->getPref(QStringLiteral("pdfBoxIndex")).typeId(), QMetaType::Int);
    EXPECT_EQ(prefs->getPref(QStringLiteral("PDF1Rotation")).typeId(), QMetaType::Int);
    EXPECT_EQ(prefs->getPref(QStringLiteral("rasterFactor")).typeId(), QMetaType::Double);
    EXPECT_EQ(prefs->getPref(QStringLiteral("PDF2RefPt1X")).toDouble(), -5.125);
    EXPECT_EQ(prefs->getPref(QStringLiteral("showTextDiffs")).typeId(), QMetaType::Bool);
}

TEST(clsPDFRasterParams, NoStoreChangesNothing)
{
    // Capturing begins before the record is built, so the expected two lines, for one restore and
    // one save without a store, also require that the setters log nothing.
    LogCapture log;
    clsPDFRasterParams p = everyFieldChanged();
    p.restorePrefs(nullptr);
    p.savePrefs(nullptr);
    EXPECT_EQ(p.operator_compare(everyFieldChanged()), 0);
    EXPECT_EQ(log.lines().size(), 2);
}
