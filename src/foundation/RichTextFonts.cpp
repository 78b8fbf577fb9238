/*
 * Admits font values first come, first kept, with distinct sizes and families counted apart.
 */
#include "foundation/RichTextFonts.h"

namespace modRichTextBounds::fonts {

bool FontBudget::admit(QStringView property, QStringView value)
{
    const QString key = value.trimmed().toString().toLower();
    QSet<QString> &kept = property == u"font-family" ? families : sizes;
    const int most = property == u"font-family" ? kMaxFontFamilies : kMaxFontSizes;
    // Looked up before the limit, so a repeated value still passes once its set is full.
    if (kept.contains(key))
        return true;
    if (kept.size() >= most) {
        ++leftOut;
        return false;
    }
    kept.insert(key);
    return true;
}

}  // namespace modRichTextBounds::fonts
