#pragma once
// The program's table of document types: its three job-file types and the two
// kinds of document it compares. File dialogs filter by them and drop targets
// accept files of them. Built once at start-up, main thread only.
#include <QString>
#include <QStringList>
#include <memory>

// One document type. The type and creator codes and the identifiers are kept as
// data for the desktop's type database; on this system dialogs and drop targets
// match a file by the ending of its name.
struct FileType {
    QString name;
    QString extensions;  // with the leading point: ".pdf"
    QString macType;     // four characters, or empty
    QString macCreator;  // four characters, or empty
    QString mimeType;
    bool imported = false;  // an identifier the program uses but does not define
    QString conformsTo;     // identifiers, separated by ", "
    QString uti;

    // A file of this type, by the ending of its name (letter case ignored).
    bool matches(const QString &path) const;
    // The glob of a file dialog filter: "*.pdf".
    QString glob() const;
};

namespace FileTypes {

// Builds the five types; a second call keeps the first ones.
void _Initialize();

// Each returns the one shared type, or nothing before _Initialize has run.
std::shared_ptr<const FileType> Settings();
std::shared_ptr<const FileType> Pdf();
std::shared_ptr<const FileType> PageMap();
std::shared_ptr<const FileType> AIPdf();
std::shared_ptr<const FileType> ExportSettings();

// What a file dialog calls files of the type: "PDF", "Illustrator", "Quorvel Settings".
QString dialogLabel(const FileType &type);

// A file dialog filter that offers files of every type given, in one line:
// "PDF and Illustrator files (*.pdf *.ai)". Missing types are left out.
QString dialogFilter(const QList<std::shared_ptr<const FileType>> &types);

}  // namespace FileTypes
