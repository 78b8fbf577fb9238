/*
 * Turns the six export choices into an XML document and back. Both directions rest on one fixed
 * order: the writer appends named elements, while the reader walks the children of the group by
 * position and never looks at their names. A read ends with all six choices taken and holdsValues
 * set, or stops early.
 */
#include "report/formats/ExportSettingsFormat.h"

#include "foundation/modV4TextHelpers.h"

namespace modJobFiles {

QDomDocument exportSettingsDocument(const modV4Globals::vhExportSettings &s)
{
    using modV4Globals::bool2Str;
    QDomDocument doc = newJobDocument();
    QDomElement root = appendRoot(doc);
    QDomElement group = doc.createElement(QStringLiteral("Export_Settings"));
    root.appendChild(group);
    // The order of these calls is the file format: it has to match the cases in
    // readExportSettings. A choice inserted in the middle would shift each later one into the
    // wrong field.
    appendValue(group, QStringLiteral("includePDF1"), bool2Str(s.includePDF1));
    appendValue(group, QStringLiteral("includePDF2"), bool2Str(s.includePDF2));
    appendValue(group, QStringLiteral("includePDiff"), bool2Str(s.includePDiff));
    appendValue(group, QStringLiteral("includeSettings"), bool2Str(s.includeSettings));
    appendValue(group, QStringLiteral("layoutMode"), QString::number(s.layoutMode));
    appendValue(group, QStringLiteral("launchPDFafterCreation"), bool2Str(s.launchPDFafterCreation));
    return doc;
}

ExportSettingsContents readExportSettings(const QByteArray &bytes)
{
    ExportSettingsContents out;
    QDomDocument doc;
    const QDomElement root = jobFileRoot(bytes, doc, out.alert, kSettingsLimits);
    if (root.isNull())
        return out;
    const QDomElement group = modV4Globals::getChildElementFromElement(root, QStringLiteral("Export_Settings"));
    // No alert is set on this path, so holdsValues is what tells a caller that nothing was read.
    if (group.isNull())
        return out;

    const QString value = QStringLiteral("value");
    modV4Globals::vhExportSettings &s = out.settings;
    QDomElement e = group.firstChildElement();
    // With four elements, position 4 finds a null element and the alert says 4 of 6. Elements
    // after the sixth are ignored.
    for (int position = 0; position < 6; ++position, e = e.nextSiblingElement()) {
        if (e.isNull()) {
            out.alert = readFailure(QStringLiteral("The export settings hold %1 of their 6 values.").arg(position));
            return out;
        }
        switch (position) {
        case 0: s.includePDF1 = readBool(e, value); break;
        case 1: s.includePDF2 = readBool(e, value); break;
        case 2: s.includePDiff = readBool(e, value); break;
        case 3: s.includeSettings = readBool(e, value); break;
        case 4: {
            const qint64 layout = readInteger(e, value);
            // Checked while still 64 bits wide: narrowed first, 257 would become 1 and pass as a
            // known layout.
            if (layout < -1 || layout > 3) {
                out.alert = readFailure(QStringLiteral("Unknown layout mode %1.").arg(e.attribute(value)));
                return out;
            }
            s.layoutMode = static_cast<int8_t>(layout);
            break;
        }
        default: s.launchPDFafterCreation = readBool(e, value); break;
        }
    }
    // Set last, because the early returns above can leave the settings partly filled.
    s.holdsValues = true;
    return out;
}

}  // namespace modJobFiles
