/*
 * Turns the results of a check into table rows and holds them compactly behind a Qt table model. A
 * result becomes an AutoCheckRow, which addRow() packs into the low half of its page number and an
 * index into a table of results; those in turn index tables of texts and failure messages. Reading
 * a cell follows the same indexes back. The indexes stay valid because the tables only grow until
 * removeAllRows() empties them together, and sorting moves just the packed rows.
 */
#include "windows/autocheck/AutoCheckListModel.h"

#include "foundation/modV4Alerts.h"
#include "foundation/modV4TextHelpers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace {
const QString kErrorText = QStringLiteral("Error");
}

AutoCheckRow AutoCheckRow::fromResult(const clsAutoCheckResult &r, const QLocale &locale)
{
    AutoCheckRow row;
    row.page = r.mCurrentPage;
    row.percentTag = r.mPercentDiffs;
    row.pixelTag = r.mNumDiffs;
    // Written as a negated >= so that NaN counts as failed too; a plain < 0 would let it through.
    row.failed = !(r.mPercentDiffs >= 0) || r.mNumDiffs < 0;
    if (row.failed) {
        row.failure = r.mFailure;
        row.percentText = kErrorText;
        // With -1 as both sort keys, failed rows come before the others in an ascending sort by
        // percentage or pixels. percentTag still holds the reported value.
        row.shownPercent = -1;
        row.pixelTag = -1;
    } else {
        row.percentText = modV4Globals::getFormattedPercentageString(r.mPercentDiffs, locale);
        // The number is read back from the formatted text, so rows that show the same percentage
        // also sort as equal and get the same colour.
        row.shownPercent = modAutoCheckRows::leadingNumber(row.percentText, locale);
    }
    return row;
}

namespace modAutoCheckRows {

// Reads an optional sign, digits and a fraction after leading blanks, and ignores what follows.
// With a decimal comma, "12,5 %" gives "12", then "12.5", then 12.5. A group separator ends the
// number, so "1,234.5" with a decimal point gives 1. Text without digits gives 0.
double leadingNumber(const QString &text, const QLocale &locale)
{
    const QString decimal = locale.decimalPoint();
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && text.at(i).isDigit())
        ++i, ++digits;
    QString number = text.mid(start, i - start);
    if (text.mid(i, decimal.size()) == decimal) {
        qsizetype j = i + decimal.size();
        qsizetype fraction = 0;
        while (j < text.size() && text.at(j).isDigit())
            ++j, ++fraction;
        // A decimal sign with no digit after it is left out, so "5." reads as 5.
        if (fraction > 0) {
            number += u'.' + text.mid(i + decimal.size(), fraction);
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? value : 0;
}

namespace {
template <typename T>
int order(T a, T b)
{
    // Compares instead of subtracting, so large integers cannot overflow and small fractions are
    // not rounded to 0.
    return a > b ? 1 : (a == b ? 0 : -1);
}
}  // namespace

int compareRows(const AutoCheckRow &a, const AutoCheckRow &b, int column)
{
    return compareKeys({a.page, a.shownPercent, a.pixelTag}, {b.page, b.shownPercent, b.pixelTag}, column);
}

int compareKeys(const SortKeys &a, const SortKeys &b, int column)
{
    switch (column) {
    case 0:
        return order(a.page, b.page);
    case 1:
        return order(a.shownPercent, b.shownPercent);
    case 2:
        return order(a.pixelTag, b.pixelTag);
    default:
        // An unknown column makes rows equal, which leaves their order alone in a stable sort.
        return 0;
    }
}

int stepRow(int selected, int count, bool down)
{
    // Without a valid selection there is nowhere to step from. The ends do not wrap either: with 5
    // rows, stepping down from row 4 gives 5, which is out of range, so the answer is -1.
    if (selected < 0 || selected >= count)
        return -1;
    const int next = down ? selected + 1 : selected - 1;
    return next >= 0 && next < count ? next : -1;
}

int nearestRowWithDifferences(int count, const std::function<bool(int)> &hasDifferences, int selected, bool down)
{
    if (selected < 0 || selected >= count)
        return -1;
    // The search starts beside the selected row, so that row itself is never the answer. With
    // differences in rows 1 and 4 and row 1 selected, down gives 4 and up gives -1.
    for (int i = down ? selected + 1 : selected - 1; i >= 0 && i < count; i += down ? 1 : -1)
        if (hasDifferences(i))
            return i;
    return -1;
}

int nearestRowWithDifferences(const std::vector<AutoCheckRow> &rows, int selected, bool down)
{
    return nearestRowWithDifferences(
        static_cast<int>(rows.size()), [&](int i) { return rows[size_t(i)].hasDifferences(); }, selected, down);
}

}  // namespace modAutoCheckRows

clsAutoCheckListModel::clsAutoCheckListModel(QObject *parent)
    : QAbstractTableModel(parent),
      mHeadings{QStringLiteral("Page"), QStringLiteral("Percent Diff."), QStringLiteral("Pixels Diff")}
{
}

quint32 clsAutoCheckListModel::keepText(const QString &text, double shown)
{
    // The numbers are compared by their bits, so a NaN matches itself, while 0 and -0 are kept
    // apart.
    const auto same = [&](quint32 place) {
        return mTexts[place].text == text && std::bit_cast<quint64>(mTexts[place].shown) == std::bit_cast<quint64>(shown);
    };
    // Neighbouring rows often repeat a text, and this spares them the lookup. The size test
    // matters while the table is empty, when mLastText is 0 but no entry 0 exists.
    if (mLastText < mTexts.size() && same(mLastText))
        return mLastText;
    // One text can have several places, one for each number it was stored with; a new text starts
    // with an empty list.
    std::vector<quint32> &places = mTextPlaces[text];
    for (const quint32 place : places)
        if (same(place))
            return mLastText = place;
    mTexts.push_back(Text{text, shown});
    places.push_back(quint32(mTexts.size() - 1));
    return mLastText = places.back();
}

quint32 clsAutoCheckListModel::keepFailure(const QString &failure)
{
    // Place 0 is reserved for the empty message, so rows without a failure message need no lookup
    // and readers can index mFailures without a special case.
    if (failure.isEmpty())
        return 0;
    const auto found = mFailurePlaces.constFind(failure);
    if (found != mFailurePlaces.constEnd())
        return found.value();
    mFailures.push_back(failure);
    const quint32 place = quint32(mFailures.size() - 1);
    mFailurePlaces.insert(failure, place);
    return place;
}

bool clsAutoCheckListModel::Result::sameAs(const Result &other) const
{
    // Comparing bits lets a run of results with the same NaN percentage share one entry; with ==
    // each of them would be stored anew.
    return std::bit_cast<quint64>(percentTag) == std::bit_cast<quint64>(other.percentTag) &&
           pixelTag == other.pixelTag && text == other.text && failure == other.failure && pageHigh == other.pageHigh;
}

quint32 clsAutoCheckListModel::keepResult(const Result &result)
{
    // Only the last one is tried: the rows of a check come in runs of the same result, and
    // rows that each report their own keep as many results however they are found.
    if (!mResults.empty() && mResults.back().sameAs(result))
        return quint32(mResults.size() - 1);
    mResults.push_back(result);
    return quint32(mResults.size() - 1);
}

clsAutoCheckListModel::Packed clsAutoCheckListModel::pack(const AutoCheckRow &row)
{
    Result r;
    r.percentTag = row.percentTag;
    r.pixelTag = row.pixelTag;
    r.text = keepText(row.percentText, row.shownPercent);
    // The message's place and the failed flag share one number, so readers must mask kFailedBit
    // off before indexing mFailures. The flag is kept apart from the message because a row can
    // fail without one.
    r.failure = keepFailure(row.failure) | (row.failed ? kFailedBit : 0u);
    // Only the low 32 bits of the page stay in the row itself, so rows on different pages can
    // share a result. Page 4294967298 is split into high 1 and low 2.
    r.pageHigh = quint32(quint64(row.page) >> 32);
    return Packed{quint32(quint64(row.page)), keepResult(r)};
}

// Undoes pack() and returns a row of its own, which stays usable after the model is sorted or
// emptied.
AutoCheckRow clsAutoCheckListModel::row(int index) const
{
    if (index < 0)
        throw std::out_of_range("clsAutoCheckListModel.row - no row below 0");
    const Packed &p = packed(index);
    const Result &kept = resultOf(p);
    AutoCheckRow r;
    r.page = pageOf(p);
    r.percentText = mTexts[kept.text].text;
    r.percentTag = kept.percentTag;
    r.pixelTag = kept.pixelTag;
    r.shownPercent = mTexts[kept.text].shown;
    r.failed = (kept.failure & kFailedBit) != 0;
    r.failure = mFailures[kept.failure & ~kFailedBit];
    return r;
}

bool clsAutoCheckListModel::rowHasDifferences(int index) const
{
    const Result &r = resultOf(packed(index));
    // The flag has to be tested as well: a result with 2.5 percent but a negative pixel count has
    // failed, yet keeps 2.5 in percentTag.
    return (r.failure & kFailedBit) == 0 && r.percentTag > 0;
}

int clsAutoCheckListModel::nearestRowWithDifferences(int selected, bool down) const
{
    return modAutoCheckRows::nearestRowWithDifferences(
        rowCount(), [this](int i) { return rowHasDifferences(i); }, selected, down);
}

int clsAutoCheckListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: Qt asks with a valid parent for the children of a cell, and there are
    // none.
    return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

int clsAutoCheckListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 3; }

QString clsAutoCheckListModel::cellText(int row, int column) const
{
    const Packed &p = packed(row);
    const Result &r = resultOf(p);
    switch (column) {
    case 0:
        return QString::number(pageOf(p));
    case 1:
        return mTexts[r.text].text;
    case 2:
        return (r.failure & kFailedBit) ? kErrorText : QString::number(r.pixelTag);
    default:
        return {};
    }
}

QVariant clsAutoCheckListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Packed &p = mRows[size_t(index.row())];
    const Result &r = resultOf(p);
    const bool failed = (r.failure & kFailedBit) != 0;
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((index.column() == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Every cell of a row takes the colour of the row's percentage, read from
        // the appearance at each paint.
        return failed ? modV4Globals::getRedColor() : modV4Globals::getColorForPercentage(mTexts[r.text].shown);
    case Qt::ToolTipRole: {
        const QString &failure = mFailures[r.failure & ~kFailedBit];
        // An invalid QVariant tells Qt that there is no tooltip.
        return failure.isEmpty() ? QVariant() : QVariant(failure);
    }
    // Gives the plain values behind the cells; column 1 is the percentage as reported, not the
    // shown number that sortByColumn() compares.
    case Qt::UserRole:
        switch (index.column()) {
        case 0:
            return pageOf(p);
        case 1:
            return r.percentTag;
        case 2:
            return r.pixelTag;
        }
        return {};
    default:
        return {};
    }
}

QVariant clsAutoCheckListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= 3)
        return {};
    if (role == Qt::DisplayRole)
        return mHeadings[size_t(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

// The row goes to the end whatever sorting was done before; to keep an order, sortByColumn() has
// to run again.
void clsAutoCheckListModel::addRow(const AutoCheckRow &row)
{
    const int at = rowCount();
    // Qt needs the range before the rows change, so the count is taken first and mRows grows only
    // between the two calls.
    beginInsertRows({}, at, at);
    mRows.push_back(pack(row));
    endInsertRows();
}

void clsAutoCheckListModel::removeAllRows()
{
    if (mRows.empty())
        return;
    beginResetModel();
    mRows.clear();
    mRows.shrink_to_fit();
    mResults.clear();
    mResults.shrink_to_fit();
    mTexts.clear();
    mTextPlaces.clear();
    mLastText = 0;
    // Brings back the empty message at place 0, which keepFailure() hands out without checking
    // that it exists.
    mFailures.assign(1, QString());
    mFailurePlaces.clear();
    endResetModel();
}

void clsAutoCheckListModel::sortByColumn(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= 3 || mRows.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Row numbers are sorted instead of rows, because the old positions are needed below to move
    // the persistent indexes.
    std::vector<int> positions(mRows.size());
    std::iota(positions.begin(), positions.end(), 0);
    const auto keys = [&](int i) {
        const Packed &p = mRows[size_t(i)];
        const Result &r = resultOf(p);
        return modAutoCheckRows::SortKeys{pageOf(p), mTexts[r.text].shown, r.pixelTag};
    };
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        const int c = modAutoCheckRows::compareKeys(keys(a), keys(b), column);
        // Descending flips the test rather than the finished list, so rows with equal keys keep
        // their present order in both directions.
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<Packed> sorted;
    sorted.reserve(mRows.size());
    std::vector<int> newPlace(mRows.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        sorted.push_back(std::move(mRows[size_t(positions[i])]));
        // Turns the order round, from old row to new row: positions 2, 0, 1 give newPlace 1, 2, 0,
        // so old row 2 is now row 0.
        newPlace[size_t(positions[i])] = static_cast<int>(i);
    }
    mRows = std::move(sorted);
    // Selections and other persistent indexes must follow their rows. This has to happen before
    // layoutChanged, or they would point at whatever row now stands in the old place.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newPlace[size_t(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void clsAutoCheckListModel::setHeading(int column, const QString &text)
{
    // An unchanged heading sends no signal, which spares the views a needless update.
    if (column < 0 || column >= 3 || mHeadings[size_t(column)] == text)
        return;
    mHeadings[size_t(column)] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}
