#pragma once
// "Map Pages": the modal editor of both documents' page maps. The left lists hold PDF
// 1's pages and its ignored pages, the right ones PDF 2's; row n of both page lists
// is the n-th compared pair. The user drags rows, splits, rejoins and ignores pages
// and drags ignored pages back; OK hands back both edited maps when one changed.
// The editor works on copies: no document changes until the caller applies them.
#include "foundation/roles/ifMenuItemHandler.h"
#include "windows/controller/settings/PageMapEdit.h"
#include "windows/pagemap/PageMapRows.h"
#include "windows/workaroundWindow.h"

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QEventLoop;

class QTimer;
class PageMapListView;
class PageMapTableModel;
class clsRasterizationManager;
class containerOKCancel;

class winPageMapping : public workaroundWindow, public ifMenuItemHandler {
public:
    explicit winPageMapping(std::shared_ptr<clsRasterizationManager> manager, QWidget *parent = nullptr);
    ~winPageMapping() override;

    // Fills the lists from copies of the coordinator's page maps, runs the editor
    // application-modal until OK, Cancel or the close box, closes it and answers both
    // edited maps (PDF 1's first) when OK was pressed and either differs from its
    // current map, else none; with the documents the maps were taken from as it
    // opened, which its run may have replaced. Both documents must be loaded.
    PageMapEdit getPageMapping();

    // The page command of a menu item (by its tag: 1 split, 2 rejoin, 3 ignore) on the
    // focused page list's selection; false, with nothing changed, without an item or a
    // focused page list.
    bool handleHitMenuItem(const QAction *item);

    // ifMenuItemHandler: the Page items of the editor's own bar.
    bool handlesMenuItem(const QString &itemName) const override;
    bool doMenuItem(const QString &itemName) override;
    void enableMenuItems() override;

    // Controls, for the tests.
    PageMapListView *lbPDF1() const { return mLists[0]; }
    PageMapListView *lbPDF2() const { return mLists[1]; }
    PageMapListView *lbPDFIgnored1() const { return mIgnored[0]; }
    PageMapListView *lbPDFIgnored2() const { return mIgnored[1]; }
    QCheckBox *cbShowIgnored1() const { return mShowIgnored; }
    containerOKCancel *containerOKCancel1() const { return mOKCancel; }
    QTimer *Timer1() const { return mTimer; }
    QWidget *content() const { return mContent; }
    // The contextual menu while it is up (its copy stays after it closed).
    QMenu *contextualMenu() const { return mContextualPopupMenuItem; }
    qint64 focusedList() const { return mCurrentlyFocusedListbox; }
    const modPageMapRows::EditedLists &lists() const { return mEdited; }

    // Called while a run is in progress and its window is shown (tests drive the
    // editor from here); none by default.
    static std::function<void(winPageMapping &)> runHook;
    // Called with the contextual menu before it pops up; answers the chosen item (or
    // none) in place of the user when set (tests).
    static std::function<QAction *(QMenu &)> contextMenuHook;

    // Fills the four lists: pages and ignored pages of both documents (getPageMapping
    // fills them from the coordinator's maps).
    void fillLists(modPageMapRows::EditedLists lists);
    // The refresh tick: repaints the thumbnail cells in view whose thumbnails are there.
    void Timer1_Action();

    void resizeLBWidths();
    void showIgnoredPDF(qint64 pdfNum, bool show);

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The form: controls, their places and edge locks, then the opening.
    void CreateControls();
    void Event_Open();
    void applyLocks(QSize oldSize, QSize newSize);
    void place(QWidget *control, const QRect &logical);

    void fillLB(qint64 which, bool ignoredList, modPageMapRows::Rows pages);
    void dropIgnored(qint64 pdfNum, qint64 ignoredRow, modPageMapRows::DropTarget target);
    void moveRows(qint64 pdfNum, const modPageMapRows::Indexes &rows, qint64 insertAt);
    void showContextMenu(qint64 pdfNum, QPoint globalPos);
    // Captions, tags and enabled states of a Page menu's three command items.
    void handleEnableMenuItems(QAction *split, QAction *rejoin, QAction *ignore, bool withCaptions);
    qint64 rotationOf(qint64 pdfNum) const;
    void setFocusedList(qint64 focus);
    void endRun(bool ok);

    std::shared_ptr<clsRasterizationManager> mManager;
    modPageMapRows::EditedLists mEdited;
    PageMapTableModel *mModels[2] = {nullptr, nullptr};
    PageMapTableModel *mIgnoredModels[2] = {nullptr, nullptr};
    PageMapListView *mLists[2] = {nullptr, nullptr};
    PageMapListView *mIgnored[2] = {nullptr, nullptr};
    QWidget *mContent = nullptr;
    QCheckBox *mShowIgnored = nullptr;
    containerOKCancel *mOKCancel = nullptr;
    QTimer *mTimer = nullptr;
    QPointer<QMenu> mContextualPopupMenuItem;
    QEventLoop *mLoop = nullptr;

    struct Locked {
        QWidget *control;
        QRect logical;
        bool left, top, right, bottom;
    };
    std::vector<Locked> mLocks;

    qint64 mCurrentlyFocusedListbox = 0;
    bool mOKPushed = false;
    QImage mThumbnailNotAvailablePic;
};
