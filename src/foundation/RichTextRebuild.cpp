#include "foundation/RichTextRebuild.h"

#include "foundation/RichTextAllowed.h"
#include "foundation/RichTextParse.h"
#include "foundation/RichTextSheet.h"
#include "foundation/RichTextTables.h"
#include "foundation/RichTextWriter.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace modRichTextBounds::rebuild {

namespace {

using allowed::Element;
using allowed::Role;
using write::Separator;

const GumboVector *childrenOf(const GumboNode *n)
{
    if (n->type == GUMBO_NODE_DOCUMENT)
        return &n->v.document.children;
    if (n->type == GUMBO_NODE_ELEMENT)
        return &n->v.element.children;
    return nullptr;  // text, comments; a template's content is never shown
}

const GumboNode *child(const GumboVector &children, unsigned i) { return static_cast<const GumboNode *>(children.data[i]); }

// An HTML element's name in lower case; empty for one the reader does not know, or of
// SVG or MathML.
QString nameOf(const GumboElement &e)
{
    if (e.tag == GUMBO_TAG_UNKNOWN || e.tag_namespace != GUMBO_NAMESPACE_HTML)
        return {};
    return QString::fromLatin1(gumbo_normalized_tagname(e.tag));
}

bool isElement(const GumboNode *n, GumboTag tag) { return n->type == GUMBO_NODE_ELEMENT && n->v.element.tag == tag; }

// The spans a cell's attributes ask for, and whether each is a number.
tables::Spans spansAsked(const GumboElement &cell, bool *wellWritten = nullptr)
{
    tables::Spans spans;
    bool fine = true;
    for (const char *key : {"colspan", "rowspan"}) {
        const GumboAttribute *a = gumbo_get_attribute(&cell.attributes, key);
        if (!a || !*a->value)
            continue;
        bool ok = false;
        const int n = QString::fromUtf8(a->value).trimmed().toInt(&ok);
        fine = fine && ok;
        if (ok && key[0] == 'c')
            spans.columns = std::clamp(n, 1, tables::kQtMaxColumnSpan);
        else if (ok)
            spans.rows = std::max(1, n);
    }
    if (wellWritten)
        *wellWritten = fine;
    return spans;
}

class Rebuilder {
public:
    explicit Rebuilder(Bounded &result) : result(result), writer(result), sheets(&fonts), attributeStyles(&fonts) {}
    // last: the page's last tree; the elements a tree before it leaves open stay open
    // for the next one, as the page reads on.
    void walk(const GumboNode *document, bool last);
    void finish();

private:
    struct Frame {
        const GumboNode *node = nullptr;
        unsigned next = 0;  // the next child to walk
        QString name;
        bool written = false;
        size_t outDepth = 0;  // the writer's open elements below it
        quint64 serial = 0;
        Separator leftOut = Separator::None;
        int columns = 0;  // of a table
    };

    void enter(const GumboNode *node);
    void leave(const Frame &f);
    int *bound(const Frame &f, const Element &e);
    QString attributes(const GumboNode *node, const Element &e);
    void survey(const GumboNode *table, Frame &f);
    void styleSheet(const GumboNode *style);
    bool isOpen(const Frame &f) const
    {
        return f.written && f.outDepth < writer.depth() && writer.serialAt(f.outDepth) == f.serial;
    }
    // Every element the walk stands in ends with the innermost (the tree has no more).
    bool endsTheTree() const
    {
        return std::all_of(stack.begin(), stack.end(), [](const Frame &f) {
            const GumboVector *children = childrenOf(f.node);
            return !children || f.next >= children->length;
        });
    }
    bool onTop(const Frame &f) const { return isOpen(f) && f.outDepth + 1 == writer.depth(); }
    const Frame *nearest(const char16_t *name) const
    {
        for (size_t i = stack.size(); i > 0; --i)
            if (stack[i - 1].name == QStringView(name))
                return &stack[i - 1];
        return nullptr;
    }

    Bounded &result;
    write::Writer writer;
    fonts::FontBudget fonts;
    sheet::SheetRebuild sheets;  // the page's own style sheets, one budget
    sheet::SheetRebuild attributeStyles;
    tables::TableBudget tableBudget;
    std::unordered_map<const GumboNode *, tables::Spans> cellSpans;  // as laid out
    std::vector<Frame> stack;
    int elements = 0, blocks = 0, items = 0, links = 0, pictures = 0;
    bool headWritten = false;  // in the tree being walked
};

void Rebuilder::walk(const GumboNode *document, bool last)
{
    Frame root;
    root.node = document;
    stack.push_back(std::move(root));
    headWritten = false;
    while (!stack.empty()) {
        if (writer.stopped()) {
            stack.clear();
            return;
        }
        Frame &f = stack.back();
        const GumboVector *children = childrenOf(f.node);
        if (!children || f.next >= children->length) {
            if (last || !endsTheTree())
                leave(f);
            stack.pop_back();
            continue;
        }
        const GumboNode *n = child(*children, f.next++);
        switch (n->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            writer.text(QString::fromUtf8(n->v.text.text));
            break;
        case GUMBO_NODE_ELEMENT:
            enter(n);  // f may be gone from here on
            break;
        default:
            break;
        }
    }
}

void Rebuilder::leave(const Frame &f)
{
    if (isOpen(f))
        writer.closeTo(f.outDepth);
    else
        writer.separator(f.leftOut);
}

void Rebuilder::styleSheet(const GumboNode *style)
{
    QString css;
    const GumboVector &children = style->v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        if (child(children, i)->type == GUMBO_NODE_TEXT || child(children, i)->type == GUMBO_NODE_WHITESPACE)
            css += QString::fromUtf8(child(children, i)->v.text.text);
    const QString kept = sheets.rules(css);
    if (!kept.isEmpty())
        writer.styleSheet(kept);
}

// A table's rows and cells as the reader placed them, laid out as Qt will.
void Rebuilder::survey(const GumboNode *table, Frame &f)
{
    std::vector<const GumboNode *> rows;
    const GumboVector &parts = table->v.element.children;
    for (unsigned i = 0; i < parts.length; ++i) {
        const GumboNode *part = child(parts, i);
        if (isElement(part, GUMBO_TAG_TR))
            rows.push_back(part);
        else if (isElement(part, GUMBO_TAG_THEAD) || isElement(part, GUMBO_TAG_TBODY) || isElement(part, GUMBO_TAG_TFOOT))
            for (unsigned j = 0; j < part->v.element.children.length; ++j)
                if (isElement(child(part->v.element.children, j), GUMBO_TAG_TR))
                    rows.push_back(child(part->v.element.children, j));
    }
    tables::Cells cells(rows.size());
    std::vector<std::vector<const GumboNode *>> nodes(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const GumboVector &inRow = rows[r]->v.element.children;
        for (unsigned c = 0; c < inRow.length; ++c) {
            const GumboNode *cell = child(inRow, c);
            if (isElement(cell, GUMBO_TAG_TD) || isElement(cell, GUMBO_TAG_TH)) {
                cells[r].push_back(spansAsked(cell->v.element));
                nodes[r].push_back(cell);
            }
        }
    }
    f.columns = tables::layOut(cells);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < nodes[r].size(); ++c)
            cellSpans[nodes[r][c]] = cells[r][c];
}

// Where the element cannot stand as the allow-list and the bounds keep it, the count
// of what was left out that it adds to; null when it is kept.
int *Rebuilder::bound(const Frame &f, const Element &e)
{
    const Frame &parent = stack.back();
    const QStringView name(f.name);
    // A table part only in the part it belongs to, a list item only in a list, each
    // written and open: what a part left out holds goes with it.
    switch (e.role) {
    case Role::Cell:
        if (!(parent.name == u"tr" && onTop(parent)))
            return &result.tagsLeftOut;
        break;
    case Role::Row: {
        // In a table's own group, or in the group the reader put it in.
        const Frame &container = parent.written || stack.size() < 2 ? parent : stack[stack.size() - 2];
        if (!(allowed::isAny(container.name, {u"table", u"thead", u"tbody", u"tfoot"}) && onTop(container)))
            return &result.tagsLeftOut;
        break;
    }
    case Role::Group:
        if (!(parent.name == u"table" && onTop(parent)))
            return &result.tagsLeftOut;
        break;
    case Role::Item:
        if (!(allowed::isAny(parent.name, {u"ul", u"ol"}) && onTop(parent)))
            return &result.tagsLeftOut;
        break;
    default:
        break;
    }
    const bool counted = e.role != Role::Structure;
    const bool block = e.role == Role::Block || e.role == Role::Paragraph || e.role == Role::Table || name == u"hr";
    if (int(writer.depth()) + 1 > kMaxDepth || (counted && elements >= kMaxElements) ||
        (name == u"link" && links >= kMaxLinkedSheets))
        return &result.elementsLeftOut;
    if (block && blocks >= kMaxBlocks)
        return &result.blocksLeftOut;
    if (e.role == Role::Item && items >= kMaxListItems)
        return &result.listItemsLeftOut;
    if (name == u"img" && pictures >= kMaxPictures)
        return &result.picturesLeftOut;
    if (allowed::isNestingBlock(name) && writer.blocksOpen() >= kMaxBlockDepth)
        return &result.blockTagsLeftOut;
    if (e.role == Role::Table) {
        // Inside a table only in one of its cells kept.
        const Frame *outer = nearest(u"table");
        if ((outer && !isOpen(*outer)) || writer.tablesOpen() >= kMaxTableDepth ||
            !tableBudget.table(writer.tablesOpen() + 1, f.columns))
            return &result.tableTagsLeftOut;
    }
    if (e.role == Role::Row) {
        const Frame *table = nearest(u"table");
        if (!table || !tableBudget.row(writer.tablesOpen(), table->columns))
            return &result.tableTagsLeftOut;
    }
    if (e.role == Role::Group && tableBudget.spent())
        return &result.tableTagsLeftOut;
    return nullptr;
}

QString Rebuilder::attributes(const GumboNode *node, const Element &e)
{
    const GumboElement &el = node->v.element;
    QString written;
    const bool isCell = e.role == Role::Cell;
    for (unsigned i = 0; i < el.attributes.length; ++i) {
        const auto *a = static_cast<const GumboAttribute *>(el.attributes.data[i]);
        const QString key = QString::fromUtf8(a->name);
        const QString value = QString::fromUtf8(a->value);
        if (value.isEmpty())
            continue;
        if (isCell && (key == u"colspan" || key == u"rowspan"))
            continue;  // written as laid out, below
        QString kept;
        if (key == u"class")
            kept = allowed::classNames(value);
        else if (key == u"style")
            kept = attributeStyles.declarations(value);
        else
            kept = allowed::attributeValue(key, value, e, &result.lengthsClamped);
        if (kept.isEmpty()) {
            ++result.attributesLeftOut;
            continue;
        }
        written += u' ' + key + QStringLiteral("=\"") + allowed::escapedValue(kept) + u'"';
    }
    if (isCell) {
        bool wellWritten = true;
        const tables::Spans asked = spansAsked(el, &wellWritten);
        const auto laid = cellSpans.find(node);
        const tables::Spans spans = laid != cellSpans.end() ? laid->second : asked;
        if (!wellWritten)
            ++result.attributesLeftOut;
        if (spans != asked)
            ++result.spansNarrowed;
        if (spans.columns > 1)
            written += QStringLiteral(" colspan=\"%1\"").arg(spans.columns);
        if (spans.rows > 1)
            written += QStringLiteral(" rowspan=\"%1\"").arg(spans.rows);
    }
    return written;
}

void Rebuilder::enter(const GumboNode *node)
{
    const GumboElement &el = node->v.element;
    Frame f;
    f.node = node;
    f.name = nameOf(el);
    if (allowed::hidesContent(f.name)) {
        ++result.tagsLeftOut;
        return;
    }
    if (f.name == u"style") {
        styleSheet(node);
        return;
    }
    // Elements the reader put in on its own (a body, a table's group, a paragraph for a
    // closing tag of none) are not written: the page reads as written. A body after a
    // head that was written is: Qt's reader shows nothing that follows a head of its own
    // outside a body.
    const bool bodyAfterHead = headWritten && f.name == u"body";
    if ((node->parse_flags & (GUMBO_INSERTION_IMPLIED | GUMBO_INSERTION_CONVERTED_FROM_END_TAG)) && !bodyAfterHead) {
        stack.push_back(std::move(f));
        return;
    }
    if (f.name == u"table")
        survey(node, f);
    const Element *e = allowed::elementNamed(f.name);
    int *const leftOut = e ? bound(f, *e) : &result.tagsLeftOut;
    if (leftOut) {
        ++*leftOut;
        f.leftOut = allowed::isAny(f.name, {u"table", u"tr"}) ? Separator::LineBreak
                    : allowed::breaksLine(f.name)             ? Separator::Space
                                                              : Separator::None;
        writer.separator(f.leftOut);
        stack.push_back(std::move(f));
        return;
    }
    const bool isVoid = e->role == Role::Void;
    if (!writer.open(f.name, attributes(node, *e), isVoid))
        return;  // the page ends here
    elements += e->role != Role::Structure ? 1 : 0;
    blocks += e->role == Role::Block || e->role == Role::Paragraph || e->role == Role::Table || f.name == u"hr" ? 1 : 0;
    items += e->role == Role::Item ? 1 : 0;
    links += f.name == u"link" ? 1 : 0;
    headWritten = headWritten || f.name == u"head";
    pictures += f.name == u"img" ? 1 : 0;
    if (isVoid)
        return;
    f.written = true;
    f.outDepth = writer.depth() - 1;
    f.serial = writer.lastSerial();
    stack.push_back(std::move(f));
}

void Rebuilder::finish()
{
    result.html = writer.finish();
    result.fontsLeftOut += fonts.leftOut;
    result.rulesLeftOut += sheets.rulesLeftOut + attributeStyles.rulesLeftOut;
    result.declarationsLeftOut += sheets.declarationsLeftOut + attributeStyles.declarationsLeftOut;
    result.lengthsClamped += sheets.lengthsClamped + attributeStyles.lengthsClamped;
}

}  // namespace

void rebuild(const QByteArray &page, Bounded &result)
{
    Rebuilder rebuilder(result);
    const bool unread = parse::readTrees(page, [&](const GumboNode *tree, bool last) { rebuilder.walk(tree, last); });
    result.cut = result.cut || unread;
    rebuilder.finish();
}

}  // namespace modRichTextBounds::rebuild
