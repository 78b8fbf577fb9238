#pragma once
// Where a results report or a job package goes: the results-file dialog, the dialog
// that names a new package folder, and the folder operations behind it. Main thread.
#include <QString>
#include <QStringList>
#include <optional>

class clsRasterizationManager;

namespace modResultsRendering {

// The save dialog for the results report: opens in the remembered export folder when
// it still exists, else in PDF 1's folder. A chosen file's folder is remembered. The
// answer (empty when cancelled) becomes the coordinator's report file, except while
// an all-pages check runs: its report file is never replaced.
QString getExportResultsFolderItem(clsRasterizationManager &coordinator);
// The same for the program's coordinator.
QString getExportResultsFolderItem();

struct PreparedFolder {
    QString path;
    bool created = false;  // made by this call (a give-up may remove it again)
};

// A save dialog (our own, with the button "Create Folder") that names a folder, then
// prepareFolder on the answer. None when the user cancels or the folder cannot be used.
std::optional<PreparedFolder> createSaveAsFolder(const QString &suggestedName, const QString &initialFolder,
                                                 const QString &title, const QString &prompt,
                                                 const QStringList &keepFiles);

// An empty folder at path, made when nothing is there. An existing folder is used
// only when it is empty, or after the user agreed to delete its items, and only when
// it holds no folder of its own (nothing is deleted recursively) and none of
// keepFiles (the loaded documents) lies inside it. A symbolic link or a plain file is
// refused. Every refusal is told by an alert.
std::optional<PreparedFolder> prepareFolder(const QString &path, const QStringList &keepFiles);

// Deletes the files and links directly inside the folder (links themselves, never what
// they point to) and the empty folders inside it; a folder with items is left, nothing
// is descended into. With deleteFolderToo the folder itself goes last when it is empty
// by then. A missing folder, or one given as a link, is left alone.
void emptyFolder(const QString &folder, bool deleteFolderToo);

// True when the folder exists, is a folder and holds no items (hidden ones count,
// unless visibleOnly).
bool isFolderEmpty(const QString &folder, bool visibleOnly);

}  // namespace modResultsRendering
