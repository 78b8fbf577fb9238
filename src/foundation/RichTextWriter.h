#pragma once
// The rebuilt page as it is written, for modRichTextBounds: every element opened and
// closed explicitly, nested as the tree walk says; text escaped, with a zero-width
// space after every kMaxUnbrokenRun characters that hold no place to break a line
// (never between a letter and its mark, unless marks alone run past twice that) and
// combining marks past kMaxMarksInARow left out; nothing written where a table holds
// only rows and cells (text or an element there ends the table first). Within
// kMaxCharacters, the closing tags still to come counted: what does not fit ends the
// page there, which is marked with an ellipsis.
#include "foundation/RichTextBounds.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace modRichTextBounds::write {

// What stands for an element left out, at its start and its end: nothing (inline), a
// space, or a line break (a table or a row).
enum class Separator { None, Space, LineBreak };

class Writer {
public:
    explicit Writer(Bounded &counts) : counts(counts) {}

    // The start tag (attributes written as ` key="value"`); a void element is not left
    // open. False when it does not fit: the page ends there.
    bool open(QStringView name, const QString &attributes, bool isVoid);
    // Closes the open elements down to `depth` of them.
    void closeTo(size_t depth);
    void text(QStringView text);
    void separator(Separator s);
    // A rebuilt style sheet.
    void styleSheet(const QString &css);
    // The page, marked with an ellipsis where it was cut, every element closed.
    QString finish();

    bool stopped() const { return full; }
    size_t depth() const { return openElements.size(); }
    // Each element written has a number of its own: what stands open at a depth.
    quint64 serialAt(size_t i) const { return openElements[i].serial; }
    quint64 lastSerial() const { return serial; }
    int tablesOpen() const { return tables; }
    int blocksOpen() const { return blocks; }

private:
    struct Open {
        QString name;
        quint64 serial;
    };

    bool fits(qsizetype more) const;
    bool inTableOnly() const;
    void leaveTableOnly();
    void endsLine() { run = 0; }

    Bounded &counts;
    QString out;
    std::vector<Open> openElements;
    qsizetype closing = 0;  // the closing tags the open elements still need
    quint64 serial = 0;
    int tables = 0, blocks = 0;
    qsizetype run = 0;
    int marks = 0;
    bool full = false;
};

}  // namespace modRichTextBounds::write
