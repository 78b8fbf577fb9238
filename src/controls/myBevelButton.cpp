#include "controls/myBevelButton.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

myBevelButton::myBevelButton(QWidget *parent) : PictureButton(parent)
{
    connect(rootMenu(), &QMenu::aboutToShow, this, [this] {
        buildItems();
        // Opened from the keyboard, the list starts on the current row, as a combo
        // box's does: Down goes to the row after it. (Opened by a click, no row is
        // lit until the pointer or a key moves.)
        if (menuOpensFromKeyboard() && mMarkedRow >= 0 && mMarkedRow < int64_t(mItems.size()))
            rootMenu()->setActiveAction(mItems[size_t(mMarkedRow)]);
    });
}

void myBevelButton::appendItem(const QString &text, bool separator)
{
    mRowTags.emplace_back();
    mRows.push_back({text, separator});
}

myBevelButton::Row myBevelButton::rowAt(int64_t index) const
{
    if (index < mNumberedCount)
        return {QString::number(mFirstNumber + index), false};
    return mRows[size_t(index - mNumberedCount)];
}

void myBevelButton::addNumberedRows(int64_t first, int64_t count)
{
    if (count <= 0)
        return;
    if (menuItemCount() != 0) {
        for (int64_t i = 0; i < count; ++i)
            addrow(QString::number(first + i));
        return;
    }
    mFirstNumber = first;
    mNumberedCount = count;
    mRowTags.resize(size_t(count));
}

void myBevelButton::buildItems(int64_t upTo) const
{
    const int64_t count = menuItemCount();
    const int64_t last = upTo < 0 ? count - 1 : std::min<int64_t>(upTo, count - 1);
    QMenu *menu = rootMenu();
    for (int64_t i = int64_t(mItems.size()); i <= last; ++i) {
        const Row row = rowAt(i);
        // A separator's "-" is the row's text, not something to draw: styles draw the
        // text of a separator item beside its line.
        auto *item = new QAction(row.separator ? QString() : row.text, menu);
        // Only the marked row is checkable: styles draw an empty box on every checkable
        // row that is not checked.
        item->setCheckable(i == mMarkedRow);
        if (row.separator)
            item->setSeparator(true);
        if (i < int64_t(mRowTags.size()) && mRowTags[size_t(i)].isValid())
            item->setData(mRowTags[size_t(i)]);
        if (i == mMarkedRow)
            item->setChecked(true);
        menu->addAction(item);
        mItems.push_back(item);
    }
}

void myBevelButton::addrow(const QString &text) { appendItem(text, false); }

void myBevelButton::addseparator() { appendItem(QStringLiteral("-"), true); }

void myBevelButton::deleteAllRows()
{
    mRowTags.clear();
    mRows.clear();
    mNumberedCount = 0;
    mMarkedRow = -1;
    // Front to back: each item is then found at once in the menu's list.
    QMenu *menu = rootMenu();
    for (QAction *item : mItems) {
        menu->removeAction(item);
        delete item;
    }
    mItems.clear();
}

QAction *myBevelButton::menuItem(int64_t index) const
{
    if (index < 0 || index >= menuItemCount())
        return nullptr;
    buildItems(index);
    return mItems[size_t(index)];
}

QString myBevelButton::getCaptionForCurrentItem() const
{
    return getCaptionForListIndex(mCurrVal);
}

QString myBevelButton::getCaptionForListIndex(int64_t index) const
{
    if (index < 0 || index >= menuItemCount())
        return QString();
    return rowAt(index).text;
}

QVariant myBevelButton::getCurrentTag() const
{
    if (mCurrVal < 0 || mCurrVal >= menuItemCount() || mCurrVal >= listCount())
        return {};
    return mRowTags[size_t(mCurrVal)];
}

QVariant myBevelButton::getRowTag(int64_t index) const
{
    if (index < 0 || index >= listCount())
        return {};
    return mRowTags[size_t(index)];
}

int64_t myBevelButton::getIndexOfMenuItem(const QAction *item) const
{
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i] == item)
            return static_cast<int64_t>(i);
    return -1;
}

void myBevelButton::clearAllCheckMarks()
{
    if (mMarkedRow >= 0 && mMarkedRow < int64_t(mItems.size())) {
        mItems[size_t(mMarkedRow)]->setChecked(false);
        mItems[size_t(mMarkedRow)]->setCheckable(false);
    }
    mMarkedRow = -1;
}

void myBevelButton::markRow(int64_t index)
{
    clearAllCheckMarks();
    mMarkedRow = index;
    if (index >= 0 && index < int64_t(mItems.size())) {
        mItems[size_t(index)]->setCheckable(true);
        mItems[size_t(index)]->setChecked(true);
    }
}

void myBevelButton::setListIndex(int64_t index)
{
    mCurrVal = index;
    if (index == -1) {
        // The row marked last keeps its mark.
        setCaption(QString());
        return;
    }
    clearAllCheckMarks();
    if (index >= 0 && index < listCount() && index < menuItemCount()) {
        setCaption(rowAt(index).text);
        markRow(index);
    }
}

void myBevelButton::setListIndexToMenuItem(const QAction *item)
{
    const int64_t index = getIndexOfMenuItem(item);
    if (index == -1 || index >= listCount())
        return;
    mCurrVal = index;
    markRow(index);
    setCaption(rowAt(index).text);
}

void myBevelButton::setListIndexByCaptionValue(const QString &text)
{
    // Every match is selected in turn, so the last one ends up current.
    for (int64_t i = 0; i < menuItemCount(); ++i)
        if (rowAt(i).text.compare(text, Qt::CaseInsensitive) == 0)
            setListIndex(i);
}

void myBevelButton::setRowTag(int64_t index, const QVariant &value)
{
    if (index < 0)
        return;
    while (listCount() <= index)
        mRowTags.emplace_back();
    mRowTags[size_t(index)] = value;
    if (index < int64_t(mItems.size()))
        mItems[size_t(index)]->setData(value);
}

void myBevelButton::Event_MenuAction(QAction *item)
{
    // The menu toggled the item's mark by itself: put it back as it was.
    if (item && item->isCheckable())
        item->setChecked(!item->isChecked());
    emit MenuAction(item);
}
