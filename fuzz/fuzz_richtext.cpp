// Arbitrary bytes through the reader of the pages the help viewer and the update
// notes lay out (modRichTextBounds: the bytes read as HTML says, the page rebuilt from
// what the viewers allow, long runs broken, pictures, length, tables, nesting, fonts
// and marks bounded), and through the reader of the style sheets they link to. Stops
// on any page that takes longer than kLayoutLimit to lay out at 640 px (the reading
// and the layout, in this thread's own time, so that a busy machine does not stop it),
// holds more than the rebuild keeps (elements nested deeper, more list items, blocks
// or selectors, a selector that is not one element, one class or element.class, a
// margin past its clamp) or a run no line can break, or, with nothing left out, reads
// otherwise rebuilt again or holds other text than the page as HTML5 reads it (its
// letters in order); and on any linked style sheet that rebuilt is not one such
// sheet, reads otherwise rebuilt again, or makes a page of deep and many elements take
// longer than the limit. With -seeds=<folder> as the only argument it writes seed
// pages.
#include "FuzzSeeds.h"
#include "HostileRichTextPages.h"
#include "RichTextReading.h"
#include "foundation/RichTextBounds.h"
#include "foundation/RichTextRebuild.h"
#include "foundation/RichTextSheet.h"

#include <gumbo.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr QChar kZwsp(0x200B);
constexpr double kLayoutLimitSeconds = 2.0;

using fuzzseeds::writeSeed;

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    // The program's own help pages.
    const QDir pages(QStringLiteral(QUORVEL_SOURCE_DIR "/resources/HTML"));
    for (const QString &name : pages.entryList({QStringLiteral("*.htm")}, QDir::Files)) {
        QFile f(pages.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            writeSeed(dir, name, f.readAll());
    }
    // Hostile pages: long words in text, in attributes, after odd tags, entities,
    // characters of two halves and marks, many pictures, a declared character set.
    writeSeed(dir, "word.htm", "<p>" + QByteArray(3000, 'w') + "</p>");
    writeSeed(dir, "attributes.htm",
              "<a href=\"" + QByteArray(900, 'a') + "\" title='it\\'s>" + QByteArray(500, 't') + "'>" +
                  QByteArray(700, 'x') + "</a><p =\"y>" + QByteArray(400, 'y') + "<!-- " + QByteArray(300, 'c'));
    writeSeed(dir, "entities.htm", "<p>" + QByteArray("&amp;&zzzzzzzz;&#x41;&#9999999999;&nbsp;").repeated(60));
    writeSeed(dir, "marks.htm", "<p>" + QString::fromUcs4(U"e\u0301\U0001F600").repeated(300).toUtf8());
    writeSeed(dir, "pictures.htm", QByteArray("<img src=\"p.png\">x").repeated(90));
    writeSeed(dir, "style.htm", "<style>p{background:url(" + QByteArray(600, 's') + ")}</style><p>z</p>");
    // Tables Qt fills out, nesting, fonts and marks.
    writeSeed(dir, "span.htm", "<table><tr><td colspan=100000>x" + QByteArray("<tr><td>y").repeated(300));
    writeSeed(dir, "spans.htm", "<table>" + QByteArray("<tr><td rowspan=9 colspan=\"+3000\">y</td><td>z").repeated(200));
    writeSeed(dir, "wide.htm", "<table><tr>" + QByteArray("<td>x").repeated(300) + QByteArray("<tr><th>y").repeated(300));
    writeSeed(dir, "lists.htm", QByteArray("<ul><li>x<blockquote><dl><dd><div>").repeated(300));
    QByteArray sizes = "<style>", spans;
    for (int i = 0; i < 200; ++i) {
        sizes += ".c" + QByteArray::number(i) + "{font-size:" + QByteArray::number(4 + i) + "px}";
        spans += "<font face=f" + QByteArray::number(i) + " class=c" + QByteArray::number(i) + ">w</font>";
    }
    writeSeed(dir, "fonts.htm", sizes + "</style>" + spans);
    writeSeed(dir, "manymarks.htm", "<p>a" + QString(3000, QChar(0x0301)).toUtf8() + QByteArray("&#x300;").repeated(100));
    // Shapes the rebuild bounds: selectors, lengths, lists, blocks.
    for (const support::HostileRichTextPage &page : support::hostileRichTextPages())
        writeSeed(dir, QString::fromLatin1(page.name) + ".htm", page.html.toUtf8().left(16384));
    writeSeed(dir, "sheet.css",
              "td, th, .a i, * { padding: 2px 8px 2px 0px; vertical-align: top } @media x { p { color: red } }\n"
              "h1 { margin-top: 1e7px; border: 9px solid #ccc; font-family: 'A B', serif; width: 900% }");
    writeSeed(dir, "latin1.htm",
              "<html><head><meta charset=\"iso-8859-1\"></head><body>" + QByteArray(400, '\xe9') + "</body></html>");
}

// The text of the page Qt's reader makes.
QString read(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The time the bounded page takes to be read and laid out at 640 px, as the viewers
// lay it out (with `sheet` as the style sheet it links to, when given), and what it
// holds as Qt read it.
double layoutSeconds(const QString &html, support::RichTextReading *reading, const QString &sheet = {})
{
    const double start = threadSeconds();
    QTextDocument document;
    if (!sheet.isNull())
        document.addResource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("sheet.css")), sheet);
    document.setHtml(html);
    document.setTextWidth(640);
    volatile const qreal height = document.size().height();
    (void)height;
    const double seconds = threadSeconds() - start;
    if (reading)
        *reading = support::readRichText(html, document);
    return seconds;
}

bool withinTheRebuild(const support::RichTextReading &r)
{
    namespace rebuild = modRichTextBounds::rebuild;
    return r.depth <= rebuild::kMaxDepth && r.listItems <= rebuild::kMaxListItems && r.blocks <= rebuild::kMaxBlocks &&
           r.selectors <= modRichTextBounds::sheet::kMaxSelectors && r.complexSelectors.isEmpty() &&
           r.widestMargin <= modRichTextBounds::sheet::kMaxSpacingPx;
}

// A page as deep and with as many elements as the rebuild keeps, each of a class a
// fuzzed sheet may name.
const QString &deepPage()
{
    static const QString page = [] {
        QString inner;
        for (int i = 0; i < 400; ++i)
            inner += QStringLiteral("<b class=c%1>w</b> <i class=a>x</i> ").arg(i % 8);
        const QString open = QStringLiteral("<div class=a><span class=b>");
        return "<html><head><link rel=stylesheet type=\"text/css\" href=\"sheet.css\"></head><body>" +
               open.repeated(18) + "<p class=c1>" + inner + "</p>" +
               QStringLiteral("</span></div>").repeated(18) + "</body></html>";
    }();
    return page;
}

qsizetype longestRun(const QString &text)
{
    qsizetype longest = 0, run = 0;
    for (const QChar c : text) {
        if (c.isLowSurrogate() || c == QChar::ObjectReplacementCharacter)
            continue;
        run = c.isSpace() || c == kZwsp || c == QChar(0x00AD) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// The page's letters in order, white space left out: as HTML5 reads the page (the text
// of its elements but of those never shown), and as Qt reads a rebuilt page (breaks
// and pictures left out).
QString letters(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (!c.isSpace() && c != kZwsp && c != QChar::ObjectReplacementCharacter)
            out += c;
    return out;
}

QString html5Letters(const QString &page)
{
    QByteArray bytes = page.toUtf8();
    bytes.replace('\v', ' ');
    GumboOutput *out = gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), size_t(bytes.size()));
    QString text;
    std::vector<const GumboNode *> todo{out->root};
    while (!todo.empty()) {
        const GumboNode *n = todo.back();
        todo.pop_back();
        if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_CDATA) {
            text += QString::fromUtf8(n->v.text.text);
            continue;
        }
        if (n->type != GUMBO_NODE_ELEMENT)
            continue;
        const GumboTag tag = n->v.element.tag;
        if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_TITLE || tag == GUMBO_TAG_TEMPLATE ||
            tag == GUMBO_TAG_IFRAME || tag == GUMBO_TAG_NOEMBED || tag == GUMBO_TAG_NOFRAMES || tag == GUMBO_TAG_OBJECT ||
            tag == GUMBO_TAG_APPLET || tag == GUMBO_TAG_FRAMESET)
            continue;
        for (unsigned i = n->v.element.children.length; i > 0; --i)
            todo.push_back(static_cast<const GumboNode *>(n->v.element.children.data[i - 1]));
    }
    // Pages of the fuzzer's length nest only as deep as its release can go.
    gumbo_destroy_output(&kGumboDefaultOptions, out);
    // A code point the reader would replace if it met it written out (a control
    // character a reference named) is written as the replacement character.
    std::u32string codes = text.toStdU32String();
    for (char32_t &c : codes)
        if ((c >= 0x1 && c <= 0x8) || c == 0xB || (c >= 0xE && c <= 0x1F) || (c >= 0x7F && c <= 0x9F) ||
            (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFF) == 0xFFFE || (c & 0xFFFF) == 0xFFFF)
            c = 0xFFFD;
    return letters(QString::fromStdU32String(codes));
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_richtext: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzseeds::writeSeedsWhenAsked(*argc, *argv, writeSeeds);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and the text document need an application; it lives until the end.
    static int appArgc = 1;
    static char name[] = "fuzz_richtext";
    static char *appArgv[] = {name, nullptr};
    static QGuiApplication app(appArgc, appArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const modRichTextBounds::Bounded page = modRichTextBounds::boundedPage(bytes);
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    const QString text = decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes);
    if (modRichTextBounds::bounded(text).html != page.html)
        fail("the page's bytes and its text are bounded differently");
    if (page.html.size() > modRichTextBounds::kMaxCharacters + page.breaksAdded + 1)
        fail("the bounded page is longer than the limit");

    support::RichTextReading reading;
    if (layoutSeconds(page.html, &reading) > kLayoutLimitSeconds)
        fail("a bounded page takes longer than the limit to lay out at 640 px");
    if (!withinTheRebuild(reading))
        fail("a bounded page holds more than the rebuild keeps");
    const QString boundedText = read(page.html);
    if (longestRun(boundedText) > 2 * modRichTextBounds::kMaxUnbrokenRun)
        fail("Qt reads a run no line can break");

    // The same text as a style sheet a page links to.
    const QString sheet = modRichTextBounds::boundedStyleSheet(text);
    if (modRichTextBounds::boundedStyleSheet(sheet) != sheet)
        fail("a rebuilt style sheet reads otherwise rebuilt again");
    support::RichTextReading sheetReading;
    support::readSelectors(sheet, sheetReading);
    if (sheetReading.selectors > modRichTextBounds::sheet::kMaxSelectors || !sheetReading.complexSelectors.isEmpty())
        fail("a rebuilt style sheet holds more or other selectors than the rebuild keeps");
    static const QString deep = modRichTextBounds::bounded(deepPage()).html;
    if (!sheet.isEmpty() && layoutSeconds(deep, &reading, sheet) > kLayoutLimitSeconds)
        fail("a page with a rebuilt style sheet takes longer than the limit to lay out at 640 px");
    if (!sheet.isEmpty() && reading.widestMargin > modRichTextBounds::sheet::kMaxSpacingPx)
        fail("a rebuilt style sheet gives a margin past its clamp");

    if (page.leftOut())
        return 0;
    // Nothing left out: the rebuilt page reads as it is written, and holds the page's
    // own text.
    // Rebuilt again, it keeps all it holds: nothing more is left out, and Qt reads the
    // same letters (the white space and the characters the reader normalises may move).
    const modRichTextBounds::Bounded again = modRichTextBounds::bounded(page.html);
    if (again.leftOut() || letters(read(again.html)) != letters(boundedText))
        fail("a rebuilt page reads otherwise rebuilt again");
    if (letters(boundedText) != html5Letters(text))
        fail("Qt reads other text than the page holds");
    return 0;
}
