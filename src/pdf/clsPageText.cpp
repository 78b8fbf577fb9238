#include "pdf/clsPageText.h"

#include <algorithm>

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
        // Keep the keys ascending, each run with its key, and runs with equal keys in
        // the order they came: a run goes after the last key not greater than its own.
        // Runs nearly always come in key order, so this is an append.
        const auto at = mTextOffsetsArr.empty() || mTextOffsetsArr.back() <= offsetKey
                            ? mTextOffsetsArr.end()
                            : std::upper_bound(mTextOffsetsArr.begin(), mTextOffsetsArr.end(), offsetKey);
        const auto pos = at - mTextOffsetsArr.begin();
        mTextOffsetsArr.insert(at, offsetKey);
        mTextAttributesArr.insert(mTextAttributesArr.begin() + pos, piece);
        return;
    }
    mTextAttributesArr.back()->appendObj(*piece);
}

clsPDFTextAttributesPtr clsPageText::getAttributesAtOffset(qint64 offsetKey) const
{
    if (mTextAttributesArr.size() != mTextOffsetsArr.size() || mTextOffsetsArr.empty())
        return nullptr;
    const auto after = std::upper_bound(mTextOffsetsArr.begin(), mTextOffsetsArr.end(), offsetKey);
    return after == mTextOffsetsArr.begin() ? nullptr : mTextAttributesArr[size_t(after - mTextOffsetsArr.begin() - 1)];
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
