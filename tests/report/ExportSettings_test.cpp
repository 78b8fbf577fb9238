// The export-settings file and the current and remembered export choices.
#include "ReportTestSupport.h"
#include "foundation/modV4Globals.h"
#include "report/ExportSettingsFile.h"

#include <functional>
#include <sys/stat.h>

using modV4Globals::vhExportSettings;
using namespace modResultsRendering;

namespace {

// Leaves holdsValues as a new record has it, so a test that needs the mark sets it itself.
vhExportSettings choices(bool p1, bool p2, bool diff, bool settings, int8_t layout, bool launch)
{
    vhExportSettings s;
    s.includePDF1 = p1;
    s.includePDF2 = p2;
    s.includePDiff = diff;
    s.includeSettings = settings;
    s.layoutMode = layout;
    s.launchPDFafterCreation = launch;
    return s;
}

class ExportSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The remembered choices are global to the process; without this reset, one test's choices
    // would be offered in the next.
    void TearDown() override { modV4Globals::gLastUsedExportSettings = {}; }
    QTemporaryDir dir;
    AlertRecorder alerts;
};

}  // namespace

TEST_F(ExportSettingsTest, RoundTripKeepsTheSixChoices)
{
    const QString file = dir.filePath("e.qrvle");
    // Over the three records each of the five flags is saved once as true and once as false at
    // least. The layouts include -1 and 3, the two ends of the accepted range.
    for (const vhExportSettings &s : {choices(true, false, true, false, 3, true), choices(false, true, false, true, 0, false),
                                      choices(true, true, true, true, -1, false)}) {
        QString error = "untouched";
        ASSERT_TRUE(saveExportSettingsOK(s, file, error));
        // Success leaves the caller's text alone, so the return value has to be tested and not
        // whether the text is empty.
        EXPECT_EQ(error, "untouched");
        vhExportSettings expected = s;
        // The record was saved without the mark; a complete read sets it.
        expected.holdsValues = true;
        EXPECT_EQ(loadExportSettings(file), expected);
    }
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST_F(ExportSettingsTest, ReadByPositionAndRefusedWhenShortOrOutOfRange)
{
    // Each call overwrites the same file and reads it straight back.
    const auto load = [&](const QByteArray &xml) {
        writeBytes(dir.filePath("e.qrvle"), xml);
        return loadExportSettings(dir.filePath("e.qrvle"));
    };
    // Another order: the values land by position, whatever the names.
    const vhExportSettings reordered = load(
        "<?xml version=\"1.0\"?><root><Export_Settings><layoutMode value=\"true\"/><includePDF1 value=\"false\"/>"
        "<includePDF2 value=\"TRUE\"/><!-- a note --><launchPDFafterCreation value=\"false\"/>"
        "<includeSettings value=\"2\"/><includePDiff value=\"true\"/></Export_Settings></root>");
    // The first element is named layoutMode, yet its "true" becomes includePDF1; the number in
    // fifth place is the layout. The comment between the elements takes up no position, and TRUE
    // in capitals counts as true.
    EXPECT_EQ(reordered, (vhExportSettings{true, false, true, false, 2, true, true}));
    EXPECT_TRUE(alerts.alerts.isEmpty());

    // Five values: the alert, what was read, and no holdsValues.
    const vhExportSettings five = load("<root><Export_Settings><a value=\"true\"/><b value=\"true\"/><c value=\"false\"/>"
                                       "<d value=\"true\"/><e value=\"2\"/></Export_Settings></root>");
    // The missing sixth value leaves launchPDFafterCreation false. Callers have to look at
    // holdsValues, because the first five fields are filled in all the same.
    EXPECT_EQ(five, (vhExportSettings{true, true, false, true, 2, false, false}));
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(alerts.alerts[0].startsWith("Oops! A problem occurred in reading the settings file | "));

    // A layout that is none of the dialog's rows never wraps into one.
    for (const char *layout : {"300", "-2", "4"}) {
        SCOPED_TRACE(layout);
        alerts.alerts.clear();
        // Cut down to the eight bits of layoutMode, 300 would become 300 - 256 = 44. -2 and 4 do
        // fit the type, but lie just outside -1 to 3.
        const vhExportSettings s = load(QByteArray("<root><Export_Settings><a value=\"true\"/><b/><c/><d/><e value=\"") + layout +
                                        "\"/><f/></Export_Settings></root>");
        EXPECT_FALSE(s.holdsValues);
        EXPECT_EQ(s.layoutMode, 0);
        EXPECT_EQ(alerts.alerts.size(), 1);
    }

    // Hostile files: far above what six values take, or a pipe that would never end.
    const QString fifo = dir.filePath("pipe.qrvle");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The reads are stored as functions so that each runs inside the loop, after the alerts are
    // cleared, and not while the list is being built.
    for (const auto &[name, read] : std::vector<std::pair<const char *, std::function<vhExportSettings()>>>{
             {"70 KB", [&] { return load("<root><Export_Settings>" + QByteArray(70 * 1024, ' ') + "</Export_Settings></root>"); }},
             {"300 elements", [&] { return load("<root><Export_Settings>" + QByteArray("<a value=\"true\"/>").repeated(300) +
                                                "</Export_Settings></root>"); }},
             {"a pipe", [&] { return loadExportSettings(fifo); }}}) {
        SCOPED_TRACE(name);
        alerts.alerts.clear();
        EXPECT_FALSE(read().holdsValues);
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_TRUE(alerts.alerts[0].startsWith("Oops! A problem occurred in reading the settings file | "));
    }

    // A settings file instead: no alert, one log line, nothing read.
    alerts.alerts.clear();
    // Created just before the load, so the one line counted below belongs to it.
    LogCatcher log;
    EXPECT_EQ(load("<root><Raster_Settings/></root>"), vhExportSettings{});
    EXPECT_TRUE(alerts.alerts.isEmpty());
    EXPECT_EQ(log.count("Could not find 'Export_Settings' element."), 1);
    // A null path gives a new record as well.
    EXPECT_EQ(loadExportSettings(QString()), vhExportSettings{});
}

TEST_F(ExportSettingsTest, SavingCanFailWithAReason)
{
    QString error;
    EXPECT_FALSE(saveExportSettingsOK(choices(true, true, true, true, 0, false), QString(), error));
    EXPECT_EQ(error, "There is a problem with the export file");
    LogCatcher log;
    // Still holds the reason of the first failure, which would let the check below pass by itself.
    error.clear();
    EXPECT_FALSE(saveExportSettingsOK(choices(true, true, true, true, 0, false), dir.filePath("gone/e.qrvle"), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(log.count("Exception in modResultsRendering.saveExportSettingsOK: "), 1);
}

TEST_F(ExportSettingsTest, TheDialogOffersRememberedOrDefaultChoicesAndConfirmedOnesBecomeCurrent)
{
    auto dialog = std::make_shared<FakeExportDialog>();
    // The fake dialog answers while this object lives, so the code under test opens no real one.
    modRoles::ScopedRole<ifExportSettingsDialogRole> installed(dialog);
    // Starts as true so that the false below shows that the call wrote it.
    bool cancelled = true;

    dialog->answer = choices(false, true, false, true, 2, true);
    EXPECT_EQ(getExportSettings(cancelled), dialog->answer);
    EXPECT_FALSE(cancelled);
    ASSERT_TRUE(dialog->offered);
    EXPECT_EQ(*dialog->offered, choices(true, true, true, true, 0, false));  // nothing remembered: the defaults
    EXPECT_EQ(CurrentExportSettings(), dialog->answer);
    EXPECT_FALSE(modV4Globals::gLastUsedExportSettings.holdsValues) << "the callers remember, not the question";

    vhExportSettings remembered = choices(true, false, false, false, 1, false);
    // The mark is what makes a record count as remembered; the choices alone do not.
    remembered.holdsValues = true;
    modV4Globals::gLastUsedExportSettings = remembered;
    dialog->cancel = true;
    // A cancel returns a new record and not the choices that were offered, so callers have to test
    // `cancelled` before using it.
    EXPECT_EQ(getExportSettings(cancelled), vhExportSettings{});
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(*dialog->offered, remembered);
    EXPECT_EQ(CurrentExportSettings(), dialog->answer) << "a cancel keeps the current choices";
}
