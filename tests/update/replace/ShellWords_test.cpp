/*
 * Checks the helpers that turn values into shell text, character by character, as one wrong quote
 * would change what the script runs. A value becomes a single word in single quotes, and the path
 * and array forms give their values the same quoting. The last two tests cover the text
 * replacement and the line ends.
 */
#include "update/replace/ShellWords.h"

#include <gtest/gtest.h>

using namespace Diri;

namespace {

struct Case {
    QString in;
    QString out;
};

}  // namespace

TEST(ShellQuote, FollowsTheQuoteRuleToTheCharacter)
{
    // Expected words are put together from these two, as an apostrophe needs three steps: close
    // the quote, add an escaped apostrophe, open it again. So it's becomes 'it'\''s', nine
    // characters.
    const QString q = QStringLiteral("'");
    const QString b = QStringLiteral("\\");
    const std::vector<Case> cases = {
        {"", "''"},
        {"a b", "'a b'"},
        {"it's", q + "it" + q + b + q + q + "s" + q},
        {q, q + q + b + q + q + q},
        {"line\nbreak", "'line\nbreak'"},
        {"back\\slash $HOME `x`", "'back\\slash $HOME `x`'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShellQuote(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(ShellQuote("it's").size(), 9);
    EXPECT_EQ(ShellQuote(q).size(), 6);
}

TEST(ShellPathQuote, DropsEveryTrailingSlashOnly)
{
    // The root folder is all trailing slash, so it comes out as an empty word. A backslash at the
    // end is kept, since it has no meaning inside single quotes.
    const std::vector<Case> cases = {
        {"/tmp/new dir/", "'/tmp/new dir'"},
        {"/tmp/new dir//", "'/tmp/new dir'"},
        {"/tmp/a.txt", "'/tmp/a.txt'"},
        {"/", "''"},
        {"/tmp/it's/", "'/tmp/it'\\''s'"},
        {"/tmp/back\\", "'/tmp/back\\'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShellPathQuote(c.in), c.out) << c.in.toStdString();
}

TEST(ArrayToShellScript, GivesOneLinePerElement)
{
    EXPECT_EQ(ArrayToShellScript({}, "LIST"), QString());
    EXPECT_EQ(ArrayToShellScript({}, ""), QString());
    const QString two = ArrayToShellScript({"a b", "it's"}, "LIST");
    EXPECT_EQ(two, "LIST[0]='a b'\nLIST[1]='it'\\''s'\n");
    // The first line has 14 characters and the second 18, both counted with their line break.
    EXPECT_EQ(two.size(), 32);
    EXPECT_EQ(ArrayToShellScript({"x"}, ""), "[0]='x'\n");
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven << QString::number(i);
    // Indexes are plain decimal numbers without padding, also beyond nine.
    EXPECT_TRUE(ArrayToShellScript(eleven, "N").endsWith("N[10]='10'\n"));
}

TEST(ReplaceFirst, LeavesLaterOccurrences)
{
    EXPECT_EQ(ReplaceFirst("@@X@@ and @@X@@", "@@X@@", "1"), "1 and @@X@@");
    EXPECT_EQ(ReplaceFirst("nothing here", "@@X@@", "1"), "nothing here");
}

TEST(ToUnixLineEndings, LeavesNoCarriageReturn)
{
    // A pair counts as one line end and a lone carriage return as another, so "d\r\r\n" gives two
    // line breaks, not three.
    EXPECT_EQ(ToUnixLineEndings("a\r\nb\rc\nd\r\r\n"), "a\nb\nc\nd\n\n");
}
