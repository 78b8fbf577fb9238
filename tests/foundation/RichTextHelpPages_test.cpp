// The program's own help pages look as they did before pages were rebuilt: each one,
// and the style sheet it links to, laid out at 640 px and painted, as Qt lays out
// the page as written and as the help viewer now hands it over.
#include "foundation/RichTextBounds.h"
#include "foundation/modResources.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Pixels of the headings' own blue: the style sheet was applied.
int headingPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == qRgb(0x17, 0x7d, 0xf2);
    return n;
}

QImage picture(const QString &html, const QString &css)
{
    QTextDocument document;
    document.addResource(QTextDocument::StyleSheetResource, QUrl("help.css"), css);
    document.setHtml(html);
    document.setTextWidth(640);
    QImage image(document.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    return image;
}

TEST(RichTextHelpPages, EachLooksAsWrittenWhenRebuilt)
{
    const QDir pages(modResources::resourcesFolder() + "/HTML");
    const QString css = readAll(pages.filePath("help.css"));
    const QString rebuiltCss = modRichTextBounds::boundedStyleSheet(css);
    const QStringList names = pages.entryList({"*.htm"}, QDir::Files);
    ASSERT_GE(names.size(), 5) << pages.path().toStdString();
    for (const QString &name : names) {
        const QString html = readAll(pages.filePath(name));
        const modRichTextBounds::Bounded rebuilt = modRichTextBounds::bounded(html);
        EXPECT_FALSE(rebuilt.leftOut()) << name.toStdString() << ": " << rebuilt.summary().toStdString();
        const QImage before = picture(html, css);
        const QImage after = picture(rebuilt.html, rebuiltCss);
        ASSERT_FALSE(before.isNull()) << name.toStdString();
        EXPECT_GT(headingPixels(before), 0) << name.toStdString();
        EXPECT_EQ(after.size(), before.size()) << name.toStdString();
        EXPECT_TRUE(after == before) << name.toStdString() << " looks otherwise";
    }
}

}  // namespace
