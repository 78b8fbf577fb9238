/*
 * Pins down colours, the dark mode registry and the alert functions, which depend on process-wide
 * state: a global dark flag, a list of responders and environment variables. The colour tests
 * switch the flag through a scope object and compare results with fixed values. The alert tests
 * either put a recording presenter in the role or run the built-in one, which QUORVEL_TEST keeps
 * from showing anything. Because that state outlives a test, the registry is emptied of local
 * responders, and QUORVEL_TEST is left at 1.
 */
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

using namespace modV4Globals;

namespace {

struct DarkScope {
    explicit DarkScope(bool dark) { gDarkModeOn = dark; }
    // Leaving the scope sets light mode, whatever the flag held before, so a scope nested in a
    // dark one would switch the outer one to light as well.
    ~DarkScope() { gDarkModeOn = false; }
};

struct Counter : ifDarkmodeResponder {
    int calls = 0;
    void refreshForDarkMode() override { ++calls; }
};

}  // namespace

TEST(Appearance, ColoursFollowTheAppearance)
{
    struct Row { QColor (*get)(); QRgb light, dark; };
    const Row table[] = {{getAlternatingRowColor, 0xF0F0F0, 0x404040},
                         {getBlueColor, 0x0000C2, 0x4444FF},
                         {getGrayColor, 0x898989, 0xE4E4E4},
                         {getGreenColor, 0x007233, 0x00CC4A},
                         {getRedColor, 0xB70E20, 0xF60838}};
    for (const Row &r : table) {
        EXPECT_EQ(r.get(), QColor::fromRgb(r.light));
        // Created after the light check and gone at the end of the loop pass, so the next row
        // reads its light colour with the flag off again.
        const DarkScope dark(true);
        EXPECT_EQ(r.get(), QColor::fromRgb(r.dark));
    }
}

TEST(Appearance, PercentageColour)
{
    for (bool dark : {false, true}) {
        const DarkScope scope(dark);
        EXPECT_EQ(getColorForPercentage(0), getGreenColor());
        for (double grey : {0.05, 0.1, -3.0})
            EXPECT_EQ(getColorForPercentage(grey), getGrayColor()) << grey;
        // Saturation grows with the fraction while hue and value stay those of pure red: 0.2 gives
        // 0.55 and 0.65 gives 1, both 0.35 above the fraction. QColor stores its components as
        // 16-bit integers, hence the tolerances.
        const QColor red = getColorForPercentage(0.2);
        EXPECT_NEAR(red.hsvHueF(), 0, 1e-6);
        EXPECT_NEAR(red.hsvSaturationF(), 0.55, 1e-3);
        EXPECT_NEAR(red.valueF(), 1, 1e-6);
        EXPECT_EQ(getColorForPercentage(0.65), QColor(255, 0, 0));
        EXPECT_EQ(getColorForPercentage(40), QColor(255, 0, 0));  // saturation held at 1
    }
}

TEST(Appearance, AnnotationColour)
{
    const QColor grey = QColor::fromRgb(0x999999);
    // Pale colours with little saturation turn grey: 0xFFFFE6 has (255 - 230) / 255, about 0.098,
    // while 0xFFFF00 is just as bright but fully saturated and stays. 0xD0 in all three channels
    // has no saturation either, yet is dark enough to stay.
    EXPECT_EQ(getColorFromAnnotationColor(packRGB(255, 255, 255)), grey);
    EXPECT_EQ(getColorFromAnnotationColor(packRGB(0xEE, 0xEE, 0xEE)), grey);
    EXPECT_EQ(getColorFromAnnotationColor(packRGB(0xD0, 0xD0, 0xD0)), QColor(0xD0, 0xD0, 0xD0));
    EXPECT_EQ(getColorFromAnnotationColor(packRGB(0xFF, 0xFF, 0xE6)), grey);
    EXPECT_EQ(getColorFromAnnotationColor(packRGB(0xFF, 0xFF, 0x00)), QColor(255, 255, 0));
    // Saturation exactly 0.125 keeps the colour (the bound is strict).
    EXPECT_EQ(getColorFromAnnotationColor(packRGB(240, 240, 210)), QColor(240, 240, 210));
    EXPECT_EQ(RofRGB(packRGB(1, 2, 3)), 1);
    EXPECT_EQ(GofRGB(packRGB(1, 2, 3)), 2);
    EXPECT_EQ(BofRGB(packRGB(1, 2, 3)), 3);
}

TEST(Appearance, DarkModeRegistry)
{
    Counter twice, never;
    const qsizetype before = darkModeResponderCount();
    registerDarkModeResponder(&twice);
    // Registering twice means two calls per notification, and unregistering takes out one entry: 2
    // calls, then 1 more, makes 3.
    registerDarkModeResponder(&twice);
    unRegisterDarkModeResponder(&never);
    notifyDarkModeResponders();
    EXPECT_EQ(twice.calls, 2);
    unRegisterDarkModeResponder(&twice);
    notifyDarkModeResponders();
    EXPECT_EQ(twice.calls, 3);
    unRegisterDarkModeResponder(&twice);
    EXPECT_EQ(darkModeResponderCount(), before);

    struct Failing : ifDarkmodeResponder {
        void refreshForDarkMode() override { throw std::runtime_error("redraw failed"); }
    } failing;
    Counter later;
    // Registration order decides here: the exception leaves the notification at the first of the
    // two, so the second is not called.
    registerDarkModeResponder(&failing);
    registerDarkModeResponder(&later);
    EXPECT_THROW(notifyDarkModeResponders(), std::runtime_error);
    EXPECT_EQ(later.calls, 0);
    unRegisterDarkModeResponder(&failing);
    unRegisterDarkModeResponder(&later);
}

TEST(Appearance, DarkModeOverride)
{
    qputenv("QUORVEL_DARK", "1");
    EXPECT_TRUE(isSystemDarkMode());
    // A set variable is not enough, its value decides: 0 reads as light.
    qputenv("QUORVEL_DARK", "0");
    EXPECT_FALSE(isSystemDarkMode());
    qunsetenv("QUORVEL_DARK");
}

TEST(Alerts, RequestsReachTheSink)
{
    std::vector<AlertRequest> seen;
    // Declared after the vector it writes to, so the presenter goes first on the way out; the
    // optional lets the role end before the checks.
    std::optional<modRoles::ScopedRole<ifAlertPresenter>> presenter;
    presenter.emplace(std::make_shared<AlertPresenterFunction>([&](const AlertRequest &r) {
        seen.push_back(r);
        // The number returned is the answer: 1 for the info alert makes doInfoAlert true.
        return r.kind == AlertRequest::Info ? 1 : 0;
    }));
    doErrorAlert("Oops", "It broke.", nullptr, true);
    EXPECT_TRUE(doInfoAlert("Replace?", "The file exists.", "Replace", "Cancel"));
    showMessageBox("Could not save prefs");
    presenter.reset();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, AlertRequest::Error);
    EXPECT_TRUE(seen[0].stop);
    EXPECT_EQ(seen[0].explanation, "It broke.");
    EXPECT_EQ(seen[1].firstCaption, "Replace");
    EXPECT_EQ(seen[1].secondCaption, "Cancel");
    EXPECT_EQ(seen[2].kind, AlertRequest::Message);
}

TEST(Alerts, UnderTestsTheBuiltInSinkNeverBlocks)
{
    qputenv("QUORVEL_TEST", "1");
    doErrorAlert("Sorry.", "Refused.");
    EXPECT_FALSE(doInfoAlert("Question", "", "", ""));
}

// Under tests the questions are answered unseen, unless a run asks to see them; the
// setting asks for nothing outside the tests.
TEST(Alerts, QuestionsShowUnderTestsOnlyWhenARunAsksForThem)
{
    const struct {
        // A null pointer stands for a variable that is not set, as opposed to one holding 0.
        const char *test, *dialogs;
        bool unshown;
    } cases[] = {{"1", nullptr, true}, {"1", "1", false}, {"1", "0", true}, {nullptr, nullptr, false}, {nullptr, "0", false}};
    for (const auto &c : cases) {
        c.test ? qputenv("QUORVEL_TEST", c.test) : qunsetenv("QUORVEL_TEST");
        c.dialogs ? qputenv("QUORVEL_TEST_DIALOGS", c.dialogs) : qunsetenv("QUORVEL_TEST_DIALOGS");
        EXPECT_EQ(modalQuestionsUnshown(), c.unshown) << (c.test ? c.test : "-") << " " << (c.dialogs ? c.dialogs : "-");
    }
    qunsetenv("QUORVEL_TEST_DIALOGS");
    qputenv("QUORVEL_TEST", "1");
}

namespace {

// The alerts shown for a moment, as outside the tests; restored when it goes.
struct ShownAlertsScope {
    ShownAlertsScope() { qunsetenv("QUORVEL_TEST"); }
    ~ShownAlertsScope() { qputenv("QUORVEL_TEST", "1"); }
};

}  // namespace

// The desktop names each window by its title: an alert carries the program's name, as
// every other window of it does, in each of its kinds.
TEST(Alerts, AShownAlertCarriesTheProgramsName)
{
    ASSERT_NE(qobject_cast<QApplication *>(QCoreApplication::instance()), nullptr);
    const ShownAlertsScope shown;
    const QString before = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Quorvel");
    for (const AlertRequest::Kind kind :
         {AlertRequest::Message, AlertRequest::Error, AlertRequest::Info, AlertRequest::Standard}) {
        QString title = "(no alert)";
        QElapsedTimer waited;
        waited.start();
        // Answers the alert once it is up; gives up on it after a few seconds.
        QTimer answer;
        answer.setInterval(20);
        // Can fire only while present runs an event loop, that is, while the alert is up. If no
        // box is found, the title keeps its starting text and the check below fails.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    title = box->windowTitle();
                    box->done(0);
                    return;
                }
            // Closing the windows lets present return, so an alert that is not recognised costs
            // five seconds instead of a hang.
            if (waited.hasExpired(5000))
                QApplication::closeAllWindows();
        });
        answer.start();
        AlertRequest r;
        r.kind = kind;
        r.message = "Something happened.";
        r.buttons = {"OK"};
        ifAlertPresenter().present(r);
        EXPECT_EQ(title, "Quorvel") << int(kind);
    }
    QCoreApplication::setApplicationName(before);
}
