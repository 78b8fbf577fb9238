#include "foundation/RichTextFonts.h"

namespace modRichTextBounds::fonts {

namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'\\' || c.unicode() > 0x7F; }

// A CSS name with its escapes (\73 or \s) resolved.
QString cssName(QStringView written)
{
    QString name;
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written[i] != u'\\' || i + 1 >= written.size()) {
            name += written[i];
            continue;
        }
        qsizetype end = i + 1;
        while (end < written.size() && end < i + 7 && isxdigit(written[end].toLatin1()))
            ++end;
        if (end == i + 1) {
            name += written[++i];
            continue;
        }
        const char32_t code = written.sliced(i + 1, end - i - 1).toUInt(nullptr, 16);
        name += QString::fromUcs4(&code, 1);
        i = end - 1;
    }
    return name.toLower();
}

// Past a comment or a quoted string at i, or i itself.
qsizetype pastCommentOrString(QStringView css, qsizetype i)
{
    if (css.sliced(i).startsWith(u"/*")) {
        const qsizetype end = css.indexOf(u"*/", i + 2);
        return end < 0 ? css.size() : end + 2;
    }
    if (css[i] == u'"' || css[i] == u'\'') {
        qsizetype j = i + 1;
        while (j < css.size() && css[j] != css[i])
            j += css[j] == u'\\' ? 2 : 1;
        return std::min(j + 1, css.size());
    }
    return i;
}

// What Qt reads its entities as, written with & and < escaped so that it reads the
// same again.
QString escaped(const QString &text)
{
    QString out = text;
    out.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
    return out;
}

}  // namespace

bool FontBudget::admit(const QString &property, QStringView value)
{
    const QString key = value.trimmed().toString().toLower();
    const bool size = property != u"font-family", family = property != u"font-size";
    const bool room = (!size || sizes.contains(key) || sizes.size() < kMaxFontSizes) &&
                      (!family || families.contains(key) || families.size() < kMaxFontFamilies);
    if (!room)
        return false;
    if (size)
        sizes.insert(key);
    if (family)
        families.insert(key);
    return true;
}

// Each font declaration past the budget gets a name Qt does not know.
QString FontBudget::declarations(QStringView css, bool *changed)
{
    QString out;
    out.reserve(css.size());
    for (qsizetype i = 0; i < css.size();) {
        const qsizetype past = pastCommentOrString(css, i);
        if (past != i) {
            out += css.sliced(i, past - i);
            i = past;
            continue;
        }
        if (!isNameChar(css[i]) || (i > 0 && isNameChar(css[i - 1]))) {
            out += css[i++];
            continue;
        }
        qsizetype end = i;
        while (end < css.size() && isNameChar(css[end]))
            end += css[end] == u'\\' && end + 1 < css.size() ? 2 : 1;
        end = std::min(end, css.size());
        const QString name = cssName(css.sliced(i, end - i));
        qsizetype colon = end;
        while (colon < css.size()) {
            const qsizetype skip = pastCommentOrString(css, colon);
            if (skip != colon && css[colon] == u'/')
                colon = skip;
            else if (css[colon].isSpace())
                ++colon;
            else
                break;
        }
        if ((name == u"font" || name == u"font-size" || name == u"font-family") && colon < css.size() &&
            css[colon] == u':') {
            qsizetype valueEnd = colon + 1;
            while (valueEnd < css.size() && css[valueEnd] != u';' && css[valueEnd] != u'}') {
                const qsizetype skip = pastCommentOrString(css, valueEnd);
                valueEnd = skip != valueEnd ? skip : valueEnd + 1;
            }
            if (!admit(name, css.sliced(colon + 1, valueEnd - colon - 1))) {
                out += u"x-";
                ++leftOut;
                *changed = true;
            }
        }
        out += css.sliced(i, end - i);
        i = end;
    }
    return out;
}

QString FontBudget::sheet(QStringView css)
{
    bool changed = false;
    if (!css.contains(u'&'))
        return declarations(css, &changed);
    // Qt reads the sheet's entities first: read them so, and write what comes out so
    // that Qt reads it the same.
    bool sure = true;
    const QString text = tags::attributeText(css, &sure);
    const QString bounded = declarations(text, &changed);
    return changed ? escaped(bounded) : css.toString();
}

QString FontBudget::tag(QStringView page, qsizetype start, const tags::Tag &tag)
{
    if (tag.closes || tag.attributes.empty())
        return {};
    const bool isFont = tag.name.compare(u"font", Qt::CaseInsensitive) == 0;
    QString out;
    qsizetype copied = start;
    const auto replace = [&](qsizetype from, qsizetype to, QStringView with) {
        out += page.sliced(copied, from - copied);
        out += with;
        copied = to;
    };
    for (const tags::Attribute &a : tag.attributes) {
        bool sure = true;
        const QString key = tags::keyText(a, &sure).toLower();
        if (key == u"style") {
            const QStringView written = page.sliced(a.valueStart, a.valueEnd - a.valueStart);
            const QString value = tags::valueText(page, a, &sure);
            bool changed = false;
            const QString bounded = declarations(value, &changed);
            if (!changed)
                continue;
            // One with entities is left out whole: written back, they would read otherwise.
            if (value != written)
                replace(a.start, a.start, u"x-");
            else
                replace(a.valueStart, a.valueEnd, bounded);
        } else if (isFont && key == u"face" && !admit(QStringLiteral("font-family"), tags::valueText(page, a, &sure))) {
            ++leftOut;
            replace(a.start, a.start, u"x-");
        }
    }
    if (out.isEmpty())
        return {};
    out += page.sliced(copied, tag.end - copied);
    return out;
}

}  // namespace modRichTextBounds::fonts
