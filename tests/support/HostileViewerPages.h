#pragma once
// The hostile pages of HostileRichTextPages.h as a viewer meets them, and one more: a
// page of deep nesting whose hostile style sheet comes from the file it links to,
// "sheet.css" beside it. For the tests of the help viewer and the notes viewer: each
// page laid out at 640 px under a CPU watchdog, then held to what the rebuild keeps.
#include "HostileRichTextPages.h"
#include "LayoutWatchdog.h"
#include "RichTextReading.h"
#include "foundation/RichTextRebuild.h"
#include "foundation/RichTextSheet.h"

#include <QFile>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace support {

inline QString hostileLinkedSheet()
{
    QStringList selectors;
    for (int i = 0; i < 3000; ++i)
        selectors << QStringLiteral(".x%1 p, * > p").arg(i);
    return selectors.join(", ") + ", p { margin-top: 10000000px; padding: 9999999px }";
}

inline std::vector<HostileRichTextPage> hostileViewerPages()
{
    std::vector<HostileRichTextPage> pages = hostileRichTextPages();
    pages.push_back({"DeepNestingWithALinkedSheet",
                     "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"sheet.css\"></head><body>" +
                         QString("<p><i class=x1>").repeated(1500) + "deepest"});
    return pages;
}

inline void writeHostileSheet(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(hostileLinkedSheet().toUtf8());
}

// The viewer's page, laid out at 640 px within what the rebuild keeps.
inline void expectLaidOutWithinTheRebuild(QTextEdit &viewer)
{
    viewer.setLineWrapMode(QTextEdit::FixedPixelWidth);
    viewer.setLineWrapColumnOrWidth(640);
    EXPECT_GT(viewer.document()->size().height(), 0);
    const RichTextReading r = readRichText(QString(), *viewer.document());
    EXPECT_LE(r.listItems, modRichTextBounds::rebuild::kMaxListItems);
    EXPECT_LE(r.widestMargin, modRichTextBounds::sheet::kMaxSpacingPx);
    EXPECT_FALSE(viewer.toPlainText().isEmpty());
}

}  // namespace support
