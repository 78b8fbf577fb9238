// The window manager's close on the control window, which has no close button and
// closes only as the program quits: it asks whether to quit, and quits only on Quit.
#include "ControllerTestSupport.h"

#include "foundation/roles/ifMenuRole.h"

#include <QAction>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>

namespace {

// The File menu's Quit, counted.
struct QuitMenu : ifMenuRole {
    QAction quit;
    int quits = 0;
    QuitMenu()
    {
        QObject::connect(&quit, &QAction::triggered, [this] { ++quits; });
    }
    QAction *menuItemNamed(const QString &itemName) override
    {
        return itemName.compare(QStringLiteral("FileQuit"), Qt::CaseInsensitive) == 0 ? &quit : nullptr;
    }
};

class ControllerClose : public ControllerTest {
protected:
    // What the window manager's close sends; true when the window took it.
    bool closeFromTheWindowManager()
    {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        // Handed over directly: sendEvent would clear the spontaneous mark.
        static_cast<QObject &>(window()).event(&close);
        QCoreApplication::processEvents();  // the question comes once the close is answered
        return close.isAccepted();
    }

    void SetUp() override
    {
        ControllerTest::SetUp();
        // Over the alerts the base installs.
        mQuestions.emplace(
            std::make_shared<modV4Globals::AlertPresenterFunction>([this](const modV4Globals::AlertRequest &r) {
                asked << r.message + " | " + r.explanation + " | " + r.firstCaption + " / " + r.secondCaption;
                return answer;
            }));
    }
    void TearDown() override
    {
        mQuestions.reset();  // before the base puts its own roles back
        ControllerTest::TearDown();
    }

    std::shared_ptr<QuitMenu> menu = std::make_shared<QuitMenu>();
    modRoles::ScopedRole<ifMenuRole> menuRole{menu};
    QStringList asked;
    int answer = 0;  // 1: "Quit"

private:
    std::optional<modRoles::ScopedRole<modV4Globals::ifAlertPresenter>> mQuestions;
};

const QString kQuestion =
    QStringLiteral("Do you want to quit Quorvel? | The control window closes only when Quorvel quits. | Quit / Cancel");

TEST_F(ControllerClose, TheWindowManagersCloseAsksAndCancelKeepsTheWindow)
{
    window();
    EXPECT_FALSE(closeFromTheWindowManager());
    EXPECT_EQ(asked, QStringList{kQuestion});
    EXPECT_EQ(menu->quits, 0);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(shell.controlWindowShowing);
    EXPECT_EQ(coordinator->subscriberCount(), 2) << "the window still follows the comparison";
}

TEST_F(ControllerClose, QuitInTheQuestionQuitsAsTheMenuDoes)
{
    answer = 1;
    EXPECT_FALSE(closeFromTheWindowManager());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(menu->quits, 1);
}

TEST_F(ControllerClose, TheQuitsOwnCloseAsksNothing)
{
    window();
    closeWindow();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(shell.controlWindowShowing);
}

}  // namespace
