/*
 * Keeps one shared object for each document type and puts together the text that file dialogs
 * filter by. _Initialize fills the slots once, the getters hand out those same objects, and
 * dialogLabel tells a type by its address, so callers must pass on the shared object and not a
 * copy of it. dialogFilter joins labels and globs in the order the types are given.
 */
#include "foundation/FileTypes.h"

namespace {
struct Slots {
    std::shared_ptr<const FileType> pSettings, pPdf, pPageMap, pAIPdf, pExportSettings;
};

Slots &typeSlots()
{
    static Slots s;
    return s;
}

std::shared_ptr<const FileType> make(const char *name, const char *extensions, const char *macType,
                                     const char *macCreator, const char *mimeType, bool imported,
                                     const char *conformsTo, const char *uti)
{
    auto type = std::make_shared<FileType>();
    type->name = QString::fromLatin1(name);
    type->extensions = QString::fromLatin1(extensions);
    type->macType = QString::fromLatin1(macType);
    type->macCreator = QString::fromLatin1(macCreator);
    type->mimeType = QString::fromLatin1(mimeType);
    type->imported = imported;
    type->conformsTo = QString::fromLatin1(conformsTo);
    type->uti = QString::fromLatin1(uti);
    return type;
}
}  // namespace

bool FileType::matches(const QString &path) const
{
    // An empty ending would fit every path, so it matches none. The path must also be longer than
    // the ending: ".pdf" alone fails with 4 characters against 4, "a.PDF" passes with 5.
    return !extensions.isEmpty() && path.endsWith(extensions, Qt::CaseInsensitive)
           && path.size() > extensions.size();
}

QString FileType::glob() const
{
    return QLatin1Char('*') + extensions;
}

namespace FileTypes {

void _Initialize()
{
    Slots &s = typeSlots();
    // One slot answers for all five. Building again would make new objects, and dialogLabel would
    // no longer know the types callers still hold from the first build.
    if (s.pSettings)
        return;
    // The build order is the table's; the PDF type's name stays "application/pdf",
    // the name callers give as a fixed filter text.
    s.pSettings = make("settings", ".qrvls", "VHCS", "qRvL", "public.data", false, "public.data, public.xml",
                       "com.varnholtsystems.quorvel.settings");
    s.pPdf = make("application/pdf", ".pdf", "PDF ", "prvw", "application/pdf", true,
                  "public.data, public.composite-content", "com.adobe.pdf");
    s.pPageMap = make("pagemap", ".qrvlm", "VHCM", "", "public.data", false, "public.data, public.xml",
                      "com.varnholtsystems.quorvel.pagemap");
    s.pAIPdf = make("application/ai", ".ai", "", "", "", true, "public.image, public.data",
                    "com.adobe.illustrator.ai-image");
    s.pExportSettings = make("exportsettings", ".qrvle", "VHCE", "", "public.data", false, "public.data, public.xml",
                             "com.varnholtsystems.quorvel.exportsettings");
}

std::shared_ptr<const FileType> Settings() { return typeSlots().pSettings; }
std::shared_ptr<const FileType> Pdf() { return typeSlots().pPdf; }
std::shared_ptr<const FileType> PageMap() { return typeSlots().pPageMap; }
std::shared_ptr<const FileType> AIPdf() { return typeSlots().pAIPdf; }
std::shared_ptr<const FileType> ExportSettings() { return typeSlots().pExportSettings; }

QString dialogLabel(const FileType &type)
{
    // Addresses are compared, not contents: a copy of the PDF type fits no slot and is called by
    // its name, "application/pdf".
    const Slots &s = typeSlots();
    if (&type == s.pPdf.get())
        return QStringLiteral("PDF");
    if (&type == s.pAIPdf.get())
        return QStringLiteral("Illustrator");
    if (&type == s.pSettings.get())
        return QStringLiteral("Quorvel Settings");
    if (&type == s.pPageMap.get())
        return QStringLiteral("Quorvel Page Map");
    if (&type == s.pExportSettings.get())
        return QStringLiteral("Quorvel Export Settings");
    return type.name;
}

QString dialogFilter(const QList<std::shared_ptr<const FileType>> &types)
{
    QStringList labels;
    QStringList globs;
    for (const auto &type : types) {
        // A null type, as a getter gives before _Initialize, adds neither label nor glob, so the
        // two lists stay in step.
        if (!type)
            continue;
        labels << dialogLabel(*type);
        globs << type->glob();
    }
    // The names are the types' identities, made for matching rather than reading
    // ("application/pdf"); a dialog shows what a user calls such files.
    QString said = labels.value(0);
    // The last label is joined with " and ", those before it with a comma: three labels give "PDF,
    // Illustrator and Quorvel Settings".
    for (qsizetype i = 1; i < labels.size(); ++i)
        said += (i + 1 == labels.size() ? QStringLiteral(" and ") : QStringLiteral(", ")) + labels[i];
    return said + QStringLiteral(" files (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

}  // namespace FileTypes
