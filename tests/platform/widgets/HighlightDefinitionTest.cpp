/*
 * Checks how a highlight definition is loaded from XML, how it cuts and colours text, and that the
 * diff uses it. One definition serves two purposes: Highlight gives the segments, counted in code
 * points, and colourLine gives the coloured spans of one line. colourLine also takes the context a
 * line starts in and returns the one left open, so lines have to go through in order. The last
 * test runs a whole diff between two panes and marks its result in one of them.
 */
#include "TextPaneSupport.h"

#include "textdiff/TextDiffProcessor.h"

#include <gtest/gtest.h>

TEST(HighlightDefinition, LoadsTheWindowsDefinition)
{
    const auto d = qrvlDefinition();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Name(), QStringLiteral("QRVL"));
    EXPECT_TRUE(d->SupportsCodeBlocks());
    EXPECT_EQ(d->defaultColor(), QColor(Qt::black));
    ASSERT_EQ(d->contexts().size(), 1u);
    EXPECT_EQ(d->contexts()[0].name, QStringLiteral("Keywords"));
    EXPECT_EQ(d->contexts()[0].color, QColor(0x88, 0x13, 0x50));
    EXPECT_TRUE(d->isBlockStart(u"if (x) {"));
    EXPECT_TRUE(d->isBlockStart(u"  /*"));
    // The brace has text after it and so opens no block, unlike the one ending the line above.
    EXPECT_FALSE(d->isBlockStart(u"a { b"));
    EXPECT_TRUE(d->isBlockEnd(u"  }"));
    EXPECT_TRUE(d->isBlockEnd(u" */"));
}

TEST(HighlightDefinition, RefusesWhatIsNotADefinition)
{
    // Empty input, a wrong root, an unclosed element, broken patterns in a marker and in a
    // context, and a colour not written with #: each must fail the whole load.
    const QString bad[] = {
        QString(), QStringLiteral("<nonsense/>"), QStringLiteral("<highlightDefinition><name>x</name>"),
        QStringLiteral("<highlightDefinition><blockStartMarker>(</blockStartMarker></highlightDefinition>"),
        QStringLiteral("<highlightDefinition><contexts defaultColor=\"red\"/></highlightDefinition>"),
        QStringLiteral("<highlightDefinition><contexts><highlightContext name=\"a\"><entryRegEx>[</entryRegEx>"
                       "</highlightContext></contexts></highlightDefinition>")};
    for (const QString &xml : bad) {
        HighlightDefinition d;
        EXPECT_FALSE(d.LoadFromXml(xml)) << xml.toStdString();
        EXPECT_FALSE(d.isLoaded());
    }
    // A name alone is enough to load; without block markers there are simply no code blocks.
    HighlightDefinition plain;
    ASSERT_TRUE(plain.LoadFromXml(QStringLiteral("<highlightDefinition><name>P</name></highlightDefinition>")));
    EXPECT_FALSE(plain.SupportsCodeBlocks());
}

TEST(HighlightDefinition, SegmentsAndColours)
{
    // The window's definition: every character a segment of its own, pairs whole.
    const auto q = qrvlDefinition();
    // Four code points, though the emoji takes two units in UTF-16; an offset counted in those
    // would put the b at 3 and not 2.
    const std::u32string text = U"a\U0001F600b\n";
    const auto segs = q->Highlight(text);
    ASSERT_EQ(segs.size(), 4u);
    for (size_t i = 0; i < segs.size(); ++i) {
        EXPECT_EQ(segs[i].Offset, int64_t(i));
        EXPECT_EQ(segs[i].Length, 1);
    }
    std::vector<HighlightDefinition::Span> spans;
    EXPECT_EQ(q->colourLine(u"abc", -1, spans), -1);
    ASSERT_EQ(spans.size(), 1u);
    // Context -1 means none: text outside every context still gets a span, here the whole line.
    EXPECT_EQ(spans[0].context, -1);
    EXPECT_EQ(spans[0].length, 3);

    HighlightDefinition code;
    ASSERT_TRUE(code.LoadFromXml(QStringLiteral(
        "<highlightDefinition><name>C</name><contexts defaultColor=\"#0\" caseSensitive=\"no\">"
        "<highlightContext name=\"k\" highlightColor=\"#FF\"><keywords><string>if</string><string>end</string>"
        "</keywords></highlightContext>"
        "<highlightContext name=\"c\" highlightColor=\"#888888\"><startRegEx>/\\*</startRegEx><endRegEx>\\*/</endRegEx>"
        "</highlightContext></contexts></highlightDefinition>")));
    // Short hex is read as a number, so #FF is 0x0000FF, blue, and not a shortened grey or red.
    EXPECT_EQ(code.contexts()[0].color, QColor(0, 0, 0xFF));
    // Code points, the pair counted once: "x " "IF" " y " "/* c"
    const auto cut = code.Highlight(U"x IF y\U0001F600 /* c");
    // The capital IF matches the keyword because the contexts say caseSensitive is no. The third
    // segment is a blank, y, the emoji and a blank, so 4 long.
    ASSERT_EQ(cut.size(), 4u);
    EXPECT_EQ(cut[1].Offset, 2);
    EXPECT_EQ(cut[1].Length, 2);
    EXPECT_EQ(cut[2].Offset, 4);
    EXPECT_EQ(cut[2].Length, 4);
    EXPECT_EQ(cut[3].Length, 4);
    // A comment left open goes on into the next line.
    const int open = code.colourLine(u"a /* b", -1, spans);
    // The value is the index of the open context, 1 for the comment, to be passed in with the next
    // line.
    EXPECT_EQ(open, 1);
    EXPECT_EQ(code.colourLine(u"c */ if", open, spans), -1);
    // The comment's end, the blank and the keyword. The vector still held spans from earlier
    // calls, so colourLine has to clear it.
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].context, 1);
    EXPECT_EQ(spans[0].length, 4);
    EXPECT_EQ(spans[2].context, 0);
}

// The diff runs on what the panes hold and on their definition: changed lines
// are compared character by character.
TEST(HighlightDefinition, TheDiffRunsOnThePanesDefinition)
{
    CustomScrollableEditField left, right;
    const auto definition = qrvlDefinition();
    left.setSyntaxDefinition(definition);
    right.setSyntaxDefinition(definition);
    left.setText(QStringLiteral("same\nThe cat sat\r\nend"));
    right.setText(QStringLiteral("same\nThe bat sat\r\nend"));
    WexDiff::TextDiffProcessor processor;
    std::shared_ptr<const WexDiff::HighlightDefinition> used;
    processor.GetTexts = [&](WexDiff::TextDiffProcessorPrivate &, QString &l, QString &r, bool &,
                             std::shared_ptr<const WexDiff::HighlightDefinition> &d) {
        l = left.Text();
        r = right.Text();
        d = left.SyntaxDefinition();
        used = d;
    };
    // The line marks are not looked at here, so this only reports success; the character marks
    // carry the result.
    processor.MarkLines = [](auto &, const auto &) { return true; };
    std::shared_ptr<const WexDiff::Differences> chars;
    processor.MarkCharacters = [&](auto &, const auto &d) { chars = d; };
    processor.Update();
    // Update does not deliver the differences at once; waiting keeps the event loop running until
    // the callback has stored them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chars != nullptr; }, 120000));
    EXPECT_EQ(used, definition);
    ASSERT_EQ(chars->size(), 1);
    const WexDiff::Difference &d = chars->at(0);
    // Counted from the start of the whole text: 5 for the first line with its break, plus 4.
    EXPECT_EQ(d.LeftStart(), 9);  // "same\n" and "The "
    EXPECT_EQ(d.LeftCount(), 1);
    EXPECT_EQ(d.RightStart(), 9);
    // Marked back in the pane on that very character.
    left.HighlightCharacterRange(d.LeftStart(), d.LeftCount(), QColor(0xFF, 0x77, 0x77), false);
    EXPECT_EQ(left.EditField().highlightCount(), 1);
}
