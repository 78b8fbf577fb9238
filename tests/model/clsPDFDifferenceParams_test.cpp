/*
 * Checks the record of comparison settings: its defaults, its comparison, and its way into a
 * preferences store and back. Most tests take a record, save or restore it through a store, and
 * judge the result with operator_compare, where 0 means equal and 1 different. The setters take
 * values as given, whereas restorePrefs checks what it reads and falls back to the defaults.
 * LogCapture shows which of those fallbacks are reported.
 */
#include "model/clsPDFDifferenceParams.h"

#include "LogCapture.h"
#include "PrefsFixture.h"

#include <functional>
#include <limits>

namespace {

// Each field gets a value other than its default, so a field forgotten by Clone, savePrefs or
// restorePrefs shows up as a difference. The three channels within each colour differ too, so
// swapped channels would also be noticed.
clsPDFDifferenceParams everyFieldChanged()
{
    clsPDFDifferenceParams p;
    p.setComparisonMode(2);
    p.setDiffHilite(QColor(0x12, 0x34, 0x56));
    p.setDoFlagDifferences(true);
    p.setDoGaussianBlurTreatment(true);
    p.setGaussianBlurAmount(6);
    p.setLineArtColor1(QColor(1, 2, 3));
    p.setLineArtColor2(QColor(250, 251, 252));
    p.setToleranceValue(0.35);
    return p;
}

}  // namespace

TEST(clsPDFDifferenceParams, NewRecordHoldsTheDefaults)
{
    const clsPDFDifferenceParams p;
    EXPECT_EQ(p.comparisonMode(), 1);
    EXPECT_EQ(p.diffHilite(), QColor(0xFF, 0, 0));
    EXPECT_EQ(p.LineArtColor1(), QColor(0xFF, 0, 0));
    EXPECT_EQ(p.LineArtColor2(), QColor(0, 0, 0xFF));
    EXPECT_EQ(p.diffHilite().alpha(), 255);
    EXPECT_FALSE(p.doFlagDifferences());
    EXPECT_FALSE(p.doGaussianBlurTreatment());
    EXPECT_EQ(p.gaussianBlurAmount(), 4.0);
    EXPECT_EQ(p.toleranceValue(), 0.15);
}

TEST(clsPDFDifferenceParams, CloneEqualsAndEveryFieldCounts)
{
    const clsPDFDifferenceParams source = everyFieldChanged();
    EXPECT_EQ(source.operator_compare(source.Clone()), 0);
    EXPECT_EQ(source.operator_compare(nullptr), 1);

    // Each entry changes one thing in a default record. The smallest steps, alpha 254 instead of
    // 255 and 0.1500001 instead of 0.15, require the comparison to include alpha and not to round
    // such a difference away.
    const std::vector<std::pair<const char *, std::function<void(clsPDFDifferenceParams &)>>> changes = {
        {"comparisonMode", [](auto &p) { p.setComparisonMode(0); }},
        {"diffHilite", [](auto &p) { p.setDiffHilite(QColor(0xFE, 0, 0)); }},
        {"diffHilite alpha", [](auto &p) { p.setDiffHilite(QColor(0xFF, 0, 0, 254)); }},
        {"doFlagDifferences", [](auto &p) { p.setDoFlagDifferences(true); }},
        {"doGaussianBlurTreatment", [](auto &p) { p.setDoGaussianBlurTreatment(true); }},
        {"gaussianBlurAmount", [](auto &p) { p.setGaussianBlurAmount(4.5); }},
        {"LineArtColor1", [](auto &p) { p.setLineArtColor1(QColor(0, 0xFF, 0)); }},
        {"LineArtColor2", [](auto &p) { p.setLineArtColor2(QColor(0, 0, 0xFE)); }},
        {"toleranceValue", [](auto &p) { p.setToleranceValue(0.1500001); }},
    };
    for (const auto &[name, change] : changes) {
        clsPDFDifferenceParams c = clsPDFDifferenceParams().Clone();
        change(c);
        // Both directions must give 1: the result says only that the records differ, not which of
        // them comes first.
        EXPECT_EQ(clsPDFDifferenceParams().operator_compare(c), 1) << name;
        EXPECT_EQ(c.operator_compare(clsPDFDifferenceParams()), 1) << name;
    }

    // NaN is not equal to itself, so a record holding it differs even from its own clone.
    clsPDFDifferenceParams nan;
    nan.setToleranceValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(nan.operator_compare(nan.Clone()), 1);

    // The setters store what they are given.
    clsPDFDifferenceParams odd;
    odd.setComparisonMode(7);
    odd.setToleranceValue(-1);
    EXPECT_EQ(odd.comparisonMode(), 7);
    EXPECT_EQ(odd.toleranceValue(), -1);
}

class DifferenceParamsPrefs : public PrefsFixture {};

TEST_F(DifferenceParamsPrefs, RoundTripThroughTheFile)
{
    const clsPDFDifferenceParams saved = everyFieldChanged();
    saved.savePrefs(prefs.get());
    // The colour is stored as three decimal integers: 0x12, 0x34 and 0x56 become 18, 52 and 86.
    EXPECT_EQ(prefs->getPref(QStringLiteral("diffColorR")).toInt(), 18);
    EXPECT_EQ(prefs->getPref(QStringLiteral("diffColorG")).toInt(), 52);
    EXPECT_EQ(prefs->getPref(QStringLiteral("diffColorB")).toInt(), 86);
    EXPECT_EQ(prefs->getPref(QStringLiteral("comparisonMode")).typeId(), QMetaType::Int);
    EXPECT_EQ(prefs->getPref(QStringLiteral("toleranceVal")).typeId(), QMetaType::Double);
    EXPECT_EQ(prefs->getPref(QStringLiteral("useGaussianBlurDiff")).typeId(), QMetaType::Bool);

    // Reading from the same store first checks the keys and values alone. The second read, through
    // a store reopened on the file, adds the writing and parsing of that file.
    clsPDFDifferenceParams same;
    same.restorePrefs(prefs.get());
    EXPECT_EQ(same.operator_compare(saved), 0);

    auto store = reopened();
    clsPDFDifferenceParams back;
    back.restorePrefs(store.get());
    EXPECT_EQ(back.operator_compare(saved), 0);
}

TEST_F(DifferenceParamsPrefs, EveryFieldIsAssigned)
{
    // The store holds no keys and the record starts with changed values, so restorePrefs has to
    // overwrite each field with its default. Starting from a default record would not reveal a
    // field it left alone.
    clsPDFDifferenceParams changed = everyFieldChanged();
    changed.restorePrefs(prefs.get());
    EXPECT_EQ(changed.operator_compare(clsPDFDifferenceParams()), 0);
}

TEST_F(DifferenceParamsPrefs, AColourNeedsAllThreeKeys)
{
    // One channel is left out of each colour: blue of the first, red of the second. The expected
    // result is the whole default, neither a mix such as (1, 2, 0) nor the colour the record held
    // before.
    prefs->putIntegerPref(QStringLiteral("diffColorR"), 1);
    prefs->putIntegerPref(QStringLiteral("diffColorG"), 2);
    prefs->putIntegerPref(QStringLiteral("lineArtColor2G"), 9);
    prefs->putIntegerPref(QStringLiteral("lineArtColor2B"), 9);
    clsPDFDifferenceParams p = everyFieldChanged();
    p.restorePrefs(prefs.get());
    EXPECT_EQ(p.diffHilite(), QColor(0xFF, 0, 0));
    EXPECT_EQ(p.LineArtColor2(), QColor(0, 0, 0xFF));
}

TEST_F(DifferenceParamsPrefs, StoredValuesAsTheyRestore)
{
    // A row can hold several keys because a colour is restored only when its three channels are
    // present. The logged flag says whether restoring must leave a line in the log.
    struct Row { std::vector<std::pair<const char *, QVariant>> stored;
                 std::function<bool(const clsPDFDifferenceParams &)> check; bool logged; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values at the ends of a range, such as tolerance 0.0 and 1.0, come back silently, while
    // values outside it give the default and a log line. One bad channel drops the whole colour:
    // -1, 0, 0 gives the default red, not black. Text that reads as a number is accepted for the
    // tolerance ("0.5" gives 0.5), but the text "1" is not accepted as a flag.
    const std::vector<Row> rows = {
        {{{"diffColorR", 0}, {"diffColorG", 255}, {"diffColorB", 0}},
         [](auto &p) { return p.diffHilite() == QColor(0, 255, 0); }, false},
        {{{"diffColorR", 256}, {"diffColorG", 0}, {"diffColorB", 0}},
         [](auto &p) { return p.diffHilite() == QColor(255, 0, 0); }, true},
        {{{"lineArtColor1R", -1}, {"lineArtColor1G", 0}, {"lineArtColor1B", 0}},
         [](auto &p) { return p.LineArtColor1() == QColor(255, 0, 0); }, true},
        {{{"lineArtColor1R", QStringLiteral("red")}, {"lineArtColor1G", 0}, {"lineArtColor1B", 0}},
         [](auto &p) { return p.LineArtColor1() == QColor(255, 0, 0); }, true},
        {{{"toleranceVal", 0.0}}, [](auto &p) { return p.toleranceValue() == 0.0; }, false},
        {{{"toleranceVal", 1.0}}, [](auto &p) { return p.toleranceValue() == 1.0; }, false},
        {{{"toleranceVal", -1.0}}, [](auto &p) { return p.toleranceValue() == 0.15; }, true},
        {{{"toleranceVal", nan}}, [](auto &p) { return p.toleranceValue() == 0.15; }, true},
        {{{"toleranceVal", QStringLiteral("0.5")}}, [](auto &p) { return p.toleranceValue() == 0.5; }, false},
        {{{"comparisonMode", 0}}, [](auto &p) { return p.comparisonMode() == 0; }, false},
        {{{"comparisonMode", 2}}, [](auto &p) { return p.comparisonMode() == 2; }, false},
        {{{"comparisonMode", 7}}, [](auto &p) { return p.comparisonMode() == 1; }, true},
        {{{"gaussianBlurAmount", 248.0}}, [](auto &p) { return p.gaussianBlurAmount() == 248.0; }, false},
        {{{"gaussianBlurAmount", 1e300}}, [](auto &p) { return p.gaussianBlurAmount() == 4.0; }, true},
        {{{"gaussianBlurAmount", -5.0}}, [](auto &p) { return p.gaussianBlurAmount() == 4.0; }, true},
        {{{"useGaussianBlurDiff", true}}, [](auto &p) { return p.doGaussianBlurTreatment(); }, false},
        {{{"doFlagDiffs", QStringLiteral("1")}}, [](auto &p) { return !p.doFlagDifferences(); }, true},
    };
    for (const Row &r : rows) {
        // Built anew for each row, so that it holds only that row's keys.
        tqXMLPrefs store(mFolder.path() + QStringLiteral("/none"), QString(), QStringLiteral("x"));
        for (const auto &[key, value] : r.stored)
            store.putPref(QString::fromLatin1(key), value);
        // Capturing starts after the store is filled, so lines logged by putPref are not counted.
        // A row with logged false fails on any line at all.
        LogCapture log;
        clsPDFDifferenceParams p;
        p.restorePrefs(&store);
        EXPECT_TRUE(r.check(p)) << r.stored.front().first;
        EXPECT_EQ(!log.lines().isEmpty(), r.logged) << r.stored.front().first;
        if (r.logged) {
            EXPECT_TRUE(log.contains(QStringLiteral("clsPDFDifferenceParams.restorePrefs - ")));
        }
    }
}
