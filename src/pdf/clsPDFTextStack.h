#pragma once
// The text stack that the document wrapper fills with one text record at a time
// (InitStack, then GetPageText until it answers false).
#include "platform/pdflib/PdfText.h"
#include "platform/pdflib/PdfTypes.h"

#include <QString>
#include <utility>
#include <vector>

class clsPDFTextStack {
public:
    // The current text record.
    double FontSize = 0;
    QString FontName;
    PdfMatrix ctm;  // content space -> user space
    PdfMatrix tm;   // text space -> content space
    double TextWidth = 0;
    double SpaceWidth = 0;
    qint64 TextLen = 0;

    qint64 KerningCount() const { return qint64(mPieces.size()); }
    // The text of kerning piece i (from 0); empty when out of range.
    QString KerningText(qint64 i) const
    {
        return i >= 0 && i < KerningCount() ? mPieces[size_t(i)] : QString();
    }

    // Takes records read elsewhere (on a thread of their own); next() then loads them
    // one by one, false past the last.
    void setRecords(std::vector<pdflib::TextRecord> records)
    {
        mRecords = std::move(records);
        mNext = 0;
        clearRecord();
    }
    bool next()
    {
        if (mNext >= mRecords.size()) {
            clearRecord();
            return false;
        }
        load(mRecords[mNext++]);
        return true;
    }

private:
    friend class clsDynaPDFMBS;
    void load(const pdflib::TextRecord &r);
    void clearRecord();

    std::vector<pdflib::TextRecord> mRecords;
    size_t mNext = 0;
    std::vector<QString> mPieces;
};
