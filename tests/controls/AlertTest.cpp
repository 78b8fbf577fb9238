/*
 * Checks the standard alert in two halves: the pure rules that turn three captions into button
 * titles and a result code into an answer, then a whole call through a presenter put in place for
 * the test. That presenter records the requests and returns a code the test chooses, so no dialog
 * appears.
 */
#include "controls/modStdAlert.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"

#include <gtest/gtest.h>

using modV4Globals::AlertRequest;

TEST(StandardAlert, ButtonsAndAnswers)
{
    // A blank first caption becomes "OK" and blank others drop out; a kept caption keeps its
    // spaces, as " Go " shows.
    EXPECT_EQ(modStdAlert::buttonTitles("", "", ""), QStringList({"OK"}));
    EXPECT_EQ(modStdAlert::buttonTitles("   ", "", ""), QStringList({"OK"}));
    EXPECT_EQ(modStdAlert::buttonTitles(" Go ", " ", "Later"), QStringList({" Go ", "Later"}));
    EXPECT_EQ(modStdAlert::answerForCode(1000), 1);
    EXPECT_EQ(modStdAlert::answerForCode(1001), 0);
    EXPECT_EQ(modStdAlert::answerForCode(1002), 2);
    // Codes outside 1000 to 1002 answer 0, the same as the second button.
    EXPECT_EQ(modStdAlert::answerForCode(0), 0);
    EXPECT_EQ(modStdAlert::answerForCode(1003), 0);
}

TEST(StandardAlert, GoesThroughTheAlertPresenterWithStyleAndPicture)
{
    QList<AlertRequest> seen;
    // Captured by reference, so changing it between calls decides what the next alert returns.
    int code = 1001;
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> presenter(
        std::make_shared<modV4Globals::AlertPresenterFunction>([&](const AlertRequest &r) {
            seen << r;
            return code;
        }));
    // Button 2 blank, button 3 not: the third text is the second button, which answers 0.
    EXPECT_EQ(modStdAlert::doStdRespnseAlert("Message", "Detail", 0, "Yes", "", "Maybe"), 0);
    code = 1000;
    EXPECT_EQ(modStdAlert::doStdRespnseAlert("m", "d", 3, "", "", ""), 1);
    code = 1002;
    EXPECT_EQ(modStdAlert::doStdRespnseAlert("m", "d", 2, "A", "B", "C"), 2);

    // Stops here on a wrong count, since the lines below index the list.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].kind, AlertRequest::Standard);
    EXPECT_EQ(seen[0].message, "Message");
    EXPECT_EQ(seen[0].explanation, "Detail");
    EXPECT_EQ(seen[0].buttons, QStringList({"Yes", "Maybe"}));
    EXPECT_EQ(seen[0].style, 0);
    EXPECT_EQ(seen[1].style, -1);  // an unknown style leaves the default
    EXPECT_EQ(seen[1].buttons, QStringList({"OK"}));
    EXPECT_EQ(seen[2].style, 2);
    EXPECT_EQ(seen[0].picture.size(), QSize(128, 128));  // Icon_4_128 from the resources
}
