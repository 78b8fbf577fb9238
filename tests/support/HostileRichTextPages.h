#pragma once
// Pages that held Qt's layout of the help viewer and the update notes for seconds to
// minutes before pages were rebuilt from what the viewers allow: style sheets of many
// descendant, universal and child selectors over deep nesting, huge margins and
// paddings, many list items, lists, blocks, lists in table cells, many class rules
// over many elements, and nesting that holds the HTML5 reader itself. Shared by the
// rebuild's tests and the viewers' benchmark.
#include <QString>
#include <QStringList>

#include <ostream>
#include <utility>
#include <vector>

namespace support {

struct HostileRichTextPage {
    const char *name;
    QString html;
};

inline void PrintTo(const HostileRichTextPage &page, std::ostream *os) { *os << page.name; }

inline std::vector<HostileRichTextPage> hostileRichTextPages()
{
    const auto deep = [](const QString &open, const QString &close, int depth, const QString &inner) {
        return open.repeated(depth) + inner + close.repeated(depth);
    };
    const auto withSheet = [](const QString &rules, const QString &body) {
        return "<html><head><style>" + rules + "</style></head><body>" + body;
    };
    const auto classSelectors = [](int n, const QString &suffix) {
        QStringList selectors;
        for (int i = 0; i < n; ++i)
            selectors << QStringLiteral(".x%1%2").arg(i).arg(suffix);
        return selectors.join(", ") + " { color: red; font-weight: bold }";
    };
    QString rules, body;
    for (int i = 0; i < 10000; ++i)
        rules += QStringLiteral(".c%1{color:red}").arg(i);
    for (int i = 0; i < 7000; ++i)
        body += QStringLiteral("<b class=c%1>w").arg(i % 10);
    return {
        {"DescendantSelectorsOverDeepNesting", withSheet(classSelectors(1000, " i"), deep("<i>", "</i>", 2000, "deepest"))},
        {"TenThousandDescendantSelectorsOverFewerLevels",
         withSheet(classSelectors(10000, " i"), deep("<i class=x1>", "</i>", 300, "deepest"))},
        {"UniversalAndChildSelectorsOverDeepNesting",
         withSheet("* { color: blue } div > div { margin-left: 1px } span + span, [class] { color: red }",
                   deep("<div><span>", "</span></div>", 1500, "deepest"))},
        {"HugeMarginsOnParagraphs", QString("<p style=\"margin-top:10000000px\">paragraph</p>").repeated(50)},
        {"HugePaddingsAndMarginsFromAStyleSheet",
         withSheet("p { margin: 9999999px 9999999px; padding: 10000000px } td { padding: 1e7px }",
                   QString("<p>paragraph</p>").repeated(50) + "<table><tr><td>cell</td></tr></table>")},
        {"FortyThousandItemsInOneList", "<ul>" + QString("<li>i").repeated(40000) + "</ul>"},
        {"ManyLists", QString("<ul><li>i</ul>").repeated(10000)},
        {"ManyBlocks", QString("<p>b").repeated(60000)},
        {"ListsInTableCells",
         "<table>" + ("<tr>" + QString("<td><ul><li>a<li>b</ul>").repeated(10) + "</tr>").repeated(300) + "</table>"},
        {"ManyClassRulesOverManyElements", withSheet(rules, "<p>" + body)},
        // Deeper than the HTML5 reader is let nest: read on in trees of its own.
        {"BlocksNestedPastTheReadersDepth", QString("<div>x ").repeated(30000)},
        // As much as the rebuild keeps: its selectors against its elements, each as
        // deep as it keeps them.
        {"KeptRulesOverKeptElementsAtKeptDepth",
         withSheet(rules.left(rules.indexOf(".c64{")),
                   deep("<div class=c1>", "</div>", 38, QString("<b class=c2>w</b> ").repeated(12000)))},
    };
}

// A style sheet of many descendant and child selectors and huge lengths, that a page
// of hostileViewerPages() links to as "sheet.css" beside it.
inline QString hostileLinkedSheet()
{
    QStringList selectors;
    for (int i = 0; i < 3000; ++i)
        selectors << QStringLiteral(".x%1 p, * > p").arg(i);
    return selectors.join(", ") + ", p { margin-top: 10000000px; padding: 9999999px }";
}

// The pages above as a viewer meets them, and one more: deep nesting under the sheet
// it links to.
inline std::vector<HostileRichTextPage> hostileViewerPages()
{
    std::vector<HostileRichTextPage> pages = hostileRichTextPages();
    pages.push_back({"DeepNestingWithALinkedSheet",
                     "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"sheet.css\"></head><body>" +
                         QString("<p><i class=x1>").repeated(1500) + "deepest"});
    return pages;
}

}  // namespace support
