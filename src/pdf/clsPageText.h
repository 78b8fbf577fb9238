#pragma once
// The text of one page as runs (one per line and font) with the offset keys that
// name them.
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

class clsPDFTextAttributes {
public:
    clsPDFTextAttributes(const QString &text, qint64 x1, qint64 y1, qint64 x2, qint64 y2, const QString &fontName);

    // Merges the following piece into this run: the box grows to hold both (smaller
    // X1 and Y1, larger X2 and Y2) and the texts are joined with one space.
    void appendObj(const clsPDFTextAttributes &other);
    QString FontName() const { return mFontName; }

    QString Text;
    double X1 = 0;  // start x
    double X2 = 0;  // end x
    double Y1 = 0;  // top of the glyphs
    double Y2 = 0;  // baseline

private:
    QString mFontName;
};

using clsPDFTextAttributesPtr = std::shared_ptr<clsPDFTextAttributes>;

class clsPageText {
public:
    // A new run when newRun is set or there is none yet, otherwise merged into the last.
    void addTextRecord(const clsPDFTextAttributesPtr &piece, qint64 offsetKey, bool newRun);
    // The last run whose key is not greater than the key; null before the first run.
    clsPDFTextAttributesPtr getAttributesAtOffset(qint64 offsetKey) const;
    // The runs' texts, one per line.
    QString getText() const;
    const std::vector<qint64> &getTextOffsetsArr() const { return mTextOffsetsArr; }

private:
    std::vector<clsPDFTextAttributesPtr> mTextAttributesArr;
    std::vector<qint64> mTextOffsetsArr;
};

using clsPageTextPtr = std::shared_ptr<clsPageText>;
