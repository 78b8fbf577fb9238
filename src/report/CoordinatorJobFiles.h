#pragma once
// The coordinator's job-file operations. They read and write the coordinator's records,
// unit and page maps, so they take the coordinator as their first argument: the
// coordinator's library sits below this one and cannot call up into it. Main thread.
#include <QLocale>
#include <QString>

class clsRasterizationManager;

namespace modJobFiles {

// clsRasterizationManager.settingsExportToFile: the coordinator's own raster and
// difference records and unit. An empty path writes nothing. A failure throws
// std::runtime_error and leaves an existing file as it was; nothing is shown.
void settingsExportToFile(const clsRasterizationManager &coordinator, const QString &file,
                          const QLocale &locale = QLocale());

// clsRasterizationManager.settingsLoadFromFile: reads the file into new records and
// hands them to the coordinator: the unit (observers told of it even when the file
// has none), then the raster record, the difference record, and one parameters-changed
// notification. Every failure is told by an alert; nothing is raised.
void settingsLoadFromFile(clsRasterizationManager &coordinator, const QString &file);

// clsRasterizationManager.pageMapExportToFile: both documents' page maps, PDF 1 first.
// An empty path writes nothing; failures (no documents, a write error) throw
// std::runtime_error and leave an existing file as it was.
void pageMapExportToFile(const clsRasterizationManager &coordinator, const QString &file);

// clsRasterizationManager.pageMapLoadFromFile: when the file's maps fit the open
// documents' page counts, both documents take them, the current page pair is shown
// again and the observers are told the mapping changed. Failures are told by an alert
// (a file without page maps only by a log line); nothing is raised.
void pageMapLoadFromFile(clsRasterizationManager &coordinator, const QString &file);

// A page map handed over by the desktop (the command line): read as File > Load Page
// Map reads it when both documents are open; otherwise the user is told why not.
void pageMapHandedOver(clsRasterizationManager &coordinator, const QString &file);

}  // namespace modJobFiles
