/*
 * Runs the page map editor as a modal loop and turns what the lists, menus and buttons report into
 * changes of one shared state, mEdited. getPageMapping fills the lists, shows the window and waits
 * in a local event loop; hiding or closing the window ends that loop, and mOKPushed then decides
 * whether edited maps are handed back. Drags arrive through dropIgnored and moveRows, page
 * commands through handleHitMenuItem; these change the rows first and tell the models afterwards.
 * The focused list's number, 1 or 2, picks the list that commands and menu states refer to.
 */
#include "windows/pagemap/winPageMapping.h"

#include "controls/containerOKCancel.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"
#include "foundation/roles/ifMenuRole.h"
#include "windows/pagemap/PageMapCommands.h"
#include "windows/pagemap/PageMapGeometry.h"
#include "windows/pagemap/PageMapListView.h"
#include "windows/pagemap/PageMapTableModel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

std::function<void(winPageMapping &)> winPageMapping::runHook;
std::function<QAction *(QMenu &)> winPageMapping::contextMenuHook;

namespace {
const char *const kCommandItems[3] = {"PageMapSplit", "MappingRejoin", "MappingIgnore"};

qint64 tagOf(const QAction *item) { return item ? item->property("Tag").toLongLong() : 0; }
}  // namespace

winPageMapping::winPageMapping(std::shared_ptr<clsRasterizationManager> manager, QWidget *parent)
    : workaroundWindow(parent), mManager(std::move(manager))
{
    // The picture has to be there before CreateControls, which hands it to all four lists.
    // Event_Open comes last because it tags items of the menu bar that CreateControls installs.
    mThumbnailNotAvailablePic = modPageMapGeometry::thumbnailNotAvailablePic();
    CreateControls();
    Event_Open();
}

winPageMapping::~winPageMapping() = default;

// `which` counts the documents from 1. The model holds a reference to its list in mEdited, so
// moving the pages into rows() replaces the edited state itself.
void winPageMapping::fillLB(qint64 which, bool ignoredList, modPageMapRows::Rows pages)
{
    PageMapTableModel *model = ignoredList ? mIgnoredModels[which - 1] : mModels[which - 1];
    model->rows() = std::move(pages);
    model->rowsReplaced();
}

void winPageMapping::fillLists(modPageMapRows::EditedLists lists)
{
    fillLB(1, false, std::move(lists.pages[0]));
    fillLB(2, false, std::move(lists.pages[1]));
    fillLB(1, true, std::move(lists.ignored[0]));
    fillLB(2, true, std::move(lists.ignored[1]));
}

PageMapEdit winPageMapping::getPageMapping()
{
    if (!mManager) {
        modDebug::debug(QStringLiteral("winPageMapping.getPageMapping - no comparison to map"));
        return {};
    }
    clsRasterizationManager &m = *mManager;
    const clsPageMapPtr current1 = m.getPDF1PageMap(), current2 = m.getPDF2PageMap();
    PageMapEdit edit{{}, PageMapOrigin::of(m)};
    // Copies to edit, that hand back the pages left as they were shared with these maps.
    fillLists(modPageMapRows::listsToEdit(current1, current2));

    ifApplicationRole &app = modRoles::get<ifApplicationRole>();
    app.showHideFloaters(false);
    mOKPushed = false;
    {
        QEventLoop loop;
        mLoop = &loop;
        // The loop lives in this block, so the pointer is cleared on every way out of it;
        // hideEvent and closeEvent test it and quit nothing outside a run.
        const auto unset = qScopeGuard([this] { mLoop = nullptr; });
        show();
        raise();
        activateWindow();
        mLists[0]->setFocus(Qt::OtherFocusReason);
        setFocusedList(1);
        mTimer->start();
        // Posted with a zero delay, the hook runs once the loop below handles events. Both
        // conditions are tested again then, since the hook may have been cleared or the window
        // hidden in between.
        if (runHook)
            QTimer::singleShot(0, this, [this] {
                if (runHook && isVisible())
                    runHook(*this);
            });
        // quit() has no effect on a loop that has not started, so entering it with the window
        // already hidden would wait for a hide that is past.
        if (isVisible())
            loop.exec();
    }
    mTimer->stop();
    app.showHideFloaters(true);

    if (mOKPushed)
        edit.maps = modPageMapRows::editedMaps(current1, current2, mEdited);
    close();
    return edit;
}

// Hiding the window is what ends the run: it brings on hideEvent, which quits the loop, and
// getPageMapping then reads mOKPushed.
void winPageMapping::endRun(bool ok)
{
    mOKPushed = ok;
    hide();
}

void winPageMapping::hideEvent(QHideEvent *event)
{
    workaroundWindow::hideEvent(event);
    if (mLoop)
        mLoop->quit();
}

// The close box leaves mOKPushed as getPageMapping reset it, so it counts as Cancel. A refused
// close event does not quit the loop.
void winPageMapping::closeEvent(QCloseEvent *event)
{
    workaroundWindow::closeEvent(event);
    if (event->isAccepted() && mLoop)
        mLoop->quit();
}

void winPageMapping::keyPressEvent(QKeyEvent *event)
{
    // OK is the default button; a focused button takes Return itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
        (button ? button : mOKCancel->PushButton2())->click();
        return;
    }
    workaroundWindow::keyPressEvent(event);
}

void winPageMapping::setFocusedList(qint64 focus)
{
    mCurrentlyFocusedListbox = focus;
    modRoles::get<ifMenuRole>().menuStateChanged();
}

qint64 winPageMapping::rotationOf(qint64 pdfNum) const
{
    if (!mManager)
        return 0;
    const clsPDFRasterParams &p = mManager->getRasterParams();
    return pdfNum == 1 ? p.PDF1RotAngle() : p.PDF2RotAngle();
}

void winPageMapping::Timer1_Action()
{
    // Only the rows in view are looked at: the others are drawn, and their thumbnails
    // read, when they are scrolled into view.
    for (PageMapListView *list : mLists) {
        const int first = list->rowAt(0);
        if (first < 0)
            continue;
        // No row at the bottom edge means the rows end above it, so the model's last row is taken:
        // with 3 rows in a tall view, rows 0 to 2 are visited.
        int last = list->rowAt(list->viewport()->height() - 1);
        if (last < 0)
            last = list->model()->rowCount() - 1;
        for (int row = first; row <= last; ++row) {
            const clsVirtualPagePtr page = list->pageModel()->page(row);
            if (page && !page->DoIgnorePage() && !page->Thumbnail().isNull())
                list->update(list->model()->index(row, 0));
        }
    }
    // The timer is created with interval 0, so the first tick comes as soon as the event loop is
    // free; from then on it ticks ten times a second, in later runs too.
    if (mTimer->interval() == 0)
        mTimer->setInterval(100);
}

// The page leaves the ignored rows and enters the page rows in one call, which answers the row it
// landed on. A negative answer means there was no such ignored row, and the models are then told
// nothing.
void winPageMapping::dropIgnored(qint64 pdfNum, qint64 ignoredRow, modPageMapRows::DropTarget target)
{
    const int i = int(pdfNum - 1);
    const qint64 at = modPageMapRows::dropIgnoredPage(mEdited.pages[i], mEdited.ignored[i], ignoredRow, target);
    if (at < 0) {
        modDebug::debug(
            QStringLiteral("winPageMapping.DropObject - no ignored row %1 of PDF %2").arg(ignoredRow).arg(pdfNum));
        return;
    }
    mModels[i]->rowInserted(at);
    mIgnoredModels[i]->rowRemoved(ignoredRow);
}

void winPageMapping::moveRows(qint64 pdfNum, const modPageMapRows::Indexes &rows, qint64 insertAt)
{
    const int i = int(pdfNum - 1);
    if (rows.empty())
        return;
    // The call answers where the moved rows now stand, and those are selected so that the same
    // pages stay marked. An empty answer selects row -1, which is no row.
    const modPageMapRows::Indexes now = modPageMapRows::moveRows(mEdited.pages[i], rows, insertAt);
    mModels[i]->rowsRenamed();
    mLists[i]->selectRows(now.empty() ? -1 : now.front(), now);
}

bool winPageMapping::handleHitMenuItem(const QAction *item)
{
    if (!item)
        return false;
    const qint64 focus = mCurrentlyFocusedListbox;
    if (focus != 1 && focus != 2)
        return false;
    PageMapListView *list = mLists[focus - 1];
    // The rows selected now, whatever they were when the menu was last brought up to date.
    const modPageMapRows::Indexes selected = list->selectedRows();
    const modPageMapCommands::Outcome out =
        modPageMapCommands::run(mEdited, focus, tagOf(item), selected, rotationOf(focus));
    if (out.changed) {
        mModels[focus - 1]->rowsReplaced();
        if (tagOf(item) == modPageMapRows::kIgnore)
            mIgnoredModels[focus - 1]->rowsReplaced();
    }
    list->selectRows(out.listIndex, out.alsoSelected);
    mCurrentlyFocusedListbox = focus;
    modRoles::get<ifMenuRole>().menuStateChanged();
    return out.handled;
}

bool winPageMapping::handlesMenuItem(const QString &itemName) const
{
    for (const char *name : kCommandItems)
        if (itemName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The name is resolved to its item, so the bar and the contextual menu share one path, with the
// command taken from the item's tag.
bool winPageMapping::doMenuItem(const QString &itemName)
{
    if (!handlesMenuItem(itemName))
        return false;
    return handleHitMenuItem(modRoles::get<ifMenuRole>().pageMappingItemNamed(itemName));
}

void winPageMapping::handleEnableMenuItems(QAction *split, QAction *rejoin, QAction *ignore, bool withCaptions)
{
    QAction *items[3] = {split, rejoin, ignore};
    const qint64 focus = mCurrentlyFocusedListbox;
    if (focus != 1 && focus != 2) {
        // No page list to act on: the bar's items have nothing to do.
        if (!withCaptions)
            for (QAction *item : items)
                if (item)
                    item->setEnabled(false);
        return;
    }
    const modPageMapRows::Availability a =
        modPageMapRows::availability(mEdited.pages[focus - 1], mLists[focus - 1]->selectedRows(), rotationOf(focus));
    for (int k = 0; k < 3; ++k) {
        if (!items[k])
            continue;
        // Without a selected row the bar's items are greyed, while those of the contextual menu
        // keep the captions and states they have.
        if (!a.anyRowSelected) {
            if (!withCaptions)
                items[k]->setEnabled(false);
            continue;
        }
        if (withCaptions)
            items[k]->setText(a.captions[k]);
        items[k]->setEnabled(a.enabled[k]);
    }
}

void winPageMapping::enableMenuItems()
{
    ifMenuRole &menus = modRoles::get<ifMenuRole>();
    handleEnableMenuItems(menus.pageMappingItemNamed(kCommandItems[0]), menus.pageMappingItemNamed(kCommandItems[1]),
                          menus.pageMappingItemNamed(kCommandItems[2]), false);
    if (mContextualPopupMenuItem) {
        const QList<QAction *> items = mContextualPopupMenuItem->actions();
        if (items.size() >= 8)
            handleEnableMenuItems(items[5], items[6], items[7], true);
    }
}

void winPageMapping::showContextMenu(qint64, QPoint globalPos)
{
    // A copy of the application's Page menu as it stands, its three page commands
    // (positions 5 to 7) captioned and enabled for the selection.
    delete mContextualPopupMenuItem;
    auto *menu = new QMenu(this);
    mContextualPopupMenuItem = menu;
    if (QMenu *pageMenu = modRoles::get<ifMenuRole>().menuNamed(QStringLiteral("PageMenu"))) {
        for (const QAction *source : pageMenu->actions()) {
            // Separators are copied too: they count as actions, and the commands are found by
            // position.
            if (source->isSeparator()) {
                menu->addSeparator();
                continue;
            }
            QAction *copy = menu->addAction(source->text());
            copy->setObjectName(source->objectName());
            copy->setEnabled(source->isEnabled());
            copy->setProperty("Tag", source->property("Tag"));
        }
    }
    if (menu->actions().size() < 8) {
        // Without the application's menu the commands alone are offered, in their places.
        menu->clear();
        // Four navigation items and the separator fill positions 0 to 4, which puts the commands
        // at 5, 6 and 7.
        for (const char *nav : {"Previous Page", "Next Page", "First Page", "Last Page"})
            menu->addAction(QString::fromLatin1(nav))->setEnabled(false);
        menu->addSeparator();
        const char *const captions[3] = {"Split Spread", "Rejoin Page", "Ignore Page"};
        for (int k = 0; k < 3; ++k)
            menu->addAction(QString::fromLatin1(captions[k]))->setObjectName(QString::fromLatin1(kCommandItems[k]));
    }
    const QList<QAction *> items = menu->actions();
    // Tags follow the order of kCommandItems: position 5 gets 1 (split), 6 gets 2 (rejoin) and 7
    // gets 3 (ignore), in place of any tag copied from the application's menu.
    for (int k = 0; k < 3; ++k)
        items[5 + k]->setProperty("Tag", qint64(k + 1));
    handleEnableMenuItems(items[5], items[6], items[7], true);
    QAction *chosen = contextMenuHook ? contextMenuHook(*menu) : menu->exec(globalPos);
    // The choice is null when the menu was dismissed, and nothing happens then.
    handleHitMenuItem(chosen);
}
