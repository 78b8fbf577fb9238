#pragma once
// What the menu commands show and open outside the program: their open dialogs, the
// files and web pages they hand to the desktop. One role each, so tests answer the
// dialogs and see what would have opened; under tests nothing reaches the desktop.
// The save dialogs are the job files' (report/ReportSeams.h: ifJobFileDialogsRole).
#include <QString>
#include <QUrl>

struct OpenDialogRequest {
    QString title;
    QString prompt;
    QString nameFilter;     // e.g. "PDF and Illustrator files (*.pdf *.ai)"
    QString initialFolder;  // empty: where the platform chooses
};

class ifCommandOpenDialogRole {
public:
    virtual ~ifCommandOpenDialogRole() = default;
    // A modal open dialog of the application; the chosen file, or empty when cancelled.
    virtual QString askOpenFile(const OpenDialogRequest &request);
};

class ifCommandLauncherRole {
public:
    virtual ~ifCommandLauncherRole() = default;
    // FolderItem.Launch: the file in the application the desktop gives it.
    virtual void launchFile(const QString &path);
    // The platform's open-URL operation (the default browser).
    virtual void openUrl(const QUrl &url);
};
