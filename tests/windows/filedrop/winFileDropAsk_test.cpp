// The "Which PDF ?" question: its form, the three answers and the close box, and the
// keys that must not answer.
#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "windows/filedrop/clsFileOpeningRole.h"
#include "windows/filedrop/winFileDropAsk.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Keeps the floater calls as words in the order they arrive, so a test can check the pairing and
// not just the number of calls.
class FloaterCounter : public ifApplicationRole {
public:
    QStringList calls;
    void showHideFloaters(bool show) override { calls << (show ? "show" : "hide"); }
};

// Runs step on the question once it is up, from inside its modal run.
void whenAsked(std::function<void(winFileDropAsk &)> step)
{
    // The step must be arranged before askWhich(), which blocks until there is an answer. The
    // timer then fires inside the dialog's own event loop, and the function reschedules itself
    // through this shared pointer.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [step, poll] {
        auto *dialog = dynamic_cast<winFileDropAsk *>(QApplication::activeModalWidget());
        // The cast gives null when no modal window is up or when it is another kind of window. In
        // both cases, and while the dialog is not yet visible, it looks again after 5 ms.
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(5, *poll);
            return;
        }
        step(*dialog);
        *poll = nullptr;
    };
    QTimer::singleShot(0, *poll);
}

TEST(WhichPdf, FormAsLaidOut)
{
    winFileDropAsk dialog;
    EXPECT_EQ(dialog.windowTitle(), "Which PDF ?");
    EXPECT_EQ(dialog.size(), QSize(476, 124));
    EXPECT_EQ(dialog.Label1()->text(), QString::fromUtf8("You\u2019ve dropped only one file."));
    EXPECT_TRUE(dialog.Label1()->font().bold());
    EXPECT_EQ(dialog.Label2()->text(), "Do you want it to be used as PDF 1 or PDF 2?");
    EXPECT_EQ(dialog.Canvas1()->geometry(), QRect(20, 12, 64, 64));
    EXPECT_EQ(dialog.pb1()->geometry(), QRect(381, 85, 75, 20));
    EXPECT_EQ(dialog.pb2()->geometry(), QRect(299, 85, 75, 20));
    EXPECT_EQ(dialog.pbCancel()->geometry(), QRect(110, 85, 75, 20));
    // With neither default nor autoDefault set on any button, Return has nothing to press. The
    // test of the keys depends on this.
    for (QPushButton *b : {dialog.pb1(), dialog.pb2(), dialog.pbCancel()}) {
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
    EXPECT_EQ(dialog.Canvas1()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(dialog.pb1()->nextInFocusChain(), dialog.pb2());
    EXPECT_EQ(dialog.pb2()->nextInFocusChain(), dialog.pbCancel());
}

TEST(WhichPdf, EachButtonGivesItsAnswerAndTheDialogIsClosed)
{
    FloaterCounter app;
    modRoles::ScopedRole<ifApplicationRole> role(std::shared_ptr<ifApplicationRole>(&app, [](auto *) {}));
    // Pairs each button, as a pointer to its accessor, with the answer expected from askWhich(): 1
    // and 2 for the documents, 0 for Cancel.
    const struct {
        QPushButton *(winFileDropAsk::*button)() const;
        qint64 answer;
    } cases[] = {{&winFileDropAsk::pb1, 1}, {&winFileDropAsk::pb2, 2}, {&winFileDropAsk::pbCancel, 0}};
    for (const auto &c : cases) {
        winFileDropAsk dialog;
        whenAsked([&c](winFileDropAsk &d) { QTest::mouseClick((d.*c.button)(), Qt::LeftButton); });
        EXPECT_EQ(dialog.askWhich(), c.answer);
        EXPECT_FALSE(dialog.isVisible());
    }
    // Three questions give three pairs: the floaters are hidden before each question and shown
    // again after it, with Cancel as well.
    EXPECT_EQ(app.calls, (QStringList{"hide", "show", "hide", "show", "hide", "show"}));
}

// Return and Escape leave the question open; the close box answers 0, even on the
// question after one answered "PDF 2" (each question is a new dialog).
TEST(WhichPdf, KeysAnswerNothingAndTheCloseBoxAnswersZero)
{
    clsFileOpeningRole role;
    whenAsked([](winFileDropAsk &d) { QTest::mouseClick(d.pb2(), Qt::LeftButton); });
    EXPECT_EQ(role.askWhich(), 2);

    bool stillOpen = false;
    whenAsked([&stillOpen](winFileDropAsk &d) {
        // The keys go both to the dialog and to a focused button, because a button can react to
        // Return by itself.
        d.pb1()->setFocus();
        QTest::keyClick(&d, Qt::Key_Return);
        QTest::keyClick(&d, Qt::Key_Enter);
        QTest::keyClick(&d, Qt::Key_Escape);
        QTest::keyClick(d.pb1(), Qt::Key_Return);
        // Lets a close that was only queued take effect before the visibility is noted. The note
        // is made before close(), since the dialog is gone by the time the test can check it.
        QApplication::processEvents();
        stillOpen = d.isVisible();
        d.close();
    });
    EXPECT_EQ(role.askWhich(), 0);
    EXPECT_TRUE(stillOpen);
}

}  // namespace
