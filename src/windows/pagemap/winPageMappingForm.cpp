// The editor's form: the window's properties, its controls with their places and
// edge locks, the two columns across the window's width and the ignored-page lists
// shown below the page lists.
#include "windows/pagemap/winPageMapping.h"

#include "controls/containerOKCancel.h"
#include "foundation/modRoles.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifMenuRole.h"
#include "windows/pagemap/PageMapGeometry.h"
#include "windows/pagemap/PageMapListView.h"
#include "windows/pagemap/PageMapTableModel.h"

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>

namespace {
// The content's size without the menu bar, at which the rectangles in mLocks are laid out: the
// right column ends at 416 + 380 = 796, which leaves the same margin of 20 as on the left.
constexpr int kWidth = 816, kHeight = 578;
}

// The order matters in places: the bar is installed before its height is read for the window's
// size, and the controls exist before mLocks records them and before the lists are tied together.
void winPageMapping::CreateControls()
{
    setWindowTitle(QStringLiteral("Map Pages"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    modRoles::get<ifMenuRole>().installPageMappingMenuBarOn(this);

    mContent = new QWidget(this);
    mContent->setObjectName(QStringLiteral("content"));
    mContent->setMinimumSize(64, 64);
    mContent->setMaximumSize(32000, 32000);
    setCentralWidget(mContent);

    mTimer = new QTimer(this);
    mTimer->setInterval(0);
    connect(mTimer, &QTimer::timeout, this, [this] { Timer1_Action(); });

    const char *const pictureHeaders[2] = {"PDF1 Active", "PDF2 Active"};
    const char *const ignoredHeaders[2] = {"PDF1 Ignored", "PDF2 Ignored"};
    for (int i = 0; i < 2; ++i) {
        // Each model is bound by reference to its rows in mEdited, so an edit made there shows in
        // the view once the model is told of it.
        mModels[i] = new PageMapTableModel(mEdited.pages[i], QString::fromLatin1(pictureHeaders[i]), this);
        mIgnoredModels[i] = new PageMapTableModel(mEdited.ignored[i], QString::fromLatin1(ignoredHeaders[i]), this);
    }
    // Created in the form's order: PDF 2's page list first.
    mLists[1] = new PageMapListView(PageMapListView::Kind::Pages, 2, mModels[1], mThumbnailNotAvailablePic, mContent);
    mLists[0] = new PageMapListView(PageMapListView::Kind::Pages, 1, mModels[0], mThumbnailNotAvailablePic, mContent);
    mShowIgnored = new QCheckBox(QStringLiteral("Show Ignored Pages"), mContent);
    mShowIgnored->setFont(modV4Globals::smallSystemFont());
    for (int i = 0; i < 2; ++i)
        mIgnored[i] = new PageMapListView(PageMapListView::Kind::Ignored, i + 1, mIgnoredModels[i],
                                          mThumbnailNotAvailablePic, mContent);
    mOKCancel = new containerOKCancel(mContent);
    mOKCancel->setBOTHButtonCaptions(QStringLiteral("OK"), QStringLiteral("Cancel"));
    mOKCancel->setFocusPolicy(Qt::NoFocus);

    mLists[0]->setObjectName(QStringLiteral("lbPDF1"));
    mLists[1]->setObjectName(QStringLiteral("lbPDF2"));
    mIgnored[0]->setObjectName(QStringLiteral("lbPDFIgnored1"));
    mIgnored[1]->setObjectName(QStringLiteral("lbPDFIgnored2"));
    mShowIgnored->setObjectName(QStringLiteral("cbShowIgnored1"));
    mOKCancel->setObjectName(QStringLiteral("containerOKCancel1"));

    // Each entry is a control, its place at the design size and whether it is locked to the left,
    // top, right and bottom edge. The ignored lists start at 592, below the content's 578, until
    // showIgnoredPDF gives them their top.
    mLocks = {
        {mLists[1], QRect(416, 20, 380, 513), false, true, true, true},
        {mLists[0], QRect(20, 20, 380, 513), true, true, false, true},
        {mShowIgnored, QRect(20, 538, 166, 20), true, false, false, true},
        {mIgnored[0], QRect(20, 592, 380, 225), true, false, false, true},
        {mIgnored[1], QRect(416, 592, 380, 225), false, false, true, true},
        {mOKCancel, QRect(616, 539, 180, 23), false, false, true, true},
    };
    for (const Locked &l : mLocks)
        place(l.control, l.logical);
    // Tab in reading order: the page lists (PDF 1's at the left first), the ignored
    // pages' lists below them when shown, then the row of the box and the pair.
    modV4Globals::setTabChain({mLists[0], mLists[1], mIgnored[0], mIgnored[1], mShowIgnored,
                               mOKCancel->PushButton1(), mOKCancel->PushButton2()});

    // Only the page lists get callbacks; each ignored list is handed to the page list of the same
    // document through setIgnoredSource.
    for (int i = 0; i < 2; ++i) {
        PageMapListView *list = mLists[i];
        list->setIgnoredSource(mIgnored[i]);
        list->onFocus = [this](qint64 focus) { setFocusedList(focus); };
        list->onIgnoredDropped = [this](qint64 pdf, qint64 row, modPageMapRows::DropTarget t) {
            dropIgnored(pdf, row, t);
        };
        list->onRowsMoved = [this](qint64 pdf, const modPageMapRows::Indexes &rows, qint64 at) {
            moveRows(pdf, rows, at);
        };
        list->onContextMenu = [this](qint64 pdf, QPoint at) { showContextMenu(pdf, at); };
    }
    connect(mShowIgnored, &QCheckBox::toggled, this, [this](bool on) {
        showIgnoredPDF(1, on);
        showIgnoredPDF(2, on);
    });
    connect(mOKCancel, &containerOKCancel::okPushed, this, [this] { endRun(true); });
    connect(mOKCancel, &containerOKCancel::cancelPushed, this, [this] { endRun(false); });

    // The bar's height is added to the window's so that the content below it keeps its full 578.
    const int bar = menuBar() ? menuBar()->sizeHint().height() : 0;
    resize(kWidth, kHeight + bar);
    mContent->resize(kWidth, kHeight);
    mContent->installEventFilter(this);
}

void winPageMapping::Event_Open()
{
    // The command numbers the page commands dispatch on.
    ifMenuRole &menus = modRoles::get<ifMenuRole>();
    const std::pair<const char *, qint64> tags[] = {{"MappingIgnore", modPageMapRows::kIgnore},
                                                    {"MappingRejoin", modPageMapRows::kRejoin},
                                                    {"PageMapSplit", modPageMapRows::kSplit}};
    // Items the menus do not have are skipped. handleHitMenuItem reads the command from this tag,
    // so an item left without one would pass 0.
    for (const auto &[name, tag] : tags)
        if (QAction *item = menus.pageMappingItemNamed(QString::fromLatin1(name)))
            item->setProperty("Tag", tag);
}

// Only the shown size is clamped; the stored rectangle may go negative, so that growing the window
// again restores it. A page list 513 high in a content shrunk by 514 is stored as -1 and shown as
// 0, and comes back to 513.
void winPageMapping::place(QWidget *control, const QRect &logical)
{
    // Sizes below nothing (a very small window) show as nothing.
    control->setGeometry(logical.x(), logical.y(), std::max(0, logical.width()), std::max(0, logical.height()));
}

// A control locked to both opposite edges stretches, one locked to the right or bottom alone
// moves, and otherwise it stays. With the content 100 higher, a page list goes from 513 to 613 and
// the check box moves from 538 to 638.
void winPageMapping::applyLocks(QSize oldSize, QSize newSize)
{
    const int dx = newSize.width() - oldSize.width(), dy = newSize.height() - oldSize.height();
    for (Locked &l : mLocks) {
        if (l.left && l.right)
            l.logical.setWidth(l.logical.width() + dx);
        else if (l.right)
            l.logical.translate(dx, 0);
        if (l.top && l.bottom)
            l.logical.setHeight(l.logical.height() + dy);
        else if (l.bottom)
            l.logical.translate(0, dy);
        place(l.control, l.logical);
    }
}

bool winPageMapping::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mContent && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // Without a valid old size the change is measured from the design size, where the
        // rectangles in mLocks begin: a first resize to 900 x 600 gives dx 84 and dy 22.
        const QSize old = resize->oldSize().isValid() ? resize->oldSize() : QSize(kWidth, kHeight);
        if (old != resize->size()) {
            applyLocks(old, resize->size());
            // Has to follow applyLocks, whose widths for the four lists it replaces with those of
            // the two columns.
            resizeLBWidths();
        }
    }
    return workaroundWindow::eventFilter(watched, event);
}

// Heights and tops are left as applyLocks or showIgnoredPDF set them; only the lists' widths and
// the left edge of PDF 2's column come from the content's width.
void winPageMapping::resizeLBWidths()
{
    const modPageMapGeometry::Columns c = modPageMapGeometry::resizeLBWidths(mContent->width());
    for (Locked &l : mLocks) {
        if (l.control == mLists[0] || l.control == mLists[1] || l.control == mIgnored[0] || l.control == mIgnored[1])
            l.logical.setWidth(c.width);
        if (l.control == mLists[1] || l.control == mIgnored[1])
            l.logical.moveLeft(c.left2);
        place(l.control, l.logical);
    }
}

// Works on the stored rectangles, so that later resizes start from the new layout. The check box's
// top is the anchor in both cases, and the page list keeps its own top while its height changes.
// Any pdfNum other than 1 means PDF 2.
void winPageMapping::showIgnoredPDF(qint64 pdfNum, bool show)
{
    QWidget *pages = pdfNum == 1 ? mLists[0] : mLists[1];
    QWidget *ignored = pdfNum == 1 ? mIgnored[0] : mIgnored[1];
    Locked *p = nullptr, *i = nullptr, *c = nullptr;
    // mLocks holds all three controls from CreateControls on, so the three pointers are set after
    // this loop.
    for (Locked &l : mLocks) {
        if (l.control == pages)
            p = &l;
        else if (l.control == ignored)
            i = &l;
        else if (l.control == mShowIgnored)
            c = &l;
    }
    ignored->setVisible(show);
    if (show) {
        const modPageMapGeometry::IgnoredLayout layout =
            modPageMapGeometry::showIgnored(c->logical.top(), i->logical.height());
        i->logical.moveTop(layout.ignoredTop);
        p->logical.setHeight(layout.pageListHeight);
    } else {
        p->logical.setHeight(modPageMapGeometry::pageListHeightHidden(c->logical.top()));
    }
    place(i->control, i->logical);
    place(p->control, p->logical);
}
