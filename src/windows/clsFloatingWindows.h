#pragma once
// The floating windows role: the all-pages check window, the text differences window
// and the annotations window, each reached through an accessor of its own that this
// class holds and hands each call to.
#include "foundation/roles/ifFloatingWindowsRole.h"
#include "windows/annotations/clsAnnotationsWindow.h"
#include "windows/autocheck/clsAutoCheckWindow.h"
#include "windows/textdiffs/clsTextDiffsWindow.h"

class clsRasterizationManager;

class clsFloatingWindows : public ifFloatingWindowsRole {
public:
    // The windows follow the given coordinator; none: the program's.
    explicit clsFloatingWindows(clsRasterizationManager *manager = nullptr);
    ~clsFloatingWindows() override;
    clsFloatingWindows(const clsFloatingWindows &) = delete;
    clsFloatingWindows &operator=(const clsFloatingWindows &) = delete;

    void showAutoCheckWindow(Show how) override { mAutoCheck.show(how == Show::WithKeys); }
    void hideAutoCheckWindow() override { mAutoCheck.hide(); }
    bool annotationsWindowVisible() override { return mAnnotations.visible(); }
    void showAnnotationsWindow(Show how) override { mAnnotations.show(how == Show::WithKeys); }
    void closeAnnotationsWindow() override { mAnnotations.close(); }
    bool textDiffsWindowVisible() override { return mTextDiffs.visible(); }
    void showTextDiffsWindow(Show how) override { mTextDiffs.show(how == Show::WithKeys); }
    void closeTextDiffsWindow() override { mTextDiffs.close(); }

    clsAutoCheckWindow &autoCheck() { return mAutoCheck; }
    clsTextDiffsWindow &textDiffs() { return mTextDiffs; }
    clsAnnotationsWindow &annotations() { return mAnnotations; }

private:
    // Members go in reverse order at quit: each window before the coordinator.
    clsAutoCheckWindow mAutoCheck;
    clsTextDiffsWindow mTextDiffs;
    clsAnnotationsWindow mAnnotations;
};
