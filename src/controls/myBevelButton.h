#pragma once
// The pop-up list button: a picture button whose menu is a single-choice list. Each
// row is a checkable item of the menu (a separator is a row with the text "-"); one
// row is current, its text is the caption and its item carries the check mark; each
// row may carry a tag. The host handles Open, MenuAction and Action itself.
#include "platform/widgets/PictureButton.h"

#include <QVariant>
#include <cstdint>
#include <vector>

class myBevelButton : public PictureButton {
    Q_OBJECT
public:
    explicit myBevelButton(QWidget *parent = nullptr);

    virtual void addrow(const QString &text);
    virtual void addseparator();
    // Appends count rows captioned with the numbers first, first + 1, ... (a page list);
    // their captions are made when they are read, so long lists cost nothing per row.
    void addNumberedRows(int64_t first, int64_t count);
    virtual void deleteAllRows();
    virtual QString getCaptionForCurrentItem() const;
    virtual QString getCaptionForListIndex(int64_t index) const;
    virtual QVariant getCurrentTag() const;
    virtual int64_t getIndexOfMenuItem(const QAction *item) const;
    virtual int64_t getListIndex() const { return mCurrVal; }
    virtual QVariant getRowTag(int64_t index) const;
    virtual int64_t listCount() const { return static_cast<int64_t>(mRowTags.size()); }
    virtual void setListIndex(int64_t index);
    virtual void setListIndexByCaptionValue(const QString &text);
    virtual void setListIndexToMenuItem(const QAction *item);
    virtual void setRowTag(int64_t index, const QVariant &value);

    // The row's menu item, or nullptr outside the rows.
    QAction *menuItem(int64_t index) const;
    int64_t menuItemCount() const { return mNumberedCount + static_cast<int64_t>(mRows.size()); }

    // The index of the current row; -1 none; may lie past the last row.
    int64_t mCurrVal = 0;
    // One tag per row (an invalid QVariant is nil).
    std::vector<QVariant> mRowTags;

protected:
    // A pick reaches the host with the check marks as they were: the host's
    // handler selects the row (the menu would otherwise toggle the item itself).
    void Event_MenuAction(QAction *item) override;

private:
    struct Row {
        QString text;
        bool separator = false;
    };
    void appendItem(const QString &text, bool separator);
    void clearAllCheckMarks();
    void markRow(int64_t index);
    // Makes the menu items of the rows up to index (all rows for -1). Rows are kept
    // as plain data and become menu items only when the menu is shown or an item is
    // asked for: a list of thousands of pages is refilled at every document change.
    void buildItems(int64_t upTo = -1) const;
    Row rowAt(int64_t index) const;

    // The rows: first mNumberedCount numbered ones (from mFirstNumber), then mRows.
    int64_t mFirstNumber = 1;
    int64_t mNumberedCount = 0;
    std::vector<Row> mRows;
    int64_t mMarkedRow = -1;  // the row with the check mark
    // The items made so far, in row order (the menu owns them); kept beside the menu
    // so that reading a row never walks the menu's own list.
    mutable std::vector<QAction *> mItems;
};
