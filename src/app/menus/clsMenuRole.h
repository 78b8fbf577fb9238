#pragma once
// Plays the menu role: the main menu bar shared by every ordinary window, the
// page-mapping bar, the enabling step and the dispatch of a chosen item by its
// name (the focused text widget's edit handling, the front window's handler,
// the application's).
#include "engine/coordinator/ifPDFRasterizationObserver.h"
#include "foundation/roles/ifMenuRole.h"
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

class AppMenuCommands;
class Menu_Brantel;
class Menu_PageMapping;
class MenuBarSet;
class QWidget;
class clsRasterizationManager;
class ifMenuItemHandler;
namespace modMenuEnabling {
struct State;
}

class clsMenuRole : public QObject, public ifMenuRole, public ifPDFRasterizationObserver {
    Q_OBJECT
public:
    // The application's handlers come from commands (App::menuCommands);
    // without them items reach the front window only. The enabling reads the
    // given coordinator (the program's when none is given; it must outlive the role).
    explicit clsMenuRole(AppMenuCommands *commands = nullptr, clsRasterizationManager *coordinator = nullptr);
    ~clsMenuRole() override;

    void installMainMenuBar() override;
    void installMainMenuBarOn(QMainWindow *window) override;
    void installPageMappingMenuBarOn(QMainWindow *window) override;
    QAction *menuItemNamed(const QString &itemName) override;
    QMenu *menuNamed(const QString &menuName) override;
    QAction *pageMappingItemNamed(const QString &itemName) override;
    QAction *quitItem() override;
    bool doMenuCommand(const QString &itemName) override;
    void menuStateChanged() override { EnableMenuItems(false); }

    // The bars, built on first use.
    Menu_Brantel &mainBar();
    Menu_PageMapping &pageMappingBar();

    // The window a chosen item goes to first: an open modal dialog, else the
    // active window; a floating tool window passes it to the ordinary window
    // activated last. None while no window of ours is active.
    QWidget *frontWindow() const;
    // The enabling step: automatic enabling, the application's rules, then the
    // front window's own enabling. The viewer entries take their windows' titles
    // only when a menu is about to show (withEntryCaptions): until then a new
    // entry shows the caption it was made with.
    void EnableMenuItems(bool withEntryCaptions = true);
    // What the application's rules read, gathered from the coordinator, the
    // registry and the View menu.
    modMenuEnabling::State currentState();
    // Tests hand the enabling a state of their own; none reads the program's.
    void setStateSource(std::function<modMenuEnabling::State()> source) { mStateSource = std::move(source); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The coordinator's notifications that change what the rules read.
    void pdfLoaded(qint64, clsDynaPDFMBS *) override { EnableMenuItems(false); }
    void newPage() override { EnableMenuItems(false); }
    void paramsChanged() override { EnableMenuItems(false); }
    void clear() override { EnableMenuItems(false); }
    void updatePageMapping() override { EnableMenuItems(false); }

private:
    void quitApplication();
    void wireBar(MenuBarSet &bar);
    void autoEnable(MenuBarSet &bar, ifMenuItemHandler *front, QWidget *focus);
    bool appHandles(const QString &itemName) const;
    bool isOrdinaryNonViewer(QWidget *window) const;
    // What Close View closes instead of the active viewer: the active floating window
    // the user may close (Comments, Document Check), or the front window when that is
    // an ordinary one other than a viewer; null for the active viewer.
    QWidget *windowCloseViewCloses() const;
    void noteActivated(QWidget *window);
    void followCoordinator();

    std::shared_ptr<clsRasterizationManager> coordinator() const;

    AppMenuCommands *mCommands;
    clsRasterizationManager *mCoordinator;
    std::unique_ptr<Menu_Brantel> mMainBar;
    std::unique_ptr<Menu_PageMapping> mPageMappingBar;
    QList<QPointer<QWidget>> mActivationOrder;  // front first
    QSet<QString> mDispatching;                 // lower-case names under way
    std::function<modMenuEnabling::State()> mStateSource;
    bool mEnabling = false;
    bool mFollowing = false;
};
