/*
 * Works out row names, command availability, drop positions and the edits themselves on plain row
 * lists. A selection first passes through liveSelection, and rows are split or erased from the
 * bottom up, so that the indexes still to come stay valid. Pages are read through look where they
 * are only inspected, and through the index operator where they are changed or handed on.
 */
#include "windows/pagemap/PageMapRows.h"

#include <algorithm>
#include <cmath>

namespace modPageMapRows {

namespace {

QString nameOf(const clsVirtualPage &page, qint64 number)
{
    const QString prefix = page.DoIgnorePage() ? QStringLiteral("IGNORED") : QStringLiteral("Page %1").arg(number);
    return prefix + page.getDisplayText();
}

}  // namespace

std::vector<QString> rowNames(const Rows &rows, const std::vector<QString> &before)
{
    std::vector<QString> names;
    names.reserve(rows.size());
    // Counts the pages shown so far: for a shown, an ignored and a shown page the names start with
    // Page 1, IGNORED and Page 2. The number goes up before its own row is named.
    qint64 n = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const clsVirtualPage *page = rows.look(i);
        if (!page) {
            names.push_back(i < before.size() ? before[i] : QString());
            continue;
        }
        if (!page->DoIgnorePage())
            ++n;
        names.push_back(nameOf(*page, n));
    }
    return names;
}

QString rowName(const Rows &rows, qint64 row)
{
    const clsVirtualPage *page = row >= 0 ? rows.look(std::size_t(row)) : nullptr;
    if (!page)
        return {};
    // An ignored row takes no number: the rows before it are not counted.
    return nameOf(*page, page->DoIgnorePage() ? 0 : qint64(rows.shownBefore(std::size_t(row))) + 1);
}

Indexes liveSelection(Indexes selected, qint64 rowCount)
{
    // unique removes only equal neighbours, so the sort must come first. With 5 rows, {4, 1, 4,
    // -1, 9} becomes {1, 4}.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    selected.erase(
        std::remove_if(selected.begin(), selected.end(), [rowCount](qint64 r) { return r < 0 || r >= rowCount; }),
        selected.end());
    return selected;
}

Indexes split(Rows &rows, const Indexes &selected)
{
    const Indexes sel = liveSelection(selected, qint64(rows.size()));
    Indexes splitRows;
    // Bottom up, so a right half put in at r + 1 moves only rows already dealt with.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
        const qint64 r = *it;
        const clsVirtualPagePtr page = rows[std::size_t(r)];
        clsVirtualPagePtr right = page ? page->splitSpreadAndReturnRightPage() : nullptr;
        if (!right)
            continue;
        splitRows.push_back(r);
        rows.insert(std::size_t(r) + 1, std::move(right));
    }
    // Each right half stands below its left half, pushed down by the halves inserted above it.
    std::reverse(splitRows.begin(), splitRows.end());
    Indexes at;
    // splitRows holds the rows as they were numbered before any insertion. If rows 1 and 3 were
    // split, the right halves stand at 1 + 0 + 1 = 2 and 3 + 1 + 1 = 5.
    for (std::size_t k = 0; k < splitRows.size(); ++k)
        at.push_back(splitRows[k] + qint64(k) + 1);
    return at;
}

void rejoin(Rows &rows, const Indexes &selected)
{
    const Indexes sel = liveSelection(selected, qint64(rows.size()));
    std::vector<qint64> consumed;
    const auto isConsumed = [&consumed](qint64 r) {
        return std::find(consumed.begin(), consumed.end(), r) != consumed.end();
    };
    // A joined partner is only noted here and erased at the end, so row numbers hold during the
    // whole search. With both halves selected at rows 1 and 2, row 2 takes in row 1, row 1 is then
    // skipped as consumed, and erasing it brings the whole page to row 1.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
        const qint64 r = *it;
        const clsVirtualPage *half = rows.look(std::size_t(r));
        if (isConsumed(r) || !half || half->SideOfSpread() == clsVirtualPage::kWholePage)
            continue;
        qint64 partner = -1;
        for (qint64 i = qint64(rows.size()) - 1; i >= 0; --i) {
            const clsVirtualPage *other = rows.look(std::size_t(i));
            if (i != r && other && other->ParentPageNum() == half->ParentPageNum()) {
                partner = i;
                break;
            }
        }
        if (partner < 0)
            continue;
        rows[std::size_t(r)]->RejoinSplitPageWithOtherPage(*rows.look(std::size_t(partner)));
        consumed.push_back(partner);
    }
    std::sort(consumed.begin(), consumed.end());
    consumed.erase(std::unique(consumed.begin(), consumed.end()), consumed.end());
    for (auto it = consumed.rbegin(); it != consumed.rend(); ++it)
        rows.erase(std::size_t(*it));
}

void moveRowsToIgnored(Rows &rows, Rows &ignored, const Indexes &selected)
{
    const Indexes sel = liveSelection(selected, qint64(rows.size()));
    // Taking the lowest row first and putting each at index 0 keeps the order: for rows 1 and 3,
    // the page of row 3 goes in first and that of row 1 lands above it.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
        clsVirtualPagePtr page = rows[std::size_t(*it)];
        rows.erase(std::size_t(*it));
        ignored.insert(0, std::move(page));
    }
}

void ignore(Rows &rows, Rows &ignored, const Indexes &selected)
{
    const Indexes sel = liveSelection(selected, qint64(rows.size()));
    for (const qint64 r : sel)
        if (const clsVirtualPagePtr page = rows[std::size_t(r)])
            page->setDoIgnorePage(true);
    moveRowsToIgnored(rows, ignored, sel);
}

qint64 finalListIndex(qint64 start, qint64 rowCount)
{
    if (start < 0 || rowCount <= 0)
        return -1;
    // A start of 6 with 5 rows left gives 4.
    return std::min(start, rowCount - 1);
}

Availability availability(const Rows &rows, const Indexes &selected, qint64 rotationAngle)
{
    const Indexes sel = liveSelection(selected, qint64(rows.size()));
    Availability a;
    if (sel.empty())
        return a;
    a.anyRowSelected = true;
    // A selection that mixes whole pages and halves can turn on both split and rejoin.
    bool canSplit = false, canRejoin = false, canIgnore = false;
    for (const qint64 r : sel) {
        const clsVirtualPage *page = rows.look(std::size_t(r));
        if (!page)
            continue;
        if (page->SideOfSpread() == clsVirtualPage::kWholePage)
            canSplit = true;
        else
            canRejoin = true;
        if (!page->DoIgnorePage())
            canIgnore = true;
    }
    const bool one = sel.size() == 1;
    const bool rotated = rotationAngle != 0;
    const QString rotatedNote = rotated ? QStringLiteral(" not supported for rotated PDF") : QString();
    a.captions[0] = (one ? QStringLiteral("Split Spread") : QStringLiteral("Split Spreads")) + rotatedNote;
    a.captions[1] = (one ? QStringLiteral("Rejoin Page") : QStringLiteral("Rejoin Pages")) + rotatedNote;
    a.captions[2] = one ? QStringLiteral("Ignore Page") : QStringLiteral("Ignore Pages");
    a.enabled[0] = canSplit && !rotated;
    a.enabled[1] = canRejoin && !rotated;
    a.enabled[2] = canIgnore && sel.size() < rows.size();
    return a;
}

DropTarget dropTarget(qint64 r, qint64 rAbove, double y, double h, qint64 rowCount)
{
    // No row under a pointer more than one row height down means the space below the last row, so
    // the drop goes under that row. In an empty list this gives row -1.
    if (r == -1 && y > h)
        return {rowCount - 1, false};
    return {r, r != rAbove};
}

qint64 dropInsertIndex(const DropTarget &target, qint64 rowCount)
{
    // With 5 rows, the lower half of row 4 gives 5, its upper half 4, the lower half of row 2
    // gives 3, and row -1 gives 0. The clamp catches a row -1 marked upper, which would give -1.
    const qint64 t = std::min(target.row, rowCount - 1);
    qint64 at = 0;
    if (t == rowCount - 1)
        at = target.upper ? t : rowCount;
    else
        at = target.upper ? t : t + 1;
    return std::clamp<qint64>(at, 0, rowCount);
}

qint64 dropIgnoredPage(Rows &rows, Rows &ignored, qint64 n, const DropTarget &target)
{
    // Everything is checked before the first change, so a refusal leaves both lists alone.
    if (n < 0 || n >= qint64(ignored.size()) || !ignored.look(std::size_t(n)))
        return -1;
    clsVirtualPagePtr page = ignored[std::size_t(n)];
    const qint64 at = dropInsertIndex(target, qint64(rows.size()));
    page->setDoIgnorePage(false);
    rows.insert(std::size_t(at), std::move(page));
    ignored.erase(std::size_t(n));
    return at;
}

Indexes moveRows(Rows &rows, const Indexes &selected, qint64 insertAt)
{
    const Indexes sel = liveSelection(selected, qint64(rows.size()));
    insertAt = std::clamp<qint64>(insertAt, 0, qint64(rows.size()));
    clsVirtualPageList moved;
    moved.reserve(sel.size());
    // Counts the moved rows above the insertion point, which shifts up by that many once they are
    // gone. For rows A to E, moving 1 and 3 to insertAt 4 erases B and D, lowers the point to 2
    // and gives A, C, B, D, E, with 2 and 3 returned.
    qint64 before = 0;
    for (const qint64 r : sel) {
        moved.push_back(rows[std::size_t(r)]);
        if (r < insertAt)
            ++before;
    }
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        rows.erase(std::size_t(*it));
    const qint64 at = insertAt - before;
    Indexes now;
    for (qint64 i = 0; i < qint64(moved.size()); ++i) {
        rows.insert(std::size_t(at + i), std::move(moved[std::size_t(i)]));
        now.push_back(at + i);
    }
    return now;
}

EditedLists listsToEdit(const clsPageMapPtr &map1, const clsPageMapPtr &map2)
{
    EditedLists lists;
    const clsPageMapPtr maps[2] = {map1, map2};
    for (int i = 0; i < 2; ++i) {
        if (!maps[i])
            continue;
        lists.pages[i] = maps[i]->getVirtualPagesToEdit();
        lists.ignored[i] = maps[i]->getVirtualPagesHiddenToEdit();
    }
    return lists;
}

std::vector<clsPageMapPtr> editedMaps(const clsPageMapPtr &current1, const clsPageMapPtr &current2,
                                      const EditedLists &lists)
{
    if (!current1 || !current2)
        return {};
    // The edits go into clones so that the current maps remain to compare against.
    const clsPageMapPtr clones[2] = {current1->clone(), current2->clone()};
    for (int i = 0; i < 2; ++i) {
        clones[i]->setEditedVirtualPages(lists.pages[i]);
        clones[i]->setEditedVirtualPagesHidden(lists.ignored[i]);
    }
    if (clones[0]->operator_Compare(*current1) == 0 && clones[1]->operator_Compare(*current2) == 0)
        return {};
    return {clones[0], clones[1]};
}

}  // namespace modPageMapRows
