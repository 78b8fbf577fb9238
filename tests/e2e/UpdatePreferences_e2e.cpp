// The update schedule dialog in the real program: Help > "Set Update Preferences..."
// from the control window's menu bar shows the schedule the start-up left (a first
// start checks weekly), unticking the box greys the line below, OK keeps "off", the
// dialog shows it so when opened again, and the preferences file holds it after Quit.
#include "ProgramWindowsE2e.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace {

class UpdatePreferencesE2e : public e2e::ProgramWindowsE2e {
protected:
    std::optional<e2e::Window> openFromHelpMenu(const e2e::Window &control)
    {
        if (!key(control, "alt+h"))
            return std::nullopt;
        QThread::msleep(300);
        if (!key(control, "Down") || !key(control, "Return"))
            return std::nullopt;
        std::optional<e2e::Window> dialog = waitForWindow("Update Preferences", 10000);
        if (dialog && moveWindow(*dialog, {0, 0}))
            dialog = refreshed(*dialog);
        return dialog;
    }
};

bool ink(QRgb c) { return qGray(c) < 100; }
bool greyInk(QRgb c) { return qGray(c) < 200; }

// The form's places in the dialog's content.
const QRect kBox(53, 14, 18, 18);
const QRect kEvery(67, 44, 41, 18);
const QRect kPopup(113, 44, 96, 18);

TEST_F(UpdatePreferencesE2e, TheScheduleChosenInTheDialogIsInThePreferencesAfterQuit)
{
    ASSERT_TRUE(startProgram({}));
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {1000, 0}));

    std::optional<e2e::Window> dialog = openFromHelpMenu(*control);
    ASSERT_TRUE(dialog) << qPrintable(program().output());
    EXPECT_EQ(dialog->rect.size(), QSize(310, 136));
    const QImage weekly = waitForPicture(*dialog, "weekly", [](const QImage &s) {
        return e2e::countPixels(s, kEvery, ink) > 10 && e2e::countPixels(s, kPopup, ink) > 10;
    });
    ASSERT_FALSE(weekly.isNull()) << "the line \"Every Weekly\" in black";
    const int checkedInk = e2e::countPixels(weekly, kBox, ink);

    ASSERT_TRUE(click(*dialog, {kBox.x() + 7, kBox.y() + 9}));
    const QImage off = waitForPicture(*dialog, "off", [](const QImage &s) {
        return e2e::countPixels(s, kEvery, ink) == 0 && e2e::countPixels(s, kEvery, greyInk) > 5;
    });
    ASSERT_FALSE(off.isNull()) << "\"Every\" greyed";
    EXPECT_LT(e2e::countPixels(off, kBox, ink), checkedInk) << "the tick is gone";
    EXPECT_EQ(e2e::countPixels(off, kPopup.adjusted(4, 2, -20, -2), ink), 0) << "no row shown";

    // OK (the default button).
    ASSERT_TRUE(key(*dialog, "Return"));
    ASSERT_TRUE(waitForWindowGone(*dialog));
    dialog = openFromHelpMenu(*control);
    ASSERT_TRUE(dialog);
    const QImage again = waitForPicture(*dialog, "opened-again", [](const QImage &s) {
        return e2e::countPixels(s, kEvery, ink) == 0 && e2e::countPixels(s, kEvery, greyInk) > 5;
    });
    ASSERT_FALSE(again.isNull()) << "off, as chosen";
    ASSERT_TRUE(key(*dialog, "Escape"));
    ASSERT_TRUE(waitForWindowGone(*dialog));

    ASSERT_TRUE(quitFrom(*control)) << qPrintable(program().output());
    QFile prefs(QDir(program().home()).filePath(".local/share/Varnholt Systems/Quorvel/Varnholt Systems Quorvel 4.plist"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly)) << qPrintable(prefs.fileName());
    const QString text = QString::fromUtf8(prefs.readAll());
    EXPECT_TRUE(text.contains(QRegularExpression(R"(<key>DiriFrequency</key>\s*<integer>0</integer>)"))) << qPrintable(text);
    // No update server is set: the start-up's check asked nothing, so it is no check.
    EXPECT_FALSE(text.contains(QRegularExpression(R"(<key>DiriLastCheck</key>\s*<date>)"))) << qPrintable(text);
}

}  // namespace
