#pragma once
// What a bounded page holds, read back as Qt read it and as the rebuilt page writes
// it, to hold against the rebuild's bounds: the nesting of its elements, its list
// items, its blocks, its style selectors (and those that are not one element, one
// class or element.class), and the widest top or bottom margin Qt gave a block.
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace support {

struct RichTextReading {
    int depth = 0;
    int listItems = 0;
    int blocks = 0;  // paragraphs, blocks, headings, lists, tables and rules written
    int selectors = 0;
    QStringList complexSelectors;
    qreal widestMargin = 0;
};

// The selectors of a style sheet as the rebuild writes it.
inline void readSelectors(const QString &css, RichTextReading &r)
{
    static const QRegularExpression simple("^[a-z0-9]*(\\.[A-Za-z0-9_-]+)?$");
    for (const QString &rule : css.split('}', Qt::SkipEmptyParts)) {
        for (const QString &written : rule.section('{', 0, 0).split(',', Qt::SkipEmptyParts)) {
            const QString selector = written.trimmed();
            if (selector.isEmpty())
                continue;
            ++r.selectors;
            if (!simple.match(selector).hasMatch())
                r.complexSelectors << selector;
        }
    }
}

// html: a bounded page; document: Qt's reading of it.
inline RichTextReading readRichText(const QString &html, const QTextDocument &document)
{
    RichTextReading r;
    QSet<const QTextList *> lists;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        if (b.textList())
            lists.insert(b.textList());
        r.widestMargin = std::max({r.widestMargin, b.blockFormat().topMargin(), b.blockFormat().bottomMargin()});
    }
    for (const QTextList *list : lists)
        r.listItems += list->count();
    static const QRegularExpression tag("<style>([^<]*)</style>|<(/?)([a-z0-9]+)[^>]*>");
    static const QSet<QString> empty{"img", "br", "hr", "meta", "link"};
    static const QSet<QString> blocks{"p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "table", "hr"};
    int depth = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart(1) >= 0) {
            readSelectors(m.captured(1), r);
            continue;
        }
        const bool opens = m.captured(2).isEmpty();
        r.blocks += opens && blocks.contains(m.captured(3)) ? 1 : 0;
        if (empty.contains(m.captured(3)))
            continue;
        depth += opens ? 1 : -1;
        r.depth = std::max(r.depth, depth);
    }
    return r;
}

}  // namespace support
