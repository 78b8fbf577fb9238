#include "controls/myBevelButton.h"

#include <QAction>

myBevelButton::myBevelButton(QWidget *parent) : PictureButton(parent) {}

void myBevelButton::appendItem(const QString &text, bool separator)
{
    mRowTags.emplace_back();
    auto *item = new QAction(text, rootMenu());
    item->setCheckable(true);
    if (separator)
        item->setSeparator(true);
    rootMenu()->addAction(item);
    mItems.push_back(item);
}

void myBevelButton::addrow(const QString &text) { appendItem(text, false); }

void myBevelButton::addseparator() { appendItem(QStringLiteral("-"), true); }

void myBevelButton::deleteAllRows()
{
    mRowTags.clear();
    QMenu *menu = rootMenu();
    while (!mItems.empty()) {
        QAction *item = mItems.back();
        mItems.pop_back();
        menu->removeAction(item);
        delete item;
    }
}

QAction *myBevelButton::menuItem(int64_t index) const
{
    if (index < 0 || index >= menuItemCount())
        return nullptr;
    return mItems[size_t(index)];
}

QString myBevelButton::getCaptionForCurrentItem() const
{
    const QAction *item = menuItem(mCurrVal);
    return item ? item->text() : QString();
}

QString myBevelButton::getCaptionForListIndex(int64_t index) const
{
    const QAction *item = menuItem(index);
    return item ? item->text() : QString();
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
    for (QAction *item : mItems)
        if (item->isChecked())
            item->setChecked(false);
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
    if (index >= 0 && index < listCount()) {
        if (QAction *item = menuItem(index)) {
            setCaption(item->text());
            item->setChecked(true);
        }
    }
}

void myBevelButton::setListIndexToMenuItem(const QAction *item)
{
    const int64_t index = getIndexOfMenuItem(item);
    if (index == -1 || index >= listCount())
        return;
    mCurrVal = index;
    clearAllCheckMarks();
    QAction *own = mItems[size_t(index)];
    own->setChecked(true);
    setCaption(own->text());
}

void myBevelButton::setListIndexByCaptionValue(const QString &text)
{
    // Every match is selected in turn, so the last one ends up current.
    for (int64_t i = 0; i < menuItemCount(); ++i)
        if (mItems[size_t(i)]->text().compare(text, Qt::CaseInsensitive) == 0)
            setListIndex(i);
}

void myBevelButton::setRowTag(int64_t index, const QVariant &value)
{
    if (index < 0)
        return;
    while (listCount() <= index)
        mRowTags.emplace_back();
    mRowTags[size_t(index)] = value;
    if (QAction *item = menuItem(index))
        item->setData(value);
}

void myBevelButton::Event_MenuAction(QAction *item)
{
    if (item && item->isCheckable())
        item->setChecked(!item->isChecked());
    emit MenuAction(item);
}
