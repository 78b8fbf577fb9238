/*
 * Builds the menu bars on demand, keeps their items enabled to match the program's state and sends
 * a chosen item to whoever handles it. A triggered action comes back by name to one dispatcher,
 * which tries the focused text widget, the front window and then the application's commands.
 * Enabling runs when a menu is about to show, before a key is matched to a shortcut and when the
 * coordinator reports a change; it lays general rules first and lets the front window adjust them
 * last. An application-wide event filter records window activations, from which the front window
 * is found when a floating one is active.
 */
#include "app/menus/clsMenuRole.h"
#include "app/App.h"
#include "app/AppMenuCommands.h"
#include "app/menus/MenuBarSet.h"
#include "app/menus/MenuEnabling.h"
#include "app/menus/StandardEditItems.h"
#include "app/menus/clsViewMenuItem.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifMenuItemHandler.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextEdit>

namespace {
bool isFloating(const QWidget *window)
{
    return window->windowType() == Qt::Tool;
}

// Page Up and Page Down are the Page menu's keys everywhere except in a focused
// list or text pane, which scrolls by them.
bool keepsPageKeys(const QKeyEvent *key, const QObject *focus)
{
    if (key->key() != Qt::Key_PageUp && key->key() != Qt::Key_PageDown)
        return false;
    // Shift and the keypad flag still count as plain paging; with another modifier, such as
    // Ctrl+Page Down, the key is left to the shortcuts even in a text pane.
    if ((key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier)
        return false;
    return qobject_cast<const QAbstractItemView *>(focus) || qobject_cast<const QPlainTextEdit *>(focus)
           || qobject_cast<const QTextEdit *>(focus) || qobject_cast<const QAbstractSpinBox *>(focus);
}
}  // namespace

clsMenuRole::clsMenuRole(AppMenuCommands *commands, clsRasterizationManager *coordinator)
    : mCommands(commands), mCoordinator(coordinator)
{
    // A filter on the application object sees events before their receivers do, so activations of
    // windows this class never created are noted too.
    if (qApp)
        qApp->installEventFilter(this);
}

clsMenuRole::~clsMenuRole()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

Menu_Brantel &clsMenuRole::mainBar()
{
    if (!mMainBar) {
        // Stored only once complete: a failed build leaves no bar, and the next
        // request builds it anew.
        auto bar = std::make_unique<Menu_Brantel>();
        wireBar(*bar);
        mMainBar = std::move(bar);
    }
    return *mMainBar;
}

Menu_PageMapping &clsMenuRole::pageMappingBar()
{
    if (!mPageMappingBar) {
        auto bar = std::make_unique<Menu_PageMapping>();
        wireBar(*bar);
        mPageMappingBar = std::move(bar);
    }
    return *mPageMappingBar;
}

// The connections use this role as context, so Qt drops them when the role is destroyed. The
// item's name is read when it is triggered, not when it is wired.
void clsMenuRole::wireBar(MenuBarSet &bar)
{
    for (QAction *item : bar.items()) {
        if (MenuBarSet::isQuitItem(item))
            connect(item, &QAction::triggered, this, &clsMenuRole::quitApplication);
        else
            connect(item, &QAction::triggered, this, [this, item] { doMenuCommand(MenuBarSet::name(item)); });
    }
    for (QMenu *menu : bar.menus())
        connect(menu, &QMenu::aboutToShow, this, [this] { EnableMenuItems(true); });
}

// The shell's quit sequence runs once the event loop has ended. The loop is
// left directly: QCoreApplication::quit() would first ask every window to
// close, and a viewer that keeps the last window open would cancel the quit.
void clsMenuRole::quitApplication()
{
    if (App *app = App::instance(); app && app->Event_CancelClose())
        return;
    QCoreApplication::exit(0);
}

void clsMenuRole::installMainMenuBar()
{
    mainBar();
}

void clsMenuRole::installMainMenuBarOn(QMainWindow *window)
{
    // setMenuBar gives the window ownership of the bar, so makeBar is asked anew for each window.
    if (window)
        window->setMenuBar(mainBar().makeBar(window));
}

void clsMenuRole::installPageMappingMenuBarOn(QMainWindow *window)
{
    if (window)
        window->setMenuBar(pageMappingBar().makeBar(window));
}

QAction *clsMenuRole::menuItemNamed(const QString &itemName)
{
    return mainBar().item(itemName);
}

QMenu *clsMenuRole::menuNamed(const QString &menuName)
{
    return mainBar().menu(menuName);
}

QAction *clsMenuRole::pageMappingItemNamed(const QString &itemName)
{
    return pageMappingBar().item(itemName);
}

QAction *clsMenuRole::quitItem()
{
    // A quit builds no bar: with none built there is no Quit to run.
    const MenuBarSet *const bars[] = {mMainBar.get(), mPageMappingBar.get()};
    for (const MenuBarSet *bar : bars)
        if (bar)
            for (QAction *item : bar->items())
                if (MenuBarSet::isQuitItem(item))
                    return item;
    return nullptr;
}

QWidget *clsMenuRole::frontWindow() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *active = QApplication::activeWindow();
    if (active && !isFloating(active))
        return active;
    // A floating window in front hands over to the ordinary window used last: with activations
    // tool, A, B the answer is A, or B while A is hidden.
    for (const QPointer<QWidget> &window : mActivationOrder)
        if (window && window->isVisible() && !isFloating(window))
            return window;
    return active;
}

bool clsMenuRole::appHandles(const QString &itemName) const
{
    const AppMenuCommands *commands = mCommands ? mCommands : App::instance() ? &App::instance()->menuCommands() : nullptr;
    return commands && commands->hasHandler(itemName);
}

bool clsMenuRole::isOrdinaryNonViewer(QWidget *window) const
{
    return window && window->isVisible() && !isFloating(window) && !window->isModal()
           && !modRoles::get<ifWindowRegistryRole>().isViewerWindow(window);
}

QWidget *clsMenuRole::windowCloseViewCloses() const
{
    // On this desktop Ctrl+W closes the window in front, the floating ones too; the
    // control window (which has no close button) stays.
    QWidget *active = QApplication::activeWindow();
    if (active && isFloating(active) && active->isVisible() && !active->isModal()
        && active->windowFlags().testFlag(Qt::WindowCloseButtonHint)
        && active != modRoles::get<ifControlWindowRole>().controlWindow())
        return active;
    // A floating window that fails the test, such as the control window, is passed over for the
    // window behind it. A viewer in front gives null, and the dispatch goes on to the
    // application's command.
    QWidget *front = frontWindow();
    return isOrdinaryNonViewer(front) ? front : nullptr;
}

bool clsMenuRole::doMenuCommand(const QString &itemName)
{
    const QString key = itemName.toLower();
    // A handler that hands its own item back to the menus would run for ever.
    if (mDispatching.contains(key)) {
        modDebug::debug("clsMenuRole.doMenuCommand - " + itemName + " asked for again while it runs; not run twice");
        return false;
    }
    mDispatching.insert(key);
    // The guard frees the name on every return, so the same item can be chosen again later;
    // different names may still nest.
    const auto done = qScopeGuard([this, &key] { mDispatching.remove(key); });

    // An Edit item the focused widget cannot carry out is not finished here: it goes on to the
    // front window and the application.
    if (modStandardEditItems::isEditItem(itemName) && modStandardEditItems::doItem(itemName, QApplication::focusWidget()))
        return true;
    QWidget *front = frontWindow();
    if (auto *handler = dynamic_cast<ifMenuItemHandler *>(front);
        handler && handler->handlesMenuItem(itemName) && handler->doMenuItem(itemName))
        return true;
    // Reached only when the front window did not take the item, so a window with its own Close
    // View behaviour keeps it.
    if (key == "viewcloseview") {
        if (QWidget *closing = windowCloseViewCloses()) {
            closing->close();
            return true;
        }
    }
    AppMenuCommands *commands = mCommands ? mCommands : App::instance() ? &App::instance()->menuCommands() : nullptr;
    return commands && commands->run(itemName);
}

modMenuEnabling::State clsMenuRole::currentState()
{
    modMenuEnabling::State state;
    ifWindowRegistryRole &registry = modRoles::get<ifWindowRegistryRole>();
    const auto coordinator = this->coordinator();
    state.pdfsValid = coordinator && coordinator->getPDFsValid();
    state.viewerCount = registry.getViewerWindowCount();
    state.maintainOneOpenWindow = modV4Globals::gMaintainOneOpenWindow;
    if (QMenu *view = mainBar().menu("ViewMenu")) {
        const QWidget *active = registry.activeViewerWindow();
        for (QAction *action : view->actions())
            if (auto *entry = qobject_cast<clsViewMenuItem *>(action)) {
                QWidget *window = entry->mMyWindow();
                // Without the null test an entry whose window is gone would count as active
                // whenever no viewer is.
                state.entries.push_back({entry->caption(), window && window == active});
            }
    }
    if (coordinator) {
        state.numPages = coordinator->getNumPages();
        state.currentPage = coordinator->getCurrentPage();
        state.showAnnotations = coordinator->getRasterParams().showAnnotations();
        state.showTextDiffs = coordinator->getRasterParams().showTextDiffs();
    }
    state.showDropWindow = registry.ShowDropWindow();
    return state;
}

void clsMenuRole::autoEnable(MenuBarSet &bar, ifMenuItemHandler *front, QWidget *focus)
{
    // Auto-enabled items are usable while some handler takes their name; the
    // others only where a rule or a window enables them. The Edit items follow
    // the focused text widget.
    for (QAction *item : bar.items()) {
        const QString name = MenuBarSet::name(item);
        bool enabled = MenuBarSet::isQuitItem(item)
                       || (MenuBarSet::autoEnabled(item) && ((front && front->handlesMenuItem(name)) || appHandles(name)));
        // The focused widget can only add to what the handlers allow: Copy with nothing selected
        // stays enabled if the application handles it.
        if (modStandardEditItems::isEditItem(name))
            enabled = enabled || modStandardEditItems::canDo(name, focus).value_or(false);
        item->setEnabled(enabled);
    }
}

std::shared_ptr<clsRasterizationManager> clsMenuRole::coordinator() const
{
    // The aliasing constructor with an empty owner gives a pointer that tests as non-null yet
    // never deletes the coordinator, which belongs to the caller.
    if (mCoordinator)
        return std::shared_ptr<clsRasterizationManager>(std::shared_ptr<void>(), mCoordinator);
    return modSingletonInstances::thePDFManager();
}

void clsMenuRole::EnableMenuItems(bool withEntryCaptions)
{
    // A notification or window callback during the run may ask for enabling again; that inner call
    // returns at once instead of recursing.
    if (mEnabling)
        return;
    mEnabling = true;
    const auto done = qScopeGuard([this] { mEnabling = false; });

    QWidget *frontWidget = frontWindow();
    auto *front = dynamic_cast<ifMenuItemHandler *>(frontWidget);
    QWidget *focus = QApplication::focusWidget();
    Menu_Brantel &bar = mainBar();
    autoEnable(bar, front, focus);
    if (mPageMappingBar)
        autoEnable(*mPageMappingBar, front, focus);

    const modMenuEnabling::State state = mStateSource ? mStateSource() : currentState();
    if (!mStateSource)
        followCoordinator();
    const modMenuEnabling::Result result = modMenuEnabling::EnableMenuItems(state);
    for (const modMenuEnabling::ItemSetting &setting : result.items) {
        QAction *item = bar.item(setting.name);
        if (!item)
            continue;
        // Both settings are optional: an item without an enabled value keeps what autoEnable gave
        // it, and one without a checked value keeps its mark.
        if (setting.enabled)
            item->setEnabled(*setting.enabled);
        if (setting.checked) {
            item->setCheckable(true);
            // setChecked() emits toggled but not triggered, so marking an item here does not run
            // its command.
            item->setChecked(*setting.checked);
        }
    }
    if (QMenu *view = bar.menu("ViewMenu")) {
        std::size_t index = 0;
        for (QAction *action : view->actions())
            if (auto *entry = qobject_cast<clsViewMenuItem *>(action); entry && index < result.entries.size()) {
                // Entries are matched by position, since currentState walks the View menu in this
                // same order; the bound on index covers a shorter list from a state source.
                const modMenuEnabling::EntrySetting &setting = result.entries[index++];
                if (withEntryCaptions)
                    entry->setText(setting.text);
                entry->setChecked(setting.checked);
                entry->setEnabled(setting.enabled);
            }
    }
    if (windowCloseViewCloses() && !(front && front->handlesMenuItem("ViewCloseView")))
        bar.item("ViewCloseView")->setEnabled(true);
    // Comes last so that the window's own settings override the rules above.
    if (front)
        front->enableMenuItems();
}

void clsMenuRole::followCoordinator()
{
    // Subscribed at most once; when there is no coordinator yet, the next enabling run tries
    // again.
    if (mFollowing)
        return;
    if (const auto coordinator = this->coordinator()) {
        coordinator->subscribe(this);
        mFollowing = true;
    }
}

void clsMenuRole::noteActivated(QWidget *window)
{
    // Drops the window's old place and any destroyed windows, so each live window is listed once:
    // C activated over A, B, C gives C, A, B.
    mActivationOrder.removeIf([window](const QPointer<QWidget> &w) { return !w || w == window; });
    mActivationOrder.prepend(window);
}

bool clsMenuRole::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Child widgets receive WindowActivate along with their window; only the window itself is
        // recorded.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            noteActivated(static_cast<QWidget *>(watched));
        break;
    case QEvent::ShortcutOverride: {
        // The key climbs from the focus object through its parents: act once, at
        // its first receiver.
        if (watched != QGuiApplication::focusObject())
            break;
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver the key to the focused widget as an ordinary
        // press, so the Page menu's shortcut does not fire.
        if (keepsPageKeys(key, QApplication::focusWidget())) {
            event->accept();
            return false;
        }
        // Shortcuts fire without a menu being shown: the items are brought up
        // to date before the key is matched.
        if (mMainBar)
            EnableMenuItems(false);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
