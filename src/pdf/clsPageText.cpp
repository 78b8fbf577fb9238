#include "pdf/clsPageText.h"

#include <algorithm>
#include <numeric>

clsPDFTextAttributes::clsPDFTextAttributes(const QString &text, qint64 x1, qint64 y1, qint64 x2, qint64 y2,
                                           const QString &fontName)
    : Text(text), X1(double(x1)), X2(double(x2)), Y1(double(y1)), Y2(double(y2)), mFontName(fontName)
{
}

void clsPDFTextAttributes::appendObj(const clsPDFTextAttributes &other)
{
    X1 = std::min(X1, other.X1);
    Y1 = std::min(Y1, other.Y1);
    X2 = std::max(X2, other.X2);
    Y2 = std::max(Y2, other.Y2);
    Text = Text + " " + other.Text;
}

void clsPageText::addTextRecord(const clsPDFTextAttributesPtr &piece, qint64 offsetKey, bool newRun)
{
    if (!piece)
        return;
    if (newRun || mTextAttributesArr.empty()) {
        mTextAttributesArr.push_back(piece);
        mTextOffsetsArr.push_back(offsetKey);
        // Keep the keys ascending, each run with its key; a stable sort leaves runs with
        // equal keys in the order they came.
        std::vector<size_t> order(mTextOffsetsArr.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return mTextOffsetsArr[a] < mTextOffsetsArr[b]; });
        std::vector<clsPDFTextAttributesPtr> runs;
        std::vector<qint64> keys;
        for (size_t i : order) {
            runs.push_back(mTextAttributesArr[i]);
            keys.push_back(mTextOffsetsArr[i]);
        }
        mTextAttributesArr.swap(runs);
        mTextOffsetsArr.swap(keys);
        return;
    }
    mTextAttributesArr.back()->appendObj(*piece);
}

clsPDFTextAttributesPtr clsPageText::getAttributesAtOffset(qint64 offsetKey) const
{
    if (mTextAttributesArr.size() != mTextOffsetsArr.size() || mTextOffsetsArr.empty())
        return nullptr;
    for (size_t i = 0; i < mTextOffsetsArr.size(); ++i)
        if (mTextOffsetsArr[i] > offsetKey)
            return i == 0 ? nullptr : mTextAttributesArr[i - 1];
    return mTextAttributesArr.back();
}

QString clsPageText::getText() const
{
    QString out;
    for (size_t i = 0; i < mTextAttributesArr.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('\n');
        out += mTextAttributesArr[i]->Text;
    }
    return out;
}
