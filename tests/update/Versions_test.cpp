// Version texts, version numbers and the update record's version rules.
#include "UpdateTestSupport.h"
#include "app/App.h"
#include "foundation/modRoles.h"
#include "update/DiriException.h"
#include "update/DiriUpdateInformation.h"
#include "update/DiriVersions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Diri;

namespace {

// The number is major times 1000000, plus minor times 1000, plus the third part, plus a fraction
// for the stage: 0 for d, 0.1 for a, 0.2 for b and 0.4 for a release. The last number adds
// ten-thousandths, so "1.2.4b4" is 1002004 + 0.2 + 0.0004. A part of 1000 or more runs into the
// next: "1.1000.0" equals "2.0.0", and "1.2.3d1000" equals "1.2.3a0".
TEST(VersionToDouble, WorkedTableAndItsEdges)
{
    const struct {
        const char *text;
        double number;
    } cases[] = {
        {"1", 1000000.4},           {"1.2", 1002000.4},         {"1.2.3", 1002003.4},
        {"1.2d4", 1002000.0004},    {"1.2a4", 1002000.1004},    {"1.2b4", 1002000.2004},
        {"1.2.4b4", 1002004.2004},  {"1.3.4 (232)", 1003004.4232}, {"4.0.47", 4000047.4},
        {"4.0.47b3", 4000047.2003}, {"", 0},                    {"1.2.3.4", 1002003.4},
        {"1.2.", 1002000.4},        {"1.1000.0", 2000000.4},    {"2.0.0", 2000000.4},
        {"1.2.3d1000", 1002003.1},  {"1.2.3a0", 1002003.1},     {"1.2.3B4", 1002003.2004},
        {"1.2.3 (0)", 1002003.4},   {"junk\n1.2.3\nmore", 1002003.4},
    };
    // The tolerance is far below 0.0001, the smallest step between two versions.
    for (const auto &c : cases)
        EXPECT_NEAR(VersionToDouble(QString::fromUtf8(c.text)), c.number, 1e-6) << c.text;
}

// A single space is refused although empty text gives 0. So are a stage letter with no number
// after it, a space before the letter and two spaces before the bracket.
TEST(VersionToDouble, RefusesWhatIsNoVersionAndSaysWhich)
{
    for (const char *bad : {" ", "   ", " 1.2", "1.2 ", "v1.2", "1.2.3a", "1.2b", "1.2 b4", "1.2.3  (4)"}) {
        try {
            VersionToDouble(QString::fromUtf8(bad));
            // Reached only when nothing was thrown, so text wrongly accepted fails the test by
            // name.
            ADD_FAILURE() << "accepted: '" << bad << "'";
        } catch (const DiriException &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Version is not properly formatted: ") + QString::fromUtf8(bad));
            EXPECT_EQ(e.stack(), QStringList{"Diri.VersionToDouble"});
        }
    }
}

TEST(VersionToDouble, ThirtyDigitsGiveALargeNumberNotAFailure)
{
    const QString thirty(30, QLatin1Char('9'));
    const double n = VersionToDouble(thirty);
    EXPECT_TRUE(std::isfinite(n));
    // Thirty nines are nearly 1e30, and times 1000000 that is nearly 1e36, far beyond a 64-bit
    // integer. The parts must therefore be worked out as floating-point numbers.
    EXPECT_GT(n, 1e35);
    EXPECT_GT(VersionToDouble(QStringLiteral("1.2b") + thirty), VersionToDouble(QStringLiteral("1.2b1")));
}

TEST(VersionStringFor, EachStageAndItsReadingBack)
{
    const struct {
        // For a release a 0 is left out and any other number goes in brackets. The other stages
        // always write it, so 0 gives "b0".
        qint64 stage, nonRelease;
        const char *text;
        double number;
    } cases[] = {{2, 0, "1.2.3b0", 1002003.2}, {3, 0, "1.2.3", 1002003.4}, {3, 7, "1.2.3 (7)", 1002003.4007},
                 {0, 5, "1.2.3d5", 1002003.0005}, {1, 0, "1.2.3a0", 1002003.1}};
    for (const auto &c : cases) {
        const QString text = VersionStringFor(1, 2, 3, c.stage, c.nonRelease);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_NEAR(VersionToDouble(text), c.number, 1e-6) << c.text;
    }
}

TEST(AppVersionString, IsTheApplicationsOwnVersion)
{
    auto app = std::make_shared<App>();
    // The version is asked of whichever object holds the application role, so the role has to be
    // in place before the call.
    modRoles::ScopedRole<ifApplicationRole> role(app);
    EXPECT_EQ(AppVersionString(), QStringLiteral("4.0.47"));
    EXPECT_NEAR(VersionToDouble(AppVersionString()), 4000047.4, 1e-6);
}

// Only the name and the version are filled in. That is enough for a valid record, so in the tests
// below the version alone decides.
std::unique_ptr<UpdateInformation> withVersion(const QString &version)
{
    auto r = std::make_unique<UpdateInformation>();
    r->AppName = QStringLiteral("Quorvel");
    r->Version = version;
    return r;
}

TEST(UpdateVersionRule, AcceptsItsOwnFormsAndRefusesTheRest)
{
    for (const char *good : {"1", "1.2", "1.2.3", "1.2d4", "1.2a4", "1.2b4", "1.2.4b4", "1.3.4 (232)", "1.2B4"}) {
        const auto r = withVersion(QString::fromUtf8(good));
        EXPECT_TRUE(r->IsValid()) << good << ": " << r->InvalidReason().toStdString();
    }
    const QString reason = QStringLiteral(
        "Version must be in one of these forms: 1, 1.2, 1.2.3, 1.2d4, 1.2a4, 1.2b4, 1.2.4b4, 1.3.4 (232), etc.");
    for (const char *bad : {"1.2.3.4", "v1.2", " 1.2", "1.2b", "1.2 b4", "1.2b4 (5)", "1.2  (5)", "", "1.2\n"}) {
        const auto r = withVersion(QString::fromUtf8(bad));
        EXPECT_FALSE(r->IsValid()) << bad;
        EXPECT_EQ(r->InvalidReason(), reason) << bad;
    }
}

// These are the stage codes VersionStringFor takes. A version without a letter is 3, with or
// without a bracketed number, and a capital B counts as b.
TEST(UpdateStageCode, FollowsTheStageLetter)
{
    const struct {
        const char *version;
        qint64 stage;
    } cases[] = {{"2.1", 3}, {"2.1.5 (311)", 3}, {"2.1d3", 0}, {"2.1a1", 1}, {"2.1b12", 2}, {"2.1B12", 2}};
    for (const auto &c : cases)
        EXPECT_EQ(withVersion(QString::fromUtf8(c.version))->StageCode(), c.stage) << c.version;
}

}  // namespace
