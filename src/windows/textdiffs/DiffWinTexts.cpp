/*
 * Supplies the window's texts as plain functions without shared state: one joins the syntax
 * definition from its lines, one words a count, and one cuts a font name at its plus signs.
 */
#include "windows/textdiffs/DiffWinTexts.h"

#include <QStringList>

namespace DiffWinTexts {

QString getQRVLLangDef()
{
    static const char *const lines[] = {
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        R"(<highlightDefinition version="1.2">)",
        R"(<name>QRVL</name>)",
        R"(<blockStartMarker indent="1">\{\s*(?:$|//|/\*|\\)|\s*/\*\s*$</blockStartMarker>)",
        R"(<blockEndMarker>^\s*\}|^\s*\*/</blockEndMarker>)",
        R"(<symbols>)",
        R"(</symbols>)",
        R"(<contexts defaultColor="#0" caseSensitive="yes">)",
        R"(<highlightContext name="Keywords" highlightColor="#881350">)",
        R"(<keywords>)",
        R"(</keywords>)",
        R"(</highlightContext>)",
        R"(</contexts>)",
        R"(</highlightDefinition>)",
    };
    QString xml;
    // Each line gets a newline, the last one included.
    for (const char *line : lines)
        xml += QString::fromUtf8(line) + QLatin1Char('\n');
    return xml;
}

QString differenceCountText(int64_t count)
{
    if (count == 0)
        return QStringLiteral("No text differences detected");
    if (count == 1)
        return QStringLiteral("1 text difference found");
    // The break is part of the text: 5 gives "5 text" above "differences found".
    return QString::number(count) + QStringLiteral(" text\ndifferences found");
}

QString stripSubsetFontPrefix(const QString &fontName)
{
    if (!fontName.contains(QLatin1Char('+')))
        return fontName;
    // Sections count from 0, so "ABCDEF+Arial" gives "Arial" and "A+B+C" gives "B". A name ending
    // at its first "+" gives an empty string.
    return fontName.section(QLatin1Char('+'), 1, 1);
}

}  // namespace DiffWinTexts
