/*
 * Checks the table of file types from three sides: the fields of each type, the matching and
 * dialog filters built from them, and the shipped desktop files that repeat some of them. Each
 * test builds the table with `_Initialize` before it calls an accessor, so it can run alone or in
 * any order.
 */
#include "foundation/FileTypes.h"
#include "foundation/modResources.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Pairs an accessor with the values its type must hold. The accessor is kept as a function
// pointer, so the type is fetched in the loop, where it can also be fetched twice.
struct Row {
    std::shared_ptr<const FileType> (*accessor)();
    FileType expected;
};

TEST(FileTypes, EveryAccessorHoldsItsTableRow)
{
    FileTypes::_Initialize();
    const Row rows[] = {
        {FileTypes::Settings,
         {"settings", ".qrvls", "VHCS", "qRvL", "public.data", false, "public.data, public.xml",
          "com.varnholtsystems.quorvel.settings"}},
        {FileTypes::Pdf,
         {"application/pdf", ".pdf", "PDF ", "prvw", "application/pdf", true, "public.data, public.composite-content",
          "com.adobe.pdf"}},
        {FileTypes::PageMap,
         {"pagemap", ".qrvlm", "VHCM", "", "public.data", false, "public.data, public.xml",
          "com.varnholtsystems.quorvel.pagemap"}},
        {FileTypes::AIPdf,
         {"application/ai", ".ai", "", "", "", true, "public.image, public.data", "com.adobe.illustrator.ai-image"}},
        {FileTypes::ExportSettings,
         {"exportsettings", ".qrvle", "VHCE", "", "public.data", false, "public.data, public.xml",
          "com.varnholtsystems.quorvel.exportsettings"}},
    };
    for (const Row &row : rows) {
        const auto type = row.accessor();
        // Ends the test on a null type, since the lines below dereference it.
        ASSERT_TRUE(type);
        const FileType &e = row.expected;
        // Names the type in any failure message, as the same checks run for every row.
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(type->name, e.name);
        EXPECT_EQ(type->extensions, e.extensions);
        EXPECT_EQ(type->macType, e.macType);
        EXPECT_EQ(type->macCreator, e.macCreator);
        EXPECT_EQ(type->mimeType, e.mimeType);
        EXPECT_EQ(type->imported, e.imported);
        EXPECT_EQ(type->conformsTo, e.conformsTo);
        EXPECT_EQ(type->uti, e.uti);
        // Compares the pointers, not the fields: an equal copy made on each call would fail here.
        EXPECT_EQ(type, row.accessor()) << "one shared object per type";
    }
    // The trailing space in "PDF " counts as the fourth character.
    EXPECT_EQ(FileTypes::Pdf()->macType.size(), 4);
    FileTypes::_Initialize();
    EXPECT_EQ(FileTypes::Pdf(), FileTypes::Pdf()) << "a second build keeps the types";
}

TEST(FileTypes, MatchesByTheEndingOfTheNameAndCombinesFilters)
{
    FileTypes::_Initialize();
    const auto pdf = FileTypes::Pdf();
    // Letter case is ignored and only the end of the name counts, so "a.pdf.txt" is no PDF. A bare
    // ".pdf" has the ending but no name before it, and is refused.
    EXPECT_TRUE(pdf->matches("/d/a.pdf"));
    EXPECT_TRUE(pdf->matches("/d/A.PDF"));
    EXPECT_FALSE(pdf->matches("/d/a.ai"));
    EXPECT_FALSE(pdf->matches("/d/a.pdf.txt"));
    EXPECT_FALSE(pdf->matches(".pdf"));
    EXPECT_TRUE(FileTypes::AIPdf()->matches("/d/art.ai"));
    // The dialogs say what a user calls the files, not the types' identities.
    EXPECT_EQ(FileTypes::dialogFilter({FileTypes::Pdf(), FileTypes::AIPdf()}),
              "PDF and Illustrator files (*.pdf *.ai)");
    EXPECT_EQ(FileTypes::dialogFilter({FileTypes::Settings()}), "Quorvel Settings files (*.qrvls)");
    EXPECT_EQ(FileTypes::dialogFilter({FileTypes::PageMap()}), "Quorvel Page Map files (*.qrvlm)");
    EXPECT_EQ(FileTypes::dialogFilter({FileTypes::ExportSettings()}), "Quorvel Export Settings files (*.qrvle)");
    // With three types a comma parts the first two names and "and" comes before the last, while
    // the patterns follow in the same order, parted by spaces.
    EXPECT_EQ(FileTypes::dialogFilter({FileTypes::Pdf(), FileTypes::AIPdf(), FileTypes::Settings()}),
              "PDF, Illustrator and Quorvel Settings files (*.pdf *.ai *.qrvls)");
}

// The desktop's type database learns the program's own types from the shipped
// files; they must name the same endings as the table.
TEST(FileTypes, ShippedDesktopFilesKeepInStepWithTheTable)
{
    FileTypes::_Initialize();
    QFile mime(modResources::resourcesFolder() + "/mime/quorvel-mime.xml");
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly)) << mime.fileName().toStdString();
    const QString xml = QString::fromUtf8(mime.readAll());
    // Only the types with endings of the program's own are looked up here; the pattern comes from
    // the table, so an ending changed there alone fails.
    for (const auto &type : {FileTypes::Settings(), FileTypes::PageMap(), FileTypes::ExportSettings()})
        EXPECT_TRUE(xml.contains("<glob pattern=\"" + type->glob() + "\"/>")) << type->name.toStdString();
    QFile desktop(modResources::resourcesFolder() + "/quorvel.desktop");
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    // Entries in a desktop file's MIME list end in a semicolon, so including it keeps a longer
    // type that merely starts with this one from matching.
    EXPECT_TRUE(entry.contains(FileTypes::Pdf()->mimeType + ";"));
}

}  // namespace
