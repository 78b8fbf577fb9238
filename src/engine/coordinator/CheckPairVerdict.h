#pragma once
// What a pair of the all-pages check comes to: the one answer that its row in the
// Document Check (after a check with or without a report) and its page in a report
// both give. Two pages drawn from the same inputs with the same settings would be one
// picture, so such a pair has no difference whether it was drawn, never drawn (a check
// without a report skips it) or could not be drawn; a pair whose pages may differ and
// could not be drawn is an error, with the reason.
#include <QString>

namespace modCheckPairVerdict {

enum class Drawing {
    Skipped,  // no picture was asked for
    Drawn,    // the pictures the pair needs are in
    Failed,   // a picture it needs could not be made
};

enum class Kind {
    Compare,       // its pictures' difference tells
    NoDifference,  // the pages are drawn from the same inputs
    Error,         // the pages may differ and could not be compared
};

struct Verdict {
    Kind kind = Kind::Compare;
    QString undrawn;  // why the pages could not be drawn, where known
};

// sameInputs: both pages are known to be drawn from the same inputs with the same
// settings (pdflib::PageInputDigests). failure: why a picture failed, where known.
Verdict of(bool sameInputs, Drawing drawing, const QString &failure);

}  // namespace modCheckPairVerdict
