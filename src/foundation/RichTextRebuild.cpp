#include "foundation/RichTextRebuild.h"

#include "foundation/RichTextBounds.h"
#include "foundation/RichTextSheet.h"
#include "foundation/RichTextTags.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

namespace modRichTextBounds::rebuild {

namespace {

enum class Role {
    Inline,     // text-level: a, b, span...
    Block,      // counted among the blocks
    Item,       // li
    Paragraph,  // p: a block that ends the paragraph it stands in
    Structure,  // html, head, body, title: no budget
    Table,      // table
    Group,      // thead, tbody, tfoot
    Row,        // tr
    Cell,       // td, th
    Void,       // img, br, hr, meta, link: no children
};

struct Element {
    const char16_t *name;
    Role role;
    std::initializer_list<const char16_t *> attributes;  // besides class and style
};

const Element kElements[] = {
    {u"html", Role::Structure, {}},
    {u"head", Role::Structure, {}},
    {u"title", Role::Structure, {}},
    {u"body", Role::Structure, {}},
    {u"meta", Role::Void, {u"charset"}},
    {u"link", Role::Void, {u"rel", u"type", u"href"}},
    {u"p", Role::Paragraph, {u"align"}},
    {u"div", Role::Block, {u"align"}},
    {u"h1", Role::Block, {u"align"}},
    {u"h2", Role::Block, {u"align"}},
    {u"h3", Role::Block, {u"align"}},
    {u"h4", Role::Block, {u"align"}},
    {u"h5", Role::Block, {u"align"}},
    {u"h6", Role::Block, {u"align"}},
    {u"ul", Role::Block, {}},
    {u"ol", Role::Block, {}},
    {u"li", Role::Item, {}},
    {u"table", Role::Table, {u"border", u"cellspacing", u"cellpadding", u"width"}},
    {u"thead", Role::Group, {}},
    {u"tbody", Role::Group, {}},
    {u"tfoot", Role::Group, {}},
    {u"tr", Role::Row, {}},
    {u"td", Role::Cell, {u"colspan", u"rowspan", u"width", u"align", u"valign"}},
    {u"th", Role::Cell, {u"colspan", u"rowspan", u"width", u"align", u"valign"}},
    {u"a", Role::Inline, {u"href", u"name", u"target"}},
    {u"b", Role::Inline, {}},
    {u"i", Role::Inline, {}},
    {u"u", Role::Inline, {}},
    {u"em", Role::Inline, {}},
    {u"strong", Role::Inline, {}},
    {u"code", Role::Inline, {}},
    {u"span", Role::Inline, {}},
    {u"sub", Role::Inline, {}},
    {u"sup", Role::Inline, {}},
    {u"img", Role::Void, {u"src", u"width", u"height", u"alt"}},
    {u"br", Role::Void, {}},
    {u"hr", Role::Void, {u"width"}},
};

const Element *elementNamed(QStringView name)
{
    for (const Element &e : kElements)
        if (name == QStringView(e.name))
            return &e;
    return nullptr;
}

// Elements whose tags, left out, leave a space: Qt ends a line at them.
bool breaksLine(QStringView name)
{
    return tags::isAny(name, {u"p",     u"div",   u"h1",    u"h2",    u"h3",         u"h4",      u"h5",      u"h6",
                              u"ul",    u"ol",    u"li",    u"table", u"thead",      u"tbody",   u"tfoot",   u"tr",
                              u"td",    u"th",    u"br",    u"hr",    u"pre",        u"dl",      u"dt",      u"dd",
                              u"center", u"blockquote", u"caption", u"address", u"body"});
}

QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A number Qt reads for a size, within [0, max] (a percentage within 100 where taken).
QString sizeValue(const QString &value, double max, bool percent, int *clamped)
{
    QStringView v = QStringView(value).trimmed();
    const bool isPercent = percent && v.endsWith(u'%');
    if (isPercent)
        v.chop(1);
    bool ok = false;
    const double n = v.toDouble(&ok);
    if (!ok)
        return {};
    const double most = isPercent ? 100 : max;
    if (n < 0 || n > most)
        ++*clamped;
    return QString::number(std::clamp(n, 0.0, most)) + (isPercent ? QStringLiteral("%") : QString());
}

class Rebuilder {
public:
    explicit Rebuilder(QStringView html) : s(html), reader(html) {}
    Rebuilt run();

private:
    struct Open {
        const Element *element = nullptr;
        bool kept = false;
        int depth = 0;  // kept elements up to this one
        // Where the innermost of each stands at or below this one (-1: none).
        int row = -1, rowParent = -1, table = -1, list = -1, head = -1, block = -1;
    };

    bool fits(qsizetype more) const { return out.size() + more + closing + 1 <= kMaxCharacters; }
    void text(qsizetype from, qsizetype to);
    void tag(const tags::Tag &t);
    void open(const tags::Tag &t, const Element &e);
    void close(const tags::Tag &t);
    void popTo(size_t size);
    QString attributes(const tags::Tag &t, const Element &e);
    QString attribute(const QString &key, const QString &value, const Element &e);
    void leaveOut(QStringView name, int *counter);
    void styleSheet(qsizetype from, qsizetype to);
    qsizetype pastScript(qsizetype from);

    const QStringView s;
    tags::TagReader reader;
    Rebuilt result;
    QString out;
    std::vector<Open> stack;
    std::array<int, std::size(kElements)> openCount{};  // of each element on the stack
    qsizetype closing = 0;  // the closing tags the stack still needs
    int elements = 0, blocks = 0, items = 0, links = 0;
    sheet::SheetRebuild sheets;      // the page's own style sheets, one budget
    sheet::SheetRebuild attributeStyles;
};

void Rebuilder::leaveOut(QStringView name, int *counter)
{
    ++*counter;
    if (breaksLine(name) && !out.endsWith(u' ') && fits(1))
        out += u' ';
}

void Rebuilder::popTo(size_t size)
{
    while (stack.size() > size) {
        const Element &e = *stack.back().element;
        if (stack.back().kept) {
            out += QStringLiteral("</") + QString::fromUtf16(e.name) + u'>';
            closing -= qsizetype(std::char_traits<char16_t>::length(e.name)) + 3;
        } else if (breaksLine(QStringView(e.name)) && !out.endsWith(u' ') && fits(1)) {
            out += u' ';
        }
        --openCount[&e - kElements];
        stack.pop_back();
    }
}

QString Rebuilder::attribute(const QString &key, const QString &value, const Element &e)
{
    int &clamped = result.lengthsClamped;
    if (key == u"class") {
        const QStringList names = value.simplified().split(QChar(u' '), Qt::SkipEmptyParts);
        const bool fine = !names.isEmpty() && names.size() <= 4 &&
                          std::all_of(names.begin(), names.end(), [](const QString &n) { return sheet::isClassName(n); });
        return fine ? names.join(u' ') : QString();
    }
    if (key == u"style") {
        const QString kept = attributeStyles.declarations(value);
        return kept.isEmpty() ? QString() : kept;
    }
    const bool allowed = std::any_of(e.attributes.begin(), e.attributes.end(),
                                     [&](const char16_t *a) { return key == QStringView(a); });
    if (!allowed)
        return {};
    if (key == u"align")
        return tags::isAny(value.toLower(), {u"left", u"right", u"center", u"justify"}) ? value.toLower() : QString();
    if (key == u"valign")
        return tags::isAny(value.toLower(), {u"top", u"middle", u"bottom"}) ? value.toLower() : QString();
    if (key == u"width")
        return sizeValue(value, sheet::kMaxWidthPx, true, &clamped);
    if (key == u"height")
        return sizeValue(value, sheet::kMaxWidthPx, false, &clamped);
    if (key == u"border")
        return sizeValue(value, sheet::kMaxBorderPx, false, &clamped);
    if (key == u"cellspacing" || key == u"cellpadding")
        return sizeValue(value, sheet::kMaxSpacingPx, false, &clamped);
    if (key == u"colspan" || key == u"rowspan") {
        // How wide and tall a span may be is the table structure's to bound.
        bool ok = false;
        const int n = value.trimmed().toInt(&ok);
        return ok ? QString::number(std::max(1, n)) : QString();
    }
    return value.size() <= kMaxAttributeLength ? value : QString();
}

QString Rebuilder::attributes(const tags::Tag &t, const Element &e)
{
    QString written;
    QStringList seen;
    for (const tags::Attribute &a : t.attributes) {
        bool sure = true;
        const QString key = tags::keyText(a, &sure).toLower();
        const bool hasValue = a.valueEnd > a.valueStart || a.end > a.valueEnd;
        QString value = hasValue ? tags::valueText(s, a, &sure) : QStringLiteral("1");
        if (value.isEmpty())
            continue;  // Qt's reader passes over it too
        // Qt looks a selector's attribute up as the first of its name.
        const QString kept = sure && !seen.contains(key) ? attribute(key, value, e) : QString();
        seen << key;
        if (kept.isNull()) {
            ++result.attributesLeftOut;
            continue;
        }
        written += u' ' + key + QStringLiteral("=\"") + escaped(kept) + u'"';
    }
    return written;
}

void Rebuilder::open(const tags::Tag &t, const Element &e)
{
    const QStringView name(e.name);
    const auto nearest = [this](int Open::*field) { return stack.empty() ? -1 : stack.back().*field; };
    // Where Qt's reader puts it: a cell in the innermost row, a row in the innermost
    // table or group, a group in its table, an item out of the item it stands in, a
    // paragraph out of the paragraph whose inline elements it stands in.
    int parent = int(stack.size()) - 1;
    bool placed = true;
    switch (e.role) {
    case Role::Cell:
        parent = nearest(&Open::row);
        placed = parent >= 0;
        break;
    case Role::Row:
        parent = nearest(&Open::rowParent);
        placed = parent >= 0;
        break;
    case Role::Group:
        parent = nearest(&Open::table);
        placed = parent >= 0;
        break;
    case Role::Item:
        placed = nearest(&Open::list) >= 0;
        if (!stack.empty() && QStringView(stack.back().element->name) == u"li")
            parent = int(stack.size()) - 2;
        break;
    case Role::Paragraph: {
        const int block = nearest(&Open::block);
        if (block >= 0 && QStringView(stack[block].element->name) == u"p")
            parent = block - 1;
        break;
    }
    case Role::Structure:
        // Each once at a time; the body never in the head.
        placed = openCount[&e - kElements] == 0;
        if (name == u"body" && nearest(&Open::head) >= 0)
            parent = nearest(&Open::head) - 1;
        break;
    default:
        break;
    }
    if (!placed) {
        leaveOut(name, &result.tagsLeftOut);
        return;
    }
    const bool isVoid = e.role == Role::Void;
    const bool opens = !isVoid && !t.selfClosed;
    // An element whose table part or list was left out goes with it; one past the
    // bounds is left out. Either stays open unseen, so that its closing tag closes it
    // and nothing kept.
    const bool partOfLeftOut =
        (e.role == Role::Cell || e.role == Role::Row || e.role == Role::Group) ? !stack[parent].kept
        : e.role == Role::Item                                                ? !stack[nearest(&Open::list)].kept
                                                                              : false;
    const bool block = e.role == Role::Block || e.role == Role::Paragraph || e.role == Role::Table || name == u"hr";
    const bool counted = e.role != Role::Structure;
    const int depth = (parent >= 0 ? stack[parent].depth : 0) + 1;
    int *counter = nullptr;
    if (partOfLeftOut)
        counter = &result.tagsLeftOut;
    else if (depth > kMaxDepth || (counted && elements >= kMaxElements) || (name == u"link" && links >= kMaxLinkedSheets))
        counter = &result.elementsLeftOut;
    else if (block && blocks >= kMaxBlocks)
        counter = &result.blocksLeftOut;
    else if (e.role == Role::Item && items >= kMaxListItems)
        counter = &result.listItemsLeftOut;
    QString written;
    if (!counter) {
        written = u'<' + name.toString() + attributes(t, e) +
                  (opens || isVoid ? QStringLiteral(">") : QStringLiteral("></") + name.toString() + u'>');
        // Its closing tag is part of what must fit (those it makes Qt's reader take the
        // place they kept).
        if (!fits(written.size() + (opens ? name.size() + 3 : 0))) {
            result.cut = true;
            return;
        }
    }
    // Qt's reader drops text in a table outside its cells: a table part left out
    // closes nothing, so that its text stays in the last cell kept, and the first one
    // past the bounds ends its table, which it stands for from then on, unseen.
    const bool tablePart = e.role == Role::Cell || e.role == Role::Row || e.role == Role::Group;
    if (!counter || !tablePart) {
        popTo(size_t(parent + 1));
    } else if (!partOfLeftOut && nearest(&Open::table) >= 0) {
        popTo(size_t(nearest(&Open::table)));
        Open unseen = stack.empty() ? Open{} : stack.back();
        unseen.element = elementNamed(u"table");
        unseen.kept = false;
        unseen.row = unseen.rowParent = unseen.table = unseen.block = int(stack.size());
        stack.push_back(unseen);
        ++openCount[unseen.element - kElements];
    }
    if (counter)
        leaveOut(name, counter);
    else
        out += written;
    const bool kept = counter == nullptr;
    if (kept) {
        elements += counted ? 1 : 0;
        blocks += block ? 1 : 0;
        items += e.role == Role::Item ? 1 : 0;
        links += name == u"link" ? 1 : 0;
    }
    if (!opens)
        return;
    Open entry = stack.empty() ? Open{} : stack.back();
    const int self = int(stack.size());
    entry.element = &e;
    entry.kept = kept;
    entry.depth += kept ? 1 : 0;
    entry.row = name == u"tr" ? self : entry.row;
    entry.rowParent = e.role == Role::Table || e.role == Role::Group ? self : entry.rowParent;
    entry.table = e.role == Role::Table ? self : entry.table;
    entry.list = name == u"ul" || name == u"ol" ? self : entry.list;
    entry.head = name == u"head" ? self : entry.head;
    entry.block = e.role != Role::Inline ? self : entry.block;
    stack.push_back(entry);
    ++openCount[&e - kElements];
    closing += kept ? name.size() + 3 : 0;
}

void Rebuilder::close(const tags::Tag &t)
{
    const QString name = t.name.toString().toLower();
    const Element *e = elementNamed(name);
    // Nothing of this name is open: Qt's reader passes over it too.
    if (!e || openCount[e - kElements] == 0)
        return;
    for (size_t i = stack.size(); i > 0; --i) {
        if (stack[i - 1].element == e) {
            popTo(i - 1);
            return;
        }
    }
}

void Rebuilder::styleSheet(qsizetype from, qsizetype to)
{
    // Qt reads the sheet's entities first.
    bool sure = true;
    const QString css = sheets.rules(tags::attributeText(s.sliced(from, to - from), &sure));
    if (css.isEmpty())
        return;
    const QString written = QStringLiteral("<style>") + css + QStringLiteral("</style>");
    if (!fits(written.size())) {
        result.cut = true;
        return;
    }
    out += written;
}

// Past the script that starts at from: what Qt hides up to the tag that closes it.
qsizetype Rebuilder::pastScript(qsizetype from)
{
    for (qsizetype i = from; i < s.size();) {
        if (s[i] != u'<') {
            ++i;
            continue;
        }
        const tags::Tag t = reader.read(i + 1);
        i = t.end;
        if (t.closes && t.name.compare(u"script", Qt::CaseInsensitive) == 0)
            return i;
    }
    return s.size();
}

void Rebuilder::text(qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to;) {
        // One character whole: an entity or a surrogate pair.
        qsizetype end = i + 1;
        if (s[i] == u'&')
            end = std::min(tags::entityEnd(s, i), to);
        else if (s[i].isHighSurrogate() && i + 1 < to && s[i + 1].isLowSurrogate())
            end = i + 2;
        if (!fits(end - i)) {
            result.cut = true;
            return;
        }
        out += s.sliced(i, end - i);
        i = end;
    }
}

void Rebuilder::tag(const tags::Tag &t)
{
    if (t.isComment || t.name.isEmpty())
        return;
    if (t.closes) {
        close(t);
        return;
    }
    const QString name = t.name.toString().toLower();
    if (const Element *e = elementNamed(name)) {
        open(t, *e);
        return;
    }
    leaveOut(name, &result.tagsLeftOut);
}

Rebuilt Rebuilder::run()
{
    out.reserve(std::min(s.size(), kMaxCharacters) + 64);
    const qsizetype len = std::min(s.size(), kMaxCharacters);
    qsizetype i = 0;
    while (i < len && !result.cut) {
        qsizetype next = i;
        while (next < len && s[next] != u'<')
            next = s[next] == u'&' ? tags::entityEnd(s, next) : next + 1;
        next = std::min(next, len);
        text(i, next);
        i = next;
        if (i >= len || result.cut)
            break;
        const tags::Tag t = reader.read(i + 1);
        if (t.end > kMaxCharacters) {
            result.cut = true;
            break;
        }
        const QString name = t.name.toString().toLower();
        if (!t.closes && !t.isComment && name == u"script" && !t.selfClosed) {
            ++result.tagsLeftOut;
            i = pastScript(t.end);
            continue;
        }
        if (t.opensStyle) {
            qsizetype end = t.end;
            while (end < s.size() && s[end] != u'<')
                ++end;
            if (end > kMaxCharacters) {
                result.cut = true;
                break;
            }
            styleSheet(t.end, end);
            i = end;
            continue;
        }
        tag(t);
        i = t.end;
    }
    if (i < s.size())
        result.cut = true;
    if (result.cut)
        out += QChar(0x2026);
    popTo(0);
    result.rulesLeftOut = sheets.rulesLeftOut + attributeStyles.rulesLeftOut;
    result.declarationsLeftOut = sheets.declarationsLeftOut + attributeStyles.declarationsLeftOut;
    result.lengthsClamped += sheets.lengthsClamped + attributeStyles.lengthsClamped;
    result.html = std::move(out);
    return result;
}

}  // namespace

bool isAllowedElement(QStringView name) { return elementNamed(name) != nullptr; }

Rebuilt rebuilt(QStringView html) { return Rebuilder(html).run(); }

}  // namespace modRichTextBounds::rebuild
