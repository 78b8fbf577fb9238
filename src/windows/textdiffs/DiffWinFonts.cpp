// The font and size choosers under the panes: both panes show the chosen font and
// size, and the choice is kept in the preferences for the next window.
#include "windows/textdiffs/DiffWin.h"

#include "controls/myBevelButton.h"
#include "foundation/modV4Globals.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/tqXMLPrefs.h"
#include "platform/widgets/CustomScrollableEditField.h"

#include <QFontDatabase>
#include <QLabel>

namespace {

// This preference holds a row number of the size list, not a size, while the font preference below
// holds the name itself.
const QString kSizeIndexKey = QStringLiteral("diffsFontSizeIndex");
const QString kFontNameKey = QStringLiteral("diffsFontName");
// A stored choice is an index into this list, so inserting or removing a size before the end
// changes what preferences already saved mean: row 6 stands for 16 as the list is now.
constexpr int kSizes[] = {9, 10, 11, 12, 13, 14, 16, 18, 24, 28, 32, 36, 48};
// Rows count from 0, so row 3 is size 12.
constexpr int64_t kDefaultSizeRow = 3;

}  // namespace

// The vector is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<int> &DiffWin::fontSizes()
{
    static const std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
    return sizes;
}

// Builds the two captions and the two buttons as children of the form, which then owns them. The
// menus stay empty here; the Open handlers fill them.
void DiffWin::createFontChoosers(QWidget *form)
{
    const auto caption = [form](const QString &text, const QRect &place) {
        auto *label = new QLabel(text, form);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(modV4Globals::smallSystemFont());
        label->setGeometry(place);
        return label;
    };
    const auto chooser = [form](const QString &name, const QRect &place) {
        auto *button = new myBevelButton(form);
        button->setObjectName(name);
        button->setGeometry(place);
        button->setHasMenu(1);
        button->setHideDropDownArrows(false);
        button->setCaption(QString());
        button->setFont(modV4Globals::smallSystemFont());
        button->setCaptionAlign(3);
        button->setAcceptFocus(false);
        button->mCurrVal = 0;
        return button;
    };
    mStFontSize = caption(QStringLiteral("Size:"), QRect(255, 384, 28, 20));
    mMyBBFontSize = chooser(QStringLiteral("myBBFontSize"), QRect(290, 382, 80, 24));
    // Passing this as the context object makes Qt drop the connection when the window is
    // destroyed, so the lambda cannot run on a window that is gone.
    connect(mMyBBFontSize, &myBevelButton::Open, this, [this] { myBBFontSize_Open(); });
    connect(mMyBBFontSize, &myBevelButton::MenuAction, this, [this](QAction *item) { myBBFontSize_MenuAction(item); });
    mMyBBFont = chooser(QStringLiteral("myBBFont"), QRect(53, 382, 190, 24));
    connect(mMyBBFont, &myBevelButton::Open, this, [this] { myBBFont_Open(); });
    connect(mMyBBFont, &myBevelButton::MenuAction, this, [this](QAction *item) { myBBFont_MenuAction(item); });
    mStFontSize1 = caption(QStringLiteral("Font:"), QRect(23, 384, 26, 20));
}

// Takes the size from the current row's tag, so a row must be current before the call: an invalid
// tag would convert to 0. The line numbers get the same size as the text.
void DiffWin::applyFontSize()
{
    const int size = mMyBBFontSize->getCurrentTag().toInt();
    for (CustomScrollableEditField *pane : {mEditFieldLeft, mEditFieldRight}) {
        pane->setTextSize(size);
        pane->setLineNumbersTextSize(size);
    }
}

void DiffWin::myBBFontSize_Open()
{
    for (const int size : fontSizes()) {
        mMyBBFontSize->addrow(QString::number(size));
        // The row just added is the last one, at listCount() - 1. Its tag carries the size as a
        // number, which is what applyFontSize() reads.
        mMyBBFontSize->setRowTag(mMyBBFontSize->listCount() - 1, size);
    }
    int64_t row = kDefaultSizeRow;
    if (modV4Globals::gThePrefs && modV4Globals::gThePrefs->hasPref(kSizeIndexKey)) {
        bool ok = false;
        // A value that is not a number leaves ok false, and the default row stays.
        const int64_t stored = modV4Globals::gThePrefs->getPref(kSizeIndexKey).toLongLong(&ok);
        // A stored row outside the list would leave the panes without a size.
        if (ok && stored >= 0 && stored < mMyBBFontSize->listCount())
            row = stored;
    }
    // The row has to be set first, because applyFontSize() reads the current row.
    mMyBBFontSize->setListIndex(row);
    applyFontSize();
}

void DiffWin::myBBFontSize_MenuAction(const QAction *item)
{
    mMyBBFontSize->setListIndexToMenuItem(item);
    // With no current row there is no size to apply, so the panes, the comparison and the
    // preference stay as they were.
    if (mMyBBFontSize->getListIndex() < 0)
        return;
    // The running comparison is reset and its flag cleared before the panes change size;
    // restartDiff() follows once both panes have the new one.
    mDiffProcessor->Reset();
    mDiffRunning = false;
    applyFontSize();
    restartDiff();
    // The cast loses nothing, since the rows run from 0 to 12.
    if (modV4Globals::gThePrefs)
        modV4Globals::gThePrefs->putIntegerPref(kSizeIndexKey, int32_t(mMyBBFontSize->getListIndex()));
}

void DiffWin::myBBFont_Open()
{
    mMyBBFont->addrow(QStringLiteral("System"));
    mMyBBFont->addrow(QStringLiteral("SmallSystem"));
    for (const QString &family : QFontDatabase::families())
        mMyBBFont->addrow(family);
    // Row 0 is made current before the stored name is looked up, so there is a choice to fall back
    // on.
    mMyBBFont->setListIndex(0);
    if (modV4Globals::gThePrefs && modV4Globals::gThePrefs->hasPref(kFontNameKey)) {
        const QString stored = modV4Globals::gThePrefs->getPref(kFontNameKey).toString();
        // A font that is no longer installed matches no row: "System" stays current
        // and shown, as the panes then use it.
        mMyBBFont->setListIndexByCaptionValue(stored);
    }
    // The caption itself is the font name passed to the panes, so these rows need no tags.
    const QString name = mMyBBFont->getCaptionForCurrentItem();
    if (!name.trimmed().isEmpty())
        for (CustomScrollableEditField *pane : {mEditFieldLeft, mEditFieldRight})
            pane->setTextFont(name);
}

void DiffWin::myBBFont_MenuAction(const QAction *item)
{
    mMyBBFont->setListIndexToMenuItem(item);
    const QString name = mMyBBFont->getCaptionForCurrentItem();
    if (name.trimmed().isEmpty())
        return;
    for (CustomScrollableEditField *pane : {mEditFieldLeft, mEditFieldRight})
        pane->setTextFont(name);
    // The name is stored rather than the row, because the rows follow the installed families and
    // shift when fonts are added or removed. Unlike a new size, a new font does not restart the
    // comparison here.
    if (modV4Globals::gThePrefs)
        modV4Globals::gThePrefs->putPref(kFontNameKey, name);
}
