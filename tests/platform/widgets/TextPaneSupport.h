#pragma once
// Helpers of the text pane tests: the text differences window's definition and
// a shown pane whose area can be looked at pixel by pixel.
#include "platform/widgets/CustomScrollableEditField.h"
#include "platform/widgets/HighlightDefinition.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTest>
#include <memory>

inline QString qrvlDefinitionXml()
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<highlightDefinition version=\"1.2\">\n"
        "<name>QRVL</name>\n"
        "<blockStartMarker indent=\"1\">\\{\\s*(?:$|//|/\\*|\\\\)|\\s*/\\*\\s*$</blockStartMarker>\n"
        "<blockEndMarker>^\\s*\\}|^\\s*\\*/</blockEndMarker>\n"
        "<symbols>\n"
        "</symbols>\n"
        "<contexts defaultColor=\"#0\" caseSensitive=\"yes\">\n"
        "<highlightContext name=\"Keywords\" highlightColor=\"#881350\">\n"
        "<keywords>\n"
        "</keywords>\n"
        "</highlightContext>\n"
        "</contexts>\n"
        "</highlightDefinition>\n");
}

inline std::shared_ptr<const HighlightDefinition> qrvlDefinition()
{
    auto d = std::make_shared<HighlightDefinition>();
    if (!d->LoadFromXml(qrvlDefinitionXml()))
        return nullptr;
    return d;
}

// A definition with one keyword, "Zz" in 881350: its lines have to be worked out.
inline std::shared_ptr<const HighlightDefinition> keywordDefinition()
{
    auto d = std::make_shared<HighlightDefinition>();
    if (!d->LoadFromXml(QStringLiteral(
            "<highlightDefinition><name>K</name><contexts defaultColor=\"#0\">"
            "<highlightContext name=\"k\" highlightColor=\"#881350\"><keywords><string>Zz</string></keywords>"
            "</highlightContext></contexts></highlightDefinition>")))
        return nullptr;
    return d;
}

// A pane of a fixed size, shown, with DejaVu Sans so pixel places are stable.
struct ShownPane {
    QWidget window;
    CustomScrollableEditField *pane;

    explicit ShownPane(QSize size = QSize(300, 240))
    {
        window.resize(size.width() + 20, size.height() + 20);
        pane = new CustomScrollableEditField(&window);
        pane->setGeometry(10, 10, size.width(), size.height());
        pane->setTextFont(QStringLiteral("DejaVu Sans"));
        pane->setTextSize(12);
        window.show();
        QApplication::processEvents();
    }

    CustomEditField &field() { return pane->EditField(); }
    QImage area()
    {
        QApplication::processEvents();
        return field().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The area's row of the middle of line i (no scrolling).
    int rowOf(int line) const { return line * pane->TextHeight() + pane->TextHeight() / 2; }
    void colourAll()
    {
        field().highlighter().finishNow();
        QApplication::processEvents();
    }
};

inline int countColour(const QImage &img, const QRect &r, QRgb colour, int tolerance = 0)
{
    int n = 0;
    const QRect c = r.intersected(img.rect());
    for (int y = c.top(); y <= c.bottom(); ++y) {
        for (int x = c.left(); x <= c.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++n;
        }
    }
    return n;
}
