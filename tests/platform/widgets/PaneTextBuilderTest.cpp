/*
 * Checks that a text laid out by a worker ends up in a pane just as one set on the main thread.
 * The builder first tells the text and then hands over a prepared document, which the pane takes
 * by move. The tests compare such a pane with one filled by setText, drop builders early to see
 * that they fall silent, and swap documents to see that the highlighter follows.
 */
#include "TextPaneSupport.h"

#include "foundation/modV4Globals.h"
#include "platform/widgets/CustomEditFieldText.h"

#include "EventLoopWait.h"
#include "Patience.h"

#include <QPointer>
#include <QTextBlock>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Both ways of putting a text in: on the main thread, and from a builder's worker.
enum class Way { setText, builder };

// The builder's hand-overs, as its host hears them.
struct Handed {
    // Kept as a list, so that a text told twice is noticed.
    std::vector<QString> made;
    std::optional<PreparedPaneText> ready;
    // Counts both kinds of hand-over together, so zero means nothing at all was heard.
    int calls = 0;
};

// The callbacks hold handed by reference, so it must outlive the builder; the text is captured by
// value and needs no such care.
std::unique_ptr<PaneTextBuilder> startBuilding(CustomEditField &field, const QString &text, Handed &handed)
{
    return std::make_unique<PaneTextBuilder>(
        field, [text] { return text; },
        [&handed](const QString &made) {
            handed.made.push_back(made);
            ++handed.calls;
        },
        [&handed](PreparedPaneText prepared) {
            EXPECT_EQ(handed.made.size(), 1u);  // the text is told first
            handed.ready.emplace(std::move(prepared));
            ++handed.calls;
        });
}

// A failed wait leaves only this helper, and the calling test goes on with the pane's old text.
void put(CustomScrollableEditField &pane, const QString &text, Way way)
{
    if (way == Way::setText) {
        pane.setText(text);
        return;
    }
    Handed handed;
    // Declared after handed and so destroyed before it, which keeps the callbacks' reference
    // valid.
    const auto builder = startBuilding(pane.EditField(), text, handed);
    ASSERT_TRUE(testsupport::waitFor([&] { return handed.ready.has_value(); }, int(testsupport::patient(std::chrono::milliseconds(20000)).count())));
    EXPECT_EQ(handed.made, std::vector<QString>{text});
    pane.setText(std::move(*handed.ready));
}

// Applied to both panes of a comparison, as any difference in looks would spoil the comparison of
// their images.
void lookAlike(ShownPane &s)
{
    s.pane->setTextSize(15);
    s.field().setTabWidth(4);
    s.field().setDisplayInvisibleCharacters(true);
    s.pane->setSyntaxDefinition(qrvlDefinition());
}

}  // namespace

TEST(PaneTextBuilder, AWorkersTextShowsAsTheMainThreadsDoes)
{
    const QString texts[] = {
        QStringLiteral("plain\nlines\n\tand a tab"),
        QStringLiteral("a\r\nb\rc\u2028d\n"),                        // separators the engine keeps or cuts
        QString::fromUtf16(u"x\0y\n\U0001F600 after an emoji", 22),  // NUL, a pair
        QString(),
    };
    for (const QString &text : texts) {
        ShownPane reference;
        lookAlike(reference);
        put(*reference.pane, text, Way::setText);
        const QImage want = reference.area();
        for (const Way way : {Way::builder}) {
            ShownPane s;
            lookAlike(s);
            // Gives the prepared document something to replace, so leftovers of the old text would
            // show.
            s.pane->setText(QStringLiteral("an earlier text\nof two lines"));
            put(*s.pane, text, way);
            const QTextDocument &doc = *s.field().document();
            const QTextDocument &refDoc = *reference.field().document();
            // A document belongs to a thread, and one made by a worker has to be moved over before
            // the pane can use it.
            EXPECT_EQ(doc.thread(), QThread::currentThread());
            EXPECT_EQ(s.pane->Text(), text);
            EXPECT_EQ(s.pane->lineCount(), reference.pane->lineCount());
            ASSERT_EQ(doc.blockCount(), refDoc.blockCount());
            // The block counts were asserted equal, so b stays valid for as long as a does.
            for (QTextBlock a = doc.begin(), b = refDoc.begin(); a.isValid(); a = a.next(), b = b.next())
                EXPECT_EQ(a.text(), b.text());
            // The pane's looks came along: size, tab stops, invisible characters.
            EXPECT_EQ(doc.defaultFont().pixelSize(), 15);
            EXPECT_EQ(doc.defaultTextOption().tabStopDistance(), s.field().tabStopDistance());
            EXPECT_GT(doc.defaultTextOption().tabStopDistance(), 0);
            EXPECT_TRUE(doc.defaultTextOption().flags() & QTextOption::ShowTabsAndSpaces);
            EXPECT_EQ(doc.defaultTextOption().wrapMode(), QTextOption::NoWrap);
            EXPECT_TRUE(s.field().highlighter().finished());
            EXPECT_EQ(s.area(), want) << text.toStdString() << " way " << int(way);
        }
    }
}

TEST(PaneTextBuilder, OneGoneBeforeItsTextIsReadyTellsNothingAndThePaneKeepsWhatItShows)
{
    ShownPane s;
    s.pane->setText(QStringLiteral("kept"));
    int changes = 0;
    // Set after the first setText, so that only later changes count.
    s.pane->TextChanged = [&](CustomScrollableEditField &) { ++changes; };
    // Gone at once, and gone once its text was told (whether or not its document was
    // ready by then): nothing more is heard.
    Handed early, late;
    // The builder is destroyed in the same statement, with a long text still to be worked on.
    startBuilding(s.field(), QString(50'000, u'w'), early).reset();
    {
        const auto builder = startBuilding(s.field(), QStringLiteral("never shown"), late);
        ASSERT_TRUE(testsupport::waitFor([&] { return late.calls > 0; }, int(testsupport::patient(std::chrono::milliseconds(20000)).count())));
        // Forgets the text already told, so the count shows only what arrives from here on,
        // through the builder's end.
        late.calls = 0;
    }
    // Delivers whatever is still queued for this thread; without it a late call would go
    // unnoticed.
    QApplication::processEvents();
    EXPECT_EQ(early.calls, 0);
    EXPECT_EQ(late.calls, 0);
    EXPECT_EQ(s.pane->Text(), QStringLiteral("kept"));
    EXPECT_EQ(s.field().document()->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(changes, 0);
}

TEST(PaneTextBuilder, EachNewDocumentIsColouredAndTheOldOneGoes)
{
    ShownPane s;
    const auto keywords = keywordDefinition();
    ASSERT_TRUE(keywords);
    s.pane->setSyntaxDefinition(keywords);
    const QRect ink(0, 0, 120, 2 * s.pane->TextHeight());
    // The ways alternate, so each one also replaces a document put in by the other.
    for (const Way way : {Way::setText, Way::builder, Way::setText, Way::builder}) {
        // QPointer turns null when its object is deleted, which shows that the old document is
        // freed and not merely detached.
        const QPointer<QTextDocument> before = s.field().document();
        put(*s.pane, QStringLiteral("WWWWWWWW Zz\nMMMMMMMM"), way);
        EXPECT_TRUE(before.isNull()) << int(way);
        EXPECT_EQ(s.field().highlighter().document(), s.field().document());
        // Colouring is still to be done after the text is in; colourAll completes it before the
        // image is taken.
        EXPECT_FALSE(s.field().highlighter().finished());
        s.colourAll();
        const QImage img = s.area();
        EXPECT_GT(countColour(img, ink, 0x000000, 12), 40) << int(way);
        EXPECT_EQ(countColour(img, ink, modV4Globals::getRedColor().rgb(), 12), 0) << int(way);
        EXPECT_GT(countColour(img, QRect(0, 0, 300, s.pane->TextHeight()), 0x881350, 12), 0) << int(way);
    }
    // A definition that colours nothing keeps the highlighter off every document.
    s.pane->setSyntaxDefinition(qrvlDefinition());
    put(*s.pane, QStringLiteral("MMMMMMMM Zz"), Way::builder);
    // With no document to work on, the highlighter counts as finished at once, and the text still
    // shows in black.
    EXPECT_EQ(s.field().highlighter().document(), nullptr);
    EXPECT_TRUE(s.field().highlighter().finished());
    EXPECT_GT(countColour(s.area(), ink, 0x000000, 12), 40);
}
