#include "TextPaneSupport.h"

#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "textdiff/LineSplit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr QRgb kTint = 0xFAFA00;
constexpr QRgb kChange = 0xFF7777;

QString numberedLines(int n, const QString &prefix = QStringLiteral("line "))
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << prefix + QString::number(i);
    return lines.join(u'\n');
}

// Tints the lines a set names, puts a bar above others: what the window does.
void markLines(CustomScrollableEditField &p, std::set<int64_t> tinted, std::set<int64_t> bars)
{
    p.UseBackgroundColorForLine = [tinted](CustomScrollableEditField &, int64_t line, QColor &c) {
        if (!tinted.count(line))
            return false;
        c = QColor::fromRgb(kTint);
        return true;
    };
    p.PaintAboveLine = [bars](CustomScrollableEditField &, int64_t line, QPainter &g, int64_t, int64_t y, int64_t,
                              int64_t) {
        if (!bars.count(line))
            return;
        g.setPen(QColor::fromRgb(kTint));
        g.drawLine(0, int(y), g.device()->width(), int(y));
        g.drawLine(0, int(y + 1), g.device()->width(), int(y + 1));
    };
}

}  // namespace

TEST(TextPane, TintsItsLinesAndDrawsTheBarAboveALine)
{
    ShownPane s;
    s.pane->setText(numberedLines(12));
    markLines(*s.pane, {3, 4, 5}, {7});
    const QImage img = s.area();
    const int h = s.pane->TextHeight();
    const int w = img.width();
    for (int line = 0; line < 10; ++line) {
        const bool tinted = line >= 3 && line <= 5;
        // Beyond the text the band is all tint or all background.
        const QRect band(w - 40, line * h + 2, 30, h - 4);
        EXPECT_EQ(countColour(img, band, kTint) == band.width() * band.height(), tinted) << line;
    }
    // The bar: two rows at the top of line 7, the whole width of the area.
    EXPECT_EQ(countColour(img, QRect(0, 7 * h, w, 2), kTint), 2 * w);
    EXPECT_EQ(countColour(img, QRect(0, 7 * h + 2, w, h - 2), kTint), 0);
    EXPECT_EQ(countColour(img, QRect(0, 6 * h, w, h), kTint), 0);
}

TEST(TextPane, HighlightsTheRightGlyphsAfterAnEmojiAndAcrossCrLf)
{
    ShownPane s;
    // Line 1 starts at code point 6: "ab😀c" is 4 code points (5 units), CR LF is 2.
    s.pane->setText(QStringLiteral("ab\U0001F600c\r\nxy\U0001F600AAAAzz"));
    ASSERT_EQ(s.pane->lineCount(), 2);
    s.pane->HighlightCharacterRange(6 + 3, 4, QColor::fromRgb(kChange), false);  // the four A
    const QImage img = s.area();
    const QTextBlock block = s.field().document()->findBlockByNumber(1);
    const QTextLine line = block.layout()->lineAt(0);
    const int left = s.field().leftMarginOffset();
    const int x1 = left + int(std::ceil(line.cursorToX(4)));   // after "xy" and the pair: unit 4
    const int x2 = left + int(std::floor(line.cursorToX(8)));  // after "AAAA"
    const int h = s.pane->TextHeight();
    ASSERT_GT(x2 - x1, 10);
    // The highlight spans exactly the four glyphs (their background, where no ink is).
    EXPECT_GT(countColour(img, QRect(x1, h, x2 - x1, h), kChange), (x2 - x1) * h / 3);
    EXPECT_EQ(countColour(img, QRect(0, h, x1 - 2, h), kChange), 0);
    EXPECT_EQ(countColour(img, QRect(x2 + 2, h, 60, h), kChange), 0);
    EXPECT_EQ(countColour(img, QRect(0, 0, img.width(), h), kChange), 0);

    // A one-sided line (the line and its separator) shows even when empty.
    s.pane->setText(QStringLiteral("a\n\nb"));
    s.pane->ClearHighlightedCharacterRanges();
    s.pane->HighlightCharacterRange(2, 1, QColor::fromRgb(kChange), false);
    EXPECT_GT(countColour(s.area(), QRect(0, h, 40, h), kChange), 2 * h);
    // Nothing for an empty range, or one past the end; cut at the end.
    s.pane->ClearHighlightedCharacterRanges();
    s.pane->HighlightCharacterRange(1, 0, QColor::fromRgb(kChange), false);
    s.pane->HighlightCharacterRange(4, 3, QColor::fromRgb(kChange), false);
    s.pane->HighlightCharacterRange(3, 50, QColor::fromRgb(kChange), false);
    EXPECT_EQ(s.field().highlightCount(), 1);
    EXPECT_GT(countColour(s.area(), QRect(0, 2 * h, 40, h), kChange), 10);
}

TEST(TextPane, UncolouredTextIsTheProgramsRedAndBlackOnceColoured)
{
    const bool dark = modV4Globals::gDarkModeOn;
    ShownPane s;
    // A definition with a keyword: its lines have to be worked out, slice by slice.
    const auto keywords = keywordDefinition();
    ASSERT_TRUE(keywords);
    s.pane->setSyntaxDefinition(keywords);
    s.pane->setText(QStringLiteral("WWWWWWWW\nMMMMMMMM"));
    const QRect ink(0, 0, 120, 2 * s.pane->TextHeight());
    auto near = [](QRgb c, QRgb want) {
        return std::abs(qRed(c) - qRed(want)) < 12 && std::abs(qGreen(c) - qGreen(want)) < 12 &&
               std::abs(qBlue(c) - qBlue(want)) < 12;
    };
    auto count = [&](const QImage &img, QRgb want) {
        int n = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x)
                n += near(img.pixel(x, y), want) ? 1 : 0;
        return n;
    };
    // Before the colouring has reached them: red, read at the paint.
    modV4Globals::gDarkModeOn = false;
    ASSERT_FALSE(s.field().highlighter().finished());
    QImage img = s.field().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(count(img, 0xB70E20), 40);
    modV4Globals::gDarkModeOn = true;
    img = s.field().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(count(img, 0xF60838), 40);
    EXPECT_EQ(count(img, 0xB70E20), 0);
    // The colouring runs on the event loop; then the text is the definition's black.
    QElapsedTimer clock;
    clock.start();
    while (!s.field().highlighter().finished() && clock.elapsed() < 60000)  // only a hang is this slow
        QApplication::processEvents();
    img = s.area();
    EXPECT_GT(count(img, 0x000000), 40);
    EXPECT_EQ(count(img, 0xF60838), 0);
    // A definition that colours nothing (the text differences window's) has nothing
    // to work out: its black is there at once.
    s.pane->setSyntaxDefinition(qrvlDefinition());
    s.pane->setText(QStringLiteral("MMMMMMMM\nWWWWWWWW"));
    EXPECT_TRUE(s.field().highlighter().finished());
    img = s.field().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(count(img, 0x000000), 40);
    EXPECT_EQ(count(img, 0xF60838), 0);
    modV4Globals::gDarkModeOn = dark;

    // Without a definition text stays red.
    s.pane->setSyntaxDefinition(nullptr);
    s.colourAll();
    modV4Globals::gDarkModeOn = false;
    EXPECT_GT(count(s.area(), 0xB70E20), 40);
    modV4Globals::gDarkModeOn = dark;
}

TEST(TextPane, TabGoesToTheHostAndSwapsPanes)
{
    QWidget window;
    auto *left = new CustomScrollableEditField(&window);
    auto *right = new CustomScrollableEditField(&window);
    left->setGeometry(0, 0, 200, 200);
    right->setGeometry(210, 0, 200, 200);
    left->setText(QStringLiteral("left"));
    right->setText(QStringLiteral("right"));
    QStringList keys;
    auto swap = [&](CustomScrollableEditField *other) {
        return [&keys, other](CustomScrollableEditField &, const QString &key) {
            keys << key;
            if (key != QStringLiteral("\t"))
                return false;
            other->SetFocus();
            return true;
        };
    };
    left->KeyDown = swap(right);
    right->KeyDown = swap(left);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window) || true);
    left->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(left->focusPolicy(), Qt::NoFocus);
    ASSERT_TRUE(left->EditField().hasFocus());
    QTest::keyClick(&left->EditField(), Qt::Key_Tab);
    EXPECT_TRUE(right->EditField().hasFocus());
    QTest::keyClick(&right->EditField(), Qt::Key_Tab);
    EXPECT_TRUE(left->EditField().hasFocus());
    // Other keys reach the pane; nothing is typed into it.
    QTest::keyClicks(&left->EditField(), QStringLiteral("xy"));
    QTest::keyClick(&left->EditField(), Qt::Key_Backspace);
    QTest::keyClick(&left->EditField(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(left->Text(), QStringLiteral("left"));
    EXPECT_EQ(right->Text(), QStringLiteral("right"));
    ASSERT_GE(keys.size(), 5);
    EXPECT_EQ(keys.mid(0, 4), QStringList({"\t", "\t", "x", "y"}));
}

TEST(TextPane, EventsComeInOrderWithTheirArguments)
{
    ShownPane s(QSize(200, 120));
    QStringList events;
    CustomScrollableEditField &p = *s.pane;
    p.TextChanged = [&](auto &) { events << "TextChanged"; };
    p.UseBackgroundColorForLine = [&](auto &, int64_t line, QColor &) {
        events << QStringLiteral("Use %1").arg(line);
        return false;
    };
    p.ScrollValuesChanged = [&](auto &) { events << "ScrollValuesChanged"; };
    p.VerticalScrollValueChanged = [&](auto &) { events << "Vertical"; };
    p.HorizontalScrollValueChanged = [&](auto &) { events << "Horizontal"; };
    p.PaintAboveLine = [&](auto &, int64_t line, QPainter &, int64_t x, int64_t y, int64_t w, int64_t h) {
        events << QStringLiteral("Above %1 %2 %3 %4 %5").arg(line).arg(x).arg(y).arg(w).arg(h);
    };
    p.setText(numberedLines(40, QStringLiteral("a long line of text that runs past the pane's right edge ")));
    EXPECT_EQ(events, QStringList({"TextChanged"}));

    events.clear();
    (void)s.area();
    const int64_t h = p.TextHeight();
    const int64_t w = p.EditField().viewport()->width() - 1;
    ASSERT_GE(events.size(), 4);
    EXPECT_EQ(events[0], "Use 0");
    EXPECT_EQ(events[1], QStringLiteral("Above 0 0 0 %1 %2").arg(w).arg(h));
    EXPECT_EQ(events[2], "Use 1");
    EXPECT_EQ(events[3], QStringLiteral("Above 1 0 %1 %2 %3").arg(h).arg(w).arg(h));

    // One set of both: horizontal, vertical, then the common event once.
    events.clear();
    p.EditField().setSelection(0, 0);
    {
        p.setScrollPosition(5);
        EXPECT_EQ(events, QStringList({"Vertical", "ScrollValuesChanged"}));
    }
    events.clear();
    p.setHScroll(30);
    EXPECT_EQ(events, QStringList({"Horizontal", "ScrollValuesChanged"}));
    EXPECT_EQ(p.getHScroll(), 30);
    events.clear();
    p.setHScroll(30);  // the value it has: nothing
    p.setScrollPosition(5);
    EXPECT_TRUE(events.isEmpty());
    // A selection that moves both (to the text's end) tells both, horizontal first.
    p.setSelection(p.Text().size(), 0);
    QApplication::processEvents();
    const QStringList scrolls = events.filter(QRegularExpression("^(Horizontal|Vertical|Scroll)"));
    EXPECT_EQ(scrolls, QStringList({"Horizontal", "Vertical", "ScrollValuesChanged"}));
    EXPECT_GT(p.ScrollPosition(), 5);
}

TEST(TextPane, HorizontalScrollEndsWithTheLongestLineAtTheRightEdge)
{
    ShownPane s(QSize(200, 120));
    s.pane->setText(QStringLiteral("short\n") + QString(200, u'm'));
    QScrollBar *bar = s.field().horizontalScrollBar();
    s.pane->setHScroll(1'000'000);
    const int end = s.field().leftMarginOffset() +
                    int(std::ceil(s.field().document()->findBlockByNumber(1).layout()->lineAt(0).naturalTextWidth()));
    EXPECT_NEAR(bar->value() + s.field().viewport()->width(), end, 3);
}

TEST(TextPane, VerticalOffsetMeetsTheLinesInAFramedArea)
{
    ShownPane s(QSize(200, 150));
    s.pane->setText(numberedLines(50));
    ASSERT_TRUE(s.field().border());
    EXPECT_EQ(s.pane->topOffset(), -1);  // the frame
    const int64_t h = s.pane->TextHeight();
    for (const int64_t first : {0, 7}) {
        s.pane->setScrollPosition(first);
        ASSERT_EQ(s.pane->ScrollPosition(), first);
        for (const int64_t line : {-1L, 0L, 3L, 7L, 12L, 49L, 50L, 80L}) {
            for (const bool top : {true, false}) {
                EXPECT_EQ(s.pane->VerticalOffset(line, top), WexDiff::paneVerticalOffset(*s.pane, line, top))
                    << first << " " << line << " " << top;
            }
        }
        // The top edge of a shown line is where the area paints its band, in pane pixels.
        EXPECT_EQ(s.pane->VerticalOffset(first + 2, true), 1 + 2 * h);
    }
    s.pane->setText(QString());
    EXPECT_EQ(s.pane->VerticalOffset(0, true), 0);
    EXPECT_EQ(s.pane->lineCount(), 0);
}

TEST(TextPane, PaneLineNIsEngineLineN)
{
    // Characters that end or break lines for the document but not for the engine.
    const QString texts[] = {
        QStringLiteral("a\rb\nc\u2028d\u2029e\nf"),        // LF separates; CR, LS, PS stay inside
        QStringLiteral("a\r\nb\nc\r\nd\x0c" "e\r\n"),       // CR LF separates; LF and FF stay
        QStringLiteral("one\rtwo\rthree"),                  // CR alone separates
        QString::fromUtf16(u"x\0y\n\xD800z\n\U0001F600\xDC00", 10),  // NUL, unpaired surrogates
        QStringLiteral("\ufdd0\ufdd1\n\t")};
    for (const QString &t : texts) {
        ShownPane s(QSize(200, 100));
        s.pane->setText(t);
        const WexDiff::SplitText split = WexDiff::splitIntoLines(t);
        ASSERT_EQ(s.field().document()->blockCount(), std::max<int64_t>(1, split.lineCount())) << t.toStdString();
        EXPECT_EQ(s.pane->lineCount(), split.lineCount());
        EXPECT_EQ(s.pane->Text(), t);
        for (int64_t l = 0; l < split.lineCount(); ++l) {
            const QTextBlock b = s.field().document()->findBlockByNumber(int(l));
            EXPECT_EQ(b.length() - 1, int(split.lineUnits(l).size())) << l;
            EXPECT_EQ(b.layout()->lineCount(), 1) << l;
            EXPECT_EQ(s.field().textMap().lineStart(l), split.offsets[size_t(l)]);
        }
    }
}

TEST(TextPane, LongLinesAndManyLines)
{
    ShownPane s(QSize(200, 100));
    s.pane->setSyntaxDefinition(qrvlDefinition());
    s.pane->setEnableLineFoldings(true);
    EXPECT_TRUE(s.pane->EnableLineFoldings());
    QString many = numberedLines(15001);
    s.pane->setText(many);
    EXPECT_FALSE(s.pane->EnableLineFoldings());
    s.pane->setText(numberedLines(15000));
    EXPECT_TRUE(s.pane->EnableLineFoldings());
}

TEST(TextPane, FoldsTheDefinitionsBlocks)
{
    ShownPane s(QSize(200, 200));
    s.pane->setSyntaxDefinition(qrvlDefinition());
    s.pane->setEnableLineFoldings(true);
    s.pane->setText(QStringLiteral("a {\nb\nc {\nd\n}\n}\ne"));
    EXPECT_TRUE(s.field().toggleFold(0));
    EXPECT_FALSE(s.field().document()->findBlockByNumber(3).isVisible());
    EXPECT_TRUE(s.field().document()->findBlockByNumber(6).isVisible());
    const int64_t h = s.pane->TextHeight();
    EXPECT_EQ(s.pane->VerticalOffset(6, true), 1 + h);  // right below the folded line
    EXPECT_FALSE(s.field().toggleFold(1));
    s.pane->setEnableLineFoldings(false);  // unfolds everything
    EXPECT_TRUE(s.field().document()->findBlockByNumber(3).isVisible());
    EXPECT_EQ(s.pane->VerticalOffset(6, true), 1 + 6 * h);
}

TEST(TextPane, ClicksReportOffsetAndLine)
{
    ShownPane s(QSize(240, 160));
    s.pane->setText(QStringLiteral("zero\r\none\r\ntwo"));
    std::vector<std::pair<int64_t, int64_t>> menu, doubles;
    s.pane->controlClickInLine = [&](auto &, int64_t offset, int64_t line) { menu.emplace_back(offset, line); };
    s.pane->lineDoubleClicked = [&](auto &, int64_t offset, int64_t line) { doubles.emplace_back(offset, line); };
    const int h = s.pane->TextHeight();
    QWidget *area = s.field().viewport();
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(s.field().leftMarginOffset() + 1, h + h / 2),
                            area->mapToGlobal(QPoint(5, h + h / 2)));
    QApplication::sendEvent(area, &right);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0], std::make_pair(int64_t(6), int64_t(2)));  // line 1 starts after "zero" CR LF
    // Below the last line: the last line.
    QContextMenuEvent below(QContextMenuEvent::Mouse, QPoint(200, 150), area->mapToGlobal(QPoint(200, 150)));
    QApplication::sendEvent(area, &below);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[1].second, 3);
    // A double click in the line-number column, told when the button goes up.
    QWidget *gutter = nullptr;
    for (QWidget *w : s.field().findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != area && w->isVisible() && w->x() == s.field().contentsRect().left() && w->width() == s.field().gutterWidth())
            gutter = w;
    ASSERT_NE(gutter, nullptr);
    // (A widget gets the double click alone; the release follows.)
    QTest::mouseDClick(gutter, Qt::LeftButton, {}, QPoint(3, 2 * h + 2));
    EXPECT_TRUE(doubles.empty());
    QTest::mouseRelease(gutter, Qt::LeftButton, {}, QPoint(3, 2 * h + 2));
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_EQ(doubles[0], std::make_pair(int64_t(11), int64_t(3)));
    // In the text, none.
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(30, h / 2));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(30, h / 2));
    EXPECT_EQ(doubles.size(), 1u);
    // An empty pane: -1 and -1.
    s.pane->setText(QString());
    QApplication::sendEvent(area, &right);
    EXPECT_EQ(menu.back(), std::make_pair(int64_t(-1), int64_t(-1)));
}

TEST(TextPane, FirstShowSettingsAndSelection)
{
    ShownPane s;
    const CustomEditField &f = s.field();
    EXPECT_TRUE(f.isReadOnly());
    EXPECT_TRUE(f.displayLineNumbers());
    EXPECT_GT(f.numberColumnWidth(), 0);
    EXPECT_EQ(f.leftMarginOffset(), 4);
    EXPECT_EQ(f.tabWidth(), 1);
    EXPECT_EQ(f.borderColor(), QColor(0x88, 0x88, 0x88));
    EXPECT_EQ(f.gutterBackgroundColor(), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(f.backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(s.pane->LineNumbersTextSize(), 9);
    EXPECT_EQ(s.pane->ScrollPosition(), 0);
    EXPECT_EQ(s.pane->SelLength(), 0);
    s.pane->setText(QStringLiteral("a\U0001F600b\r\nsecond"));
    s.pane->setSelection(1, 4);  // the emoji, b and the CR LF
    EXPECT_EQ(s.pane->SelStart(), 1);
    EXPECT_EQ(s.pane->SelLength(), 4);
    EXPECT_EQ(s.pane->SelText(), QStringLiteral("\U0001F600b\r\n"));
    EXPECT_EQ(s.pane->LineNumAtCharPos(5), 1);
    // A tab is one space wide.
    s.pane->setText(QStringLiteral("\tx\n x"));
    const auto x0 = f.document()->findBlockByNumber(0).layout()->lineAt(0).cursorToX(1);
    const auto x1 = f.document()->findBlockByNumber(1).layout()->lineAt(0).cursorToX(1);
    EXPECT_NEAR(x0, x1, 1.0);
}

TEST(TextPane, ColoursByContextsAcrossLines)
{
    ShownPane s;
    auto d = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(d->LoadFromXml(QStringLiteral(
        "<highlightDefinition><name>C</name><contexts defaultColor=\"#336699\">"
        "<highlightContext name=\"c\" highlightColor=\"#888888\"><startRegEx>/\\*</startRegEx>"
        "<endRegEx>\\*/</endRegEx></highlightContext></contexts></highlightDefinition>")));
    s.pane->setSyntaxDefinition(d);
    s.pane->setText(QStringLiteral("a /* b\ninside\nc */ d\nplain"));
    s.colourAll();
    auto colourAt = [&](int line, int column) -> QColor {
        const QTextBlock b = s.field().document()->findBlockByNumber(line);
        EXPECT_TRUE(DefinitionHighlighter::isColoured(b));
        for (const QTextLayout::FormatRange &r : b.layout()->formats()) {
            if (column >= r.start && column < r.start + r.length)
                return r.format.foreground().color();
        }
        return d->defaultColor();  // drawn in the definition's default colour
    };
    EXPECT_EQ(colourAt(0, 0), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(colourAt(0, 3), QColor(0x88, 0x88, 0x88));
    EXPECT_EQ(colourAt(1, 2), QColor(0x88, 0x88, 0x88));
    EXPECT_EQ(colourAt(2, 1), QColor(0x88, 0x88, 0x88));
    EXPECT_EQ(colourAt(2, 5), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(colourAt(3, 0), QColor(0x33, 0x66, 0x99));
}

namespace {

// Blocks whose layout has been made: what laying the text out has cost so far.
int64_t laidOutBlocks(const QTextDocument &doc)
{
    int64_t n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        n += b.layout() && b.layout()->lineCount() > 0 ? 1 : 0;
    return n;
}

}  // namespace

// A line of millions of characters is shown as rows of at most kRowUnits units, laid
// out only as they come into view, and is whole: every character in order, one line
// for the engine (one number, one tint, its marks where they fall), selectable and
// copied as the page has it.
TEST(TextPane, ALineOfMillionsOfCharactersIsShownInRowsLaidOutAsTheyComeIntoView)
{
    constexpr int64_t kRow = PaneTextMap::kRowUnits;
    struct Case {
        const char *name;
        QString text;
        int64_t longLine;
    };
    const QString pairs = [] {
        // A pair straddles every row cut: the unit before each cut is a high surrogate.
        QString t;
        while (t.size() < 300'000)
            t += QString(kRow - 1, u'p') + QStringLiteral("\U0001F600");
        return t;
    }();
    const Case cases[] = {
        {"one string of 8,000,000", QString(8'000'000, u'Q'), 0},
        {"pairs at the cuts, CR LF around", QStringLiteral("first\r\n") + pairs + QStringLiteral("\r\nlast"), 1},
        {"exactly one row", QStringLiteral("a\n") + QString(kRow, u'r') + QStringLiteral("\nb"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShownPane s(QSize(300, 200));
        s.pane->setSyntaxDefinition(qrvlDefinition());
        s.pane->setEnableLineFoldings(true);
        std::set<int64_t> tinted{c.longLine};
        markLines(*s.pane, tinted, {});
        s.pane->setText(c.text);
        s.area();
        const CustomEditField &f = s.field();
        const PaneTextMap &map = f.textMap();
        const QTextDocument &doc = *f.document();
        const WexDiff::SplitText split = WexDiff::splitIntoLines(c.text);

        // Whole and in order, one engine line still, in rows no longer than the bound.
        EXPECT_EQ(s.pane->Text(), c.text);
        EXPECT_EQ(s.pane->lineCount(), split.lineCount());
        ASSERT_EQ(doc.blockCount(), map.rowCount());
        const std::u16string_view units = split.lineUnits(c.longLine);
        EXPECT_GE(map.rowsOf(c.longLine), (int64_t(units.size()) + kRow - 1) / kRow);
        QString joined;
        int64_t longest = 0;
        for (int64_t r = map.firstRowOf(c.longLine); r < map.firstRowOf(c.longLine + 1); ++r) {
            const QTextBlock b = doc.findBlockByNumber(int(r));
            longest = std::max<int64_t>(longest, b.length() - 1);
            const QString t = b.text();
            EXPECT_FALSE(!t.isEmpty() && t.back().isHighSurrogate()) << "a pair parted after row " << r;
            joined += t;
        }
        EXPECT_LE(longest, kRow);
        EXPECT_EQ(joined.size(), qsizetype(units.size()));
        EXPECT_TRUE(joined == QStringView(units.data(), qsizetype(units.size())));

        // Only rows that have come into view are laid out, and the last screen's (the
        // scroll bars' reach): two screens at the top as it is first shown, then one
        // more for each place scrolled to, whatever the line's length.
        const int64_t screen = f.viewport()->height() / s.pane->TextHeight() + 1;
        EXPECT_LE(laidOutBlocks(doc), 3 * screen + 1);
        if (map.rowsOf(c.longLine) > 4 * screen) {
            f.verticalScrollBar()->setValue(int(map.firstRowOf(c.longLine) + map.rowsOf(c.longLine) / 2));
            s.area();
            EXPECT_LE(laidOutBlocks(doc), 4 * screen + 1);
            EXPECT_EQ(s.pane->ScrollPosition(), c.longLine);
        }

        // One line for the host and the canvas: its edges are its first row's top and
        // its last row's bottom, and its rows are all tinted.
        const int64_t h = s.pane->TextHeight();
        EXPECT_EQ(s.pane->VerticalOffset(c.longLine, false) - s.pane->VerticalOffset(c.longLine, true) + 1,
                  map.rowsOf(c.longLine) * h);
        for (const int64_t line : {int64_t(0), c.longLine, s.pane->lineCount()})
            for (const bool top : {true, false})
                EXPECT_EQ(s.pane->VerticalOffset(line, top), WexDiff::paneVerticalOffset(*s.pane, line, top));
        if (map.rowsOf(c.longLine) > 4 * screen) {
            const QImage shown = s.area();
            for (int y = 0; y + h <= shown.height(); y += int(h))
                EXPECT_GT(countColour(shown, QRect(0, y, shown.width(), int(h)), kTint), shown.width() * h / 3) << y;
        }

        // A mark near the line's end shows on its row; a selection across a cut is the
        // page's text, and so is what is copied.
        const int64_t lineStart = map.lineStart(c.longLine);
        const int64_t length = map.lineLength(c.longLine);
        s.pane->HighlightCharacterRange(lineStart + length - 3, 2, QColor::fromRgb(kChange), false);
        const int64_t lastRow = map.firstRowOf(c.longLine + 1) - 1;
        f.verticalScrollBar()->setValue(int(lastRow));
        const QTextBlock last = doc.findBlockByNumber(int(lastRow));
        s.area();
        s.pane->setHScroll(int64_t(last.layout()->lineAt(0).naturalTextWidth()) - 100);
        EXPECT_GT(countColour(s.area(), f.viewport()->rect(), kChange), 0);
        const int64_t from = lineStart + std::min<int64_t>(length, kRow) - 2;
        s.pane->setSelection(from, 4);
        EXPECT_EQ(s.pane->SelStart(), from);
        EXPECT_EQ(s.pane->SelLength(), 4);
        const QList<uint> points = c.text.toUcs4();
        const QString want = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + from, 4);
        EXPECT_EQ(s.pane->SelText(), want);
        s.field().copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), want);
    }
}
