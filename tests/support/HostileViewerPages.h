#pragma once
// What the tests of the help viewer and the notes viewer share: the hostile style
// sheet written beside a page as "sheet.css", and each page held, laid out at 640 px,
// to what the rebuild keeps.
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
