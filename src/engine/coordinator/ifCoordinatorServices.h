#pragma once
// What the coordinator asks of parts of the program that sit above it: the
// viewer-window registry, the application object, the annotations and text
// differences windows, the control window, the export choices, the system's file
// opener and the display's colour profile. The defaults stand in until those parts
// plug in their own (setServices); each says what it does meanwhile.
#include "foundation/modV4Records.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

class QImage;
class QWidget;
class clsPDFDifferenceParams;
class clsPDFRasterParams;

class ifCoordinatorServices {
public:
    virtual ~ifCoordinatorServices() = default;

    // clsWindowManager.getViewerWindowCount / makeNewViewerWindow. Default: no
    // registry, so no viewer is counted and none is opened.
    virtual qint64 getViewerWindowCount() { return 0; }
    virtual void makeNewViewerWindow() {}

    // App.IsQuiting. Default: false.
    virtual bool IsQuiting() { return false; }

    // winPDFComments: visible?, show (opening it), close when open. Default: no window.
    virtual bool annotationsWindowVisible() { return false; }
    virtual void showAnnotationsWindow() {}
    virtual void closeAnnotationsWindow() {}

    // DiffWin, the same three. Default: no window.
    virtual bool textDiffsWindowVisible() { return false; }
    virtual void showTextDiffsWindow() {}
    virtual void closeTextDiffsWindow() {}

    // winController: the control window (created when missing), whose display's
    // profile the colour management uses. Default: none.
    virtual QWidget *controlWindow() { return nullptr; }

    // modResultsRendering.CurrentExportSettings. Default: the last confirmed choices
    // kept in the globals.
    virtual modV4Globals::vhExportSettings currentExportSettings();

    // FolderItem.Launch: opens a finished report with the system's application.
    // Default: QDesktopServices, nothing under tests (QUORVEL_TEST=1).
    virtual void launchFile(const QString &path);

    // The ICC profile of the display that shows the window (the screen under its
    // centre). Default: the X11 _ICC_PROFILE property of that screen; none on other
    // platforms, under offscreen and when no profile is set.
    virtual std::optional<QByteArray> displayProfile(QWidget *window);

    // The folder of the program's resources (ICC profiles). Default:
    // modResources::resourcesFolder().
    virtual QString resourcesFolder();
};

// What the all-pages check writes its report into: made by the results report for
// the chosen file and handed to doAutocheck.
class ifAutocheckReport {
public:
    virtual ~ifAutocheckReport() = default;
    // modResultsRendering.addResultsPage_s_ToPDFContext for one compared pair.
    virtual void addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &settings, const QImage &pic1,
                                               const QImage &pic2, const QImage &diff, const QString &path1,
                                               const QString &path2, const QString &pageNum1,
                                               const QString &pageNum2, const clsPDFRasterParams &rasterParams,
                                               const clsPDFDifferenceParams &diffParams, double percentBad,
                                               qint64 numBad) = 0;
    // Writes and closes the report file.
    virtual void CloseFile() = 0;
};
