#include "platform/widgets/PaneTextMap.h"

#include <algorithm>

namespace {

// The picture a unit is shown as, or 0 when it shows as it is.
char16_t pictureOf(char16_t c)
{
    if (c < 0x20)
        return c == u'\t' ? 0 : char16_t(0x2400 + c);  // the control pictures
    switch (c) {
    case 0x7F:
        return 0x2421;
    case 0x2028:
        return 0x2424;
    case 0x2029:
        return 0x00B6;
    case 0xFDD0:
    case 0xFDD1:
        return 0xFFFD;
    default:
        return 0;
    }
}

}  // namespace

void PaneTextMap::setText(const QString &text)
{
    mText = text;
    mSplit = WexDiff::splitIntoLines(text);
    mPairs.clear();

    // Most page texts need nothing shown differently: share the engine's copy then.
    // A CR, alone or before an LF, always needs the document's text rebuilt.
    const QString &source = mSplit.source;
    const char16_t *s = reinterpret_cast<const char16_t *>(source.utf16());
    const qsizetype n = source.size();
    bool plain = mSplit.separatorLength == 1;
    for (qsizetype i = 0; plain && i < n; ++i)
        plain = s[i] == u'\n' || pictureOf(s[i]) == 0;
    if (plain) {
        mDisplay = source;
        return;
    }
    mDisplay.clear();
    mDisplay.reserve(n);
    for (int64_t l = 0; l < mSplit.lineCount(); ++l) {
        if (l > 0)
            mDisplay.append(QChar(u'\n'));
        for (const char16_t c : mSplit.lineUnits(l)) {
            const char16_t p = pictureOf(c);
            mDisplay.append(QChar(p ? p : c));
        }
    }
}

int64_t PaneTextMap::lineOfOffset(int64_t offset) const
{
    if (offset < 0 || lineCount() == 0)
        return -1;
    const auto &starts = mSplit.offsets;
    const auto it = std::upper_bound(starts.begin(), starts.begin() + lineCount(), offset);
    return int64_t(it - starts.begin()) - 1;
}

const std::vector<int> &PaneTextMap::pairsOf(int64_t line) const
{
    static const std::vector<int> none;
    if (mSplit.unitOffsets.empty())
        return none;
    auto found = mPairs.find(line);
    if (found == mPairs.end()) {
        std::vector<int> pairs;
        const std::u16string_view u = mSplit.lineUnits(line);
        for (size_t i = 0; i + 1 < u.size(); ++i) {
            if ((u[i] & 0xFC00) == 0xD800 && (u[i + 1] & 0xFC00) == 0xDC00)
                pairs.push_back(int(i++));
        }
        found = mPairs.emplace(line, std::move(pairs)).first;
    }
    return found->second;
}

int PaneTextMap::unitColumn(int64_t line, int64_t column) const
{
    const std::vector<int> &pairs = pairsOf(line);
    if (pairs.empty())
        return int(column);
    // The k-th pair starts at unit pairs[k], which is code point pairs[k] - k.
    int64_t before = 0;
    for (size_t lo = 0, hi = pairs.size(); lo < hi;) {
        const size_t mid = (lo + hi) / 2;
        if (pairs[mid] - int64_t(mid) < column) {
            before = int64_t(mid) + 1;
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return int(column + before);
}

int64_t PaneTextMap::pointColumn(int64_t line, int unitColumn) const
{
    const std::vector<int> &pairs = pairsOf(line);
    const int64_t before = std::lower_bound(pairs.begin(), pairs.end(), unitColumn) - pairs.begin();
    return unitColumn - before;
}
